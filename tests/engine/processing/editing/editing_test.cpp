/*
 * Exercises the hand editing of peaks and background points, the removal of the background and of
 * K-alpha-2, and the undo that goes with them. The tests work on global state: the counts in
 * WorkCounts, the scan, the two lists, and the settings in BackSet and PeakHeader. The fixture
 * installs a doublet with known counts, so that heights can be checked as exact numbers. A removal
 * needs a sampled background first, and it leaves the earlier counts in UndoCounts. After that,
 * AcceptDerived swaps the two states: one call undoes, the next redoes, and the peak list and the
 * purge state have to follow the counts.
 */
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/smoothing.h"
#include "engine/processing/calibration/displacement.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/editing/backgroundediting.h"
#include "engine/processing/editing/peakediting.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/operations/absorption.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/services/view/panes.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/signal/kalpha2.h"
#include "platform/convert.h"
#include "support/engine/countoperations.h"
#include "support/engine/flatscan.h"
#include "support/engine/scriptedfeedback.h"

#include <QScopedValueRollback>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace kelo {
namespace {

constexpr float Ka1Angle = 60;

// Computed from the anode in use at the time of the call, so it follows a change of the anode's
// wavelengths.
float Ka2Angle()
{
    return static_cast<float>(CompanionAngle(Ka1Angle, CurrentAnode().KAlpha1, CurrentAnode().KAlpha2));
}

/// A doublet of 1000 and 500 counts, 0.1 degrees wide, on a background of 100.
class Editing : public testing::Test {
protected:
    void SetUp() override
    {
        Pattern scan = FlatScan();
        for (int i = 0; i < scan.NumPoints(); ++i) {
            // At 0.05 degree from the centre the exponent is -1 and the line is at half its
            // height, which gives the full width of 0.1 degree.
            const auto line = [&](float at) { return std::exp2(-std::pow((scan.AngleAt(i) - at) / 0.05, 2)); };
            // The cast truncates, so the extra 0.5 rounds to the nearest count: 1100.5 at the top
            // becomes 1100, and 100.5 far from the lines becomes 100.
            scan.Counts[i] = static_cast<int>(100.5 + 1000 * line(Ka1Angle) + 500 * line(Ka2Angle()));
        }
        scan.UpdateExtent();
        InstallPattern(scan);
    }

