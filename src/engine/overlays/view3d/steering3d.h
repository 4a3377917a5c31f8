#pragma once

// Turning, sizing and moving the 3D view by the mouse and the keys. Shift moves it, and Ctrl sizes it or turns it
// about the line of sight.

#include "engine/overlays/view3d/settings3d.h"

#include <QPoint>

namespace kelo {

/// Sets View3D for a drag of `travel` twips from where it looked like `start`, in a picture of that height. A setting
/// that would leave its range stays as it is. Alt changes the perspective.
void DragView3D(const Look3D& start, QPoint travel, Qt::KeyboardModifiers modifiers, double height);

/// An arrow key or Home. It beeps at a limit.
void StepView3D(Qt::Key key, Qt::KeyboardModifiers modifiers);

enum class Growth { Shrink, Grow };
/// By five percent, unless one of the three scales has passed its limit.
void ScaleStep3D(Growth growth);

} // namespace kelo
