#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/searchmatch/peakassignment.h"
#include "support/engine/samplescan.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Numbers = std::vector<int>;

/// Its lines have L = 1, 2, ...
void AddOverlayAt(const std::vector<float>& angles, OverlayShown shown = OverlayShown::Ticked)
{
    ShowSampleScan();
    OverlayRec& overlay = RefOverlay.Add();
    overlay.Shown = shown;
    for (const float angle : angles)
        overlay.Lines.push_back(
            {.D = TwoThetaToD(angle), .TwoTheta = angle, .Intensity = 50, .L = overlay.LineCount() + 1});
}

void SetPeaks(const std::vector<float>& angles)
{
    PeakList.Clear();
    for (const float angle : angles)
        PeakList.Add({.TwoTheta = angle});
}

/// Overlay and line of each, as two digits.
Numbers PeakLines()
{
    Numbers numbers;
    for (const PeakRec& peak : PeakList)
        numbers.push_back(peak.LinePhase > 0 ? 10 * peak.LinePhase + peak.L : 0);
    return numbers;
}

TEST(MatchPeaksToLines, TheNearerOfTwoPeaksGetsTheLine)
{
    AddOverlayAt({29.7F, 30.1F, 40});
    AddOverlayAt({50}, OverlayShown::Hidden);
    SetPeaks({29.95F, 30.08F, 40.02F, 40.1F, 50});
    MatchPeaksToLines(LineListAfter::Kept);
    EXPECT_EQ(PeakLines(), (Numbers{11, 12, 13, 0, 0}));
    EXPECT_EQ(LineList.Count(), 3);

    SetPeaks({39.6F});
    MatchPeaksToLines();
    EXPECT_EQ(PeakHeader.LineMatch, 0);
    EXPECT_TRUE(User().Statuses.contains("Unable to Match Peaks to d-I Lines!"));
    PlotState.ZeroShift = 0.4F;
    MatchPeaksToLines();
    EXPECT_EQ(PeakLines(), Numbers{13});
}

TEST(MatchPeaksToLines, AKeptOverlayIsMatchedWhereItIsDrawn)
{
    // Its shift came from the pattern it was put on; the plot and the overlay list show it with that shift.
    AddOverlayAt({30});
    RefOverlay[1].Shift2T = 0.5F;
    RefOverlay[1].KeptFrom = "/data/before.raw";
    SetPeaks({30, 30.5F});
    MatchPeaksToLines();
    EXPECT_EQ(PeakLines(), (Numbers{0, 11}));
    EXPECT_NEAR(PeakList[2].LineTwoTheta, 30.5, 1e-4);
}

TEST(MatchPeaksToLines, TheWindowTakesALineAtItsUpperLimitNotAtItsLowerAndTheUpperOfTwoAtOneDistance)
{
    // Distances from the line's angle as the overlay draws it, which floats hold exactly: a quarter degree is the
    // window. A second overlay holds the same line shifted.
    struct Case {
        float Peak;        // from the line
        float SecondShift; // 0 for no second overlay
        float ZeroShift;
        int Expected; // overlay and line, as two digits
    };
    const Case cases[] = {
        {-0.25F, 0, 0, 11},       // the line at the window above the peak
        {0.25F, 0, 0, 0},         // at the window below it
        {-0.125F, -0.25F, 0, 11}, // as near below as above: the upper
        {0.125F, 0.25F, 0, 21},   // likewise, of the other overlay
        {-0.375F, 0, 0.125F, 11}, // compared where the peak is drawn
        {0.125F, 0, 0.125F, 0},   // which puts this one beyond the window
        {-0.25F, 0.5F, 0, 11},    // the nearer of a line within the window and one beyond it
    };
    CalibSet.ErrorWindow = 0.25F;
    for (const Case& c : cases) {
        RefOverlay.Clear();
        AddOverlayAt({30});
        if (c.SecondShift != 0) {
            AddOverlayAt({30});
            RefOverlay[2].Shift2T = c.SecondShift;
        }
        PlotState.ZeroShift = c.ZeroShift;
        const float line = OverlayLineTwoTheta(RefOverlay[1], RefOverlay[1].Lines[0]);
        SetPeaks({line + c.Peak});
        MatchPeaksToLines();
        EXPECT_EQ(PeakLines(), Numbers{c.Expected}) << "peak " << c.Peak << " from the line, second overlay shifted "
                                                    << c.SecondShift << ", zero shift " << c.ZeroShift;
    }
}

