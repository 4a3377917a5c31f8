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

/// Whether the width curve in use was measured on this pattern and left out the width of its peak at `twoTheta` as
/// lying too far from the curve: the curve does not stand for the instrument's share of that peak.
bool IsWidthCurveOutlier(float twoTheta);

bool CanBuildFWHMCurve();
bool CanAnalyzeSizeStrain();

} // namespace kelo
