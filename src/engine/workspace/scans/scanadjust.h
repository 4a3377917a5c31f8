#pragma once
// Scaling, lifting and shifting an overlaid scan against the current pattern.

#include "engine/services/view/step.h"

namespace kelo {

// These store the value and report it on the status line. After a drag, or the last of a run of steps,
// UpdateScanRange lets the panes' ranges follow.
void SetScanOffset(int scan, int counts);
void SetScanScale(int scan, float factor);
void SetScanShift(int scan, float degrees);

// One step for the active scan; Primary raises the value.
StepResult StepScanOffset(StepWay way);
StepResult StepScanScale(StepWay way);
StepResult StepScanShift(StepWay way);

// The same buttons with Ctrl: back to the neutral value or, from there, to the one that fits the current pattern.
void ResetScanOffset();
void ResetOrFitScanScale();
void ResetOrFitScanShift();

/// Gives a scan the shift, within half a degree, at which it differs least from the current pattern in view.
void AlignScanShift(int scan);

enum class Stacking {
    Coarse, ///< By OpenOptions.OverlayOffset, for the keyboard.
    Fine,
};

/// How far the main window's keys and buttons have spread the overlaid scans of the current pattern.
extern int StackingLevel;

/// Spreads the overlaid scans, or else lifts the comparison curve, by one more or one less `level`.
void StepCursor(Stacking stacking, int& level, StepWay way);

/// The scan whose curve passes nearest to a place of the zoom pane; 0 when none is near. An overlaid one blinks.
int PickScanAt(int x, int y);

} // namespace kelo