    // Turns an angle and a count into the place in the pane where the mouse would be. The result
    // depends on the plot range, so tests that check the counts of a placed peak set that range
    // first.
    static QPoint At(float angle, int counts) { return {AnglePoint(angle), IntensityToY(counts)}; }
    static int CountsAt(float angle) { return WorkCounts[CurrentScan.PointAt(angle + 0.01)]; }
};

TEST_F(Editing, APickedPeakIsMeasuredFromTheCounts)
{
    // The counts at 40 degrees are flat, so a plain pick finds nothing to measure there. The pick
    // at 59.98 lands on the flank and is moved to the top at 60, whose height of 1100 includes the
    // background of 100.
    EXPECT_FALSE(AddPickedPeak({}, 500, 40));
    ASSERT_TRUE(AddPickedPeak({}, 500, 59.98f));
    EXPECT_NEAR(PeakList[1].TwoTheta, Ka1Angle, 0.011);
    EXPECT_EQ(PeakList[1].Height, 1100);
    EXPECT_EQ(PeakList[1].Background, 100);

    ASSERT_TRUE(AddPickedPeak(Qt::ShiftModifier, 500, 40)); // nothing there: as high as the noise
    // The list is numbered from 1 and ordered by angle. The new peak at 40 degrees therefore goes
    // ahead of the one at 60, and the pick follows it to number 1.
    EXPECT_EQ(PeakHeader.PeakPick, 1);
    // The background of 100 plus its counting noise, the square root of 100.
    EXPECT_EQ(PeakList[1].Height, 110);
    EXPECT_EQ(PeakList[1].Area, 20);
    EXPECT_TRUE(AddPickedPeak(Qt::ShiftModifier, 500, 10));
    EXPECT_TRUE(AddPickedPeak(Qt::ShiftModifier, 500, 90));
}

TEST_F(Editing, CtrlPlacesAPeakExactlyButNotOnAnother)
{
    SetPlotRange(39, 41, 0, 600);
    EXPECT_FALSE(AddPickedPeak(Qt::ControlModifier, 4, 40));
    ASSERT_TRUE(AddPeakAt(Qt::ControlModifier, At(40, 400)));
    // With Ctrl the peak takes its height from the pointer, not from the counts, which are flat
    // here. Its net height is 20 below the 400 pointed at, not lower by the scan's background of
    // 100.
    EXPECT_EQ(PeakList[1].NetHeight(), 380);
    // Two peaks have to be 0.04 degree apart: 0.038 is refused and 0.04 is taken.
    EXPECT_FALSE(AddPeakAt(Qt::ControlModifier, At(40.038f, 400)));
    EXPECT_TRUE(AddPeakAt(Qt::ControlModifier, At(40.04f, 400)));

    // NudgePeak returns the number that the peak has after the move, which is still 1 while it
    // stays below its neighbour at 40.04.
    EXPECT_EQ(NudgePeak(Qt::Key_Left, 1), 1);
    EXPECT_EQ(NudgePeak(Qt::Key_Up, 1), 1);
    EXPECT_NEAR(PeakList[1].TwoTheta, 40 - PanePixel * PixelAngle(), 1e-4);
    EXPECT_GT(PeakList[1].Height, 400);

    // Nudged past its neighbour, a peak takes its place in the order of 2-theta, and back again.
    const int height = PeakList[1].Height;
    int nudged = 1;
    // The returned number has to be carried into the next call. Once the peak passes 40.04 it
    // becomes number 2, and nudging number 1 again would move the neighbour instead.
    while (PeakList[nudged].TwoTheta < 40.05f)
        nudged = NudgePeak(Qt::Key_Right, nudged);
    EXPECT_EQ(nudged, 2);
    EXPECT_EQ(PeakList[2].Height, height);
    EXPECT_LT(PeakList[1].TwoTheta, PeakList[2].TwoTheta);
    while (PeakList[nudged].TwoTheta > 40.02f)
        nudged = NudgePeak(Qt::Key_Left, nudged);
    EXPECT_EQ(nudged, 1);
    EXPECT_EQ(PeakList[1].Height, height);

    PeakHeader.PeakPick = 2;
    EXPECT_TRUE(EditPeakAtMouse(Qt::RightButton, {}, {}));
    EXPECT_EQ(PeakList.Count(), 1);
}

TEST_F(Editing, AKeptListEditedByHandIsThePatternsOwnAndItsAnalysesKeepIt)
{
    // Peaks kept hidden through the loading of this pattern: an analysis would search it in their place, unless the
    // user edited them here.
    const auto keep = [] {
        // Both peaks stand where the scan is flat, so a search of this pattern cannot produce
        // them. Finding them still listed shows that the list was kept, and their absence shows
        // that it was searched anew.
        PeakList.Assign(
            std::vector<PeakRec>{{.TwoTheta = 40, .FWHM = 0.1f, .Height = 400, .Area = 800, .Background = 100, .H = 1},
                                 {.TwoTheta = 80, .FWHM = 0.1f, .Height = 300, .Area = 600, .Background = 100}});
        PeakListKeptFrom = "/lab/other.dif";
    };
    const std::pair<const char*, std::function<bool()>> edits[]{
        {"added", [] { return AddPickedPeak({}, 500, 59.98f); }},
        {"nudged", [] { return NudgePeak(Qt::Key_Up, 1) == 1; }},
        {"deleted", [] { return DeletePickedItem(2); }},
    };
    PlotState.ZoomTool = PlotTool::PeakEdit;
    for (const auto& [what, edit] : edits) {
        keep();
        ASSERT_TRUE(edit()) << what;
        EXPECT_TRUE(PeakListKeptFrom.isEmpty()) << what;
        EXPECT_TRUE(KeptPeaksNote().isEmpty()) << what;
        // Copied before the call below, which could replace the list. An unchanged count and equal
        // records together show that the request for a search left the edited list alone.
        const std::vector<PeakRec> edited(PeakList.begin(), PeakList.end());
        EXPECT_EQ(EnsurePeakList(PeakListNeed::Search), CountOf(edited)) << what;
        EXPECT_TRUE(std::ranges::equal(PeakList, edited)) << what;
    }

    // What changes nothing leaves them the other pattern's, and the analysis searches this one.
    keep();
    EXPECT_FALSE(AddPickedPeak({}, 500, 40));
    EXPECT_EQ(PeakListKeptFrom, "/lab/other.dif");
    EnsurePeakList(PeakListNeed::Search);
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    ASSERT_FALSE(PeakList.Empty());
    EXPECT_NEAR(PeakList[1].TwoTheta, Ka1Angle, 0.05);
    EXPECT_TRUE(std::ranges::none_of(PeakList, [](const PeakRec& peak) { return peak.TwoTheta == 80; }));
}

TEST_F(Editing, OnAPatternLiftedInTheViewThePointerGivesTheCountsOfTheCurveUnderIt)
{
    SetPlotRange(39, 41, 0, 1000);
    // The curve is now drawn 200 counts higher, so the pointer at 600 means 400 counts, and the
    // net height is the same 380 as on a pattern that is not lifted.
    CurrentScan.CountOffset = 200;
    ASSERT_TRUE(AddPeakAt(Qt::ControlModifier, At(40, 400 + 200)));
    EXPECT_EQ(PeakList[1].NetHeight(), 380);
    ASSERT_TRUE(AddBackgroundPoint(At(40.5f, 90 + 200)));
    // The first point placed brings the two ends of the scan with it, so this one is number 2,
    // between them.
    EXPECT_EQ(BackgroundPoints[2].Counts, 90);
    BackSet.BackPick = 2;
    DragBackgroundPoint(At(40.5f, 120 + 200));
    EXPECT_EQ(BackgroundPoints[2].Counts, 120);
}

TEST_F(Editing, APeakMeasuredOntoAListedOneIsNotAddedAgain)
{
    SetPlotRange(59, 61, 0, 1200);
    ASSERT_TRUE(AddPeakAt({}, At(Ka1Angle, 1000)));
    // Just beyond two steps from the listed peak. The pick is refused because measuring moves it
    // up the flank onto the top that is already listed.
    const float beside = Ka1Angle + 2.05F * CurrentScan.StepSize;
    EXPECT_FALSE(AddPickedPeak({}, 500, beside));
    EXPECT_FALSE(AddPeakAt({}, At(beside, 500)));
    EXPECT_EQ(PeakList.Count(), 1);
}

TEST_F(Editing, AFailedMeasurementLeavesNoPeak)
{
    // A step of 0 makes the measurement fail. Shift would otherwise force a peak at this flat
    // place, so an empty list shows that no unfinished record stays behind.
    CurrentScan.StepSize = 0;
    EXPECT_FALSE(AddPickedPeak(Qt::ShiftModifier, 500, 40));
    EXPECT_TRUE(PeakList.Empty());
}

TEST_F(Editing, TheFirstBackgroundPointBringsTheEnds)
{
    ASSERT_TRUE(InsertBackgroundPoint(80, 10.04f));
    // The point at 10.04 lies so close to the start that it serves as that end: there are two
    // points and not three, and the first holds the 80 counts given.
    EXPECT_EQ(BackgroundPoints.Count(), 2);
    EXPECT_EQ(BackgroundPoints[1].Counts, 80);
    EXPECT_EQ(BackgroundPoints[2].Counts, 100);

    ASSERT_TRUE(InsertBackgroundPoint(90, 50));
    // A point 0.01 degree from its neighbour is refused and one at 0.02 is taken. The latter
    // becomes number 3, after the start and the point at 50, and is picked for the drag that
    // follows.
    EXPECT_FALSE(InsertBackgroundPoint(90, 50.01f));
    ASSERT_TRUE(InsertBackgroundPoint(90, 50.02f));
    EXPECT_EQ(BackSet.BackPick, 3);
    DragBackgroundPoint(At(30, 90)); // not past its neighbour
    EXPECT_EQ(BackgroundPoints[3].TwoTheta, 50.02f);

    // Number 4 is the end of the scan, which cannot be deleted, while the inner point can.
    EXPECT_FALSE(DeleteBackgroundPoint(4));
    EXPECT_TRUE(DeleteBackgroundPoint(3));
}

TEST_F(Editing, RemovingTheBackgroundStripsOnce)
{
    const CountArray raw = WorkCounts;
    BackSet.DownShift = 0;
    ASSERT_TRUE(SampleBackground(Sampling::Reported));
    RemoveBackground();
    EXPECT_NEAR(CountsAt(Ka1Angle), 1000, 10);
    EXPECT_LT(CountsAt(Ka2Angle()), 40);
    EXPECT_LT(CountsAt(40), 5);
    // The removal also stripped K-alpha-2, yet the undo copy holds the counts from before both
    // steps, so a single undo takes both back. A second strip is refused below, as there is no
    // K-alpha-2 left.
    EXPECT_EQ(UndoCounts, raw);
    EXPECT_TRUE(BackgroundPoints.Empty());
    EXPECT_FALSE(StripKa2Only());
}

TEST_F(Editing, ThePeaksLoseTheBackgroundWithTheCountsAndGetItBackOnUndo)
{
    BackSet.DownShift = 0;
    // Without the strip the peaks stay listed through the removal. Height and background fall by
    // the same amount, which is why the net height and the area can be compared exactly.
    BackSet.StripKa2 = false;
    PeakFind();
    ASSERT_FALSE(PeakList.Empty());
    const PeakRec measured = PeakList[1];
    ASSERT_NEAR(measured.Background, 100, 10);
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    // The background curve under the top is that of the search, about 100 counts.
    EXPECT_NEAR(PeakList[1].Height, measured.NetHeight(), 10);
    EXPECT_NEAR(PeakList[1].Background, 0, 10);
    EXPECT_EQ(PeakList[1].NetHeight(), measured.NetHeight());
    EXPECT_EQ(PeakList[1].Area, measured.Area);
    AcceptDerived(); // undone
    EXPECT_EQ(PeakList[1], measured);
    AcceptDerived(); // redone
    EXPECT_NEAR(PeakList[1].Height, measured.NetHeight(), 10);
    EXPECT_EQ(PeakList[1].NetHeight(), measured.NetHeight());
}

TEST_F(Editing, AStripOfKAlpha2TakesThePeaksOfTheCountsAsTheyWereWithIt)
{
    // It takes the part of K-alpha-2 out of each line's area, and K-alpha-2's own peak where that was listed.
    for (const bool alsoBackground : {false, true}) {
        SCOPED_TRACE(alsoBackground);
        // The fixture runs once for the whole test, so the second pass has to install the doublet
        // again to start from unstripped counts.
        SetUp();
        BackSet.DownShift = 0;
        BackSet.StripKa2 = true;
        // With this at 0 the search also lists the K-alpha-2 line as a peak of its own, hence the
        // two peaks expected.
        PeakHeader.Ka2Screen = 0;
        PeakFind();
        ASSERT_EQ(PeakList.Count(), 2);
        const NumberedList<PeakRec> measured = PeakList;
        ASSERT_TRUE(SampleBackground(Sampling::Quiet));
        if (alsoBackground)
            RemoveBackground();
        else
            ASSERT_TRUE(StripKa2Only());
        // The measured peaks belong to counts that still held K-alpha-2, so they leave the list
        // and wait with the undo copy.
        EXPECT_TRUE(PeakList.Empty());
        AcceptDerived(); // undone
        EXPECT_EQ(PeakList, measured);
        AcceptDerived(); // redone
        EXPECT_TRUE(PeakList.Empty());
        PeakFind(); // of the counts without K-alpha-2, kept for a redo
        ASSERT_EQ(PeakList.Count(), 1);
        const PeakRec stripped = PeakList[1];
        EXPECT_LT(stripped.Area, 0.95 * measured[1].Area); // the flank of K-alpha-2 is gone from under it
        AcceptDerived();
        EXPECT_EQ(PeakList, measured);
        AcceptDerived();
        ASSERT_EQ(PeakList.Count(), 1);
        EXPECT_EQ(PeakList[1], stripped);
    }
}

TEST_F(Editing, StrippedPeaksLeaveTheListAndComeBackWithTheirCounts)
{
    BackSet.DownShift = 0;
    PeakFind();
    ASSERT_FALSE(PeakList.Empty());
    const NumberedList<PeakRec> measured = PeakList;
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    StripPeaks();
    EXPECT_LT(CountsAt(Ka1Angle), 150);
    EXPECT_TRUE(PeakList.Empty());
    AcceptDerived(); // undone
    EXPECT_EQ(CountsAt(Ka1Angle), 1100);
    EXPECT_EQ(PeakList, measured);
}

TEST_F(Editing, UndoAndRedoAlwaysGiveThePeaksOfTheCountsShown)
{
    // Each operation, alone or followed by a rescaling that the same undo takes back, on peaks edited by hand; where
    // it empties the list, a search of its counts is edited too. Each undo and redo, twice, brings the counts with
    // the peaks that went with them.
    std::vector<CountOperation> operations = CountOperations();
    // DataSmooth(false) only shows the derivative, and AcceptDerived then makes it the pattern's
    // counts. The undo in the loop below is therefore the next call of AcceptDerived.
    operations.push_back({"derivative", [] {
                              SmoothSet.SmoothMode = SmoothKind::FirstDerivative;
                              ASSERT_TRUE(DataSmooth(false));
                              AcceptDerived();
                          }});
    const QScopedValueRollback deadTime(Prefs.DeadTime, 20.0F);
    const QScopedValueRollback smoothing(SmoothSet);
    for (const bool rescaled : {false, true}) {
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(testing::Message() << name << (rescaled ? ", rescaled" : ""));
            SetUp();
            // SetUp does not reset the smoothing settings, and the derivative operation leaves its
            // own mode in them, so the mode is set again for each operation.
            SmoothSet.SmoothMode = SmoothKind::WholePattern;
            CurrentScan.DwellTime = 2;
            BackSet.DownShift = 0;
            BackSet.StripKa2 = true;
            PeakHeader.Ka2Screen = 0;
            PeakFind();
            ASSERT_EQ(PeakList.Count(), 2);
            // Makes the list differ from what a search would give. An undo that searched the
            // counts again instead of restoring the list would fail the comparison.
            PeakList[2].Height -= 40; // by hand
            ASSERT_TRUE(SampleBackground(Sampling::Quiet));
            const CountArray measuredCounts = WorkCounts;
            const NumberedList<PeakRec> measured = PeakList;
            operation();
            if (rescaled) {
                ASSERT_TRUE(RescaleMaxCounts(2 * CurrentScan.MaxCount));
            }
            if (PeakList.Empty()) {
                PeakFind(); // of the counts now shown, and edited by hand
                if (!PeakList.Empty())
                    PeakList[1].Area += 7;
            }
            const CountArray counts = WorkCounts;
            const NumberedList<PeakRec> peaks = PeakList;
            // The second pass shows that a swap in either direction loses nothing that the next
            // one needs.
            for (int pass = 1; pass <= 2; ++pass) {
                SCOPED_TRACE(pass);
                AcceptDerived(); // undone
                EXPECT_EQ(WorkCounts, measuredCounts);
                EXPECT_EQ(PeakList, measured);
                AcceptDerived(); // redone
                EXPECT_EQ(WorkCounts, counts);
                EXPECT_EQ(PeakList, peaks);
            }
        }
    }
}

