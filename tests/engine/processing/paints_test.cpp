/*
 * Paints peaks of a synthetic silicon scan and checks the angles, areas and heights that result.
 * Each test loads the scan first, since painting reads the global counts and view and leaves its
 * results in PaintList, which is indexed from 1. Later changes to the counts must reach the paints
 * already listed.
 */
#include "engine/model/plotstate.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/peaks/macroranges.h"
#include "engine/processing/peaks/paints.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"

#include <QScopedValueRollback>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(Paints, TheViewIsPaintedWholeOrNarrowedToItsPeak)
{
    LoadSilicon();
    // The display's zero shift moves what the view shows; the paint is of the counts shown.
    for (const float shift : {0.0F, 0.5F}) {
        const QScopedValueRollback shifted(PlotState.ZeroShift, shift);
        PlotState.ViewFrom = 27.8F + shift;
        PlotState.ViewTo = 29 + shift;
        PaintPeaks(PaintKind::Full);
        ASSERT_EQ(PaintList.Count(), 1);
        // At a shift of 0.5 the view starts at 28.3, yet the paint still starts at 27.8: its
        // angles are on the scan's own scale, while ZoomFrom is on the shown one.
        EXPECT_NEAR(PaintList[1].LeftAngle, 27.8, 0.01) << shift;
        EXPECT_NEAR(PaintList[1].PaintArea, 106446, 200) << shift;
        EXPECT_NEAR(PaintList[1].CentroidAngle, 28.44, 0.002) << shift;
        EXPECT_FLOAT_EQ(PaintList[1].ZoomFrom, PlotState.ViewFrom);

        PaintPeaks(PaintKind::Auto);
        ASSERT_EQ(PaintList.Count(), 1);
        EXPECT_NEAR(PaintList[1].LeftAngle, 28.08, 0.05) << shift;
        EXPECT_NEAR(PaintList[1].RightAngle, 28.80, 0.05) << shift;

        PaintPeaks(PaintKind::Full, Overlapped::EraseOnly);
        EXPECT_TRUE(PaintList.Empty());
    }
}

TEST(Paints, ARangeWithoutAPeakIsRefused)
{
    LoadSilicon();
    EXPECT_FALSE(AddPaint({35, 36, 200, 200}, Overlapped::Replace));
    EXPECT_EQ(User().LastStatus(), "Invalid Paint Range!");
    // The top at 28.44 lies inside, but 0.08 degree is less than half the peak's width of 0.18.
    EXPECT_FALSE(AddPaint({28.4F, 28.48F}, Overlapped::Replace));
}

TEST(Paints, FollowTheCounts)
{
    LoadSilicon();
    AddPaint({28, 29}, Overlapped::Replace);
    SmoothSet.SmoothWidth = 20;
    DataSmooth(true);
    EXPECT_EQ(PaintList[1].PaintHeight, CurrentScan.MaxCount - 100);
    EXPECT_LT(PaintList[1].PaintHeight, 6000);
}

TEST(Paints, GetTheBaseLinesOfTheScanThatBecomesCurrent)
{
    LoadSilicon();
    AddPaint({28, 29}, Overlapped::Replace);
    PaintList[1].InfoBoxX = 1234;
    const int area = PaintList[1].PaintArea;
    for (int& count : WorkCounts)
        count += 700;
    // The base line rises by the same 700 as the counts, so the net area holds only if both are
    // measured anew.
    RemeasurePaints();
    ASSERT_EQ(PaintList.Count(), 1);
    EXPECT_EQ(PaintList[1].PaintArea, area);
    EXPECT_EQ(PaintList[1].InfoBoxX, 1234);
}

TEST(Paints, AMacroNamesRangesAndPositions)
{
    LoadSilicon();
    MacroPaintRanges("28/29, 70/80 47.3\\47.31, 56.12");
    // Only 28/29 and the position 56.12 give paints: 70/80 holds no line, and 47.3\47.31 is 0.01
    // degree wide.
    ASSERT_EQ(PaintList.Count(), 2);
    EXPECT_NEAR(PaintList[2].PaintArea, 31933, 5);

    EXPECT_EQ(MacroPaintPeaks("28/29 40 46.5\\48"), 2);
    EXPECT_EQ(PaintList[2].PaintMode, PaintKind::Auto);
}

} // namespace
} // namespace kelo
