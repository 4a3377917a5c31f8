#include "engine/model/peaks.h"

#include "engine/model/globals.h"

namespace kelo {

PeakHeaderRec PeakHeader;
const SettingsData resetPeakHeader{PeakHeader};

NumberedList<PeakRec> PeakList;
NumberedList<PaintRec> PaintList;
const WorkData resetPeaks{PeakList, PaintList};

} // namespace kelo