TEST_F(Editing, ASmoothingAcceptedAfterTheRemovalLeavesTheBackgroundRemoved)
{
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    ASSERT_EQ(BackSet.PurgeState, Purge::Done);
    const CountArray purged = WorkCounts;

    // Accepting the smoothing replaces the undo copy of the removal. The next undo therefore goes
    // back to the purged counts and not to the raw ones, and the state has to stay Done
    // throughout.
    DataSmooth(false);
    AcceptDerived();
    EXPECT_EQ(BackSet.PurgeState, Purge::Done);
    AcceptDerived(); // the smoothing undone: the counts as the removal left them
    EXPECT_EQ(WorkCounts, purged);
    EXPECT_EQ(BackSet.PurgeState, Purge::Done);
}

TEST_F(Editing, ARemovalUndoneTakesItsStateWithIt)
{
    const CountArray raw = WorkCounts;
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    AcceptDerived();
    EXPECT_EQ(WorkCounts, raw);
    // The state goes back with the counts: had it stayed Done, it would describe a background as
    // removed that is in the counts again.
    EXPECT_EQ(BackSet.PurgeState, Purge::None);
}

TEST_F(Editing, StrippingAloneKeepsTheBackground)
{
    BackSet.DownShift = 0;
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    ASSERT_TRUE(StripKa2Only());
    EXPECT_NEAR(CountsAt(Ka2Angle()), 100, 40);
    EXPECT_NEAR(CountsAt(40), 100, 3);
}

