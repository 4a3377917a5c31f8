#pragma once

#include "engine/model/pattern.h"

#include <optional>

namespace kelo {

struct OverlayScaleFit {
    CountArray Counts; // the calculated pattern over the fitted range, 0 beyond it
    /// The points by which the calculated lines still lie off the counts where the search of the zero shift ran out of
    /// its rounds; 0 where it came to rest.
    int ShiftLeft = 0;
    /// ShiftLeft is as far as a round of the search reaches: the lines lie that far off their peaks or further.
    bool ShiftLeftAtReach = false;
    /// The points beyond the reach of a round of the search, within the largest zero shift of an instrument, at which
    /// the fitted curve meets the counts closer: the search came to rest on the counts beside the lines' peaks. 0 for
    /// none.
    int FarShift = 0;
};

/// Fits the scales of the shown overlays and the zero shift to the current pattern over the range of SimSettings, hides
/// the phases that do not contribute, and gives the others their weight fractions. Nothing when no fit is possible.
std::optional<OverlayScaleFit> FitOverlayScales();

} // namespace kelo
