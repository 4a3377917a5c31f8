/*
 * Checks how angles, counts and pane positions turn into one another, and how zooming, panning,
 * paging and the magnifier change the view. The state is global: SetUp fixes the pane sizes and
 * installs a scan from 10 to 90 degrees in steps of 0.02, then calls act on PlotState, Prefs or
 * CurrentScan. At full view 8000 units span 80 degrees, so 100 units are one degree. Readout
 * captions keep their form between calls, so the order of those calls matters.
 */
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/view/axisunits.h"
#include "engine/services/view/magnifier.h"
#include "engine/services/view/panes.h"
#include "engine/services/view/readouts.h"
#include "engine/services/view/step.h"
#include "engine/services/view/viewpan.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/view/viewsteps.h"
#include "engine/services/view/visiblepoints.h"
#include "engine/services/work/loadedscans.h"
#include "support/engine/flatscan.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

class View : public testing::Test {
protected:
    void SetUp() override
    {
        ZoomBoxSize = {8000, 4230};
        FullBoxSize = {8000, 1080};
        InstallPattern(FlatScan());
    }

    static void ExpectAngles(float from, float to)
    {
        EXPECT_NEAR(PlotState.ViewFrom, from, 1e-3);
        EXPECT_NEAR(PlotState.ViewTo, to, 1e-3);
    }
};

TEST_F(View, BackCyclesThroughTheLastTwoViewsAndTheFullOne)
{
    SetPlotRange(20, 30, 0, 500);
    SetPlotRange(50, 60, 0, 500);
    SetPlotRange(0, 0, 0, 300); // the same angles take no new entry
    // Back goes to the view before, then to the full one, then to the latest, which has the angles
    // of the second range but the top of 300 set last.
    for (const auto& [from, to] : {std::pair{20, 30}, {10, 90}, {50, 60}}) {
        EXPECT_TRUE(ZoomBack());
        ExpectAngles(from, to);
    }
    EXPECT_EQ(PlotState.ViewHi, 300);
    EXPECT_TRUE(ZoomFull());
    EXPECT_FALSE(ZoomFull());
}

TEST_F(View, PositionsAndValuesConvertBothWaysOnEveryScale)
{
    PlotState.ZeroShift = 0.5f;
    SetPlotRange(20, 40, 100, 10000);
    EXPECT_FLOAT_EQ(PointAngle(4000), 30);
    EXPECT_EQ(AnglePoint(30), 4000);
    // Halfway up is the mean on the scale in use: (100 + 10000) / 2 = 5050, then (10 + 100) / 2 =
    // 55 squared = 3025, then 10 to the power (2 + 4) / 2 = 1000.
    for (const auto& [mode, halfway] :
         {std::pair{ScaleMode::Linear, 5050}, {ScaleMode::SquareRoot, 3025}, {ScaleMode::Logarithmic, 1000}}) {
        PlotState.IntensityScale = mode;
        EXPECT_EQ(ScaleIntensity(2100), halfway);
        EXPECT_EQ(IntensityToY(halfway), 2100);
    }
}

TEST_F(View, AnOverviewBoxGetsTheZeroShiftOnce)
{
    PlotState.ZeroShift = 0.5f;
    // The band is given right to left. Positions 1000 and 3000 are 20 and 40 degrees, shown as
    // 20.5 and 40.5; the box coming back at 1000 shows that the shift is taken off again.
    ASSERT_TRUE(ZoomToBand(3000, 1000));
    ExpectAngles(20.5, 40.5);
    EXPECT_EQ(PlotState.ViewHi, 1050);
    EXPECT_EQ(ViewBoxRect()->x1() + PanePixel, 1000);
    ZoomFull();
    EXPECT_FALSE(ViewBoxRect());
}

TEST_F(View, TheOverviewReadsCountsOnTheScaleItIsDrawnWith)
{
    // Counts of a few: the root and logarithmic overviews are drawn up to 9 and 10 counts.
    Pattern faint = FlatScan();
    std::ranges::fill(faint.Counts, 1);
    faint.Counts[1000] = 3;
    faint.UpdateExtent();
    InstallPattern(faint);
    const int top = PanePixel;
    const int bottom = FullBoxSize.height() - PanePixel;
    for (const auto& [mode, atTop, atThird] : {std::tuple{ScaleMode::Linear, 3.0, 1.0},
                                               {ScaleMode::SquareRoot, 9.0, 1.0},
                                               {ScaleMode::Logarithmic, 10.0, 2.154}}) {
        PlotState.OverviewScale = mode;
        EXPECT_NEAR(OverviewCounts(top), atTop, 0.01) << int(mode);
        // A third of the way up is 3 / 3 = 1 on the linear scale, 3 / 3 squared = 1 on the root
        // scale and 10 to the power 1/3 = 2.154 on the logarithmic one.
        EXPECT_NEAR(OverviewCounts(bottom - (bottom - top) / 3), atThird, 0.01) << int(mode);
    }
}

