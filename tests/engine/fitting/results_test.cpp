#include "engine/fitting/fitareas.h"
#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitlist.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/fitwindows.h"
#include "engine/fitting/macroresults.h"
#include "engine/model/macros.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/services/files/companions.h"
#include "fitfixture.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/safesave.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kelo {
namespace {

TEST(Crystallinity, IsTheShareThatIsNotAmorphous)
{
    LoadFourPeaks();
    FitProfile = {{.TwoTheta = 30, .TopCounts = 300, .AreaCounts = 3000, .Fwhm = 0.2F, .Esd = {9}},
                  {.TwoTheta = 40, .TopCounts = 4, .AreaCounts = 1000, .Fwhm = 5, .Esd = {0.0256F}}};
    EXPECT_EQ(CrystallinityText(1), "Crystallinity = ?");
    SetAmorphousWidth(3);
    // The areas have the deviations 30 and 40.
    EXPECT_EQ(ScanAreaText(1), "Total Area = 4000 (50)");
    // 3000 (30) of 4000: the amorphous part's 40 moves it by 3000 x 40 / 4000^2, the crystalline part's 30 by
    // 1000 x 30 / 4000^2.
    EXPECT_EQ(CrystallinityText(1), "Crystallinity = 75.00(0.77)%");
    EXPECT_EQ(AreaShareText(1, FitProfile[1]), "Area = 75.00(1.20)%");
    FitSetup.HideEsd = true;
    EXPECT_EQ(StatusSummary(1), "Residual Error of Fit = (Un-refined), Total Area = 4000, Crystallinity = 75.00%");
    FitSetup.HideEsd = false;

    // A faint line of 100 (30) beside a hump of 4000 (40): its own doubt of 30 % shows in the crystallinity, which read
    // 2.44(0.04)% when the hump's share of the doubt was taken as the crystallinity's.
    FitProfile[1].AreaCounts = 100;
    FitProfile[2].AreaCounts = 4000;
    EXPECT_EQ(CrystallinityText(1), "Crystallinity = 2.44(0.71)%");
    // Nothing crystalline is known to be nothing.
    FitProfile[1].Amorphous = true;
    EXPECT_EQ(CrystallinityText(1), "Crystallinity = 0.00(0.00)%");
}

// A weak line whose area the fit leaves open, its deviation more than half of it, shows "?" for that deviation; the
// total's is known all the same, and the other profiles' shares keep theirs. One weak line of bauxite at 107.1 degrees
// left "Total Area = 188325 (?)" and every share and the crystallinity without a deviation.
TEST(Crystallinity, AndTheTotalAreaKeepTheirEsdBesideAWeakLineWhoseAreaTheFitLeavesOpen)
{
    LoadFourPeaks();
    // Deviations of the areas: 30, 100 of an area of 100, and 40.
    FitProfile = {{.TwoTheta = 30, .TopCounts = 300, .AreaCounts = 3000, .Fwhm = 0.2F, .Esd = {9}},
                  {.TwoTheta = 40, .TopCounts = 20, .AreaCounts = 100, .Fwhm = 0.2F, .Esd = {100}},
                  {.TwoTheta = 50, .TopCounts = 40, .AreaCounts = 900, .Fwhm = 5, .Esd = {0.0256F}}};
    SetAmorphousWidth(3);
    EXPECT_EQ(AreaEsdText(FitProfile[2]), "100 (?)");
    EXPECT_EQ(ScanAreaText(1), "Total Area = 4000 (112)"); // the square root of 900 + 10000 + 1600
    EXPECT_EQ(AreaShareText(1, FitProfile[1]), "Area = 75.00(2.23)%");
    EXPECT_EQ(AreaShareText(1, FitProfile[2]), "Area = 2.50(?)%");
    EXPECT_EQ(CrystallinityText(1), "Crystallinity = 77.50(0.97)%");
}

// A profile that came to nothing, cleared after it spread over its range, lists "---" for its width: a new threshold
// marks it amorphous no more than the fit did, as it marked a cleared profile 17.9 degrees wide of fluorapatite.
TEST(Crystallinity, ThresholdMarksNoProfileThatCameToNothing)
{
    LoadFourPeaks();
    FitProfile = {{.TwoTheta = 30, .TopCounts = 300, .AreaCounts = 3000, .Fwhm = 0.2F},
                  {.TwoTheta = 40, .TopCounts = 400, .BackCounts = 100, .AreaCounts = 9000, .Fwhm = 5},
                  {.TwoTheta = 50, .TopCounts = 101, .BackCounts = 100, .Fwhm = 17.9F}};
    SetAmorphousWidth(3.5F);
    EXPECT_FALSE(FitProfile[1].Amorphous);
    EXPECT_TRUE(FitProfile[2].Amorphous);
    EXPECT_FALSE(FitProfile[3].Amorphous);
    EXPECT_EQ(FitTable(FitListScope::CurrentScan).Row(3).Cells[int(FitColumn::Fwhm)], "---");
}

TEST(Crystallinity, AndTheTotalAreaHaveNoEsdWhereAnAreaHasNone)
{
    LoadFourPeaks();
    // The second profile, as one added by hand and not yet fitted, has no ESD of its height or width.
    FitProfile = {{.TwoTheta = 30, .TopCounts = 300, .AreaCounts = 3000, .Fwhm = 0.2F, .Esd = {9}},
                  {.TwoTheta = 40, .TopCounts = 4, .AreaCounts = 1000, .Fwhm = 5}};
    SetAmorphousWidth(3);
    EXPECT_EQ(AreaEsdText(FitProfile[2]), "1000 (?)");
    EXPECT_EQ(ScanAreaText(1), "Total Area = 4000 (?)");
    EXPECT_EQ(CrystallinityText(1), "Crystallinity = 75.00(?)%");
    EXPECT_EQ(CrystallinityText(1, PercentSigns::Both), "Crystallinity = 75.00%(?)");
    EXPECT_EQ(AreaShareText(1, FitProfile[1]), "Area = 75.00(?)%");
    // With every profile amorphous the share is nothing, and without doubt, though the hump's own doubt is unknown.
    FitProfile[1].Amorphous = true;
    FitProfile[1].Esd = {};
    EXPECT_EQ(CrystallinityText(1), "Crystallinity = 0.00(0.00)%");
    FitProfile = {{.TwoTheta = 30, .TopCounts = 300, .AreaCounts = 3000, .Fwhm = 0.2F}};
    EXPECT_EQ(ScanAreaText(1), "Total Area = 3000 (?)");
}

TEST(Crystallinity, AndTheTotalAreaAreUnknownWhileAProfileAwaitsItsArea)
{
    FitOverlappingPair();
    FitProfile[2].Amorphous = true;
    const QString crystallinity = CrystallinityText(1);
    ASSERT_NE(crystallinity, "Crystallinity = ?");

    // An edit leaves the profile without an area until the next fit: the sums would lack it.
    ASSERT_TRUE(EditFit(1, FitColumn::Fwhm, 0.3F));
    EXPECT_EQ(ScanAreaText(1), "Total Area = ?");
    EXPECT_EQ(AreaShareText(1, FitProfile[2]), "Area = ?");
    EXPECT_EQ(CrystallinityText(1), "Crystallinity = ?");
    EXPECT_THAT(StatusSummary(1).toStdString(), testing::EndsWith("Total Area = ?, Crystallinity = ?"));
    // So does a profile added by hand and not yet fitted.
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    FitProfile[2].Amorphous = true; // the fit marks the profiles by their widths
    EXPECT_EQ(CrystallinityText(1), crystallinity);
    ASSERT_TRUE(AddFitProfileAt(45));
    EXPECT_EQ(CrystallinityText(1), "Crystallinity = ?");

    // A profile too low to count has no area, and the others' sums stand.
    FitProfile.Remove(3);
    FitProfile.Add({.TwoTheta = 50, .TopCounts = 101, .BackCounts = 100, .Fwhm = 0.2F});
    EXPECT_NE(CrystallinityText(1), "Crystallinity = ?");
    EXPECT_THAT(ScanAreaText(1).toStdString(), testing::Not(testing::HasSubstr("?")));
}

TEST(FitTexts, ThePrintedReportGivesTheResidualThatTheWindowShows)
{
    LoadFourPeaks();
    SetupFitPeaks();
    const QString shown = FitResidualText(0);
    ASSERT_TRUE(shown.startsWith("Residual Error of Fit = ") && shown.endsWith("%")) << shown.toStdString();
    EXPECT_EQ(FitResidualText(1), shown + " (" + FitRangeText(FitSetup.RangeFrom, FitSetup.RangeTo) + ")");
    EXPECT_EQ(StatusSummary(1).section(", ", 0, 0), shown);

    // A window of the pattern fitted again by hand: the texts give the residual of that fit and its range, where the
    // fit has just said it.
    const FitGroup first = FitSetup.FitGroups.at(FitProfile[1].GroupNo);
    ASSERT_LT(first.RangeTo, FitSetup.RangeFrom) << "the peaks are fitted in windows of their own";
    SetZoomFitRange(first.RangeFrom, first.RangeTo);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    const QString own = "Residual Error of Fit = " + Format(FitSetup.RValue, "#0.00%");
    EXPECT_EQ(FitResidualText(0), own);
    EXPECT_EQ(FitResidualText(1), own + " (" + FitRangeText(FitSetup.RangeFrom, FitSetup.RangeTo) + ")");
    EXPECT_EQ(StatusSummary(1).section(", ", 0, 0), own);
}

TEST(FitTexts, ShowADeviationOnlyWhereItMeansSomething)
{
    EXPECT_EQ(CountEsdText(100, 400), "100 (20)");
    EXPECT_EQ(CountEsdText(100, 2500), "100 (?)");
    EXPECT_EQ(TwoThetaEsdText(30, 0), "30.000 (?)");
    EXPECT_EQ(DEsdText(30, 0.0001F), "2.9761 (0.0019)");
    EXPECT_EQ(DEsdText(0, 1), "? (?)");
    // A deviation below the last decimal shown reads one of it, where "(0.0000)" said that the peak lay exactly there.
    EXPECT_EQ(DEsdText(30, 1e-10F), "2.9761 (0.0001)");
    EXPECT_EQ(TwoThetaEsdText(30, 1e-10F), "30.000 (0.001)");
    EXPECT_EQ(FWHMEsdText(0.1F, 1e-10F), "0.100 (0.001)");
    EXPECT_EQ(CountEsdText(100, 0.25F), "100 (1)");
    EXPECT_EQ(SizeEsdText(0.001F, 30, 1e-8F), ">1000 (?)");
}

TEST(FitList, EditsTakeListedValuesWithinTheirRanges)
{
    FitOverlappingPair();
    PlotState.ZeroShift = 0.1F;
    const auto percent = [] { return FitTable(FitListScope::CurrentScan).Row(2).Cells[int(FitColumn::AreaPercent)]; };
    ASSERT_LT(percent().toDouble(), 99) << "the second profile is the smaller";
    ASSERT_GT(percent().toDouble(), 1);
    EXPECT_FALSE(EditFit(1, FitColumn::Skew, 0.95F));
    EXPECT_FALSE(EditFit(1, FitColumn::Height, 2.0F * float(CurrentScan.MaxCount)));
    EXPECT_TRUE(EditFit(1, FitColumn::TwoTheta, 68.3F));
    EXPECT_TRUE(EditFit(1, FitColumn::Height, 1000));

    const QStringList cells = FitTable(FitListScope::CurrentScan).Row(1).Cells;
    EXPECT_EQ(cells[int(FitColumn::TwoTheta)], "68.300 (?)");
    EXPECT_EQ(cells[int(FitColumn::Height)], "1000 (?)");
    EXPECT_EQ(cells[int(FitColumn::Area)], "---");
    EXPECT_EQ(percent(), "?") << "of the largest area, which the edited profile may have";

    // Heights listed with the background: a top at or below the background would be no peak.
    PeakHeader.OptionBits |= PeakOption::HeightWithBackground;
    FitProfile[2].BackCounts = 500;
    EXPECT_FALSE(EditFit(2, FitColumn::Height, 300));
    EXPECT_FALSE(EditFit(2, FitColumn::Height, 500));
    EXPECT_GT(FitProfile[2].NetHeight(), 0);
    EXPECT_TRUE(EditFit(2, FitColumn::Height, 501));
    EXPECT_EQ(FitProfile[2].NetHeight(), 1);
}

TEST(FitList, WidthsAreEditedAndSortedAsTheListShowsThem)
{
    FitOverlappingPair();
    // A skewed profile is listed with its full width, wider than its FWHM.
    FitProfile[1].Skewness = 0.8F;
    FitProfile[2].Skewness = 0;
    ASSERT_TRUE(EditFit(1, FitColumn::Fwhm, 0.25F));
    EXPECT_TRUE(EditFit(2, FitColumn::Fwhm, 0.2F));
    const auto widthCell = [](int row) {
        return FitTable(FitListScope::CurrentScan).Row(row).Cells[int(FitColumn::Fwhm)];
    };
    EXPECT_EQ(widthCell(1), "0.250 (?)");
    EXPECT_LT(FitProfile[1].Fwhm, FitProfile[2].Fwhm);

    SortFits(FitColumn::Fwhm);
    EXPECT_EQ(widthCell(1), "0.200 (?)");
    EXPECT_EQ(widthCell(2), "0.250 (?)");
}

TEST(FitList, TrimmingDropsProfilesOfDoubtfulHeight)
{
    for (const bool hidden : {false, true}) {
        EraseFits();
        FitOverlappingPair();
        FitSetup.HideEsd = hidden; // the list then shows no doubt, but the heights have the same
        FitProfile[1].Esd[EsdHeight] = 1e9F;
        PurgeMarkedFits();
        EXPECT_THAT(FittedPositions(), AreAt({68.62F})) << hidden;
    }
}

TEST(FitList, PrintingSavesOnlyTheFilesThatAreMissing)
{
    FitOverlappingPair();
    Prefs.SaveReportOnPrint = true;
    SaveBytes(CompanionOutput("pft"), "an earlier fit");
    SaveMissingFitFiles();
    EXPECT_EQ(ReadBytes(CompanionOutput("pft")), "an earlier fit");
    EXPECT_TRUE(ReadBytes(CompanionOutput("fit")).contains("Total Area = "));
}

TEST(MacroResults, GoToTheFileOrElseTheClipboard)
{
    FitOverlappingPair();
    PeakCharOptions.CharItems = CharItem::Area | CharItem::ToClipboard;
    OutputFitResults(CollectResults::Yes);
    OutputFitResults(CollectResults::Yes);
    const auto results = ReadFitResults();
    ASSERT_EQ(results.size(), 2U);
    EXPECT_EQ(results[1].Scan.FileName, "doublets.xy");
    EXPECT_EQ(results[1].Records[2].TopCounts, FitProfile[2].NetHeight());

    OutputFitResults(CollectResults::No);
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    EXPECT_EQ(lines.value(1).trimmed(), "2-Theta\tCentroid\tBackground\tHeight\tArea(a1)\tFWHM\tXS(Å)");
    EXPECT_EQ(lines.value(2).section('\t', 3, 3).toInt(), FitProfile[1].NetHeight());
}

} // namespace
} // namespace kelo
