// Adding, moving and deleting peaks by hand. Positions are those of the zoom pane. A refused pick beeps.
#pragma once

#include <QPoint>

namespace kelo {

/// The release of a mouse button with the peak tool, while PeakHeader.PeakPick is set: the left button adds a peak or
/// ends a drag, the right one deletes the picked peak. Answers whether the list changed.
bool EditPeakAtMouse(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

bool AddPeakAt(Qt::KeyboardModifiers modifiers, QPoint position);

/// With Ctrl alone the peak is put exactly there. Otherwise it is measured from the counts nearby; without a key the
/// pick must not lie far above them. The new peak becomes the picked one.
bool AddPickedPeak(Qt::KeyboardModifiers modifiers, int counts, float angle);

/// Moves a peak by an arrow key: one pixel sideways, two up or down. A peak moved past its neighbour takes its place
/// in the list, which stays in the order of 2-theta; returns its number.
int NudgePeak(int key, int peak);

void RemovePeakRecord(int peak);
/// From a list window. With the last peak, all that rests on the list goes too.
void DeletePeak(int peak);
/// From the comparison of scans: the list is cleared when it would have no peak of the current pattern left.
void DropPeak(int peak);

// Whether the zoom pane's tool edits that kind of item, and there is one of that number.
bool IsPeakPick(int number);
bool IsBackgroundPick(int number);
bool IsProfilePick(int number);
bool DeletePickedItem(int number);

} // namespace kelo