TEST_F(View, TinyRectanglesAreIgnored)
{
    EXPECT_FALSE(ZoomToRect({1000, 0}, {1030, 4000}));
    EXPECT_FALSE(ZoomToRect({1000, 2000}, {3000, 2060}));
    // The corners run right to left. Position 2200 lies 2000 units above the zero count at 4200,
    // and 2000 / 4200 of the full 1050 counts is 500.
    EXPECT_TRUE(ZoomToRect({3000, 2200}, {1000, 4200}));
    EXPECT_EQ(PlotState.View(), (ViewRange{20, 40, 0, 500}));
}

TEST_F(View, AFlatCurveGetsMoreHeadroom)
{
    // Counted from 0, the points at 20 and 30 degrees are 500 and 1000; the range takes in one
    // more on either side.
    EXPECT_EQ(ShownPointRange(CurrentScan, 20, 30), (PointInterval{499, 1001}));
    EXPECT_FALSE(ShownPointRange(CurrentScan, 100, 110));
    EXPECT_EQ(ScanPlotScale(1, 1, 20, 40), 1050);
    EXPECT_EQ(ScanPlotScale(1, 1, 50, 60), 200);
}

TEST_F(View, OnlyAnglesAreUnitsBeyond180Degrees)
{
    // CycleXUnit returns the next unit without setting it: the title is still that of two-theta
    // here, and still that of theta at the end.
    EXPECT_EQ(CycleXUnit(StepWay::Secondary), XUnit::Wavelength);
    EXPECT_EQ(XUnitTitle(true), "Two-Theta (deg)");
    PlotState.ViewTo = 190;
    ASSERT_TRUE(SetXUnit(XUnit::Theta));
    EXPECT_EQ(CycleXUnit(StepWay::Primary), XUnit::TwoTheta);
    EXPECT_FALSE(SetXUnit(XUnit::DSpacing));
    EXPECT_EQ(User().LastMessage(), "The axis requires display range >0 & <180 degs!");
    EXPECT_EQ(XUnitTitle(true), "Theta(deg)");
}

TEST_F(View, ReadoutsAt30DegreesWithCopper)
{
    const auto readout = [] { return CursorReadoutAt(CurrentScan, 30, 250); };
    EXPECT_EQ(readout().Angle + readout().Spacing + readout().Intensity, "2T=30.000d=2.9761I=250");
    // ReadoutCaption switches to the next form and returns its heading, so five calls come back to
    // d. From d = 2.9761 follow 1 / d = 0.33601 and 2 pi / d = 2.1112.
    for (const auto& [heading, text] : {std::pair{"Q=1/d", "Q=0.33601"},
                                        {"P=2pi/d(Å)", "P=2.1112"},
                                        {"E=keV", "E=6.091"},
                                        {"L=Å", "L=2.036"},
                                        {"d=Å", "d=2.9761"}}) {
        EXPECT_EQ(ReadoutCaption(Readout::Spacing), heading);
        EXPECT_EQ(readout().Spacing, text);
    }
    ReadoutCaption(Readout::Angle);
    EXPECT_EQ(readout().Angle, "T=15.000");
    ReadoutCaption(Readout::Angle);
    ReadoutCaption(Readout::Intensity);
    EXPECT_EQ(readout().Angle + readout().Intensity, "#1001I=25.0%");

    const CursorReadout empty = CursorReadoutAt({}, 0, 5);
    EXPECT_EQ(empty.Angle + empty.Spacing + empty.Intensity, "#?d=?I=?");
}

