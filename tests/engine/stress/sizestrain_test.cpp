#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/instrument.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/services/work/loadedscans.h"
#include "engine/stress/sizestrain.h"
#include "support/engine/broadenedprofiles.h"
#include "support/engine/gaussianscan.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(SizeStrain, InterceptGivesTheSizeAndSlopeTheStrain)
{
    LoadBroadenedProfiles();
    const SizeStrainFit fit = FitSizeStrain();
    ASSERT_TRUE(fit.HasLine());
    EXPECT_NEAR(fit.Size(), 500, 1);
    EXPECT_NEAR(fit.Slope / 4, 0.001, 2e-6);
    EXPECT_NEAR(fit.Correlation, 1, 1e-4);
    EXPECT_EQ(fit.SizeText, "XS(Å) = 500 (5)"); // widths known to 0.001°
    EXPECT_TRUE(fit.StrainText.startsWith("Strain(%) = 0.1 (")) << fit.StrainText.toStdString();
    EXPECT_EQ(fit.PhaseText, "All Unrejected Peaks");
}

TEST(SizeStrain, ModelsAndTheirFallBacks)
{
    LoadBroadenedProfiles();
    FitSetup.SizeFitMode = SizeStrainMode::StrainOnly;
    SizeStrainFit fit = FitSizeStrain();
    EXPECT_EQ(fit.Intercept, 0);
    EXPECT_GT(fit.Slope, 0);
    EXPECT_TRUE(fit.SizeText.endsWith(" = 0"));

    FitSetup.SizeFitMode = SizeStrainMode::SizeOnly;
    fit = FitSizeStrain();
    EXPECT_EQ(fit.Slope, 0);
    EXPECT_GT(fit.Intercept, 0);

    // Without variances no point enters the sums: no line, size 0 and strain 0, which say that they are no result.
    LoadBroadenedProfiles(0);
    fit = FitSizeStrain();
    EXPECT_FALSE(fit.HasLine());
    EXPECT_EQ(fit.StrainText, "Strain(%) = 0.0");
    EXPECT_TRUE(fit.Warning.startsWith("No Line Fitted: ")) << fit.Warning.toStdString();
}

TEST(SizeStrain, OutliersAreRejectedAndNarrowPeaksLeftOut)
{
    LoadBroadenedProfiles();
    FitProfile.Add({.TwoTheta = 50, .TopCounts = 10100, .BackCounts = 100, .Fwhm = 0.6F, .Esd = {0, 0, 1e-6F}});
    FitProfile.Add({.TwoTheta = 70, .TopCounts = 10100, .BackCounts = 100, .Fwhm = 0.09F, .Esd = {0, 0, 1e-6F}});
    FitProfile.Add({.TwoTheta = 75, .TopCounts = 120, .BackCounts = 100, .Fwhm = 0.3F, .Esd = {0, 0, 1e-6F}});
    CalibSet.OutlierFactor = 1.5F;
    const SizeStrainFit fit = FitSizeStrain();
    ASSERT_EQ(fit.Points.size(), 6U); // the insignificant one is not a point
    EXPECT_FALSE(fit.Points[4].Used); // the outlier
    EXPECT_FALSE(fit.Points[5].Used); // not broader than the instrument
    EXPECT_EQ(fit.Points[5].Y, 0);
    EXPECT_NEAR(fit.Size(), 500, 2);
}

TEST(SizeStrain, FarPointsThatWidenTheSpreadTogetherAreRejectedOneByOne)
{
    // Two weak, broad profiles, of ill-known widths, lie far above the line, and nearly as far each.
    LoadBroadenedProfiles();
    FitProfile.Add({.TwoTheta = 50, .TopCounts = 1100, .BackCounts = 900, .Fwhm = 1.2F, .Esd = {0, 0, 0.01F}});
    FitProfile.Add({.TwoTheta = 55, .TopCounts = 1100, .BackCounts = 900, .Fwhm = 1.1F, .Esd = {0, 0, 0.01F}});
    CalibSet.OutlierFactor = 2;
    const SizeStrainFit fit = FitSizeStrain();
    ASSERT_EQ(fit.Points.size(), 6U);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(fit.Points[std::size_t(i)].Used) << i;
    EXPECT_FALSE(fit.Points[4].Used);
    EXPECT_FALSE(fit.Points[5].Used);
    EXPECT_NEAR(fit.Size(), 500, 2);
    EXPECT_LT(fit.FitEsd, 1e-5);
}