TEST(BuildRefLineList, APeakTakesTheNearestLineOfEachOverlay)
{
    AddOverlayAt({20}, OverlayShown::Hidden);
    AddOverlayAt({29.8F, 30.05F, 40});
    AddOverlayAt({30.2F});
    SetPeaks({30, 39.8F, 40.1F});
    Numbers peaks;
    for (const RefLine& line : BuildRefLineList(32))
        peaks.push_back(10 * line.Ordinal + line.Peak);
    EXPECT_EQ(peaks, (Numbers{0, 1, 11, 3}));
}

TEST(BuildRefLineList, NeighbouringLinesOfOnePhaseGoToTheirOwnPeaks)
{
    AddOverlayAt({30, 30.1F, 40, 40.1F});
    SetPeaks({30, 30.1F, 40.02F, 40.09F});
    Numbers peaks;
    for (const RefLine& line : BuildRefLineList(32))
        peaks.push_back(line.Peak);
    EXPECT_EQ(peaks, (Numbers{1, 2, 3, 4}));
}

TEST(BuildRefLineList, APeakThatLosesALineFallsBackOnAFreeLineOfThatOverlay)
{
    // The first peak holds the upper line of the first overlay until the second, nearer to it, takes it; the second
    // gives up the lower line it held, as the farther of its two, and the first takes the nearest free line left.
    struct Case {
        std::vector<float> First, Second, Peaks;
        Numbers Expected; // ordinal and peak of each line, as two digits
    };
    const Case cases[] = {
        {{29.8F, 30.1F}, {}, {29.99F, 30.05F}, {1, 2}},
        {{29.78F, 29.85F, 30.1F}, {}, {29.99F, 30.05F}, {0, 1, 2}},
        {{29.6F, 30.1F}, {}, {29.95F, 30.05F}, {0, 2}},                // nothing free within the window
        {{30.1F}, {29.8F}, {29.99F, 30.05F}, {11, 2}},                 // it keeps the other overlay's line
        {{29.75F, 29.9F, 30.05F}, {}, {29.9F, 30, 30.06F}, {2, 1, 3}}, // a line held by another peak is not free
    };
    for (const Case& c : cases) {
        RefOverlay.Clear();
        AddOverlayAt(c.First);
        if (!c.Second.empty())
            AddOverlayAt(c.Second);
        SetPeaks(c.Peaks);
        Numbers peaks;
        for (const RefLine& line : BuildRefLineList(32))
            peaks.push_back(10 * line.Ordinal + line.Peak);
        EXPECT_EQ(peaks, c.Expected) << "lines from " << c.First.front() << ", peaks from " << c.Peaks.front();
    }
}

TEST(CollectOverlayLines, AProfileThatLosesItsLineTakesTheNext)
{
    AddOverlayAt({29.75F, 40});
    AddOverlayAt({30.1F}, OverlayShown::Hidden);
    for (const float angle : {29.95F, 30.08F, 45.0F})
        FitProfile.Add({.TwoTheta = angle});
    CollectOverlayLines();
    EXPECT_EQ((Numbers{FitProfile[1].Phase, FitProfile[2].Phase, FitProfile[3].Phase}), (Numbers{1, 2, 0}));
    EXPECT_EQ(RefOverlay[1].FitLines, 1);
    EXPECT_EQ(RefOverlay[2].FitLines, 1);
}

} // namespace
} // namespace kelo