TEST_F(Editing, AStripOfCountsMeasuredWithoutKAlpha2SaysSo)
{
    // The second line is half as high as the first, as in the fixture, or missing altogether.
    // Where it is missing, the strip takes counts that were never K-alpha-2, and the status has to
    // say so.
    for (const double twin : {0.5, 0.0}) {
        Pattern scan = LevelScan("lines.xy", 10, 0.02F, 4001, 100);
        for (int i = 0; i < scan.NumPoints(); ++i) {
            const auto line = [&](float at) { return std::exp2(-std::pow((scan.AngleAt(i) - at) / 0.05, 2)); };
            scan.Counts[i] += static_cast<int>(0.5 + 1000 * line(Ka1Angle) + twin * 1000 * line(Ka2Angle()));
        }
        scan.UpdateExtent();
        InstallPattern(scan);
        User().Statuses.clear();
        ASSERT_TRUE(SampleBackground(Sampling::Quiet));
        ASSERT_TRUE(StripKa2Only());
        EXPECT_EQ(User().LastStatus().startsWith("K-alpha2 Strip Took"), twin == 0)
            << User().LastStatus().toStdString();
        BackSet = {};
    }
}

TEST_F(Editing, AnAnodeWithoutASecondLineLeavesNothingToStrip)
{
    const AnodeRec anode = CurrentAnode();
    // Two ways of having no second line: its wavelength equals that of K-alpha-1, or its intensity
    // ratio is 0. Either way the strip is refused, and the counts and the purge state stay as they
    // were.
    for (const auto& [ka2, ratio] : {std::pair(anode.KAlpha1, anode.Ratio), std::pair(anode.KAlpha2, 0.0F)}) {
        CurrentAnode().KAlpha2 = ka2;
        CurrentAnode().Ratio = ratio;
        const CountArray counts = WorkCounts;
        ASSERT_TRUE(SampleBackground(Sampling::Quiet));
        EXPECT_FALSE(StripKa2Only());
        EXPECT_EQ(WorkCounts, counts);
        EXPECT_TRUE(Ka2Present);
        EXPECT_EQ(BackSet.PurgeState, Purge::None);
    }
    CurrentAnode() = anode;
}

TEST_F(Editing, ARefusedStripKeepsTheUndoCopy)
{
    CurrentScan.EndAngle = 180;
    // The sevens mark the undo copy, so that a strip which saved the counts before checking the
    // range would show.
    UndoCounts.assign(4001, 7);
    UndoState = UndoStage::Undone;
    EXPECT_FALSE(StripKa2Only());
    EXPECT_EQ(User().LastStatus(), "Data Range Invalid for K-alpha2 Stripping");
    EXPECT_EQ(UndoCounts[0], 7);
    EXPECT_EQ(UndoState, UndoStage::Undone);

    // The removal with the strip asked for goes on without it, and says so.
    BackSet.StripKa2 = true;
    User().Statuses.clear();
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    EXPECT_EQ(BackSet.PurgeState, Purge::Done);
    EXPECT_TRUE(Ka2Present);
    EXPECT_EQ(User().LastStatus(), "Data Range Invalid for K-alpha2 Stripping");
    BackSet = {};
}

} // namespace
} // namespace kelo
