/*
 * Groups the overlays with the selected number, which refers into them, as work data.
 */
#include "engine/model/overlays.h"

#include "engine/model/globals.h"

namespace kelo {

const WorkData resetOverlays{RefOverlay, OverlayIndex};

} // namespace kelo
