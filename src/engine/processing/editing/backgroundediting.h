// Placing, moving and deleting background points by hand. Positions are those of the zoom pane.
#pragma once

#include <QPoint>

namespace kelo {

/// The release of a mouse button with the background tool, while BackSet.BackPick is set: the left button adds a point
/// or ends a drag, the right one deletes the picked point. The curve follows. Answers whether anything changed.
bool EditBackgroundAtMouse(Qt::MouseButton button, QPoint position);

bool AddBackgroundPoint(QPoint position);

/// The new point becomes the picked one. With the first come two more, at the ends of the scan.
bool InsertBackgroundPoint(int counts, float angle);

/// The curve follows. The two end points cannot be deleted.
bool DeleteBackgroundPoint(int point);

/// By the Up or Down key.
void NudgeBackgroundPoint(int key, int point);

/// Moves the picked point. An inner one also moves sideways, while it stays clear of its neighbours.
void DragBackgroundPoint(QPoint position);

/// After a point has moved up or down: the curve follows, unless Shift is held. With Ctrl its neighbours follow by
/// a third.
bool ShiftBackgroundPoint(Qt::KeyboardModifiers modifiers, int point);

} // namespace kelo
