/*
 * Drives the plot's mouse tools with simulated clicks, drags and keys, then checks the shared
 * state they leave: peaks, background points, painted areas, fitted profiles, counts and overlaid
 * scans. A test usually chooses a tool with ChooseTool, turns an angle and a count into a pixel
 * with Zoom.At and reads the global lists, which count from 1. Zoom.At depends on the view in
 * force, so a change of view has to come before it. Where a test writes PlotState itself, Notify
 * follows so that the panes learn of the change.
 */
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/fits.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "panestest.h"

#include <QApplication>

namespace kelo {
namespace {

// Holds steps that several of the tests share. An ASSERT in a helper returns only from that
// helper, so its callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
class Tools : public PanesTest {
protected:
    /// At 32, 38 and 44 degrees and 100 counts, between those at the ends.
    void PlaceBackgroundPoints() const
    {
        ZoomTo(20, 60, 500);
        ChooseTool(PlotTool::BackgroundEdit);
        for (const double angle : {32, 38, 44})
            Zoom.Click(Zoom.At(angle, 100));
        // The three clicks join the two end points, so the new points are numbers 2 to 4 and the
        // one at 38 degrees is number 3.
        ASSERT_EQ(BackgroundPoints.Count(), 5);
    }

    static void CloseMenu()
    {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    }
};

int CountsAt(double angle)
{
    return WorkCounts[CurrentScan.PointAt(angle)];
}

TEST_F(Tools, TheDoubletCursorMarksTheOtherLinesAndLeavesNoTrace)
{
    ZoomTo(25, 30);
    ChooseTool(PlotTool::Ka2Cursor);
    // A view in which the line falls exactly on a pixel.
    const QPoint line = Zoom.At(28.44, 9000);
    // Zoom.At gives a whole pixel, so the angle there, 25 plus x times the pixel width, differs
    // from 28.44 by part of a pixel. Moving both ends of the view by that difference keeps its
    // width and puts 28.44 on the pixel, as the tolerance of 0.0006 degrees needs.
    const auto miss = float(28.44 - 25 - line.x() * Zoom.PixelWidth());
    ZoomTo(25 + miss, 30 + miss);
    const QImage clean = Zoom.Look();

    Zoom.Move(line);
    ASSERT_EQ(MarkedAngles().size(), 3u);
    // One d falls at another angle for each wavelength: 28.44 degrees for Cu K-alpha-1 is d =
    // 3.136, which K-alpha-2 reflects at 28.512 and K-beta at 25.652.
    EXPECT_NEAR(MarkedAngles()[1], 28.512, 0.0006);
    EXPECT_NEAR(MarkedAngles()[2], 25.652, 0.0006);
    EXPECT_NE(Zoom.Look(), clean);

    Zoom.Click(line);
    QTest::keyPress(&Find("pList"), Qt::Key_Control);
    EXPECT_EQ(Marks()->Texts(), QStringList({"Ka1", "Ka2", "K-beta", "W(La1)"}));
    Shoot("panes-doublet");
    QTest::keyRelease(&Find("pList"), Qt::Key_Control);
    EXPECT_TRUE(Marks()->Texts().isEmpty());

    Zoom.Leave();
    EXPECT_EQ(Zoom.Look(), clean);
}

TEST_F(Tools, TheLatticeCursorOnTheFirstLineOfSiliconFindsTheOthers)
{
    ChooseTool(PlotTool::LatticeCursor);
    Choose("Cubics(3)");
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
    Zoom.Move(Zoom.At(28.44, 6000), Qt::ControlModifier);

    // A (111) line at 28.44 degrees gives d = 3.1356 and a cell edge of that times the root of 3,
    // or 5.431. From this edge (220) has d = 1.920 and falls at 47.30, and (311) has 1.638 and
    // falls at 56.12.
    EXPECT_EQ(Marks()->Texts(), QStringList({"(111)", "(200)", "(220)", "(311)", "(222)"}));
    EXPECT_NEAR(MarkedAngles().at(2), 47.30, 2 * Zoom.PixelWidth());
    EXPECT_NEAR(MarkedAngles().at(3), 56.12, 2 * Zoom.PixelWidth());
    Shoot("panes-lattice");
}

TEST_F(Tools, PeaksAreAddedDraggedPastEachOtherNudgedAndErased)
{
    ChooseTool(PlotTool::PeakEdit);
    EXPECT_EQ(TextOf("CursorTip"), "L-Click to Move or Add (Ctrl: Add Exactly), R-Click to Erase");
    Zoom.Click(Zoom.At(47.3, 3000));
    Zoom.Click(Zoom.At(35, 4000), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(PeakList.Count(), 2);
    // The list is kept in order of angle, so the peak added second, at 35 degrees, is number 1 and
    // pushes this one to number 2.
    EXPECT_NEAR(PeakList[2].TwoTheta, 47.3, 0.005);

    Zoom.Drag(Zoom.At(35, 2000), Zoom.At(52, 2000));
    // Dragged from 35 past 47.3 to 52 degrees, the peak changes places with its neighbour and is
    // now number 2.
    EXPECT_NEAR(PeakList[2].TwoTheta, 52, Zoom.PixelWidth());
    const float dragged = PeakList[2].TwoTheta;
    Press("wZoom", "Right");
    EXPECT_NEAR(PeakList[2].TwoTheta - dragged, Zoom.PixelWidth(), 0.005) << "the keys stay with the dragged peak";

    Press("wZoom", "Del");
    ASSERT_EQ(PeakList.Count(), 1);
    Zoom.Click(Zoom.At(47.3, 3000), Qt::RightButton);
    EXPECT_TRUE(PeakList.Empty());
}

TEST_F(Tools, APeakOfAKeptListDraggedOnThePatternMakesTheListItsOwn)
{
    ChooseTool(PlotTool::PeakEdit);
    Zoom.Click(Zoom.At(47.3, 3000));
    ASSERT_EQ(PeakList.Count(), 1);
    PeakListKeptFrom = "/lab/other.dif"; // kept hidden through the loading of this pattern
    // The angle is read back from the list, so the press hits the peak and the release asks for no
    // move.
    const float found = PeakList[1].TwoTheta;
    Zoom.Click(Zoom.At(found, 3000)); // picked, and let go where it stands
    EXPECT_EQ(PeakListKeptFrom, "/lab/other.dif");
    Zoom.Drag(Zoom.At(found, 3000), Zoom.At(48, 3000));
    EXPECT_NEAR(PeakList[1].TwoTheta, 48, Zoom.PixelWidth());
    // A moved peak no longer agrees with the file the list was kept from, so the name of that file
    // must go.
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
}

TEST_F(Tools, WhatIsHiddenIsNeitherPickedNorErased)
{
    ChooseTool(PlotTool::PeakEdit);
    Zoom.Click(Zoom.At(47.3, 3000));
    ASSERT_EQ(PeakList.Count(), 1);
    ChooseTool(PlotTool::BackgroundEdit);
    Zoom.Click(Zoom.At(38, 100));
    ASSERT_EQ(BackgroundPoints.Count(), 3);

    PlotState.ShowLayers.Peaks = false;
    Notify(Changed::View);
    ChooseTool(PlotTool::PeakEdit);
    Zoom.Click(Zoom.At(PeakList[1].TwoTheta, 3000), Qt::RightButton);
    EXPECT_EQ(PeakList.Count(), 1) << "a hidden peak";
    CloseMenu();

    PlotState.ShowLayers.Peaks = true;
    // The background points go with the pattern: hiding that layer alone puts them out of reach,
    // though the peaks are shown again.
    PlotState.ShowLayers.Pattern = false;
    Notify(Changed::View);
    ChooseTool(PlotTool::BackgroundEdit);
    Zoom.Click(Zoom.At(38, 100), Qt::RightButton);
    EXPECT_EQ(BackgroundPoints.Count(), 3) << "a point of the hidden background";
    CloseMenu();

    // With the layers back the same clicks erase, which proves that the refused ones were aimed at
    // the right places.
    PlotState.ShowLayers.Pattern = true;
    Notify(Changed::View);
    Zoom.Click(Zoom.At(38, 100), Qt::RightButton);
    EXPECT_EQ(BackgroundPoints.Count(), 2);
    ChooseTool(PlotTool::PeakEdit);
    Zoom.Click(Zoom.At(PeakList[1].TwoTheta, 3000), Qt::RightButton);
    EXPECT_TRUE(PeakList.Empty());
}

TEST_F(Tools, BackgroundPointsAreAddedAndDraggedWithTheirNeighbours)
{
    ASSERT_NO_FATAL_FAILURE(PlaceBackgroundPoints());

    Zoom.Drag(Zoom.At(38, 100), Zoom.At(39, 190), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_NEAR(BackgroundPoints[3].TwoTheta, 39, Zoom.PixelWidth());
    EXPECT_NEAR(BackgroundPoints[3].Counts, 190, 2);
    // With Ctrl the neighbours follow by a third: a rise of 90 counts at point 3 takes point 2
    // from 100 to 130.
    EXPECT_NEAR(BackgroundPoints[2].Counts, 130, 3);
    EXPECT_GT(BackgroundCurve[CurrentScan.PointAt(39)], 150);

    // Here Right passes the selection on instead of moving the point. Del then takes another
    // point, and the dragged one stays number 3 at 39 degrees.
    Press("wZoom", "Right");
    Press("wZoom", "Del");
    ASSERT_EQ(BackgroundPoints.Count(), 4);
    EXPECT_NEAR(BackgroundPoints[3].TwoTheta, 39, Zoom.PixelWidth());
}

TEST_F(Tools, TheNeighboursOfABackgroundPointFollowItHoweverSlowlyItIsDragged)
{
    ASSERT_NO_FATAL_FAILURE(PlaceBackgroundPoints());
    // A third of such a step is less than one count. If that share were rounded at every step it
    // could vanish, so it has to add up over the whole drag for the neighbours to arrive at a
    // third of the rise.
    ASSERT_LT(Zoom.PixelHeight(100), 3) << "a step of the mouse is less than three counts";

    Zoom.DragSlowly(Zoom.At(38, 100), Zoom.At(38, 190), Qt::LeftButton, Qt::ControlModifier);
    const int raised = BackgroundPoints[3].Counts - 100;
    EXPECT_NEAR(raised, 90, 3);
    for (const int neighbour : {2, 4})
        EXPECT_NEAR(BackgroundPoints[neighbour].Counts - 100, raised / 3, 1) << neighbour;

    Zoom.DragSlowly(Zoom.At(38, 190), Zoom.At(38, 100), Qt::LeftButton, Qt::ControlModifier);
    for (const int point : {2, 3, 4})
        EXPECT_NEAR(BackgroundPoints[point].Counts, 100, 3) << point;
}

TEST_F(Tools, AnAreaIsPaintedAndItsBoxMovesOrErasesIt)
{
    ZoomTo(27, 30);
    ChooseTool(PlotTool::PeakPaint);
    Zoom.Drag(Zoom.At(28, 100), Zoom.At(28, 100) + QPoint(4, 0));
    EXPECT_TRUE(PaintList.Empty());
    Zoom.Drag(Zoom.At(28, 100), Zoom.At(28.9, 100));
    ASSERT_EQ(PaintList.Count(), 1);
    EXPECT_NEAR(PaintList[1].PaintFwhm, 0.2, 0.02);

    const QPoint before(PaintList[1].InfoBoxX, PaintList[1].InfoBoxY);
    // The place of the box is held in fifteenths of a pixel. Dividing by 15 gives its corner in
    // the pane, and a drag of 100 by 50 pixels adds 1500 by 750.
    const QPoint inBox = before / 15 + QPoint(20, 30);
    Zoom.Drag(inBox, inBox + QPoint(100, 50));
    EXPECT_EQ(QPoint(PaintList[1].InfoBoxX, PaintList[1].InfoBoxY), before + QPoint(1500, 750));
    Shoot("panes-paint");

    PlotState.ShowLayers.Pattern = false;
    Notify(Changed::View);
    Zoom.Click(inBox + QPoint(100, 50), Qt::RightButton);
    EXPECT_EQ(PaintList.Count(), 1) << "its box is not drawn while the pattern is hidden";
    CloseMenu(); // the click found nothing, and so asked for the menu
    PlotState.ShowLayers.Pattern = true;
    Notify(Changed::View);
    Zoom.Click(inBox + QPoint(100, 50), Qt::RightButton);
    EXPECT_TRUE(PaintList.Empty());
}

TEST_F(Tools, ABoxThatWasPutBeyondThePaneIsFoundWhereItIsDrawn)
{
    ZoomTo(27, 30);
    ChooseTool(PlotTool::PeakPaint);
    Zoom.Drag(Zoom.At(28, 100), Zoom.At(28.9, 100));
    ASSERT_EQ(PaintList.Count(), 1);
    // Twice the pane's width lies outside it. The box is then drawn inside the right edge, so a
    // click 80 pixels in from that edge finds it.
    PaintList[1].InfoBoxX = 2 * ZoomBoxSize.width();
    PaintList[1].InfoBoxY = 0;
    Zoom.Click(QPoint(ZoomBoxSize.width() / 15 - 80, 60), Qt::RightButton);
    EXPECT_TRUE(PaintList.Empty());
}

TEST_F(Tools, DataAreWipedOutRestoredAndRedrawn)
{
    const CountArray measured = WorkCounts;
    ChooseTool(PlotTool::DataEdit);
    Zoom.Drag(Zoom.At(27.5, 100), Zoom.At(29.5, 100));
    EXPECT_LT(CountsAt(28.44), 200);
    // With the line at 28.44 wiped out, the highest count left is 5600.
    EXPECT_EQ(CurrentScan.MaxCount, 5600);
    Zoom.Drag(Zoom.At(27, 100), Zoom.At(30, 100), Qt::RightButton);
    EXPECT_EQ(WorkCounts, measured);

    ZoomTo(39.8f, 40.4f);
    Zoom.Click(Zoom.At(40.004, 3000), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_NEAR(CountsAt(40), 3000, 30);
    EXPECT_GT(CountsAt(40.02), 1000) << "the neighbours follow";
    // The undo copy still holds the counts from before the redrawing, and the restoring had made
    // those equal to the measured ones.
    EXPECT_EQ(UndoCounts, measured);

    // Beside the scan a click, a drag and a freehand stroke are refused, and a derived pattern that is offered stays on
    // offer.
    TurnOnOops(DerivedKind::Simulation, measured);
    // The overlay extends what can be shown, so the view can stand past the end of the current
    // scan, where it has no points to edit.
    AddScanOverlay(GaussianScan({}, CurrentScan.EndAngle, CurrentScan.EndAngle + 10));
    ZoomTo(CurrentScan.EndAngle + 1, CurrentScan.EndAngle + 9);
    const CountArray edited = WorkCounts;
    Zoom.Click(Zoom.At(CurrentScan.EndAngle + 5, 3000));
    Zoom.Drag(Zoom.At(CurrentScan.EndAngle + 2, 100), Zoom.At(CurrentScan.EndAngle + 8, 100));
    Zoom.Drag(Zoom.At(CurrentScan.EndAngle + 2, 100), Zoom.At(CurrentScan.EndAngle + 8, 3000), Qt::LeftButton,
              Qt::ShiftModifier);
    EXPECT_EQ(UndoState, UndoStage::Pending);
    EXPECT_EQ(UndoCounts, measured);
    EXPECT_EQ(WorkCounts, edited);
}

TEST_F(Tools, AProfileIsAddedMovedWidenedAndErased)
{
    ZoomTo(27, 30);
    ChooseTool(PlotTool::ProfileEdit);
    Zoom.Click(Zoom.At(28.4, 8000));
    ASSERT_EQ(FitCount(), 1);

    Zoom.Drag(Zoom.At(FitProfile[1].TwoTheta, 7000), Zoom.At(28.5, 9000));
    EXPECT_NEAR(FitProfile[1].TwoTheta, 28.5, Zoom.PixelWidth());
    EXPECT_NEAR(FitProfile[1].TopCounts, 9000, 40);
    const float width = FitProfile[1].Fwhm;
    Zoom.Drag(Zoom.At(28.5, 5000), Zoom.At(28.5, 6000), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_GT(FitProfile[1].Fwhm, 1.5 * width);

    Zoom.Click(Zoom.At(28.5, 5000), Qt::RightButton);
    EXPECT_EQ(FitCount(), 0);
}

TEST_F(Tools, AnOverlaidScanIsLiftedAndShifted)
{
    AddScanOverlay(SiliconScan());
    // At 35 degrees the pattern has only its background of about 100 counts, so the lifted copy is
    // drawn near 3100, where the drag takes hold.
    PatternRecs(2).CountOffset = 3000;
    ZoomTo(30, 45);
    ChooseTool(PlotTool::DragScans);
    Zoom.Drag(Zoom.At(35, 3100), Zoom.At(35, 5100));
    EXPECT_NEAR(PatternRecs(2).CountOffset, 5000, 50);
    Zoom.Drag(Zoom.At(35, 5100), Zoom.At(36, 5100), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_NEAR(PatternRecs(2).ScanShift, 1, 2 * Zoom.PixelWidth());
    EXPECT_EQ(CurrentScan.CountOffset, 0);

    // Once the overlays are gone there is nothing left to drag, and DragScans gives way to the
    // zoom tool.
    EraseAllScans();
    EXPECT_EQ(PlotState.ZoomTool, PlotTool::Zoom);
}

TEST_F(Tools, AScanShownAloneIsPickedWhereItIsDrawnAndKeepsItsOwnLift)
{
    for (const int lift : {3000, 6000}) {
        AddScanOverlay(SiliconScan());
        OverlaidScans.back().CountOffset = lift;
    }
    ZoomTo(30, 45);
    SelectScanOverlay(3);
    PlotState.SingleScanView = true;
    Notify(Changed::View);
    ChooseTool(PlotTool::DragScans);

    // Drawn at the lift of the first, where that one is hidden.
    Zoom.Drag(Zoom.At(35, 3100), Zoom.At(36, 3100), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(PatternRecs(2).ScanShift, 0);
    EXPECT_NEAR(PatternRecs(3).ScanShift, 1, 2 * Zoom.PixelWidth());
    Zoom.Drag(Zoom.At(36, 3100), Zoom.At(36, 5100));
    EXPECT_EQ(PatternRecs(2).CountOffset, 3000);
    // The upward drag changes neither lift, since the scan shown alone is drawn at a height that
    // is not its own.
    EXPECT_EQ(PatternRecs(3).CountOffset, 6000);
}

TEST_F(Tools, TheMagnifierZoomsToItsFrameAndThenGivesWay)
{
    ChooseTool(PlotTool::Magnifier);
    Settle();
    ASSERT_TRUE(FormOpen(WindowId::xMagnify));
    EXPECT_EQ(QApplication::activeWindow(), FindWindow(WindowId::xMain)) << "The keys stay with the panes";
    EXPECT_EQ(StatusLine().Text, "Magnify on Mouse") << "The tool's tip, after the window's own";
    Zoom.Click(Zoom.At(56.12, 3300));
    EXPECT_NEAR((PlotState.ViewFrom + PlotState.ViewTo) / 2, 56.12, 0.05);
    EXPECT_EQ(PlotState.ZoomTool, PlotTool::Zoom);
    EXPECT_FALSE(IsEnabled("ToolBox(2)"));
}

TEST_F(Tools, ThePaletteFollowsTheDataAndOpensTheToolsDialogs)
{
    EXPECT_FALSE(IsEnabled("ToolBox(10)"));
    EXPECT_FALSE(IsEnabled("ToolBox(11)"));
    Prefs.WaveLine = AnodeLine::KBeta;
    Notify(Changed::Wavelength);
    Settle();
    EXPECT_FALSE(IsEnabled("ToolBox(8)"));

    ZoomTo(27, 30);
    Click("ToolBox(4)", Qt::ControlModifier);
    EXPECT_FALSE(Find("CursorTip").isVisible());
    EXPECT_TRUE(PaintList.Empty());
    Click("ToolBox(4)", Qt::ShiftModifier);
    EXPECT_TRUE(Find("CursorTip").isVisible());
    EXPECT_EQ(PaintList.Count(), 1);

    RightClick("ToolBox(3)");
    EXPECT_TRUE(FormOpen(WindowId::xPeak));
    EXPECT_EQ(PlotState.ZoomTool, PlotTool::PeakPaint);
}

TEST_F(Tools, AHeldButtonRepeatsUntilItIsReleased)
{
    Click("sTools(6)");
    const float afterOneStep = PlotState.ViewWidth();
    EXPECT_LT(afterOneStep, 40);
    EXPECT_GT(afterOneStep, 35);

    // The button is pressed without a release, so that its repeats alone narrow the view.
    QTest::mousePress(&Find("sTools(6)"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([] { return PlotState.ViewWidth() < 30; }, 30000));
    QTest::mouseRelease(&Find("sTools(6)"), Qt::LeftButton);
    const float released = PlotState.ViewWidth();
    QTest::qWait(100);
    EXPECT_EQ(PlotState.ViewWidth(), released);
    RightClick("sTools(6)");
    EXPECT_GT(PlotState.ViewWidth(), released);
}

} // namespace
} // namespace kelo
