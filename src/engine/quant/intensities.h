// The intensities of the phases, taken together from the fitted profiles: where peaks of several lines or phases
// overlap, the profiles there share what they measure among the lines that lie under them.
#pragma once

#include "engine/model/fits.h"

#include <optional>
#include <vector>

namespace kelo {

/// The intensity of a phase in counts per per cent of reference intensity, with its variance.
struct MeasuredIntensity {
    double I = 0;
    double V = 0;
    /// How far the peaks that the phase carries miss what its card foretells there: the root of their squared misses
    /// over their squared foretold intensities, each weighed by its variance. Near 0 where the card describes the
    /// specimen.
    double Miss = 0;
    /// The variance of I that the counts alone give, before V takes in how far the cards miss the peaks.
    double CountedV = 0;
};

/// Whether a fit gave the profile the area or height that the quantification measures, as it gives it the deviations
/// of its height or, for its area, of its height or width. A profile started again keeps the area and height of its
/// last fit beside a start width and shape without them, as one made at the pattern's counts from a parameter file
/// does, and measures nothing until it is fitted.
bool FitMeasured(const FitProfileRec& profile);

/// Of phases 1 to QuantPhaseCount(), at p; entry 0 stays empty. A phase has none when no measured peak carries a line
/// of it, or when its peaks are explained by the other phases' lines. Every measured peak counts by its deviation,
/// however weak: a cut at some number of deviations would take or leave a peak by how long the powder was counted.
std::vector<std::optional<MeasuredIntensity>> PhaseIntensities();

} // namespace kelo
