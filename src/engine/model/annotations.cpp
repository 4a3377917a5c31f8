/*
 * Registers the page annotations, panes, label blocks and zooms as work data.
 */
#include "engine/model/annotations.h"

#include "engine/model/globals.h"

namespace kelo {

const WorkData resetAnnotations{PageAnnotations, PlotPanes, LabelBlocks, VipZooms, PipZooms};

} // namespace kelo
