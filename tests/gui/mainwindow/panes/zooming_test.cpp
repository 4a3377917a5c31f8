/*
 * Sends mouse, wheel, keys and dropped files to the two plot panes, Zoom and the overview Full,
 * and checks that both follow the one view held in PlotState. ZoomTo sets a view, the input
 * changes it, and the checks read PlotState, the pointer's read-out, the marks or an image of the
 * pane. Look gives what a pane shows with its marks, while Picture is the stored drawing beneath
 * them, so the two together tell a light repaint from a new drawing. Many tolerances are in pixel
 * widths, because the mouse lands on whole pixels.
 */
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/plotmarks.h"
#include "engine/model/calibration.h"
#include "engine/model/mainlayout.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/view/panes.h"
#include "engine/surface/pdfprinter.h"
#include "gui/mainwindow/panes/viewpanes.h"
#include "gui/mainwindow/tools/pointer.h"
#include "panestest.h"
#include "platform/numberparse.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QMimeData>
#include <QScopedValueRollback>

namespace kelo {
namespace {

using Zooming = PanesTest;

// Takes the number after the last equals sign, so that "d = 3.136" gives 3.136. A text without
// that sign is read as a whole.
double ValueOf(const QString& readout)
{
    return Val(readout.section(u'=', -1));
}

TEST_F(Zooming, ADragZoomsAndShowsTheBoxAndSpaceRestoresTheRange)
{
    const QImage withoutBox = Full.Look();
    // Kept from before the drag, since the zoom makes a pixel narrower and the drag's own rounding
    // belongs to the old view.
    const double pixel = Zoom.PixelWidth();
    // A plain drag sets a band, so its upper count of 10400 is taken but its lower one of 3000
    // gives way to zero.
    Zoom.Drag(Zoom.At(28, 3000), Zoom.At(29, 10400));

    EXPECT_NEAR(PlotState.ViewFrom, 28, pixel);
    EXPECT_NEAR(PlotState.ViewTo, 29, pixel);
    EXPECT_EQ(PlotState.ViewLo, 0) << "the band stands on the axis";
    EXPECT_NEAR(PlotState.ViewHi, 10400, 60);
    const QPoint inBox = Full.At(28.85, 6000);
    const QPoint besideBox = Full.At(35, 6000);
    EXPECT_NE(Full.Look().pixel(inBox), withoutBox.pixel(inBox));
    EXPECT_EQ(Full.Look().pixel(besideBox), withoutBox.pixel(besideBox));
    Shoot("panes-zoomed");

    Press("wZoom", "Space");
    EXPECT_FLOAT_EQ(PlotState.ViewFrom, 20);
    EXPECT_FLOAT_EQ(PlotState.ViewTo, 60);
    EXPECT_EQ(Full.Look(), withoutBox);
}

TEST_F(Zooming, ShiftDrawsAFreeBoxOrSetsOneEndOfTheIntensities)
{
    Zoom.Drag(Zoom.At(45, 2000), Zoom.At(50, 6000), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_NEAR(PlotState.ViewLo, 2000, 60);

    // With Shift the left click sets the upper end and the right click the lower, and the 5
    // degrees from the drag before stay as they are.
    Zoom.Click(Zoom.At(46, 5000), Qt::LeftButton, Qt::ShiftModifier);
    Zoom.Click(Zoom.At(46, 3000), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_NEAR(PlotState.ViewHi, 5000, 40);
    EXPECT_NEAR(PlotState.ViewLo, 3000, 40);
    EXPECT_NEAR(PlotState.ViewWidth(), 5, 0.1);
}

TEST_F(Zooming, ADoubleClickZoomsToThePeakInEitherPane)
{
    for (const PaneDriver* pane : {&Zoom, &Full}) {
        ZoomFull();
        pane->DoubleClick(pane->At(47.3, 6000));
        EXPECT_NEAR((PlotState.ViewFrom + PlotState.ViewTo) / 2, 47.3, 0.06);
        EXPECT_LT(PlotState.ViewWidth(), 5);
    }
}

TEST_F(Zooming, TheOtherButtonPansAndOnlyAClickShowsTheMenu)
{
    int menus = 0;
    Zoom.Pane().OnMenu = [&menus](QPoint, QPoint) { ++menus; };
    // LeftButtonPan gives the panning to the left button, so the loop drags with whichever button
    // pans. Pulling the plot 2 degrees to the left raises ViewFrom.
    for (const bool swapped : {false, true}) {
        Prefs.LeftButtonPan = swapped;
        ZoomTo(40, 50);
        Zoom.Drag(Zoom.At(46, 5000), Zoom.At(44, 5000), swapped ? Qt::LeftButton : Qt::RightButton);
        EXPECT_GT(PlotState.ViewFrom, 40.5);
        EXPECT_NEAR(PlotState.ViewWidth(), 10, 1e-3);
    }
    EXPECT_EQ(menus, 0);
    Zoom.Click({300, 200}, Qt::RightButton);
    Press("wZoom", "Menu");
    // The two pans brought no menu; the click and the Menu key bring one apiece.
    EXPECT_EQ(menus, 2);
}

TEST_F(Zooming, TheMenuDependsOnHowFarAcrossTheClickIs)
{
    // Gives the name of the menu that opens and the text of its first entry, or "none". It closes
    // the menu before returning, so that the next click reaches the pane.
    const auto menuAt = [](const PaneDriver& pane, double share) {
        pane.Click({int(share * pane.Pane().width()), 40}, Qt::RightButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QString shown = menu ? menu->objectName() + ": " + menu->actions().front()->text() : "none";
        if (menu)
            menu->close();
        return shown;
    };
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("out.pdf")));
    EXPECT_EQ(menuAt(Full, 0.1), "FileXML: &Save in XML");
    RefreshControls();
    EXPECT_EQ(TextOf("SaveXML(0)"), "What's &XML?");

    // The same share can mean different menus: half way across gives ViewReport in the overview
    // and ViewZoom in the zoom pane.
    const std::tuple<const PaneDriver&, double, QString> zones[]{
        {Full, 0.25, "FileSave"}, {Full, 0.5, "ViewReport"}, {Full, 0.8, "ViewFlip"},
        {Zoom, 0.2, "FilePrint"}, {Zoom, 0.5, "ViewZoom"},   {Zoom, 0.99, "Programs"},
    };
    for (const auto& [pane, share, name] : zones)
        EXPECT_EQ(menuAt(pane, share).section(u':', 0, 0), name);
    // Once there are peaks, the middle of the zoom pane offers EditErase in place of ViewZoom.
    PeakFind();
    EXPECT_EQ(menuAt(Zoom, 0.5).section(u':', 0, 0), "EditErase");

    // A menu ends at the mouse, on the left of it, and hangs from it where the screen has room below.
    const QPoint click{Zoom.Pane().width() / 2, 40};
    Zoom.Click(click, Qt::RightButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    const QPoint mouse = Zoom.Pane().mapToGlobal(click);
    EXPECT_EQ(menu->x() + menu->width(), mouse.x());
    // bottom() is the last row inside the screen, hence the 1. With a last row of 1079 and a menu
    // 300 high, the menu may start no lower than 780.
    EXPECT_EQ(menu->y(), std::min(mouse.y(), menu->screen()->availableGeometry().bottom() + 1 - menu->height()));
    menu->close();
}

TEST_F(Zooming, TheBoxIsDraggedAsAWholeUnlessItIsWide)
{
    ZoomTo(27, 30);
    // The view of 27 to 30 has its middle at 28.5. Taken there and moved by 19 degrees, the box
    // becomes 46 to 49.
    Full.Drag(Full.At(28.5, 5000), Full.At(47.5, 5000));
    EXPECT_NEAR(PlotState.ViewFrom, 46, 2 * Full.PixelWidth());
    EXPECT_NEAR(PlotState.ViewWidth(), 3, 1e-3);
    EXPECT_LT(PlotState.ViewHi, 7000) << "scaled to the peak there";

    ZoomTo(25, 50);
    // A press inside this wide box does not take hold of it but starts a new range, here 30 to 35.
    Full.Drag(Full.At(30, 5000), Full.At(35, 5000));
    EXPECT_NEAR(PlotState.ViewFrom, 30, Full.PixelWidth());
    EXPECT_NEAR(PlotState.ViewTo, 35, Full.PixelWidth());
}

TEST_F(Zooming, KeysAndTheWheelStepTheView)
{
    const auto after = [](const char* key) {
        ZoomTo(35, 45);
        Press("wZoom", key);
        return PlotState.View();
    };
    // The arrows move the pattern and not the window over it, so Left raises ViewFrom.
    EXPECT_GT(after("Left").ViewFrom, 35);
    EXPECT_LT(after("Right").ViewFrom, 35);
    EXPECT_LT(after("Ctrl+Right").ViewWidth(), 10);
    EXPECT_LT(after("Up").ViewHi, 11000);
    EXPECT_FLOAT_EQ(after("Alt+Left").ViewFrom, 27);
    EXPECT_FLOAT_EQ(after("End").ViewTo, 60);
    // Starts from the view that End left, which ends at 60: two steps of the wheel bring that to
    // 58.
    Zoom.Wheel(2);
    EXPECT_NEAR(PlotState.ViewTo, 58, 1e-3);
    Press("wZoom", "Shift+Right");
    EXPECT_GT(PlotState.ZeroShift, 0);
}

TEST_F(Zooming, TheReadOutFollowsBothPanesAndTheOverviewMirrorsItsPointer)
{
    ZoomTo(27, 30);
    Zoom.Move(Zoom.At(28.44, 5000));
    EXPECT_NEAR(ValueOf(Pointer.Readout.Angle), 28.44, 0.003);
    EXPECT_NEAR(ValueOf(Pointer.Readout.Spacing), 3.136, 0.001);
    // Half a pixel for the pointer's whole pixel, and one for the read-out's base, a pixel below the drawn one.
    EXPECT_NEAR(Pointer.MouseCounts, 5000, 1.5 * Zoom.PixelHeight(5000));
    // Under a zero shift the read-out gives the angle of the axis, and its d, as the peak list does.
    PlotState.ZeroShift = 0.5F;
    // Goes away and back so that the place is read afresh under the new shift, which was set with
    // no notice to the panes.
    Zoom.Move(Zoom.At(29, 5000));
    Zoom.Move(Zoom.At(28.44, 5000));
    EXPECT_NEAR(ValueOf(Pointer.Readout.Angle), 28.44, 0.003);
    EXPECT_NEAR(ValueOf(Pointer.Readout.Spacing), 3.136, 0.001);
    // The overview is drawn on the data's angles: its point of 27.94 degrees is the one shown at 28.44.
    Full.Move(Full.At(27.94, 100));
    EXPECT_NEAR(ValueOf(Pointer.Readout.Angle), 28.44, Full.PixelWidth());
    PlotState.ZeroShift = 0;

    Full.Move(Full.At(29, 100));
    ASSERT_FALSE(MarkedAngles().empty());
    EXPECT_NEAR(MarkedAngles().front(), 29, Full.PixelWidth());
    // 40 degrees lies outside the view of 27 to 30, so the read-out follows but the zoom pane has
    // nowhere to draw the mirrored pointer.
    Full.Move(Full.At(40, 100));
    EXPECT_NEAR(ValueOf(Pointer.Readout.Angle), 40, Full.PixelWidth());
    EXPECT_TRUE(MarkedAngles().empty());
}

TEST_F(Zooming, AfterTheMouseLeftTheReadOutFollowsANewViewUnlessItReadsTheOverview)
{
    ZoomTo(27, 30);
    Zoom.Move(Zoom.At(28.5, 5000));
    RemoveCursors(); // the mouse leaves the pane, say for the toolbar
    ZoomTo(40, 46);
    // The pixel is kept and not the angle: 28.5 was the middle of the old view, and the middle of
    // the new one is 43.
    EXPECT_NEAR(ValueOf(Pointer.Readout.Angle), 43, 2 * Zoom.PixelWidth()) << "the last place, in the new scales";
    EXPECT_NEAR(Pointer.MouseAngle, 43, 2 * Zoom.PixelWidth());

    Full.Move(Full.At(50, 100));
    ZoomTo(30, 36);
    EXPECT_NEAR(ValueOf(Pointer.Readout.Angle), 50, Full.PixelWidth());
}

TEST_F(Zooming, AChangeOfAnodeRecastsTheDOfTheLastPlaceRead)
{
    // At 28.44 degrees Cu K-alpha-1 reads 3.1356 and Mo K-alpha-1 1.4438; at 40 degrees 2.2522 and 1.0369.
    struct Case {
        const PaneDriver* Pane;
        double Angle, CuSpacing, MoSpacing;
    };
    ZoomTo(27, 30);
    for (const auto& [pane, angle, cu, mo] : {Case{&Zoom, 28.44, 3.1356, 1.4438}, Case{&Full, 40, 2.2522, 1.0369}}) {
        SCOPED_TRACE(angle);
        pane->Move(pane->At(angle, 100));
        pane->Leave(); // for the anode list
        EXPECT_NEAR(ValueOf(Pointer.Readout.Spacing), cu, 0.002);
        // The angle stays and d goes with the wavelength: 3.1356 times 0.7093 / 1.5406 is about
        // 1.444.
        SetAnode(1);
        EXPECT_NEAR(ValueOf(Pointer.Readout.Spacing), mo, 0.002);
        EXPECT_NEAR(ValueOf(Pointer.Readout.Angle), angle, Full.PixelWidth());
        SetAnode(0);
    }
    ZoomTo(35, 45);
    EXPECT_NEAR(ValueOf(Pointer.Readout.Angle), 40, Full.PixelWidth()) << "the overview's place, left last";
}

TEST_F(Zooming, TheDSpacingScaleKeepsItsAngleWhenThePaneIsResizedAndGoesWithTheView)
{
    ZoomTo(27, 30);
    Zoom.Move(Zoom.At(28.44, 5000));
    Press("wZoom", "D");
    const QStringList drawn = Marks()->Texts();
    ASSERT_TRUE(drawn.contains("3.1358[3]")) << drawn.join(" ").toStdString();

    // The labels must come through unchanged because the scale is tied to an angle and not to a
    // pixel.
    Zoom.Pane().resize(Zoom.Pane().width() * 3 / 4, Zoom.Pane().height());
    QApplication::processEvents();
    EXPECT_EQ(Marks()->Texts(), drawn);

    ZoomTo(27, 31);
    EXPECT_TRUE(Marks()->Texts().isEmpty());
}

TEST_F(Zooming, AMoveOfTheMouseRepaintsOnlyTheMarks)
{
    // A picture's cache key changes when its content does, so equal keys show that neither pane
    // was drawn again.
    const auto pictures = [this] {
        return std::pair(Zoom.Pane().Picture().cacheKey(), Full.Pane().Picture().cacheKey());
    };
    for (const PlotTool tool : {PlotTool::Zoom, PlotTool::PeakEdit, PlotTool::Ka2Cursor, PlotTool::LatticeCursor}) {
        Prefs.LongCrosshair = tool == PlotTool::PeakEdit;
        ToolBoxClick(tool);
        Zoom.Move({200, 200});
        const auto before = pictures();
        const QImage shown = Zoom.Look();
        Zoom.Move({400, 250});
        EXPECT_NE(Zoom.Look(), shown) << int(tool);
        Full.Move({300, 20});
        EXPECT_EQ(pictures(), before) << int(tool);
    }
}

TEST_F(Zooming, APanDrawsTheOverviewAgainOnlyWhenWhatItShowsChanges)
{
    const qint64 drawn = Full.Pane().Picture().cacheKey();
    const QImage withBox = Full.Look();
    ZoomTo(27, 30);
    ZoomTo(40, 45);
    // The box is laid over the stored overview, so a new view changes what is seen but not the
    // picture.
    EXPECT_EQ(Full.Pane().Picture().cacheKey(), drawn);
    EXPECT_NE(Full.Look(), withBox) << "the box of the view moves";

    PlotState.OverviewScale = ScaleMode::SquareRoot;
    Notify(Changed::View);
    EXPECT_NE(Full.Pane().Picture().cacheKey(), drawn);
}

TEST_F(Zooming, AListedPeakIsBroughtIntoViewAndBlinksUntilTheNextClick)
{
    ZoomTo(27, 30);
    Command::IdenPeak(47.3f);
    ASSERT_EQ(MarkedAngles().size(), 1u);
    EXPECT_NEAR(MarkedAngles()[0], 47.3, 1e-3);
    EXPECT_TRUE(Zoom.Pane().Map().Holds(47.3));

    Zoom.Click({300, 200});
    EXPECT_TRUE(MarkedAngles().empty());
    // 90 degrees is beyond the scan's end at 60, so nothing is marked.
    Command::IdenPeak(90.f);
    EXPECT_TRUE(MarkedAngles().empty());
}

TEST_F(Zooming, UnderAZeroShiftAPeakIsMarkedWithItsPatternAndALineWhereItIsDrawn)
{
    // Puts the old shift back when the test ends, also when an ASSERT leaves it early.
    const QScopedValueRollback shift(PlotState.ZeroShift, 0.5F);
    ZoomTo(40, 50);
    Command::IdenPeak(47.3f);
    ASSERT_EQ(MarkedAngles().size(), 1u);
    // A peak's angle is that of the data and moves with the pattern: 47.3 + 0.5 = 47.8. A line is
    // given on the axis and stays at 47.3.
    EXPECT_NEAR(MarkedAngles()[0], 47.8, 1e-3);
    Command::IdenLine(47.3f);
    ASSERT_EQ(MarkedAngles().size(), 1u);
    EXPECT_NEAR(MarkedAngles()[0], 47.3, 1e-3);
    Command::IdenLine(0);
    EXPECT_TRUE(MarkedAngles().empty());
}

TEST_F(Zooming, AFlashedScanVanishesAndComesBack)
{
    AddOverlaidScan(SiliconScan(3));
    Settle();
    const QImage both = Zoom.Look();
    Command::FlashScan(2);
    EXPECT_NE(Zoom.Look(), both);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Zoom.Look() == both; }, 30000));
}

TEST_F(Zooming, TheSlideShowCoversThePaneUntilItIsEnded)
{
    Press("wZoom", "Shift+S");
    EXPECT_EQ(Marks()->Figures(Figure::Rect).size(), 1u);
    Press("wZoom", "-");
    EXPECT_EQ(User().Beeps, 1);
    Press("wZoom", "Esc");
    EXPECT_TRUE(Marks()->Figures().empty());
}

TEST_F(Zooming, AClickOnALockReleasesIt)
{
    PlotState.XLock = PlotState.YLock = true;
    ZoomTo(25, 45);
    Click("fImage(6)");
    EXPECT_FALSE(PlotState.XLock);
    EXPECT_FALSE(Find("fImage(6)").isVisible());
    EXPECT_TRUE(PlotState.YLock && Find("fImage(7)").isVisible());
}

TEST_F(Zooming, ADoubleClickOnAMarginStepsItsAxis)
{
    QWidget& frame = Find("ZoomPane");
    const auto doubleClick = [&frame](Qt::MouseButton button, QPoint place) {
        // Goes to the window at the mapped place, so that Qt finds the widget under it as it does
        // for a real mouse.
        QTest::mouseDClick(frame.window()->windowHandle(), button, {}, frame.mapTo(frame.window(), place));
        Settle();
    };
    doubleClick(Qt::RightButton, {5, 100});
    EXPECT_EQ(PlotState.IntensityScale, ScaleMode::Logarithmic);
    doubleClick(Qt::LeftButton, {300, frame.height() - 3});
    EXPECT_EQ(PlotState.XAxisUnit, XUnit::Theta);
}

TEST_F(Zooming, TheArrowsOfTheDeviationBandShowWhileItIsDrawn)
{
    const auto shown = [] {
        Notify(Changed::View);
        Settle();
        return Find("SpinOK").isVisible();
    };
    Refl = {{.TwoThetaCalc = 28.44F, .DeltaTwoTheta = 0.01F, .State = ReflState::Used}};
    CalibSet.ReflKind = ReflContent::Calibration;
    EXPECT_FALSE(shown()) << "no line is matched yet, so there is no band";
    CalibSet.MatchCount = 1;
    EXPECT_TRUE(shown());
    PlotState.ShowLayers.Reflections = false;
    EXPECT_FALSE(shown()) << "the band is switched off";
    PlotState.ShowLayers.Reflections = true;
    CalibSet.ReflKind = ReflContent::CellLines;
    // The band of a cell does not wait for matched lines, as that of the calibration does.
    CalibSet.MatchCount = -1;
    ASSERT_TRUE(shown()) << "the band of a cell";
    const int before = PlotState.DeviationZoom;
    Click("SpinOK(1)");
    EXPECT_EQ(PlotState.DeviationZoom, before + 1) << "a step of the band's scale";
    ZoomTo(100, 110);
    EXPECT_FALSE(shown()) << "the pattern lies outside the view";
}

TEST_F(Zooming, ALevelHandleDragsAndFlipsItsZeroLine)
{
    EXPECT_FALSE(Find("DragOK(1)").isVisible());
    AddOverlaidScan(SiliconScan(0.1));
    PlotState.ScanSumOn = true;
    Notify(Changed::View);
    Settle();

    const QPoint grip = Find("DragOK(1)").geometry().center();
    Zoom.Drag(grip, {grip.x(), Zoom.Pane().height() / 4});
    // The level runs down from the top as a share of the pane's height, so a quarter of the way
    // down is 0.25.
    EXPECT_NEAR(PlotState.ScanSumLevel, 0.25, 0.01);
    RightClick("DragOK(1)");
    EXPECT_FLOAT_EQ(PlotState.ScanSumLevel, 0.8f);
}

TEST_F(Zooming, DroppedFilesReplaceThePatternInTheZoomPaneAndOverlayItInTheOverview)
{
    // Writes a file of 200 points from 20 to 39.9 degrees and drops it on the pane. The enter
    // event comes first, as it does in a real drag. The events merely point to the mime data,
    // which therefore has to live until both are sent.
    const auto drop = [](const char* pane, const QString& name) {
        QByteArray columns;
        for (int point = 0; point < 200; ++point)
            columns += QByteArray::number(20 + 0.1 * point) + ' ' + QByteArray::number(100 + point) + '\n';
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(WriteScratch(name, columns))});
        QDragEnterEvent enter({50, 20}, Qt::CopyAction, &data, Qt::LeftButton, {});
        QDropEvent release({50, 20}, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&Find(pane), &enter);
        QCoreApplication::sendEvent(&Find(pane), &release);
        Settle();
    };
    drop("ZoomPane", "first.xy");
    drop("FullPane", "second.xy");
    ASSERT_EQ(ScanCount(), 2);
    EXPECT_EQ(CurrentScan.FileName, "first.xy");
    EXPECT_EQ(PatternRecs(2).FileName, "second.xy");
}

TEST_F(Zooming, ThePaneOfASecondWindowZoomsByItsOwnSize)
{
    struct Second : ToolWindow {
        Second() : ToolWindow(WindowId::None, "Second", NoPlace)
        {
            SetLayout(new ViewPane("wOther", PlotChanges, [](Surface&) {}));
            Sizable(400, 300);
        }
    };
    OpenWindow<Second>();
    Settle();
    const PaneDriver other("wOther");
    other.Drag(other.At(30, 100), other.At(50, 9000));
    EXPECT_NEAR(PlotState.ViewTo, 50, 0.15);
    // Both panes share one view, so this drag starts from the 30 to 50 degrees set in the other
    // window, yet turns pixels into angles by its own width.
    Zoom.Drag(Zoom.At(35, 100), Zoom.At(40, 8000));
    EXPECT_NEAR(PlotState.ViewTo, 40, 0.05);
}

} // namespace
} // namespace kelo
