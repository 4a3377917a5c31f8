#include "engine/fitting/fitareas.h"

#include "engine/core/quantities/linewidth.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/strings.h"
#include "engine/model/scans.h"
#include "numlib/maths/scalar.h"
#include "platform/numbertext.h"

namespace kelo {

namespace {

struct AreaSum {
    qint64 Area = 0;
    double Variance = 0;

    void Add(const FitProfileRec& profile)
    {
        Area += profile.AreaCounts;
        Variance += AreaVariance(profile);
    }

    double RelativeVariance() const { return Variance / Scalar::Square(double(Area)); }
};

enum class Profiles { All, Amorphous };

AreaSum SumOf(int scan, Profiles which)
{
    AreaSum sum;
    for (const FitProfileRec& profile : ScanProfiles(scan)) {
        if (which == Profiles::All || profile.Amorphous)
            sum.Add(profile);
    }
    return sum;
}

QString ShareText(double share, double shareEsd, PercentSigns signs = PercentSigns::One)
{
    const QString value = FormatFixed(100 * share, 2);
    const QString esd = FormatFixed(100 * shareEsd, 2);
    if (FitSetup.HideEsd)
        return value + '%';
    return signs == PercentSigns::One ? value + '(' + esd + ")%" : value + "%(" + esd + "%)";
}

} // namespace

QString ScanAreaText(int scan)
{
    const AreaSum total = SumOf(scan, Profiles::All);
    return TotalAreaText(total.Area, total.Variance);
}

QString AreaShareText(int scan, const FitProfileRec& profile)
{
    const AreaSum total = SumOf(scan, Profiles::All);
    AreaSum own;
    own.Add(profile);
    const QString caption = GetResText(Str::Area) + " = ";
    if (total.Area <= 0 || own.Area <= 0)
        return caption + "?";
    const double share = double(own.Area) / double(total.Area);
    return caption + ShareText(share, share * std::sqrt(own.RelativeVariance() + total.RelativeVariance()));
}

QString CrystallinityText(int scan, PercentSigns signs)
{
    const AreaSum total = SumOf(scan, Profiles::All);
    const AreaSum amorphous = SumOf(scan, Profiles::Amorphous);
    if (total.Area <= 0 || amorphous.Area <= 0)
        return GetResText(Str::Crystallinity) + "?";
    // The crystalline area C and the amorphous area A of the share C / (C + A) are apart: each one's doubt moves the
    // share by its derivative, A / T^2 and C / T^2. A share of all or nothing is thus without doubt.
    const double a = double(amorphous.Area);
    const double c = double(total.Area - amorphous.Area);
    const double t = double(total.Area);
    const double crystallineVariance = std::max(total.Variance - amorphous.Variance, 0.0);
    const double esd = std::sqrt(a * a * crystallineVariance + c * c * amorphous.Variance) / (t * t);
    return Str::Crystallinity + ShareText(c / t, esd, signs);
}

QString StatusSummary(int scan)
{
    return FitResidualText(scan > 1 ? scan : 0) + ", " + ScanAreaText(scan) + ", " + CrystallinityText(scan);
}

void SetAmorphousWidth(float degrees)
{
    FitSetup.AmorphousWidth = degrees;
    for (int scan = 1; scan <= std::max(ScanCount(), 1); ++scan) {
        for (FitProfileRec& profile : ScanProfiles(scan))
            profile.Amorphous = SkewedPeakValue(SkewedValue::Width, profile) > degrees;
    }
    PublishFits();
}

} // namespace kelo