TEST(SizeStrain, LinesThatTheirOwnWidthCurveLeftOutAreNoPoints)
{
    // A standard's widths scatter about its instrument curve; the one at 65 degrees lies far above it.
    InstallPattern(GaussianScan({{30, 5000}}, 20, 130));
    RefOverlay.Clear();
    OverlayIndex = 0;
    FitSetup.SizeFitMode = SizeStrainMode::SizeAndStrain;
    FitSetup.FwhmExponent = 2;
    FitProfile.Clear();
    for (int i = 0; i < 10; ++i) {
        const float width = i == 4 ? 0.13F : (i % 2 == 0 ? 0.102F : 0.098F);
        FitProfile.Add({.TwoTheta = 25.0F + 10 * i, .TopCounts = 10100, .BackCounts = 100, .Fwhm = width});
        FitProfile[i + 1].Esd[EsdFwhm] = 1e-6F;
    }
    BuildFWHMCurve(WidthSource::Profiles);
    InstrumentProfiles.push_back(InstrumentProfiles[0]);
    FwhmCurveIndex = InstrumentProfiles.Count() - 1;
    CalibSet.OutlierFactor = 6; // the size-strain fit rejects nothing of its own

    SizeStrainFit fit = FitSizeStrain();
    ASSERT_EQ(fit.Points.size(), 10U);
    EXPECT_GT(fit.Points[4].Y, 0);
    EXPECT_FALSE(fit.Points[4].Used); // listed, but no point of the fit
    const int fitted = fit.Fitted;
    EXPECT_EQ(fitted, int(std::ranges::count_if(fit.Points, [](const SizePoint& p) { return p.Y > 0; })) - 1);

    // A curve measured on another pattern, or another curve, stands for the instrument's share of every line.
    const auto usedOnce = [&](auto change, auto restore) {
        change();
        fit = FitSizeStrain();
        restore();
        return fit.Points[4].Used && fit.Fitted == fitted + 1;
    };
    const QString standard = CalibStdName;
    const InstrumentProfile curve = InstrumentProfiles[FwhmCurveIndex];
    EXPECT_TRUE(usedOnce([] { CalibStdName = "other.xy"; }, [&] { CalibStdName = standard; }));
    EXPECT_TRUE(usedOnce([] { InstrumentProfiles[FwhmCurveIndex].Coef[0] += 1e-4F; },
                         [&] { InstrumentProfiles[FwhmCurveIndex] = curve; }));
    EXPECT_FALSE(FitSizeStrain().Points[4].Used);
    CalibSet.OutlierFactor = 2;
}

TEST(SizeStrain, NoUsableProfileLeavesNoResult)
{
    LoadBroadenedProfiles();
    for (FitProfileRec& profile : FitProfile)
        profile.TopCounts = profile.BackCounts;
    const SizeStrainFit fit = FitSizeStrain();
    EXPECT_FALSE(fit.HasPoints());
    EXPECT_TRUE(fit.SizeText.isEmpty());
    EXPECT_TRUE(fit.StrainText.isEmpty());
}

