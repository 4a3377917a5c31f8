/*
 * Drives reference overlays through the main window: dragging their sticks, tagging them, listing
 * them beside the plot, dropping cards and marking strong lines, and lastly the focus window's
 * preview. Most tests add a silicon overlay, act through clicks, keys or mouse events, then read
 * the result from shared state such as RefOverlay, the registry or the widgets. Settle() follows
 * direct changes to that state, so that the widgets have caught up before they are read.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/model/mainlayout.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/surface/twips.h"
#include "engine/workspace/plot/stronglines.h"
#include "engine/workspace/sticks.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/mainwindow/sidelist/sidelistbox.h"
#include "panestest.h"
#include "platform/registry.h"
#include "platform/textfile.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QStyle>
#include <QWindow>

namespace kelo {
namespace {

using References = PanesTest;

// Adds a card with three silicon lines of intensity 100, 55 and 30. The tests look for the first
// two near 28.44 and 47.3 degrees, so changing a D value here moves the places where they press
// and look.
void OverlaySilicon(const QString& name = "Silicon")
{
    AddOverlay({.IsCard = true,
                .Name = name,
                .Formula = "Si",
                .MineralGroup = 1,
                .Lines = {{.D = 3.1355f, .Intensity = 100},
                          {.D = 1.9201f, .Intensity = 55},
                          {.D = 1.6375f, .Intensity = 30}}});
    Settle();
}

TEST_F(References, SticksAreDraggedSteppedAndReset)
{
    OverlaySilicon();
    // Overlays count from 1. The reference stays bound to the entry, so each check below sees the
    // latest drag or click.
    const OverlayRec& overlay = RefOverlay[1];
    ChooseTool(PlotTool::DragOverlays);
    Zoom.Drag(Zoom.At(35, 1000), Zoom.At(36, 3000));
    EXPECT_EQ(overlay.IScale, 1) << "beside the sticks";

    const QPoint stick = Zoom.At(47.3, 4000);
    // Screen y grows downwards, so a quarter of the pane's height takes a quarter off the scale: 1
    // - 0.25 = 0.75.
    Zoom.Drag(stick, stick + QPoint(0, Zoom.Pane().height() / 4));
    EXPECT_NEAR(overlay.IScale, 0.75, 0.01);
    // The drag above shortened the stick, so this press is made lower, at 1000 counts, where it
    // still hits. With Shift held the sideways move of one degree becomes the shift, give or take
    // two pixels.
    Zoom.Drag(Zoom.At(47.3, 1000), Zoom.At(48.3, 1000), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_NEAR(overlay.Shift2T, 1, 2 * Zoom.PixelWidth());

    // Both resets are needed before the checks: one drag changed the scale and the other the
    // shift.
    Click("pTools(2)", Qt::ControlModifier);
    Click("pTools(3)", Qt::ControlModifier);
    EXPECT_EQ(overlay.Shift2T, 0);
    EXPECT_EQ(overlay.IScale, 1);
    Prefs.ReversePan = true;
    Click("pTools(2)");
    EXPECT_LT(overlay.Shift2T, 0);
    RightClick("pTools(1)");
    EXPECT_FLOAT_EQ(overlay.DRatio, 0.998f);
}

TEST_F(References, TagsNameTheTickedOverlaysAndThePaletteErasesThem)
{
    EXPECT_FALSE(IsEnabled("pTools(7)"));
    Prefs.TackNewOverlays = true;
    for (const char* name : {"First", "Second", "Third"})
        OverlaySilicon(name);
    EXPECT_EQ(TextOf("TagHit(3)"), "Third - Si");
    Shoot("panes-tags");

    Click("pTools(4)");
    EXPECT_FALSE(Find("TagHit(3)").isVisible());
    Click("pTools(0)");
    // Erasing takes First away and the rest move down by one, so Second now answers to tag 1.
    Click("pTools(7)");
    ASSERT_EQ(OverlayCount(), 2);
    EXPECT_EQ(TextOf("TagHit(1)"), "Second - Si");

    FlipSticksHidden();
    // The star shows that the two counted overlays have their sticks hidden.
    EXPECT_EQ(StickCountText(), "2*");
    RightClick("pTools(7)");
    EXPECT_EQ(StickCountText(), "0");
    EXPECT_FALSE(Find("TagHit(1)").isVisible());
}

TEST_F(References, ACurveUnderATagDoesNotRunThroughItsName)
{
    // Silicon's strongest line, white, cut off at the pane's top under the legend at the upper left; the tag is green.
    Prefs.TackNewOverlays = true;
    OverlaySilicon();
    Click("TagOK(1)");
    // The range starts only 0.06 degrees before the line at 28.44, which puts the line at the far
    // left, where the tag lies.
    ZoomTo(28.38, 40, 2000);
    const QWidget& tag = Find("TagHit(1)");
    ASSERT_TRUE(tag.isVisible());
    const QRect box = tag.geometry();
    ASSERT_TRUE(box.contains(QPoint(Zoom.At(28.44, 0).x(), box.center().y()))) << "the line passes under the tag";

    // The blue of the white line, which the tag's green text lacks, inside the tag and just below it.
    const QImage look = Zoom.Look();
    const auto bluest = [&look](const QRect& area) {
        int most = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                most = std::max(most, qBlue(look.pixel(x, y)));
        return most;
    };
    // Measures an area as large as the tag, 10 pixels under it. This is the yardstick: without a
    // bright line here, a dark tag would prove nothing.
    const int below = bluest(box.translated(0, box.height() + 10));
    ASSERT_GT(below, 100) << "the line is drawn below the tag";
    EXPECT_LT(bluest(box), below / 2);
}

TEST_F(References, TheSideListShowsItsKindAndOnlyAMovableOneFillsTheRow)
{
    OverlaySilicon();
    auto& box = Find<SideListBox>("SideListBox");
    ShowInSideList(SideList::Profiles);
    Settle();
    EXPECT_GT(Find<TableView>("pList").Shown().ColumnCount(), 3);
    EXPECT_FALSE(Find("fImage(5)").isVisible());

    ShowInSideList(SideList::Overlays);
    Settle();
    Click("fImage(5)");
    EXPECT_TRUE(box.Maximised());
    // A copy, taken before the key press, since Space changes the entry itself.
    const OverlayShown shown = RefOverlay[1].Shown;
    Press("pList", "Space");
    EXPECT_NE(RefOverlay[1].Shown, shown);

    Click("fImage(4)");
    EXPECT_EQ(ListMode, SideList::None);
    EXPECT_FALSE(box.Maximised());
    EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), 0);
}

TEST_F(References, TheTagsAndTheHintMakeWayForTheEditingToolbar)
{
    Prefs.TackNewOverlays = true;
    OverlaySilicon();
    ChooseTool(PlotTool::PeakEdit);
    // The labels and the toolbar may have different parents, so their rectangles are compared in
    // global coordinates.
    const auto onScreen = [](const char* name) { return QRect(Find(name).mapToGlobal(QPoint()), Find(name).size()); };
    // Tries all 27 pairings of nine toolbar places with three legend settings, because moving
    // either one can cause an overlap.
    for (int place = 1; place <= 9; ++place) {
        for (const int legend : {1, 2, 3}) {
            Choose(Indexed("optDock", place));
            Click(Indexed("TagOK", legend));
            for (const char* label : {"TagHit(1)", "CursorTip"})
                EXPECT_FALSE(onScreen(label).intersects(onScreen("ToolBox"))) << label << place << legend;
        }
    }
}

TEST_F(References, ASideListKeepsTheWidthThatAColumnIsDraggedTo)
{
    OverlaySilicon();
    ShowInSideList(SideList::Overlays);
    Settle();
    const QHeaderView& header = *Find<TableView>("pList").horizontalHeader();
    const int before = header.sectionSize(0);
    // Section 0 starts at x = 0, so its last pixel, before - 1, lies on the handle that resizes
    // it. The point is mapped to the window because the events go to the QWindow, which passes
    // them on as for a real mouse.
    const QPoint edge = header.mapTo(header.window(), QPoint(before - 1, 5));
    QWindow* window = header.window()->windowHandle();
    QTest::mouseMove(window, edge);
    QTest::mousePress(window, Qt::LeftButton, {}, edge);
    QTest::mouseMove(window, edge + QPoint(40, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, edge + QPoint(40, 0));

    // Closing the list and adding an overlay makes it fill afresh on reopening, which is when a
    // dragged width could be lost.
    Click("fImage(4)");
    OverlaySilicon("Second");
    ShowInSideList(SideList::Overlays);
    Settle();
    EXPECT_EQ(header.sectionSize(0), before + 40);
}

TEST_F(References, ACardIsDroppedOnAPaneOrBesideIt)
{
    // Each round drops a different card, entries 0, 1 and 2. The increment comes before the check,
    // so record is also the expected overlay count: 1, 2, 3.
    for (int record = 0; const char* target : {"ZoomPane", "FullPane", "ScanBox"}) {
        CurrentCard = OpenIndex(*NameIndexDB())->Entry(record++);
        QMimeData data;
        data.setText(PDFNumText(CurrentCard.Id));
        const QPoint place = Find(target).mapTo(Find(target).window(), QPoint(60, 15));
        QDragEnterEvent enter(place, Qt::CopyAction, &data, Qt::LeftButton, {});
        QDropEvent release(place, Qt::CopyAction, &data, Qt::LeftButton, {});
        // The enter event must come first: Qt settles on the widget that receives the drop while
        // handling it.
        QCoreApplication::sendEvent(Find(target).window()->windowHandle(), &enter);
        QCoreApplication::sendEvent(Find(target).window()->windowHandle(), &release);
        Settle();
        EXPECT_EQ(OverlayCount(), record) << target;
    }
}

TEST_F(References, AListedPhaseMarksItsStrongLines)
{
    OverlaySilicon();
    // With these settings the listing takes the lines of 100% and 55% and leaves out the one of
    // 30%.
    RegWrite("User", "SLM", "2||0");
    ShowWindow(WindowId::xPhase);
    Settle();
    EXPECT_FALSE(IsEnabled("EditOK"));
    Click("AddOne");
    EXPECT_EQ(ReadLines(PhaseListingPath()),
              QStringList({"Strong Line Markers", "Silicon | 3.135=100%, 1.920=55% | Si"}));

    ClickRow("pList", 1);
    ASSERT_EQ(MarkedAngles().size(), 2u);
    EXPECT_NEAR(MarkedAngles()[1], 47.3, 0.01);
    Shoot("xphase");

    // A first column narrower than its heading widens to show it, as it does under a large font.
    const int headingTwips = int(ToTwips(Find<TableView>("pList").horizontalHeader()->sectionSizeHint(0)));
    Click("ExitOK");
    const QString settings = RegRead("User", "SLM");
    EXPECT_EQ(settings.section('|', 0, 3), "2|50|1|" + QString::number(std::max(1500, headingTwips)));
    EXPECT_GE(settings.section('|', 4, 4).toInt(), 2490);
    EXPECT_TRUE(MarkedAngles().empty());
}

TEST_F(References, TheStrongLinesColumnWidensToItsLinesUnlessTheUserSizedIt)
{
    OverlaySilicon();
    TableView* list = nullptr;
    // Empty settings leave the registry as the last close wrote it, so the stored widths apply;
    // "3|10" overwrites them and brings back the defaults. The list is looked up again at every
    // opening, so the pointer never outlives its window.
    const auto open = [&](const QString& settings) {
        if (!settings.isEmpty())
            RegWrite("User", "SLM", settings);
        ShowWindow(WindowId::xPhase);
        Settle();
        list = &Find<TableView>("pList");
    };
    const auto fits = [&](int row = 0) {
        const QString lines = list->model()->index(row, 1).data().toString();
        // A cell keeps a margin on each side of its text.
        const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        return list->columnWidth(1) >= list->fontMetrics().horizontalAdvance(lines) + margins;
    };

    // The default widths: the column widens as soon as a phase with three lines is added, and when it opens.
    open("3|10");
    Click("AddOne");
    ASSERT_EQ(list->model()->index(0, 1).data().toString().count('%'), 3);
    EXPECT_GT(list->columnWidth(1), int(ToPixels(2490)));
    EXPECT_TRUE(fits());
    Click("ExitOK");
    open("3|10");
    EXPECT_TRUE(fits());

    // The widened width is stored at close, and still widens after a reopening for a phase with longer lines.
    Click("ExitOK");
    open({});
    EXPECT_TRUE(fits());
    AddOverlay(
        {.IsCard = true,
         .Name = "Clay",
         .Formula = "Al2Si2O5(OH)4",
         .Lines = {{.D = 7.163f, .Intensity = 100}, {.D = 4.471f, .Intensity = 100}, {.D = 3.582f, .Intensity = 100}}});
    Settle();
    // Taken after the overlay is added but before it is listed, so the growth below is due to the
    // new row alone.
    const int before = list->columnWidth(1);
    Click("AddOne");
    ASSERT_EQ(list->model()->index(1, 1).data().toString().count("100%"), 3);
    EXPECT_GT(list->columnWidth(1), before);
    EXPECT_TRUE(fits(1));
    Click("ExitOK");
    open("3|10");

    // A width of the user's own is kept, even where it cuts the lines off.
    list->setColumnWidth(1, 140);
    Click("AddOne");
    EXPECT_EQ(list->columnWidth(1), 140);
    Click("ExitOK");
    EXPECT_EQ(RegRead("User", "SLM").section('|', 4, 4), QString::number(ToTwips(140)));
    open({});
    // The width has been through twips and back, so the expected value takes the same route and
    // shares its rounding.
    EXPECT_EQ(list->columnWidth(1), int(ToPixels(ToTwips(140))));
    EXPECT_FALSE(fits());
    Click("ExitOK");
}

TEST_F(References, TheFocusWindowOffersAPatternThatFollowsItsSliders)
{
    PeakFind();
    // A copy of the counts, to show later that the slider changes only the pattern on offer in
    // UndoCounts.
    const CountArray measured = WorkCounts;
    ShowWindow(WindowId::xFocus);
    Settle();
    ASSERT_EQ(UndoState, UndoStage::Pending);
    // A point on the side of the peak at 28.44, where a broader peak raises the counts steeply:
    // from 10 counts, the slider's end must reach more than 200.
    const int flank = CurrentScan.PointAt(28.7);
    const int sharp = UndoCounts[flank];

    Press("SlideFW", "End");
    EXPECT_GT(UndoCounts[flank], 20 * sharp);
    EXPECT_EQ(WorkCounts, measured);
    Shoot("xfocus");
}

} // namespace
} // namespace kelo
