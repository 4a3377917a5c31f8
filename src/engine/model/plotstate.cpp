#include "engine/model/plotstate.h"

#include "engine/model/globals.h"

namespace kelo {

PlotStateRec PlotState;
const SettingsData resetPlotState{PlotState};

RangeHistoryRec RangeHistory;
const WorkData resetRangeHistory{RangeHistory};

// Without a window (batch mode) the panes still have a size, so that their scales are defined.
QSize ZoomBoxSize{12000, 6000};
QSize FullBoxSize{12000, 1200};

} // namespace kelo
