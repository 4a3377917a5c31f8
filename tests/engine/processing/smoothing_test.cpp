/*
 * Checks smoothing and Fourier filtering at two levels: as functions that turn one count array
 * into another, and as operations on the global working scan. For the second, a test installs a
 * pattern, fills SmoothSet and calls DataSmooth. With false, DataSmooth leaves the result pending
 * in UndoCounts until AcceptDerived swaps it into WorkCounts; with true it changes the working and
 * overlaid scans at once. SmoothSet, WorkCounts and the undo state are shared, so the order of
 * calls matters, and tests that change SmoothSet put the defaults back at the end.
 */
#include "engine/model/background.h"
#include "engine/model/plotstate.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/appliedsmoothing.h"
#include "engine/processing/filters/fourier.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/undocopy.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/workfile/workfile.h"
#include "engine/services/workfile/workformat.h"
#include "platform/convert.h"
#include "support/engine/freshstart.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/workbytes.h"
#include "support/sandbox.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

using testing::Each;
using testing::ElementsAre;

TEST(Smoothing, FivePointsHaveThePublishedWeights)
{
    // A spike of 35 on a flat 1000 exposes the weights as whole numbers, since the five-point
    // quadratic filter divides by 35: -3, 12, 17, 12, -3 give 997, 1012, 1017, 1012, 997. The flat
    // points show that the weights add up to one.
    CountArray counts(11, 1000);
    counts[5] += 35;
    EXPECT_THAT(SmoothPattern({.SmoothWidth = 0}, counts),
                ElementsAre(1000, 1000, 1000, 997, 1012, 1017, 1012, 997, 1000, 1000, 1000));
}

TEST(Smoothing, PreservingPeaksKeepsTheirHeight)
{
    const CountArray counts = SiliconScan().Counts;
    const auto top = [&](SmoothKind mode) {
        return std::ranges::max(SmoothPattern({.SmoothWidth = 20, .SmoothMode = mode}, counts));
    };
    // Both modes run the same wide filter, so the gap between the two limits comes from the mode
    // alone.
    EXPECT_LT(top(SmoothKind::WholePattern), 6000);
    EXPECT_GT(top(SmoothKind::PreservePeaks), 10000);
}

TEST(Smoothing, BackgroundOnlySparesRunsAboveTheThresholdButNotSinglePoints)
{
    const CountArray background(60, 100);
    CountArray counts = background;
    // Point 20 stands alone and is smoothed away as noise; 40 and 41 are neighbours above the
    // background, which is enough to count as a peak and keep their 900 exactly.
    counts[20] = counts[40] = counts[41] = 900;
    const CountArray smooth = SmoothPattern({.SmoothMode = SmoothKind::BackgroundOnly}, counts, background);
    EXPECT_LT(smooth[20], 130);
    EXPECT_EQ(smooth[40], 900);
    EXPECT_EQ(smooth[41], 900);
}

TEST(Smoothing, DerivativesReachTheEdges)
{
    CountArray line, parabola;
    for (int i = 0; i < 30; ++i) {
        line.push_back(7 * i);
        parabola.push_back(i * i);
    }
    // The first derivative is scaled to twice the change per point, so a slope of 7 gives 14. Each
    // also covers the first and last points, where a centred filter lacks neighbours on one side.
    EXPECT_THAT(SmoothPattern({.SmoothMode = SmoothKind::FirstDerivative}, line), Each(14));
    EXPECT_THAT(SmoothPattern({.SmoothMode = SmoothKind::FirstDerivative, .InvertDerivative = true}, line), Each(-14));
    // The second difference of i * i is 2 everywhere and the result is scaled by 9, so inverting
    // gives -18.
    EXPECT_THAT(SmoothPattern({.SmoothMode = SmoothKind::SecondDerivative, .InvertDerivative = true}, parabola),
                Each(-2 * 9));
}

