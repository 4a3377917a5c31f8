/*
 * Works out the instrument's width at an angle, takes it off an observed width and derives a
 * crystallite size from the rest. The instrument's share comes from the curve at FwhmCurveIndex
 * or, at index 0, from ConstantFWHM; InstrumentFWHM may reset both of these shared settings. The
 * last two functions treat skewed profiles, whose halves differ in width.
 */
#include "engine/core/quantities/linewidth.h"

#include "engine/core/quantities/functions.h"
#include "engine/model/anodes.h"
#include "engine/model/fits.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "numlib/maths/scalar.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {

float WidthCurveX(float twoTheta, bool tanTheta)
{
    return tanTheta ? float(std::tan(Scalar::Theta(twoTheta))) : twoTheta;
}

float ProfileWidthAt(const InstrumentProfile& profile, float twoTheta)
{
    return PolyValue(2, WidthCurveX(twoTheta, profile.TanTheta), profile.Coef);
}

float InstrumentFWHM(float twoTheta, float floor)
{
    // Index 0 stands for the constant width, so a curve that is no longer there falls back to it
    // before anything is looked up.
    if (!InstrumentProfiles.Has(FwhmCurveIndex))
        FwhmCurveIndex = 0;
    if (FwhmCurveIndex == 0 && (ConstantFWHM < 0 || ConstantFWHM > GreatestConstantFWHM))
        ConstantFWHM = DefaultConstantFWHM;
    const float width =
        FwhmCurveIndex == 0 ? ConstantFWHM : ProfileWidthAt(InstrumentProfiles[FwhmCurveIndex], twoTheta);
    // Without a floor only a negative width is replaced, by 0. With steps of 0.02 and a floor of
    // 0.05, a width of 0.03 is below 0.04 and becomes 0.05.
    return width < (floor == 0 ? 0 : 2 * CurrentScan.StepSize) ? floor : width;
}

bool CurveGivesNoWidth(float twoTheta)
{
    if (!InstrumentProfiles.Has(FwhmCurveIndex) || FwhmCurveIndex == 0)
        return false;
    // Written as a negation so that a value that is not a number also counts as no width.
    return !(ProfileWidthAt(InstrumentProfiles[FwhmCurveIndex], twoTheta) > 0);
}

float DeconvolveWidth(float observed, float instrument)
{
    // An exponent outside 1 to 3 counts as 2, where widths subtract as squares: 0.5 observed and
    // 0.3 instrument leave 0.4.
    const double exponent = FitSetup.FwhmExponent >= 1 && FitSetup.FwhmExponent <= 3 ? FitSetup.FwhmExponent : 2;
    return float(std::pow(std::pow(observed, exponent) - std::pow(instrument, exponent), 1 / exponent));
}

int CrystalliteSize(float width, float twoTheta)
{
    constexpr float SmallestBroadening = 0.001F;
    constexpr double LargestSize = 1000;
    // Has to be asked first, because InstrumentFWHM would answer 0 here and the whole width would
    // count as broadening.
    if (CurveGivesNoWidth(twoTheta))
        return UnknownSize;
    const float instrument = InstrumentFWHM(twoTheta);
    // Also keeps the subtraction in DeconvolveWidth positive and the divisor below away from 0.
    if (width - instrument <= SmallestBroadening)
        return 0;
    const double broadening = DeconvolveWidth(width, instrument) * Scalar::Radian;
    const double size = Prefs.ScherrerK * Lambda() / (broadening * std::cos(Scalar::Theta(twoTheta)));
    return size > LargestSize ? 0 : ClampToInt(size, 0);
}

float SkewedPeakValue(SkewedValue wanted, const FitProfileRec& profile)
{
    // The skew must lie strictly between -1 and 1. At 0 both halves are half the FWHM; a positive
    // skew widens the left one and moves the middle to lower angles.
    const float left = profile.Fwhm / (2 * std::sqrt(1 - profile.Skewness));
    const float right = profile.Fwhm / (2 * std::sqrt(1 + profile.Skewness));
    return wanted == SkewedValue::Width ? left + right : profile.TwoTheta + (right - left) / 2;
}

float SkewedWidthVariance(const FitProfileRec& profile)
{
    // The full width is W/2 (1/sqrt(1-s) + 1/sqrt(1+s)) for the FWHM W and the skew s.
    const double skew = profile.Skewness;
    // The full width is proportional to the FWHM, so their ratio is also the derivative by the
    // FWHM.
    const double byFwhm = profile.Fwhm > 0 ? SkewedPeakValue(SkewedValue::Width, profile) / profile.Fwhm : 1;
    // The derivative of the full width by the skew; it vanishes at a skew of 0.
    const double bySkew = profile.Fwhm / 4.0 * (std::pow(1 - skew, -1.5) - std::pow(1 + skew, -1.5));
    // The Esd entries enter unsquared, as variances; negative ones count as 0.
    const double variance = Scalar::Square(byFwhm) * std::max(profile.Esd[EsdFwhm], 0.0F) +
                            Scalar::Square(bySkew) * std::max(profile.Esd[EsdSkewness], 0.0F);
    return profile.Esd[EsdFwhm] > 0 ? float(variance) : 0;
}

} // namespace kelo
