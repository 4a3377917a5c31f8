#pragma once

// Fitting a pattern window by window, each with a background of its own. ESC ends the whole run.

#include "engine/fitting/fitdriver.h"

namespace kelo {

/// Makes profiles for the peaks in view unless there are profiles already; then, if asked, refines those in view.
void FitAllProfiles(bool refine);

/// Replaces the profiles by fits of all peaks in the range of the peak search, and returns to the full view.
void SetupFitPeaks(FitEnd end = FitEnd::Statistics);

/// Fits the positions and ranges of the running macro's range text.
void FitMacroRanges();

} // namespace kelo
