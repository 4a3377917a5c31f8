#pragma once

// Tilt scans of a residual-stress measurement whose peak positions are known: the d of the peak is
// 1.1702 (1 - 0.002 sin²ψ), with E = 210 GPa and ν = 0.3 a compressive stress of 323.08 MPa.

#include "engine/core/quantities/angles.h"
#include "engine/model/anodes.h"
#include "engine/model/fits.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/maths/scalar.h"
#include "support/engine/gaussianscan.h"

#include <cmath>
#include <vector>

namespace kelo {

constexpr double TiltD0 = 1.1702;

inline Pattern TiltScan(float psi, float variance = 1e-6F)
{
    const double d = TiltD0 * (1 - 0.002 * Scalar::Square(std::sin(psi * Scalar::Radian)));
    const float twoTheta = SinToTwoTheta(HalfLambda() / d);
    Pattern scan = GaussianScan({{twoTheta, 1000}}, 70, 90);
    scan.FileName = QString("psi%1.xy").arg(psi);
    scan.Psi = psi;
    FitProfileRec peak{.ShapeKind = ProfileShape::PseudoVoigt,
                       .TwoTheta = twoTheta,
                       .TopCounts = 1100,
                       .BackCounts = 100,
                       .Fwhm = 0.2F,
                       .Mixing = 0.5F};
    peak.Esd[EsdTwoTheta] = variance;
    peak.Refine = {true, true, true, false, true, false}; // height, position, width and mixing
    scan.ScanFits.Profiles = {peak};
    return scan;
}

/// The fit of the scan lost its line, and left its profile as the fit leaves one that came to nothing: no height above
/// the background and no ESDs, with a width of 20 degrees at a place more than a degree from the peak.
inline FitProfileRec& LoseTiltPeak(int scan)
{
    FitProfileRec& lost = PatternRecs(scan).ScanFits.Profiles[0];
    lost.TwoTheta -= 1.16F;
    lost.BackCounts = 18;
    lost.TopCounts = lost.BackCounts + 1;
    lost.Esd = {};
    lost.Fwhm = 19.97F;
    return lost;
}

inline void LoadTiltSeries(const std::vector<float>& psis, float variance = 1e-6F)
{
    bool first = true;
    for (const float psi : psis) {
        first ? InstallPattern(TiltScan(psi, variance)) : AddOverlaidScan(TiltScan(psi, variance));
        first = false;
    }
    FitProfile.Assign(CurrentScan.ScanFits.Profiles); // the current pattern's own fit
    FitSetup.FitKa2 = false;                          // the peaks are single lines
    FitSetup.RangeFrom = 70;
    FitSetup.RangeTo = 90;
    StressSet.YoungsModulus = 210;
    StressSet.PoissonsRatio = 0.3F;
    StressSet.StressUnit = StressUnitKind::MPa;
}

} // namespace kelo