TEST(Smoothing, AnAcceptedDerivativeHasItsOwnLargestCount)
{
    // A falling line inverted rises again: every point is 2c either way.
    for (const auto& [slope, inverted] : {std::pair(5, false), std::pair(700, false), std::pair(-5, true)}) {
        Pattern line{{.StartAngle = 10, .StepSize = 0.02F}};
        // The falling line starts at 2000 so that its counts stay positive, ending at 2000 - 5 *
        // 199 = 1005.
        for (int i = 0; i < 200; ++i)
            line.Counts.push_back(slope * i + (slope < 0 ? 2000 : 0));
        line.UpdateExtent();
        InstallPattern(line);
        SmoothSet = {.SmoothMode = SmoothKind::FirstDerivative, .InvertDerivative = inverted};
        DataSmooth(false);
        AcceptDerived();
        const int each = 2 * std::abs(slope);
        ASSERT_THAT(WorkCounts, Each(each)) << slope;
        // The largest count has to be worked out afresh on acceptance: with a slope of 700 the
        // line itself reaches 139300, while its derivative is 1400 throughout.
        EXPECT_EQ(CurrentScan.MaxCount, each);
        EXPECT_TRUE(ScanLine(CurrentScan).contains("I(max)=" + QString::number(each))) << ScanLine(CurrentScan);
    }
    SmoothSet = {};
}

TEST(Smoothing, AFilterLongerThanThePatternSaysSoAndOffersNothing)
{
    InstallPattern(GaussianScan({{20.5, 1000}}, 20, 21));
    const CountArray measured = WorkCounts;
    SmoothSet = {.SmoothWidth = 20}; // 45 of the 51 points
    // Leaves a smoothing pending on purpose, so that the refusals below also prove that a failed
    // call withdraws an earlier offer.
    ASSERT_TRUE(DataSmooth(false));
    EXPECT_TRUE(IsPending(DerivedKind::Smoothing));
    // The filter of 99 points would reach none, and leave the counts as a smoothed pattern or as a derivative.
    for (const SmoothKind mode : {SmoothKind::WholePattern, SmoothKind::FirstDerivative}) {
        // The filter spans 2 * SmoothWidth + 5 points: 45 for a width of 20, 99 for 47.
        SmoothSet = {.SmoothWidth = 47, .SmoothMode = mode};
        EXPECT_FALSE(DataSmooth(true));
        EXPECT_EQ(User().LastStatus(), "Pattern Shorter than the Filter of 99 Points!");
        EXPECT_FALSE(IsPending(DerivedKind::Smoothing));
        EXPECT_EQ(UndoState, UndoStage::None);
        EXPECT_EQ(WorkCounts, measured);
    }

    // The same holds for an overlaid scan, which stays as it was while the others are smoothed.
    const Pattern shortScan = CurrentScan;
    // From 20 to 60 degrees at steps of 0.02 there are 2001 points, ample for the 99 of the
    // filter, so only the first overlaid scan is too short.
    InstallPattern(GaussianScan({{40, 1000}}, 20, 60));
    AddOverlaidScan(shortScan);
    AddOverlaidScan(CurrentScan);
    SmoothSet = {.SmoothWidth = 47};
    ASSERT_TRUE(DataSmooth(true));
    EXPECT_EQ(User().LastStatus(), "1 Overlaid Scan(s) not Smoothed - Shorter than the Filter!");
    EXPECT_EQ(PatternRecs(2).Counts, shortScan.Counts);
    EXPECT_EQ(PatternRecs(3).Counts, WorkCounts);
    // Without this the comparison above would also hold if nothing had been smoothed, as the
    // second overlaid scan began as a copy of the working one.
    EXPECT_NE(WorkCounts, GaussianScan({{40, 1000}}, 20, 60).Counts);
    SmoothSet = {};
}

