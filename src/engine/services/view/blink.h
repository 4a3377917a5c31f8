// Stepping through the overlaid scans and the reference overlays with the keyboard. The chosen one blinks.
#pragma once

#include "engine/services/view/step.h"

#include <Qt>

namespace kelo {

// Shift stands for the scans and Ctrl for the reference overlays; where there is only one kind, either key does.
// Both answer whether the key was theirs.
bool DeleteKeyErase(int key, Qt::KeyboardModifiers modifiers);
bool ArrowKeyBlink(int key, Qt::KeyboardModifiers modifiers);

/// Primary is the next one.
void StepScan(StepWay way);
void StepOverlay(StepWay way);

/// An overlay that is not ticked is drawn while it is the selected one.
void SelectOverlay(int overlay);

/// Selects it, and lets it blink if it is drawn.
void BlinkScan(int scan);
void BlinkOverlay(int overlay);

/// Switches between drawing all reference overlays and drawing only the selected one; for one overlay, or with 0 for
/// all.
void StepListEntry(int overlay = 0);

/// Whether there are more than two scans, and one of them reaches into the view.
bool ScansInView();

} // namespace kelo
