/*
 * Checks what edits do to fitted profiles and to the counts beneath them: stripping, replacing
 * data by the fit, assigning overlay lines, dragging handles, changing fit options and passing
 * profiles to the peak list. The state is global (WorkCounts, FitProfile, FitSetup, PeakList and
 * others), so each test first loads the synthetic four-peak pattern, mostly through
 * FitOverlappingPair, which also fits the doublets at 68.15 and 68.62 degrees as profiles 1 and 2.
 * Profiles, peaks and overlays are numbered from 1. FlipOkOops swaps the last change of the counts
 * out and in again, so calling it twice is an undo and a redo.
 */
#include "engine/fitting/fitlist.h"
#include "engine/fitting/fitoptions.h"
#include "engine/fitting/handles.h"
#include "engine/fitting/phasematch.h"
#include "engine/fitting/profilepeaks.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/stripping.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/processing/operations/stepsize.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/peakassignment.h"
#include "engine/services/view/panes.h"
#include "fitfixture.h"
#include "numlib/fit/calcfit.h"

#include <tuple>
#include <vector>

namespace kelo {
namespace {

int CountAt(double angle)
{
    return WorkCounts[CurrentScan.PointAt(angle)];
}

// Takes angles in degrees two-theta and stores d-spacings by Bragg's law, d = wavelength / (2 sin
// theta). Dividing by 360 rather than 180 halves the angle on its way to radians: 30 degrees gives
// sin 15 = 0.2588 and D = 2.976.
void AddOverlayWithLinesAt(std::initializer_list<double> angles)
{
    OverlayRec& overlay = RefOverlay.Add();
    for (const double angle : angles)
        overlay.Lines.push_back({.D = float(1.54056 / 2 / std::sin(angle * std::numbers::pi / 360)), .Intensity = 100});
}

TEST(Stripping, Ka2GoesAndUndoBringsItBack)
{
    FitOverlappingPair();
    const CountArray before = WorkCounts;
    StripKa2ByFit();
    // The K-alpha-2 companion of the 68.15 line lies near 68.34, so the counts must fall there
    // while the line's own top, 12000 high, stays.
    EXPECT_LT(CountAt(68.34), 1100);
    EXPECT_GT(CountAt(68.15), 11000);
    EXPECT_FALSE(Ka2Present);
    FlipOkOops();
    EXPECT_EQ(WorkCounts, before);
    EXPECT_TRUE(Ka2Present) << "else the next fit takes the doublets for single lines";
    FlipOkOops();
    EXPECT_FALSE(Ka2Present);

    // Putting the same counts back is an operation of its own, so the next undo belongs to it. The
    // flag must stay as it was before that operation, not return to the value from before the
    // strip.
    ReplaceCounts(WorkCounts);
    FlipOkOops();
    EXPECT_FALSE(Ka2Present) << "the undo of a later operation";
}

// Profiles fitted as single lines, and the pattern then given an anode with K-alpha-2: a profile strip takes the line
// alone, and no K-alpha-2 is offered to strip, where companions that no fit made were taken from the counts.
TEST(Stripping, ProfilesFittedAsSingleLinesHaveNoKa2)
{
    LoadFourPeaks();
    Ka2Present = false;
    StartAt(66.5F, 70.5F, {68.14F, 68.6F});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_FALSE(FitSetup.FitKa2);
    Ka2Present = true;
    EXPECT_FALSE(FitsHoldKa2());
    // Copied, and the expected counts worked out, before StripProfile changes both the profile
    // list and WorkCounts.
    const FitProfileRec profile = FitProfile[1];
    const std::vector<int> lineAlone = StripProfiles({&profile, 1}, StrippedLines::Ka1, CurrentFitData());
    StripProfile(1);
    EXPECT_TRUE(std::ranges::equal(WorkCounts, lineAlone));
    EXPECT_TRUE(Ka2Present);

    FitOverlappingPair();
    EXPECT_TRUE(FitsHoldKa2()) << "doublets fitted to counts with K-alpha-2";
}

// The fitted range has to be found again by angle, not by point number. With steps of 0.02 from 20
// degrees, 66.5 is point 2325; after resampling to 0.015 it is point 3100, and point 2325 would
// lie at 54.875 degrees.
TEST(ReplaceData, KeepsToTheFittedAnglesAfterAChangeOfStep)
{
    FitOverlappingPair();
    ResampleScans(0.75F * CurrentScan.StepSize);
    const CountArray before = WorkCounts;
    ReplaceDataByFit();

    // The first count that differs marks where the replacement began, which must be the lower end
    // of the fit range.
    const auto [first, _] = std::ranges::mismatch(WorkCounts, before);
    EXPECT_NEAR(CurrentScan.AngleAt(int(first - WorkCounts.begin())), 66.5, 0.1);
    EXPECT_NEAR(CountAt(68.15), before[CurrentScan.PointAt(68.15F)], 600);
}

// The second StartAt moves the range to 29-31 degrees but keeps the earlier profiles, so profile 1
// is still the line at 68.15, far outside it. The remaining positions show that profiles stand in
// the order they were added, not by angle.
TEST(Stripping, AProfileOutsideTheFitRangeIsSubtractedToo)
{
    FitOverlappingPair();
    StartAt(29, 31, {30});
    FitProfiles();
    StripProfile(1);
    EXPECT_LT(CountAt(68.15), 900);
    EXPECT_THAT(FittedPositions(), AreAt({68.62F, 30}));
}

TEST(Stripping, APhaseLeavesNoNegativeCount)
{
    FitOverlappingPair();
    FitProfile[2].Phase = 1;
    // At three times its height the profile exceeds the counts it was fitted to, so a plain
    // subtraction would go below 0. The undo must then restore the counts themselves, as adding
    // the profile back could not recover what was cut off at 0.
    FitProfile[2].TopCounts *= 3;
    const CountArray before = WorkCounts;
    StripPhase(1);
    EXPECT_EQ(std::ranges::min(WorkCounts), 0);
    EXPECT_EQ(FitCount(), 1);
    FlipOkOops();
    EXPECT_EQ(WorkCounts, before);
}

TEST(Phases, FollowTheRemovalOfAnOverlay)
{
    LoadFourPeaks();
    for (const float position : {30.0F, 30.2F, 45.0F, 60.0F})
        FitProfile.Add({.TwoTheta = position});
    AddOverlayWithLinesAt({30.15, 45.1});
    AddOverlayWithLinesAt({29.8, 30.45});
    const auto phases = [] {
        return std::array{FitProfile[1].Phase, FitProfile[2].Phase, FitProfile[3].Phase, FitProfile[4].Phase};
    };

    CollectOverlayLines();
    // A line serves one profile only. The profile at 30.0 is nearest to the first overlay's 30.15
    // (0.15 away), but 30.2 is nearer still to that line (0.05), so 30.0 gets the second overlay's
    // 29.8. Nothing lies near 60, which leaves phase 0.
    EXPECT_THAT(phases(), testing::ElementsAre(2, 1, 1, 0));
    EXPECT_EQ(RefOverlay[1].FitLines, 2);
    EXPECT_EQ(LineChoices(FitProfile[2]).size(), 2U);

    RemoveRefOverlay(1);
    // Phase 2 moves down to 1 with its overlay, while profiles of the removed overlay fall to 0
    // and are not matched anew.
    EXPECT_THAT(phases(), testing::ElementsAre(1, 0, 0, 0));
}

TEST(Phases, AreThoseOfTheLinesWhereTheProfilesAreShown)
{
    LoadFourPeaks();
    FitProfile.Add({.TwoTheta = 30});
    AddOverlayWithLinesAt({30.3});
    AddOverlayWithLinesAt({29.85});
    // Unshifted, the profile at 30 would be nearer to 29.85 (0.15) than to 30.3 (0.3). Shown at
    // 30.25 it is 0.05 from 30.3 and 0.4 from 29.85, which is outside the window of 0.35.
    CalibSet.ErrorWindow = 0.35F;
    PlotState.ZeroShift = 0.25F; // the profile is shown at 30.25, beside the first overlay's line

    CollectOverlayLines();
    EXPECT_EQ(FitProfile[1].Phase, 1);
    // A fresh profile, so that no RefIntensity remains from the assignment just made.
    FitProfile[1] = {.TwoTheta = 30};
    AssignFitLine(1, 2);
    EXPECT_EQ(FitProfile[1].RefIntensity, 0) << "the second overlay's line lies 0.4 degree from it";
}

TEST(Handles, ALockedWidthChangesAllCrystallineProfilesUpToItsLimits)
{
    FitOverlappingPair();
    // An amorphous profile has to stay out of the locked width, so its 8 must survive the drag.
    FitProfile.Add({.Amorphous = true}).Fwhm = 8;
    FitSetup.LockFlags[LockFwhm] = true;
    ZoomBoxSize = {6000, 3000};
    const FitProfileRec before = FitProfile[1];

    const FitProfileRec other = FitProfile[2];
    ResizeProfile(ProfileHandle::Width, 1, before, {-100, -750});
    EXPECT_FLOAT_EQ(FitProfile[2].Fwhm, 8 * before.Fwhm);
    EXPECT_FLOAT_EQ(FitProfile[1].Skewness, before.Skewness + 0.1F);
    EXPECT_EQ(FitProfile[3].Fwhm, 8);
    // The profiles widened with it have neither the fitted width's ESD nor the area of that width any more.
    EXPECT_EQ(FitProfile[2].Esd[EsdFwhm], 0);
    // Only the width is shared by the lock. The skewness changes on the dragged profile alone, so
    // profile 2 keeps that ESD and profile 1 loses it.
    EXPECT_EQ(FitProfile[2].Esd[EsdSkewness], other.Esd[EsdSkewness]);
    EXPECT_EQ(FitProfile[2].AreaCounts, 0);
    EXPECT_EQ(FitProfile[1].Esd[EsdSkewness], 0);
    SetProfileTop(2, FitProfile[2].HandleY - 300);
    EXPECT_EQ(FitProfile[2].Esd[EsdHeight], 0);

    User().Beeps = 0;
    // Dragged the other way, the width stops at its lower limit of 0.04, with one beep to say so.
    ResizeProfile(ProfileHandle::Width, 1, before, {0, 500});
    EXPECT_FLOAT_EQ(FitProfile[1].Fwhm, 0.04F);
    EXPECT_EQ(User().Beeps, 1);
}

TEST(Handles, ClicksAddAndEraseProfiles)
{
    LoadFourPeaks();
    ZoomBoxSize = {6000, 3000};
    SetPlotRange(44, 46, 0, 10000);
    // Sets the adding mode before each click, so that no case depends on the FitControl left by
    // the one before.
    const auto click = [](Qt::MouseButton button, double angle, int counts) {
        FitSetup.FitControl = AddingProfiles;
        return ZoomFitClick(button, {}, {AnglePoint(angle), IntensityToY(counts)});
    };
    EXPECT_FALSE(click(Qt::LeftButton, 44.3, 5000)); // far above the data
    CurrentScan.CountOffset = 4000;                  // lifted in the view, where the pointer stands on the peak
    ASSERT_TRUE(click(Qt::RightButton, 44.97, 3000 + 4000));
    SetProfileTop(1, IntensityToY(5000 + 4000));
    // Heights are stored without the view's offset. The expected value takes the same way through
    // IntensityToY and back, so that rounding to whole view units does not count as a difference.
    EXPECT_EQ(FitProfile[1].TopCounts, ScaleIntensity(IntensityToY(9000)) - 4000);
    CurrentScan.CountOffset = 0;
    EXPECT_FALSE(click(Qt::LeftButton, 45.02, 3000)); // on the same peak
    EXPECT_NEAR(FitProfile[1].TwoTheta, 45, 0.021);
    EXPECT_FALSE(FitProfile[1].IsPseudoVoigt());

    // With a profile number in FitControl instead of the adding mode, a right click erases.
    FitSetup.FitControl = 1;
    EXPECT_TRUE(ZoomFitClick(Qt::RightButton, {}, {}));
    EXPECT_FALSE(HasFits());
}

TEST(StartProfiles, SeveralAddedTogetherEndAsWhenAddedOneAtATime)
{
    // After a fitted window, so that what is kept with the scan judges the new window's unfitted profiles too.
    const auto added = [](bool together) {
        EraseFits();
        FitOverlappingPair();
        SetZoomFitRange(28, 47);
        const std::vector<float> angles{30.02F, 45, 30.04F}; // the last climbs to the first one's count
        if (together)
            EXPECT_TRUE(AddFitProfilesAt(angles));
        else
            for (const float angle : angles)
                AddFitProfileAt(angle);
        // The tuple holds copies, which the second run cannot overwrite through this reference.
        const ScanFitSlots& kept = CurrentScan.ScanFits;
        return std::tuple(FittedPositions(), FitSetup.FitControl, kept.Profiles.size(), kept.Doubt, kept.Brought);
    };
    const auto oneByOne = added(false);
    // Checked by themselves, since two runs that went wrong alike would still compare equal: two
    // profiles of the pair, one at 30 and one at 45, with 30.04 adding none.
    EXPECT_EQ(std::get<0>(oneByOne).size(), 4U);
    EXPECT_EQ(std::get<1>(oneByOne), 4);
    EXPECT_EQ(added(true), oneByOne);

    const std::vector<float> again{30.02F, 45};
    EXPECT_FALSE(AddFitProfilesAt(again));
    EXPECT_EQ(FitCount(), 4);
}

TEST(Handles, AProfileStandsOnTheBackgroundItsRangeWasFittedOn)
{
    LoadFourPeaks();
    BackgroundCurve.assign(WorkCounts.size(), 80);
    ZoomBoxSize = {6000, 3000};
    FitProfile = {{.TwoTheta = 30, .TopCounts = 9000, .Fwhm = 0.1F, .GroupNo = 1},
                  {.TwoTheta = 45, .TopCounts = 6000, .Fwhm = 0.1F, .GroupNo = 2}};
    FitSetup.FitGroups[1] = {0, 28, 32, {}};    // over the pattern's background curve
    FitSetup.FitGroups[2] = {1, 43, 47, {120}}; // over a level of its own
    const std::array fittedOn{80, 120};
    // Whichever way the next range is to be fitted.
    for (const int terms : {0, 1}) {
        FitSetup.BackTerms = terms;
        // The level of 100 and the range 60-62 belong to the next fit and to neither profile, so a
        // result of 100 would show that the profile's own group was passed over.
        FitSetup.BackCoef = {100};
        FitSetup.RangeFrom = 60;
        FitSetup.RangeTo = 62;
        for (int k = 1; k <= 2; ++k) {
            // Cleared first, so that the value checked is one that SetProfileTop has set.
            FitProfile[k].BackCounts = 0;
            SetProfileTop(k, IntensityToY(3000));
            EXPECT_EQ(FitProfile[k].BackCounts, fittedOn[k - 1]) << "top set by hand, " << terms << " terms";
        }
        for (int k = 1; k <= 2; ++k) {
            SetZoomFitRange(FitProfile[k].TwoTheta - 1, FitProfile[k].TwoTheta + 1);
            FitProfile[k].BackCounts = 0;
            FitSetup.BackTerms = terms;
            InitializeProfiles();
            EXPECT_EQ(FitProfile[k].BackCounts, fittedOn[k - 1]) << "reset, " << terms << " terms";
        }
    }
}

TEST(FitOptions, AChangeOfKindRefinesTheNewShapeValue)
{
    FitOverlappingPair();
    FitSetup.NewShape = ProfileShape::PearsonVII;
    ApplyKindToProfiles();
    FitProfiles();
    EXPECT_GT(FitProfile[1].Esd[EsdShape], 0);
    EXPECT_NE(FitProfile[1].Exponent, 1.5F);
}

// An ESD or area is kept only while the value it was fitted with still holds. Each part changes
// one thing and looks at both what is cleared and what stays; the fits in between bring the
// figures back for the next part.
TEST(FitOptions, AProfileGivenAnotherValueKeepsNoFigureOfTheFitForIt)
{
    FitOverlappingPair();
    ASSERT_TRUE(FitProfile[1].IsPseudoVoigt());
    const FitProfileRec fitted = FitProfile[1];
    // The exponent does not shape a pseudo-Voigt.
    FitSetup.InitialShape[InitialExponent] = 3;
    ApplyShapeToProfiles(InitialExponent);
    EXPECT_EQ(FitProfile[1].Esd, fitted.Esd);
    EXPECT_EQ(FitProfile[1].AreaCounts, fitted.AreaCounts);

    FitSetup.UseInitialWidth = true;
    FitSetup.InitialWidth = 0.3F;
    ApplyWidthToProfiles();
    EXPECT_EQ(FitProfile[1].Esd[EsdFwhm], 0);
    EXPECT_EQ(FitProfile[1].Esd[EsdTwoTheta], fitted.Esd[EsdTwoTheta]);
    EXPECT_EQ(FitProfile[1].AreaCounts, 0) << "the area was that of the fitted width";
    EXPECT_EQ(FitTable(FitListScope::CurrentScan).Row(1).Cells[int(FitColumn::Area)], "---");

    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    // With equal widths the lock would change nothing, and profile 2 could rightly keep its
    // figures.
    ASSERT_NE(FitProfile[1].Fwhm, FitProfile[2].Fwhm);
    const FitProfileRec second = FitProfile[2];
    FitSetup.LockFlags[LockFwhm] = true;
    UnifyProfiles(LockFwhm);
    EXPECT_EQ(FitProfile[2].Esd[EsdFwhm], 0);
    EXPECT_EQ(FitProfile[2].Esd[EsdHeight], second.Esd[EsdHeight]);
    EXPECT_EQ(FitProfile[2].AreaCounts, 0);

    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    FitSetup.NewShape = ProfileShape::PearsonVII;
    ApplyKindToProfiles();
    EXPECT_EQ(FitProfile[1].Esd[EsdShape], 0);
    EXPECT_EQ(FitProfile[1].AreaCounts, 0);
}

TEST(AddProfilesToPeaks, ReplacesNearPeaksAndAppendsOthers)
{
    FitOverlappingPair();
    PeakList = {{.TwoTheta = 68.18F, .H = 3}, {.TwoTheta = 75}};
    AddProfilesToPeaks();
    // The peak at 68.18 takes the values of profile 1 but keeps its H. Profile 2 becomes a new
    // peak, placed by angle ahead of the one at 75.
    ASSERT_EQ(PeakList.Count(), 3);
    EXPECT_EQ(PeakList[1].TwoTheta, FitProfile[1].TwoTheta);
    EXPECT_EQ(PeakList[1].H, 3);
    EXPECT_EQ(PeakList[2].Area, FitProfile[2].AreaCounts);

    // Peaks kept hidden from another pattern are none of this one's: the profiles take over those they stand for,
    // indices and all, and the others go. So does the making sure of a list before an analysis, which would else
    // search this pattern in place of the kept list.
    for (const bool beforeAnalysis : {false, true}) {
        // Both ways of taking over the profiles use up the list and clear PeakListKeptFrom, so
        // each pass sets them again.
        PeakList = {{.TwoTheta = 68.18F, .H = 3}, {.TwoTheta = 75}};
        PeakListKeptFrom = "/lab/other.dif";
        if (beforeAnalysis)
            EXPECT_EQ(EnsurePeakList(PeakListNeed::Search), 2);
        else
            AddProfilesToPeaks();
        ASSERT_EQ(PeakList.Count(), 2) << beforeAnalysis;
        EXPECT_EQ(PeakList[1].TwoTheta, FitProfile[1].TwoTheta);
        EXPECT_EQ(PeakList[1].H, 3);
        EXPECT_EQ(PeakList[2].TwoTheta, FitProfile[2].TwoTheta);
        EXPECT_EQ(PeakList[2].H, 0);
        EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    }
}

} // namespace
} // namespace kelo