TEST(Smoothing, IsOfferedAcceptedUndoneAndRedone)
{
    LoadSilicon();
    const CountArray measured = WorkCounts;
    DataSmooth(false);
    const CountArray smooth = UndoCounts;
    ASSERT_NE(smooth, measured);
    EXPECT_EQ(WorkCounts, measured);

    // AcceptDerived swaps the working counts with the kept ones, so repeated calls accept, undo
    // and redo in turn.
    for (const CountArray& expected : {smooth, measured, smooth}) {
        AcceptDerived();
        EXPECT_EQ(WorkCounts, expected);
    }
    // The third swap left the smoothed counts in place, so there is something for EraseOops to
    // take back; it also ends the undo, leaving nothing to redo.
    EraseOops(true);
    EXPECT_EQ(WorkCounts, measured);
    EXPECT_EQ(UndoState, UndoStage::None);
}

// Work saved and read in a later run knows what its smoothed counts were made from, so that the search allows for the
// filter as the run that smoothed them did; and through a removal of the background, the counts as measured through it.
TEST(Smoothing, WorkReadAgainKnowsWhatItsSmoothingsWereMadeFrom)
{
    LoadSilicon();
    const CountArray measured = WorkCounts;
    ASSERT_TRUE(DataSmooth(true));
    const CountArray smoothed = WorkCounts;
    const QByteArray work = EncodeWork();
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("smoothed.sav")));
    FreshStart();
    // SmoothingOf finds a smoothing by the counts it produced. Finding none here proves that
    // FreshStart forgot it, so the later answer can come only from the file.
    ASSERT_FALSE(SmoothingOf(smoothed));
    ASSERT_TRUE(ReadWorkFile(Scratch("smoothed.sav")));
    ASSERT_EQ(WorkCounts, smoothed);
    std::optional<AppliedSmoothing> applied = SmoothingOf(WorkCounts);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->From, measured);
    EXPECT_FALSE(applied->Measured);
    // Encoding again must yield the same bytes, so nothing that is saved gets lost or altered by
    // reading.
    EXPECT_TRUE(EncodeWork() == work);

    // A file written before holds none: its counts are searched as they stand, as they were then.
    FreshStart();
    DecodedWork(WithoutChunk(work, "SMTH")).Commit();
    EXPECT_EQ(WorkCounts, smoothed);
    EXPECT_FALSE(SmoothingOf(WorkCounts));

    FreshStart();
    LoadSilicon();
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    ASSERT_TRUE(DataSmooth(true));
    // Copied by value, because FreshStart below drops the stored smoothing.
    const AppliedSmoothing before = *SmoothingOf(WorkCounts);
    ASSERT_TRUE(before.Measured);
    const QByteArray removed = EncodeWork();
    FreshStart();
    DecodedWork(removed).Commit();
    applied = SmoothingOf(WorkCounts);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->From, before.From);
    EXPECT_EQ(applied->Measured, before.Measured);
    // Two steps back: the smoothing was made from the counts without background, and those from
    // the counts as loaded.
    EXPECT_EQ(applied->MeasuredFrom, measured);
    EXPECT_EQ(applied->Ka2, before.Ka2);
}

TEST(Smoothing, SmoothingAllScansGivesEachOverlaidScanItsNewLargestCount)
{
    LoadSilicon();
    AddOverlaidScan(SiliconScan());
    DataSmooth(true);
    EXPECT_LT(OverlaidScans[0].MaxCount, SiliconScan().MaxCount);
    EXPECT_EQ(OverlaidScans[0].MaxCount, std::ranges::max(OverlaidScans[0].Counts));
    // Both scans start from the same counts and pass through the same filter, so they must end
    // equal.
    EXPECT_EQ(OverlaidScans[0].Counts, WorkCounts);
}