TEST(SizeStrain, SizesInNanometresHaveADecimal)
{
    LoadBroadenedProfiles();
    Prefs.SizeUnit = LengthUnit::Nanometre;
    const SizeStrainFit fit = FitSizeStrain();
    EXPECT_NEAR(fit.Size(), 50, 0.1);
    EXPECT_TRUE(fit.SizeText.contains(" = 50.0 (") || fit.SizeText.contains(" = 49.9 (")) << fit.SizeText.toStdString();

    // Widths known so well that the size's error is below 0.05 nm show it as the last digit, as in angstrom, where it
    // read "(0.0)", a size known exactly.
    LoadBroadenedProfiles(1e-9F);
    Prefs.SizeUnit = LengthUnit::Nanometre;
    EXPECT_TRUE(FitSizeStrain().SizeText.endsWith(" (0.1)")) << FitSizeStrain().SizeText.toStdString();
    Prefs.SizeUnit = LengthUnit::Angstrom;
    EXPECT_TRUE(FitSizeStrain().SizeText.endsWith(" (1)")) << FitSizeStrain().SizeText.toStdString();
    EXPECT_TRUE(FitSizeStrain().StrainText.endsWith(" (0.0001)")) << FitSizeStrain().StrainText.toStdString();
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

TEST(SizeStrain, SaysWhenItsLineIsNoCrystals)
{
    // The widths of 500 Å and 0.1 %, with the instrument's FWHM that they were broadened by and others: a constant
    // one as large as the first width takes the low-angle broadening away, and leaves a size below 0. A strain below
    // 0, from widths that fall with the angle, is what a constant instrument's width leaves on many sound patterns.
    struct Case {
        const char* Name;
        float Instrument; // degrees
        std::vector<float> Widths;
        QString Warning;        // a part of it; empty for none
        float Variance = 1e-6F; // of each width
    };
    const std::vector<Case> cases{
        {"sound", 0.1F, {0.2470F, 0.2850F, 0.3312F, 0.4120F}, {}},
        {"no instrument", 0, {0.2470F, 0.2850F, 0.3312F, 0.4120F}, {}},
        {"no strain", 0.1F, {0.1925F, 0.1990F, 0.2090F, 0.2303F}, {}},
        {"instrument too wide", 0.245F, {0.2470F, 0.2850F, 0.3312F, 0.4120F}, "Below 0 by Over 3 ESDs, a Size of -"},
        // An intercept 2.4 ESDs below 0: crystals too large for their size to broaden, within the widths' errors; the
        // negative size stands for that.
        {"a little too wide", 0.235F, {0.2470F, 0.2850F, 0.3312F, 0.4120F}, "Below 0 but Within 3 ESDs of It"},
        // 1.9 ESDs above 0, the size is as little measured: 11700 Å, which the ESDs do not tell from any larger.
        {"a little less wide", 0.228F, {0.2470F, 0.2850F, 0.3312F, 0.4120F}, "Within 3 ESDs of 0: the Lines Show No"},
        // 3.7 ESDs above 0, a size of 6000 Å is measured.
        {"less wide", 0.225F, {0.2470F, 0.2850F, 0.3312F, 0.4120F}, {}},
        // Known to 0.01 degree, as they lie no nearer to a line.
        {"widths that fall", 0.1F, {0.4120F, 0.3312F, 0.2850F, 0.2470F}, {}, 1e-4F},
        // Widths known to 0.001 degree that lie 0.01 off a line, up and down in turn: widths of sound measured patterns
        // scatter as far beyond the ESDs of their profile fits, so that scatter says nothing of the result.
        {"widths that scatter", 0.1F, {0.2570F, 0.2750F, 0.3412F, 0.4020F}, {}},
    };
    for (const Case& c : cases) {
        LoadBroadenedProfiles(c.Variance);
        ConstantFWHM = c.Instrument;
        for (int i = 1; i <= FitCount(); ++i)
            FitProfile[i].Fwhm = c.Widths.at(std::size_t(i - 1));
        const SizeStrainFit fit = FitSizeStrain();
        if (c.Warning.isEmpty())
            EXPECT_TRUE(fit.Warning.isEmpty()) << c.Name << ": " << fit.Warning.toStdString();
        else
            EXPECT_TRUE(fit.Warning.contains(c.Warning)) << c.Name << ": " << fit.Warning.toStdString();
    }
}

/// The fit of the first `lines` of the broadened profiles by `mode`.
SizeStrainFit FitOfFirstLines(SizeStrainMode mode, int lines)
{
    LoadBroadenedProfiles();
    FitSetup.SizeFitMode = mode;
    while (FitCount() > lines)
        FitProfile.Remove(FitCount());
    return FitSizeStrain();
}

TEST(SizeStrain, SaysWhenItsLineHasNoPointToSpare)
{
    // A line through as many points as it has terms: size and strain from two, a size or a strain from one.
    struct Case {
        SizeStrainMode Mode;
        int Lines;
        const char* Warning; // the start, or nothing
    };
    for (const Case& c : {Case{SizeStrainMode::SizeAndStrain, 2, "Fit Rests on 2 Point(s) for 2 Term(s)"},
                          Case{SizeStrainMode::SizeAndStrain, 3, ""},
                          Case{SizeStrainMode::SizeAndStrain, 1, ""}, // one line alone, said on its own
                          Case{SizeStrainMode::SizeOnly, 1, "Fit Rests on 1 Point(s) for 1 Term(s)"},
                          Case{SizeStrainMode::SizeOnly, 2, ""},
                          Case{SizeStrainMode::StrainOnly, 1, "Fit Rests on 1 Point(s) for 1 Term(s)"}}) {
        const SizeStrainFit fit = FitOfFirstLines(c.Mode, c.Lines);
        ASSERT_TRUE(fit.HasLine());
        ASSERT_EQ(fit.Fitted, c.Lines);
        const QString expected(c.Warning);
        EXPECT_EQ(fit.Warning.contains("Point(s) for"), !expected.isEmpty())
            << int(c.Mode) << ", " << c.Lines << " lines: " << fit.Warning.toStdString();
        EXPECT_TRUE(fit.Warning.startsWith(expected)) << fit.Warning.toStdString();
    }
}

TEST(SizeStrain, SaysWhenTheInstrumentsCurveIsOfTheOtherMeasureOfWidth)
{
    struct Case {
        bool CurveOfBreadths;
        SizeBasis Basis;
        const char* Warning; // the start, or nothing
    };
    for (const Case& c : {Case{false, SizeBasis::Fwhm, ""}, Case{true, SizeBasis::IntegralBreadth, ""},
                          Case{true, SizeBasis::Fwhm, "Instrument Curve [Standard] Gives Integral Breadths"},
                          Case{false, SizeBasis::IntegralBreadth, "Instrument Curve [Standard] Gives FWHMs"}}) {
        LoadBroadenedProfiles();
        InstrumentProfiles.push_back(
            {.ProfileName = "Standard ", .Coef = {0.1F, 0, 0}, .IsBreadth = c.CurveOfBreadths});
        FwhmCurveIndex = InstrumentProfiles.Count() - 1;
        FitSetup.SizeBasis = c.Basis;
        const QString warning = FitSizeStrain().Warning;
        InstrumentProfiles.Remove(FwhmCurveIndex);
        FwhmCurveIndex = 0;
        FitSetup.SizeBasis = SizeBasis::Fwhm;
        EXPECT_EQ(warning.contains("Instrument Curve ["), QString(c.Warning) != "") << warning.toStdString();
        EXPECT_TRUE(warning.contains(c.Warning)) << warning.toStdString();
    }
}

TEST(SizeStrain, SaysWhenOneLineAloneGivesSizeAndStrain)
{
    // Size and strain need two lines; a size alone, or a strain through the origin, needs one.
    struct Case {
        SizeStrainMode Mode;
        int Lines;
        bool Warned;
    };
    for (const Case& c : {Case{SizeStrainMode::SizeAndStrain, 1, true}, Case{SizeStrainMode::SizeAndStrain, 2, false},
                          Case{SizeStrainMode::SizeOnly, 1, false}, Case{SizeStrainMode::StrainOnly, 1, false}}) {
        const SizeStrainFit fit = FitOfFirstLines(c.Mode, c.Lines);
        ASSERT_TRUE(fit.HasLine());
        EXPECT_EQ(fit.Warning.startsWith("One Line Alone in the Fit"), c.Warned)
            << int(c.Mode) << ", " << c.Lines << " lines: " << fit.Warning.toStdString();
    }
}

TEST(SizeStrain, SaysWhenLinesAtOneAngleAloneGiveSizeAndStrain)
{
    // A peak fitted with two or three profiles at its place gives no slope: the level line through them has a size
    // and a strain of 0 that no line fitted, and one term, so that two points leave one to spare.
    for (const int lines : {2, 3}) {
        SCOPED_TRACE(lines);
        LoadBroadenedProfiles();
        while (FitCount() > 1)
            FitProfile.Remove(FitCount());
        for (int added = 1; added < lines; ++added) {
            FitProfileRec twin = FitProfile[1];
            twin.Fwhm += 0.01F * float(added);
            FitProfile.Add(twin);
        }
        const SizeStrainFit fit = FitSizeStrain();
        ASSERT_TRUE(fit.HasLine());
        EXPECT_EQ(fit.Slope, 0);
        EXPECT_EQ(fit.Terms, 1);
        EXPECT_TRUE(fit.Warning.startsWith(QString::number(lines) +
                                           " Lines in the Fit, All at 30.000° - Strain Not Fitted but 0, Size from "
                                           "Their Mean Width: Fit Lines at Other Angles!"))
            << fit.Warning.toStdString();
        EXPECT_FALSE(fit.Warning.contains("No Point Left")) << fit.Warning.toStdString();
    }
    // Lines at two angles give the strain, and the doubt goes.
    LoadBroadenedProfiles();
    FitProfile.Add(FitProfile[1]);
    const SizeStrainFit fit = FitSizeStrain();
    EXPECT_EQ(fit.Terms, 2);
    EXPECT_FALSE(fit.Warning.contains("All at")) << fit.Warning.toStdString();
}

} // namespace
} // namespace kelo
