#include "engine/fitting/fitareas.h"

#include "engine/core/quantities/linewidth.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/strings.h"
#include "engine/model/scans.h"
#include "numlib/fit/calcfit.h"
#include "numlib/maths/scalar.h"
#include "platform/numbertext.h"

namespace kelo {

namespace {

struct AreaSum {
    qint64 Area = 0;
    double Variance = 0;
    bool VarianceKnown = true; ///< Of every area in the sum: one without an ESD leaves the sum's unknown.
    bool Known = true;         ///< Whether every profile of the sum that stands above its background has its area.

    /// A weak line's area whose deviation is too large to say anything of it adds that deviation all the same: the
    /// sum's is known, and only the areas that the fit gave none, as those of profiles added by hand, leave it unknown.
    void Add(const FitProfileRec& profile)
    {
        const double variance = profile.AreaCounts > 0 ? FittedAreaVariance(profile) : 0;
        Area += profile.AreaCounts;
        Variance += variance;
        VarianceKnown = VarianceKnown && (profile.AreaCounts <= 0 || variance > 0);
        Known = Known && (profile.AreaCounts != 0 || !Contributes(profile));
    }

    std::optional<double> KnownVariance() const { return VarianceKnown ? std::optional(Variance) : std::nullopt; }
    double RelativeVariance() const { return Variance / Scalar::Square(double(Area)); }
};

enum class Profiles { All, Amorphous, Crystalline };

AreaSum SumOf(int scan, Profiles which)
{
    AreaSum sum;
    for (const FitProfileRec& profile : ScanProfiles(scan)) {
        if (which == Profiles::All || profile.Amorphous == (which == Profiles::Amorphous))
            sum.Add(profile);
    }
    return sum;
}

/// Without an ESD where one of the areas that it depends on has none.
QString ShareText(double share, std::optional<double> shareEsd, PercentSigns signs = PercentSigns::One)
{
    const QString value = FormatFixed(100 * share, 2);
    if (FitSetup.HideEsd)
        return value + '%';
    if (signs == PercentSigns::One)
        return value + '(' + (shareEsd ? FormatFixed(100 * *shareEsd, 2) : "?") + ")%";
    return value + "%(" + (shareEsd ? FormatFixed(100 * *shareEsd, 2) + '%' : "?") + ')';
}

} // namespace

bool AreasKnown(int scan)
{
    return SumOf(scan, Profiles::All).Known;
}

bool HasAmorphousPart(int scan)
{
    const AreaSum amorphous = SumOf(scan, Profiles::Amorphous);
    return amorphous.Area != 0 || !amorphous.Known;
}

QString ScanAreaText(int scan)
{
    const AreaSum total = SumOf(scan, Profiles::All);
    if (!total.Known)
        return GetResText(Str::TotalArea) + "?";
    return TotalAreaText(total.Area, total.KnownVariance());
}

QString AreaShareText(int scan, const FitProfileRec& profile)
{
    const AreaSum total = SumOf(scan, Profiles::All);
    AreaSum own;
    own.Add(profile);
    const QString caption = GetResText(Str::Area) + " = ";
    if (!total.Known || total.Area <= 0 || own.Area <= 0)
        return caption + "?";
    const double share = double(own.Area) / double(total.Area);
    // A share says no more than its area does, which shows no deviation that is half of it or more.
    if (AreaVariance(profile) <= 0 || !total.VarianceKnown)
        return caption + ShareText(share, std::nullopt);
    return caption + ShareText(share, share * std::sqrt(own.RelativeVariance() + total.RelativeVariance()));
}

QString CrystallinityText(int scan, PercentSigns signs)
{
    const AreaSum total = SumOf(scan, Profiles::All);
    const AreaSum amorphous = SumOf(scan, Profiles::Amorphous);
    if (!total.Known || total.Area <= 0 || amorphous.Area <= 0)
        return GetResText(Str::Crystallinity) + "?";
    // The crystalline area C and the amorphous area A of the share C / (C + A) are apart: each one's doubt moves the
    // share by its derivative, A / T^2 and C / T^2. A share of all or nothing is thus without doubt.
    const AreaSum crystalline = SumOf(scan, Profiles::Crystalline);
    const double a = double(amorphous.Area);
    const double c = double(crystalline.Area);
    const double t = double(total.Area);
    // A doubt that is not known weighs in only where its part moves the share.
    if ((!crystalline.VarianceKnown && a > 0) || (!amorphous.VarianceKnown && c > 0))
        return Str::Crystallinity + ShareText(c / t, std::nullopt, signs);
    const double esd = std::sqrt(a * a * crystalline.Variance + c * c * amorphous.Variance) / (t * t);
    return Str::Crystallinity + ShareText(c / t, esd, signs);
}

QString StatusSummary(int scan)
{
    return FitResidualText(scan > 1 ? scan : 0) + ", " + ScanAreaText(scan) + ", " + CrystallinityText(scan);
}

bool AmorphousAt(const FitProfileRec& profile, float degrees)
{
    return Contributes(profile) && SkewedPeakValue(SkewedValue::Width, profile) > degrees;
}

void SetAmorphousWidth(float degrees)
{
    FitSetup.AmorphousWidth = degrees;
    for (int scan = 1; scan <= std::max(ScanCount(), 1); ++scan) {
        for (FitProfileRec& profile : ScanProfiles(scan))
            profile.Amorphous = AmorphousAt(profile, degrees);
    }
    PublishFits();
}

} // namespace kelo