TEST(Smoothing, APendingDerivativeIsATraceAboutItsZeroLineUntilItIsAccepted)
{
    LoadSilicon();
    for (const auto& [mode, trace] :
         {std::pair(SmoothKind::WholePattern, false), std::pair(SmoothKind::FirstDerivative, true),
          std::pair(SmoothKind::SecondDerivative, true)}) {
        SmoothSet = {.SmoothMode = mode};
        DataSmooth(false);
        ASSERT_EQ(UndoState, UndoStage::Pending);
        EXPECT_EQ(UndoIsDifference, trace) << int(mode);
        AcceptDerived();
        EXPECT_FALSE(UndoIsDifference) << int(mode);
        // Takes the accepted result back, so that the next mode starts from the measured counts
        // and not from a derivative.
        EraseOops(true);
    }
    SmoothSet = {};
}

TEST(Fourier, ALowPassRemovesARippleAndLeavesThePeakInPlace)
{
    const Pattern clean = GaussianScan({{38, 10000, 0.4}});
    Pattern rippled = clean;
    for (int i = 0; i < rippled.NumPoints(); ++i)
        rippled.Counts[i] += i % 2 == 0 ? 50 : -50;
    const PointInterval points{0, 1023};

    for (const FFTSpace space : {FFTSpace::Theta, FFTSpace::InverseDSquared}) {
        const CountArray filtered = FilteredCounts(rippled, TransformRange(rippled, points, space), {.Window = 128});
        // Even steps in angle are uneven in 1/d squared, so a wider tolerance applies on that
        // axis.
        for (int i = 850; i < 950; ++i)
            ASSERT_NEAR(filtered[i], clean.Counts[i], space == FFTSpace::Theta ? 1 : 60) << i;
        // The last ten points of the range, 1014 to 1023, keep their unfiltered counts, ripple
        // included.
        EXPECT_EQ(filtered[1014], rippled.Counts[1014]);
    }
}

TEST(Fourier, TheWindowKeepsItsLastTermWholeAndTheNextNotAtAll)
{
    // Term t is the wave of t - 1 periods over the range; the window below keeps terms 1 to 20.
    constexpr int Points = 256;
    constexpr FFTFilter window{.Window = 20};
    for (const auto& [term, kept] : {std::pair(20, true), {21, false}}) {
        Pattern scan = GaussianScan({}, 20, 20 + 0.02F * (Points - 1));
        // A whole number of periods fits the 256 points, so the wave falls into a single term: 19
        // periods for term 20, 20 for term 21. Kept, it comes back unchanged; cut, only the mean
        // of 1000 remains. The tolerance of 1 absorbs rounding to whole counts.
        for (int i = 0; i < Points; ++i)
            scan.Counts[i] = ToInt(1000 + 300 * std::cos(2 * std::numbers::pi * (term - 1) * i / Points));
        const CountArray filtered =
            FilteredCounts(scan, TransformRange(scan, {0, Points - 1}, FFTSpace::Theta), window);
        for (int i = 10; i < Points - 10; ++i)
            ASSERT_NEAR(filtered[i], kept ? scan.Counts[i] : 1000, 1) << term << " at " << i;
    }
}

TEST(Fourier, TheViewMustHaveASuitableNumberOfPoints)
{
    // At steps of 0.02 this view holds 4501 points, above the maximum of 4096. Narrowing it to 11
    // degrees leaves 51, below the minimum of 64.
    InstallPattern(GaussianScan({}, 10, 100));
    FFTZoomRange(FFTSpace::Theta);
    EXPECT_TRUE(User().LastMessage().startsWith("Maximum 4096"));
    PlotState.ViewTo = 11;
    FFTZoomRange(FFTSpace::Theta);
    EXPECT_TRUE(User().LastMessage().startsWith("Minimum 64"));
    PlotState.ViewTo = 12;
    FFTZoomRange(FFTSpace::Theta);
    // The view from 10 to 12 degrees has 101 points, which are brought up to the next power of
    // two.
    EXPECT_EQ(FFTData.Records.size(), 128U);
}

} // namespace
} // namespace kelo
