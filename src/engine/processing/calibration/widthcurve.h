// Measuring the instrument's FWHM curve from the resolved peaks of a standard.
#pragma once

namespace kelo {

enum class WidthSource {
    Either, ///< The fitted profiles, or the peaks when those give too few points.
    Profiles,
    Peaks,
};

/// Fits a parabola to the widths into entry 0 of InstrumentProfiles. Refl gets the points, with the width as their
/// DeltaTwoTheta; its element 0 gets the fit's standard deviation and the middle and the spread of the widths.
void BuildFWHMCurve(WidthSource source);

bool CanBuildFWHMCurve();
bool CanAnalyzeSizeStrain();

} // namespace kelo
