// The box of the zoom pane that the magnifier window shows.
#pragma once

#include "engine/services/view/step.h"

#include <QRect>

namespace kelo {

/// In pane coordinates, hanging from PlotState.MagPoint.
QRect MagnifierRect();

/// Makes the box the view.
bool MagnifierZoom();

/// With Shift, Primary makes the box lower and Secondary higher; with Ctrl, narrower and wider. Without a key, Primary
/// closes the magnifier and zooms to its box. Answers whether the view changed.
bool MagnifierKey(StepWay way, Qt::KeyboardModifiers modifiers);

} // namespace kelo
