#pragma once

// The commands of the View menu that keys and buttons run too.

#include "engine/model/plotstate.h"

namespace kelo {

void SetZoomScale(ScaleMode scale);

/// Linear, square root, logarithmic, and round again.
void StepZoomScale();
void StepOverviewScale();

void CycleGridMode();
void CycleDotsMode();

/// Shows or hides the deviations of the matched lines, if there are any.
void FlipReflectionPlot();

/// Turns the difference of a derived pattern upside down.
void InvertDifference();

} // namespace kelo
