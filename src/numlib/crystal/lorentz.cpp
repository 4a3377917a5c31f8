/*
 * Divides the polarisation term by a Lorentz term chosen by the kind and, on request, gives the
 * logarithmic slopes too. The slope of ln(L) is built up beside L in radians and turned into
 * degrees at the end.
 */
#include "numlib/crystal/lorentz.h"

#include "numlib/maths/scalar.h"

#include <cmath>

namespace kelo {

double LPFactor(const LPTerms& lp, double twoTheta, double sinTheta, LPSlopes* slopes)
{
    const double x = twoTheta * Scalar::Radian;
    const double theta = x / 2;
    const double s = sinTheta != 0 ? sinTheta : std::sin(theta);
    const double cosX = std::cos(x);
    const double q = 1 + lp.Polarisation * cosX * cosX;
    // L, and, where the slopes are asked for, d ln(L) / dx with x = 2-theta in radians.
    double l = s;
    double lnLByX = 0;
    const bool sloped = slopes != nullptr;
    // The half comes from theta = x / 2. This slope is taken at twoTheta itself, even when
    // sinTheta is given.
    if (sloped)
        lnLByX = std::cos(theta) / std::sin(theta) / 2;
    switch (lp.Kind) {
    case LorentzKind::Diffractometer:
        l *= std::sin(x);
        if (sloped)
            lnLByX += cosX / std::sin(x);
        break;
    case LorentzKind::SlitCompensated:
        // L is set anew here, not multiplied, so a given sinTheta has no effect.
        l = std::sin(x);
        if (sloped)
            lnLByX = cosX / std::sin(x);
        break;
    case LorentzKind::Guinier:
        if (const double a = lp.BeamInclination * Scalar::Radian; a != 0) {
            l *= std::abs(std::sin(x) * std::cos(x + a));
            if (sloped)
                lnLByX += cosX / std::sin(x) - std::tan(x + a);
        } else if (twoTheta != 90) {
            l *= std::abs(std::sin(2 * x));
            if (sloped)
                lnLByX += 2 * std::cos(2 * x) / std::sin(2 * x);
        }
        break;
    case LorentzKind::SinTheta:
        break;
    }
    if (sloped) {
        slopes->ByPolarisation = cosX * cosX / q;
        // ln(LP) is ln(q) - ln(L), hence the minus sign.
        slopes->ByTwoTheta = (lp.Polarisation * -2 * cosX * std::sin(x) / q - lnLByX) * Scalar::Radian;
    }
    return q / l;
}

} // namespace kelo
