#pragma once

// Fitting a pattern window by window, each with a background of its own. ESC ends the whole run.

#include "engine/fitting/fitdriver.h"

namespace kelo {

/// Makes profiles for the peaks in view unless there are profiles already; then, if asked, refines those in view.
void FitAllProfiles(bool refine);

/// Where a window of the fit of the whole pattern ends on each side of a peak.
enum class WindowEdges {
    /// At the farthest point whose count is, within the noise, as low as the one before it.
    Peak,
    /// At the farthest point whose count is, within the noise or a twentieth, as low as any before it, looking as far
    /// in degrees at any step. It does not creep up a slope point by point, so that the windows stay where they are
    /// at a finer step, and the same powder counted longer keeps its windows where the noise alone would split them
    /// at ever shallower valleys.
    Steady,
};

/// Replaces the profiles by fits of all peaks in the range of the peak search, and returns to the full view.
void SetupFitPeaks(FitEnd end = FitEnd::Statistics, WindowEdges edges = WindowEdges::Peak);

/// Fits the positions and ranges of the running macro's range text, each window on its own: where ESC or an error
/// stops one window's fit, the next is fitted all the same.
void FitMacroRanges();

} // namespace kelo