TEST_F(View, ReadoutsUnderAZeroShiftGiveTheAxisAngleAndItsSpacing)
{
    // The data point at 29.5 degrees is shown at 30 under a shift of 0.5, where the axis and the peak lists put it.
    const CursorReadout shifted = CursorReadoutAt(CurrentScan, 29.5F, 250, 0.5F);
    EXPECT_EQ(shifted.Angle + shifted.Spacing, "2T=30.000d=2.9761");
    ReadoutCaption(Readout::Angle);
    EXPECT_EQ(CursorReadoutAt(CurrentScan, 29.5F, 250, 0.5F).Angle, "T=15.000");
    ReadoutCaption(Readout::Angle);
    // The point number goes by the angle in the data, not by the one shown: (29.5 - 10) / 0.02 + 1
    // = 976.
    EXPECT_EQ(CursorReadoutAt(CurrentScan, 29.5F, 250, 0.5F).Angle, "#976");
    // Beside the scan there is no point to number.
    const int last = CurrentScan.NumPoints();
    // A point is found up to half a step of 0.02 away, so 0.009 beyond an end still has a number
    // and 0.011 has none.
    for (const auto& [angle, text] : {std::pair{CurrentScan.StartAngle - 0.009F, QString("#1")},
                                      {CurrentScan.StartAngle - 0.011F, QString("#?")},
                                      {CurrentScan.EndAngle + 0.009F, u'#' + QString::number(last)},
                                      {CurrentScan.EndAngle + 0.011F, QString("#?")}})
        EXPECT_EQ(CursorReadoutAt(CurrentScan, angle, 250).Angle, text) << angle;
    // A shown angle at or below 0 has no spacing.
    EXPECT_EQ(CursorReadoutAt(CurrentScan, 0.3F, 250, -0.5F).Spacing, "d=?");
}

TEST_F(View, DispersiveReadoutsUseTheAnglesAndSpacingsTheAxesDraw)
{
    const auto spacing = [] { return CursorReadoutAt(CurrentScan, 30, 250).Spacing; };
    ReadoutCaption(Readout::Spacing);
    ReadoutCaption(Readout::Spacing);
    EXPECT_EQ(ReadoutCaption(Readout::Spacing), "E=keV");
    for (const float outOfRange : {0.5F, 95.0F}) {
        Prefs.EdxAngle = outOfRange;
        EXPECT_EQ(spacing(), "E=6.091");
    }
    Prefs.DispersiveMode = Dispersion::Wavelength;
    ReadoutCaption(Readout::Spacing);
    const QString analyser = spacing();
    Prefs.WdxDSpacing = 0;
    EXPECT_EQ(spacing(), analyser);
    Prefs.WdxDSpacing = 4;
    EXPECT_NE(spacing(), analyser);
}

TEST_F(View, OverlayCellsFollowTheirSystem)
{
    OverlayRec overlay{.DRatio = 1.01f, .System = CardSystem::Hexagonal, .CellEdge = 5, .AxialRatio2 = 4};
    // AxialRatio2 is the square of c/a: a = 5 x 1.01 = 5.05, and c = 5.05 x 2 = 10.1.
    EXPECT_EQ(OverlayCellText(overlay), "d/d(0)=1.0100, a=5.0500, c=10.1000, c/a=2.000");
    overlay.System = CardSystem::Cubic;
    overlay.AxialRatio2 = 1;
    EXPECT_EQ(OverlayCellText(overlay), "d/d(0)=1.0100, a=5.0500");
}

TEST_F(View, HeldStepsEndAtTheirLimitsWithOneBeep)
{
    // The order matters: zooming in makes room to scroll, and zooming out again ends at the full
    // 10 to 90 checked below.
    const std::function<StepResult()> steps[]{
        [] { return ZoomPlotStep(StepWay::Primary); },   [] { return ScrollPlot(StepWay::Secondary); },
        [] { return ZoomPlotStep(StepWay::Secondary); }, [] { return ScaleYStep(StepWay::Primary); },
        [] { return NudgeZeroShift(StepWay::Primary); },
    };
    for (const auto& step : steps) {
        User().Beeps = 0;
        int count = 0;
        // The call that reaches the limit returns no Repeat; the bound on count turns a step
        // without end into a failure.
        while (step().Repeat)
            ASSERT_LT(++count, 100000);
        EXPECT_GT(count, 0);
        EXPECT_EQ(User().Beeps, 1);
        EXPECT_GT(PlotState.ViewWidth(), 0.18f);
    }
    ExpectAngles(10, 90);
    EXPECT_EQ(PlotState.ViewHi, 20);
    EXPECT_EQ(PlotState.ZeroShift, 1);
}

TEST_F(View, PagingKeepsTheWidth)
{
    SetPlotRange(10, 20, 0, 0);
    EXPECT_FALSE(PagePlot(Qt::Key_Home));
    EXPECT_FALSE(PagePlot(Qt::Key_Return));
    EXPECT_EQ(User().Beeps, 1);
    PagePlot(Qt::Key_PageDown);
    // A page is 80 percent of the width, so two of the ten degrees stay in view. An angle outside
    // the view is then placed 70 percent across: 40 - 7 = 33.
    ExpectAngles(18, 28);
    ShowAngleInView(40);
    ExpectAngles(33, 43);
    PagePlot(Qt::Key_End);
    ExpectAngles(80, 90);

    PlotState.ViewTo = PlotState.ViewFrom;
    ShowAngleInView(40);
    ExpectAngles(40, 40);
}

