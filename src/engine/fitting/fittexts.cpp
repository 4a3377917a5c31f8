/*
 * Turns fitted values and their variances into the text of lists and reports, and derives the
 * variances that the fit does not give directly. A variance becomes a deviation, is held against a
 * limit of its own kind, and is then written behind the value or replaced by "?". Zero stands for
 * "no usable variance" throughout, so a function that rejects one returns 0 and the text that
 * follows shows "?". Areas and integral breadths are converted with the step of CurrentScan, so
 * they hold for profiles of a pattern with that step. FitSetup decides whether deviations appear
 * and which width gives the crystallite size.
 */
#include "engine/fitting/fittexts.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/strings.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "numlib/fit/calcfit.h"
#include "numlib/maths/scalar.h"
#include "platform/convert.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>

namespace kelo {

using Scalar::Square;

namespace {

/// The root of a variance; 0 when there is none.
float Deviation(double variance)
{
    return variance > 0 ? float(std::sqrt(variance)) : 0;
}

bool IsUsable(float deviation, double limit)
{
    return deviation > 0 && deviation < limit;
}

/// `value`, then `deviation` as `format` writes it, provided that it lies between 0 and `limit`.
QString WithEsd(const QString& value, float deviation, double limit, auto format)
{
    if (FitSetup.HideEsd)
        return value;
    // `format` runs only on a usable deviation, so a formatter that raises small figures to the
    // least one shown cannot turn a missing deviation into a number.
    return value + " (" + (IsUsable(deviation, limit) ? format(deviation) : "?") + ")";
}

/// The least value that this many decimals show as other than 0.
float LeastShown(int decimals)
{
    return float(std::pow(10.0, -decimals));
}

QString AreaText(double area)
{
    // Value and deviation both pass through here and so get the same scaling; a total beyond the
    // range of int stays at its limit.
    return FormatArea(true, ScaledArea(ClampToInt(area)));
}

/// Of a count, the largest deviation that says something about it.
double UsableCountDeviation(int count)
{
    return count / 2.0;
}

} // namespace

// A deviation below the last decimal shown, or below a count of 1, is shown as one of it: "(0.000)" would say that
// the value is exact.
QString TwoThetaEsdText(float twoTheta, float variance)
{
    const float least = LeastShown(TwoThetaDecimals());
    return WithEsd(Format2Theta(twoTheta), Deviation(variance), 10,
                   [least](float deviation) { return Format2Theta(std::max(deviation, least)); });
}

QString DEsdText(float twoTheta, float variance)
{
    // By Bragg's law d changes with theta at the rate d / tan(theta), so the same deviation in
    // angle weighs more at low angles.
    const double deviation =
        Deviation(variance) * Scalar::Radian * TwoThetaToD(twoTheta) / std::tan(Scalar::Theta(twoTheta));
    return WithEsd(DSpacingText(twoTheta), float(deviation), 1,
                   [](float esd) { return FormatDSpacing(std::max(esd, LeastDSpacingShown())); });
}

QString CountEsdText(int count, float variance)
{
    // Rounded down, but to no less than 1: a count of 100 with variance 30 reads "100 (5)", while
    // variance 2600, a deviation of 51 against the limit of 50, gives "?".
    return WithEsd(NumText(count), Deviation(variance), UsableCountDeviation(count),
                   [](float deviation) { return NumText(std::max(FloorToInt(deviation), 1)); });
}

QString FWHMEsdText(float fwhm, float variance)
{
    const float least = LeastShown(FwhmDecimals());
    return WithEsd(FormatFWHM(fwhm), Deviation(variance), fwhm,
                   [least](float deviation) { return FormatFWHM(std::max(deviation, least)); });
}

QString SizeEsdText(float breadth, float twoTheta, float variance)
{
    const int size = CrystalliteSize(breadth, twoTheta);
    // Size goes inversely with breadth, so both have the same relative deviation; the limit of 1
    // below is therefore 100% of the size.
    const float relative = size > 0 && breadth > 0 ? Deviation(variance) / breadth : 0;
    return WithEsd(FormatSize(size), relative, 1, [size](float share) {
        // The added 1 keeps a small deviation from reading 0, here and again after the change to
        // nanometres.
        const int angstrom = ToInt(size * double(share) + 1);
        return NumText(Prefs.SizeUnit == LengthUnit::Nanometre ? ToInt(angstrom / 10.0 + 1) : angstrom);
    });
}

QString PeakWidthText(const FitProfileRec& profile, const QString& text)
{
    return Contributes(profile) ? text : QStringLiteral("---");
}

QString CentroidText(const FitProfileRec& profile)
{
    return PeakWidthText(profile, Format2Theta(SkewedPeakValue(SkewedValue::Position, profile)));
}

bool HasUsableDeviation(int count, float variance)
{
    return IsUsable(Deviation(variance), UsableCountDeviation(count));
}

float HeightVariance(const FitProfileRec& profile)
{
    const float variance = profile.Esd[EsdHeight];
    return HasUsableDeviation(profile.NetHeight(), variance) ? variance : 0;
}

double FittedAreaVariance(const FitProfileRec& profile)
{
    // Height and width contribute as independent errors of a product. With height 1000 (10), width
    // 0.1 (0.002) and step 0.02, the parts are 1 and 2, and 5 / 0.0004 gives 12500, a deviation of
    // about 112 counts.
    const double byHeight = Deviation(profile.Esd[EsdHeight]) * SkewedPeakValue(SkewedValue::Width, profile);
    const double byWidth = Deviation(SkewedWidthVariance(profile)) * double(profile.NetHeight());
    return (Square(byHeight) + Square(byWidth)) / Square(CurrentScan.StepSize);
}

float AreaVariance(const FitProfileRec& profile)
{
    const double variance = FittedAreaVariance(profile);
    // A deviation of exactly half the area still counts, whereas for a height half is already too
    // much.
    return 2 * std::sqrt(variance) <= profile.AreaCounts ? float(variance) : 0;
}

QString AreaEsdText(const FitProfileRec& profile)
{
    const QString area = AreaText(profile.AreaCounts);
    return profile.AreaCounts > 0 ? WithEsd(area, Deviation(AreaVariance(profile)), profile.AreaCounts, AreaText)
                                  : area;
}

QString TotalAreaText(qint64 area, std::optional<double> variance)
{
    const QString total = Str::TotalArea + AreaText(double(area));
    if (FitSetup.HideEsd)
        return total;
    // Only an absent variance gives "?" here; one of 0 is written as a deviation of 0.
    return total + " (" + (variance ? AreaText(Deviation(*variance)) : QStringLiteral("?")) + ")";
}

float AreaPercentFactor(int scan)
{
    int largest = 0;
    for (const FitProfileRec& profile : ScanProfiles(std::max(scan, 1)))
        largest = std::max(largest, profile.AreaCounts);
    return largest > 0 ? 100.0F / float(largest) : 0;
}

QString AreaCaption()
{
    return GetResText(Str::Area) + (Ka2Present ? "(" + GetResText(Str::Ka1Suffix) + ")" : "");
}

float IntegralBreadth(const FitProfileRec& profile)
{
    if (profile.AreaCounts <= 0 || profile.NetHeight() <= 0)
        return 0;
    // For example, 5000 counts at step 0.02 over a net height of 1000 make 0.1 degrees.
    return float(double(profile.AreaCounts) * CurrentScan.StepSize / profile.NetHeight());
}

QString BreadthText(const FitProfileRec& profile)
{
    const float breadth = IntegralBreadth(profile);
    return breadth > 0 ? FormatFWHM(breadth) : "---";
}

float SizeBreadth(const FitProfileRec& profile)
{
    return FitSetup.SizeBasis == SizeBasis::Fwhm ? SkewedPeakValue(SkewedValue::Width, profile)
                                                 : IntegralBreadth(profile);
}

float BreadthVariance(const FitProfileRec& profile, double breadth)
{
    const float width = SkewedPeakValue(SkewedValue::Width, profile);
    // Scaling by the squared ratio keeps the relative deviation: width 0.1 with variance 4e-6 and
    // breadth 0.12 give 5.76e-6, 2% in both cases.
    return width > 0 ? float(SkewedWidthVariance(profile) * Square(breadth / width)) : 0;
}

float SizeBreadthVariance(const FitProfileRec& profile)
{
    return BreadthVariance(profile, SizeBreadth(profile));
}

QString ProfileSizeText(const FitProfileRec& profile, float twoTheta)
{
    return PeakWidthText(profile, SizeEsdText(SizeBreadth(profile), twoTheta, SizeBreadthVariance(profile)));
}

QString ShapeText(const FitProfileRec& profile)
{
    return Format(profile.ShapeValue(), "0.000") + (profile.IsPseudoVoigt() ? "v" : "p");
}

QString SkewText(const FitProfileRec& profile)
{
    return Format(profile.Skewness, "0.000");
}

QString FitRangeText(float from, float to)
{
    return GetResText(Str::RangeOfFit) + " " + FormatNum(from, 3) + "/" + FormatNum(to, 3);
}

QString FitResidualText(int scan)
{
    // Scan 1, the default 0 and numbers past the last scan take the residual of the current setup;
    // the bounds are tested before the record is looked up.
    const float residual = scan > 1 && scan <= ScanCount() ? PatternRecs(scan).ScanFits.RValue : FitSetup.RValue;
    if (residual <= 0)
        return GetResText(Str::ResidualErrorOfFit) + Str::Unrefined;
    const QString text = Str::ResidualErrorOfFit + Format(residual, "#0.00%");
    return scan == 1 ? text + " (" + FitRangeText(FitSetup.RangeFrom, FitSetup.RangeTo) + ")" : text;
}

} // namespace kelo