TEST_F(View, TheWheelPansZoomsAndLifts)
{
    SetPlotRange(40, 50, 0, 1000);
    Prefs.PanPercent = 0;
    ZoomWindowState(PanMode::AutoScale, 1);
    // With PanPercent at 0 a notch still moves a tenth of the width, 1 degree; Ctrl then moves
    // both ends out by 1.
    EXPECT_EQ(PlotState.View(), (ViewRange{39, 49, 0, 200}));
    ZoomWindowState(PanMode::Plain, -1, Qt::ControlModifier);
    ExpectAngles(38, 50);
    ZoomWindowState(PanMode::Plain, 1, Qt::ShiftModifier);
    EXPECT_EQ(CurrentScan.CountOffset, 10);
    ZoomWindowState(PanMode::Plain, 1, Qt::AltModifier);
    EXPECT_EQ(PlotState.ViewHi, 180);
}

TEST_F(View, DraggingPansUntilTheDataEnds)
{
    QPoint last(1000, 1000);
    EXPECT_FALSE(DragZoomView(DragMode::Plain, {1100, 1000}, last));
    EXPECT_EQ(last, QPoint(1000, 1000));
    SetPlotRange(40, 48, 0, 1000);
    EXPECT_TRUE(DragZoomView(DragMode::Fast, {1100, 1423}, last));
    // In a view of 8 degrees 100 units are 0.1 degree, and Fast moves four times that.
    ExpectAngles(39.6f, 47.6f);
    EXPECT_EQ(PlotState.ViewHi, 1500);
}

TEST_F(View, TheWheelAndTheMouseReachTheDataAsShownUnderAZeroShift)
{
    PlotState.ZeroShift = 0.5f;
    SetPlotRange(79.5f, 89.5f, 0, 1000);
    EXPECT_TRUE(ZoomWindowState(PanMode::Plain, -1));
    // The data are shown up to 90 + 0.5, so the next notch cannot move the view; at the other end
    // a view from 10 is brought to 10.5.
    ExpectAngles(80.5f, 90.5f);
    EXPECT_FALSE(ZoomWindowState(PanMode::Plain, -1));

    SetPlotRange(10, 20, 0, 1000);
    EXPECT_FALSE(ZoomWindowState(PanMode::Plain, 1));
    QPoint last(1000, 1000);
    EXPECT_FALSE(DragZoomView(DragMode::Plain, {1100, 1000}, last));
    ExpectAngles(10.5f, 20.5f);
}

TEST_F(View, TheMagnifierZoomsToItsBox)
{
    PlotState.MagPoint = {4000, 2000};
    PlotState.MagHalfWidth = 15;
    MagnifierKey(StepWay::Secondary, Qt::ControlModifier);
    EXPECT_TRUE(MagnifierKey(StepWay::Primary, {}));
    // Position 4000 is 50 degrees, and the box reaches 300 units, or 3 degrees, to either side.
    ExpectAngles(47, 53);
}

TEST(HeldSteps, EachStepLastsFiveMillisecondsASpeedLevelAndOneFromItsStart)
{
    using std::chrono::milliseconds;
    const struct {
        int Speed;
        int Took;
        int Least;
        int Wait;
    } cases[] = {
        {0, 0, 0, 1},   {1, 0, 0, 6},   {2, 0, 0, 11},  {3, 0, 0, 16}, // the speeds, from a step that took no time
        {3, 10, 0, 6},  {1, 6, 0, 0},   {1, 40, 0, 0},                 // a slow step leaves less, or nothing, to wait
        {1, 0, 11, 11}, {3, 0, 11, 16}, {3, 9, 11, 11},                // a least wait below or above the speed's
    };
    // The wait is 5 x speed + 1 less the time taken, but at least Least and never negative: speed
    // 3 after 9 ms leaves 7, so a Least of 11 wins.
    for (const auto& c : cases)
        EXPECT_EQ(RepeatWait(c.Speed, milliseconds(c.Took), milliseconds(c.Least)), milliseconds(c.Wait))
            << c.Speed << " " << c.Took << " " << c.Least;
}

} // namespace
} // namespace kelo
