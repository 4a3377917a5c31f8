// Where the parts of the main window stand, and the file side bar.

#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/model/mainlayout.h"
#include "engine/model/openoptions.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/files/thumbnails.h"
#include "engine/services/workfile/workfile.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/files/workset.h"
#include "gui/kit/controls/control.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/siliconoverlay.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Returns a part's rectangle in the coordinates of its window, so that parts with different
// parents can be compared. A hidden part fails the test but still gives a rectangle, and the test
// goes on. As with any QRect, bottom() and right() name the last pixel inside.
QRect PlaceOf(const QString& name)
{
    const QWidget& part = Find(name);
    EXPECT_TRUE(part.isVisible()) << qPrintable(name);
    return {part.mapTo(part.window(), QPoint()), part.size()};
}

// Drags a part with the left mouse button by the given distance, in a single move, and waits until
// the layout has settled.
void DragBar(const QString& name, QPoint by)
{
    QWidget& bar = Find(name);
    const QPoint from = bar.mapToGlobal(QPoint(1, 1));
    const auto send = [&bar](QEvent::Type type, QPoint place) {
        // The local position is worked out anew from the screen position for each event, because
        // the bar may have moved under the pointer since the press.
        QMouseEvent event(type, bar.mapFromGlobal(place), place, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&bar, &event);
    };
    send(QEvent::MouseButtonPress, from);
    send(QEvent::MouseMove, from + by);
    send(QEvent::MouseButtonRelease, from + by);
    Settle();
}

// Returns the first cell of each row in the order shown, which makes both sorting and filtering
// visible. Rows must have at least one cell.
QStringList NamesIn(const QString& list)
{
    QStringList names;
    for (const TableRow& row : Find<TableView>(list).Shown().Rows)
        names << row.Cells.first();
    return names;
}

TEST(MainLayout, ThePaneSplitterKeepsItsLimitsAndResets)
{
    StartWithPatternF();
    const int usual = PlaceOf("wFull").height();
    DragBar("Toolbar(2)", {0, 60});
    EXPECT_EQ(PlaceOf("wFull").height(), usual + 60);
    // Far more than there is room for: the drag must stop before the overview becomes taller than
    // the zoom pane.
    DragBar("Toolbar(2)", {0, 2000});
    EXPECT_LE(PlaceOf("FullPane").height(), PlaceOf("ZoomPane").height());
    QTest::mouseClick(&Find("Toolbar(2)"), Qt::RightButton, {}, {1, 1});
    EXPECT_EQ(PlaceOf("wFull").height(), usual);

    // A double click on the bar steps its thickness, and with the zoom pane on top the angles under it.
    MainLayout.DividerOption = 0;
    QTest::mouseDClick(&Find("Toolbar(2)"), Qt::LeftButton, {}, {1, 1});
    EXPECT_EQ(MainLayout.DividerOption, 1);
    EXPECT_EQ(PlotState.XAxisUnit, XUnit::TwoTheta);

    Choose("FlipItem(9)");
    // The zoom pane is now on top and the bar above the overview, so dragging down makes the
    // overview smaller, until its least height of 40.
    EXPECT_GT(PlaceOf("wFull").top(), PlaceOf("wZoom").bottom());
    DragBar("Toolbar(2)", {0, 2000});
    EXPECT_EQ(PlaceOf("wFull").height(), 40);
    QTest::mouseDClick(&Find("Toolbar(2)"), Qt::LeftButton, {}, {1, 1});
    // In this arrangement the double click changes the unit of the angles, and the thickness stays
    // at the 1 it was given above.
    EXPECT_EQ(PlotState.XAxisUnit, XUnit::Theta);
    EXPECT_EQ(MainLayout.DividerOption, 1);
}

TEST(MainLayout, TheOverlayListBetweenThePanesDragsThemApartOrDropsDown)
{
    StartWithPatternF();
    ReadDropFile(WritePatternF("g.dif", 0.3), Placement::Overlay);
    Settle();
    const int usual = PlaceOf("wFull").height();
    // Three pixels count as a click, so the list drops down and the panes stay. It is closed again
    // before the real drag, or the check that it stayed shut would mean nothing.
    DragBar("OverList", {0, 3});
    EXPECT_EQ(PlaceOf("wFull").height(), usual) << "a small slip of the hand";
    EXPECT_TRUE(Find<QComboBox>("OverList").view()->isVisible());
    Find<QComboBox>("OverList").hidePopup();

    DragBar("OverList", {0, 50});
    EXPECT_EQ(PlaceOf("wFull").height(), usual + 50);
    EXPECT_FALSE(Find<QComboBox>("OverList").view()->isVisible());

    MainLayout.OverlayBarAlign = OverlayBarPlace::Bottom; // where it is no splitter
    Notify(Changed::Layout);
    Settle();
    DragBar("OverList", {0, -50});
    // At the bottom the bar no longer stands between the panes, so the same drag must leave the
    // height from the drag before.
    EXPECT_EQ(PlaceOf("wFull").height(), usual + 50);
}

TEST(MainLayout, TheMacroControlsGiveWayToTheStatusLine)
{
    StartWithPatternF();
    MainLayout.HideToolbarMacro = false;
    Notify(Changed::Layout);
    QWidget& toolbar = Find("Toolbar(1)");
    // Gives the window a width and tells whether the macro list and its button are shown at that
    // width.
    const auto shown = [&toolbar](int width) {
        toolbar.window()->resize(width, toolbar.window()->height());
        Settle();
        return std::pair{Find("MacList").isVisible(), Find("RunMac").isVisible()};
    };
    EXPECT_EQ(shown(1600), std::pair(true, true));

    int listGone = 0;
    int buttonGone = 0;
    // Narrows the window in steps of 4 pixels until the button is gone and notes the first width
    // at which each part is missing. The list has to go first, so a list without its button is a
    // failure at any width.
    for (int width = 1600; width >= 720 && buttonGone == 0; width -= 4) {
        const auto [list, button] = shown(width);
        EXPECT_TRUE(button || !list) << "the list without its button at " << width;
        if (!list && listGone == 0)
            listGone = width;
        if (!button)
            buttonGone = width;
    }
    ASSERT_GT(buttonGone, 0);
    // The button goes once the window has shrunk by a further list's width of 1500 text units.
    // Each noted width can be up to one step of 4 too small, so the difference may be off by
    // nearly that much.
    EXPECT_NEAR(listGone - buttonGone, TextPixels(toolbar, 1500), 5);
    EXPECT_EQ(shown(1600), std::pair(true, true));

    MainLayout.HideToolbarMacro = true;
    // With the option set the controls are hidden even at a width where both have room.
    Notify(Changed::Layout);
    EXPECT_EQ(shown(1600), std::pair(false, false));
}

TEST(MainLayout, TheScanLineShowsAllItsPartsInTwoLinesWhereOneIsTooShort)
{
    StartWithPatternF();
    // Tube values and a date make the line long enough to need two lines in a narrow window. The
    // date 30 August 2021, 20:35 has to appear as 08/30/21 20:35.
    CurrentScan.TubeKV = 40;
    CurrentScan.TubeMA = 40;
    CurrentScan.FileDate = QDateTime({2021, 8, 30}, {20, 35});
    Notify(Changed::Scans);
    auto& label = Find<BarLabel>("ScanID");
    const auto shownAt = [&label](int width) {
        label.window()->resize(width, label.window()->height());
        Settle();
        return label.Shown();
    };
    for (const int width : {1600, 1280, 1024}) {
        SCOPED_TRACE(width);
        const BarLabel::ShownText shown = shownAt(width);
        EXPECT_TRUE(label.text().contains("Cu(40kV,40mA), I(max)=10100, 08/30/21 20:35")) << qPrintable(label.text());
        // The lines joined by blanks must give the full text, so the break falls at a blank and no
        // part is dropped or shortened.
        EXPECT_EQ(shown.Lines.join(' '), label.text());
        const int wanted = QFontMetrics(label.font()).horizontalAdvance(label.text());
        // One line is enough when the text in the label's own type leaves 10 pixels free: a text
        // of 700 pixels needs a label of at least 710. Otherwise there must be two lines in a
        // smaller type.
        const bool fits = wanted <= label.width() - 10;
        EXPECT_EQ(shown.Lines.size(), fits ? 1 : 2);
        EXPECT_EQ(shown.Type.pointSizeF() < label.font().pointSizeF(), !fits);
        for (const QString& line : shown.Lines)
            EXPECT_LE(QFontMetrics(shown.Type).horizontalAdvance(line), label.width() - 10);
        if (!fits) {
            // Two lines must also fit the height of the label, which is why the smaller type is
            // needed.
            EXPECT_LE(2 * QFontMetrics(shown.Type).lineSpacing(), label.height());
        }
    }
    // These two widths are fixed, so that both outcomes are sure to occur. The loop alone would
    // also pass if the text fitted everywhere.
    EXPECT_EQ(shownAt(1600).Lines.size(), 1);
    EXPECT_EQ(shownAt(1024).Lines.size(), 2);
}

TEST(MainLayout, ThePatternTitleBoxFollowsTheWidthOfTheWindow)
{
    // A long title takes at most a quarter of the window, whatever width the window had when the title came.
    StartWithPatternF();
    auto& title = Find("txtFile(0)");
    const auto widthAt = [&title](int width) {
        title.window()->resize(width, title.window()->height());
        Settle();
        return title.width();
    };
    // The window is wide when the long title arrives. The narrower widths then show that the limit
    // is worked out again and not kept from that moment.
    widthAt(1920);
    CurrentScan.Title = QString(60, u'W');
    Notify(Changed::Scans);
    Settle();
    // A quarter gives 480, 256, 320 and again 480 pixels. The return to 1920 shows that the box
    // also grows back.
    for (const int width : {1920, 1024, 1280, 1920}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(widthAt(width), width / 4);
    }
}

TEST(MainLayout, ACardBoxWidthOutOfBoundsIsStoredBackAsTheToolbarShowsIt)
{
    StartWithPatternF();
    const QWidget& box = Find("pdfCard");
    // The limits are 1425 and 3000: 500 is raised, 4000 is lowered and 2000 stays. The corrected
    // value must be written back to the setting, not just used for drawing.
    for (const auto& [stored, shown] : {std::pair(500, 1425), std::pair(4000, 3000), std::pair(2000, 2000)}) {
        MainLayout.CardBoxWidth = stored;
        Notify(Changed::Layout);
        Settle();
        EXPECT_EQ(MainLayout.CardBoxWidth, shown) << stored;
        EXPECT_EQ(box.width(), TextPixels(box, shown)) << stored;
    }
}

TEST(MainLayout, ARightDragOnTheNameSourceButtonSizesTheCardBoxWithTheSizingPointer)
{
    StartWithPatternF();
    QWidget& button = Find("MinWho");
    const QWidget& box = Find("pdfCard");
    // Remembered because the button also sets the source of the names, and a right drag on it must
    // not count as a click that changes it.
    const int source = int(RefDbOptions.NameMode);
    MainLayout.CardBoxWidth = 1500;
    Notify(Changed::Layout);
    Settle();
    // Sends a right-button event at a distance dx from the place of the press, measured on the
    // screen.
    const auto send = [&button](QEvent::Type type, int dx, Qt::MouseButtons held) {
        const QPoint place = button.mapToGlobal(QPoint(5 + dx, 5));
        QMouseEvent event(type, button.mapFromGlobal(place), place, Qt::RightButton, held, {});
        QApplication::sendEvent(&button, &event);
    };
    send(QEvent::MouseButtonPress, 0, Qt::RightButton);
    EXPECT_EQ(button.cursor().shape(), Qt::SizeHorCursor);
    // The distance of the pointer is in pixels and the setting in text units, hence the
    // conversion.
    send(QEvent::MouseMove, 20, Qt::RightButton);
    EXPECT_EQ(MainLayout.CardBoxWidth, 1500 + TextTwips(box, 20));
    // During the drag the width stops at 600. Back at the starting point it must be 1500 again, so
    // the distance counts from the press and not from the width last reached.
    send(QEvent::MouseMove, -2000, Qt::RightButton);
    EXPECT_EQ(MainLayout.CardBoxWidth, 600);
    send(QEvent::MouseMove, 0, Qt::RightButton);
    EXPECT_EQ(MainLayout.CardBoxWidth, 1500);
    send(QEvent::MouseButtonRelease, 0, Qt::NoButton);
    Settle();
    EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(box.width(), TextPixels(box, 1500));
    EXPECT_EQ(int(RefDbOptions.NameMode), source);
}

TEST(MainLayout, TheSideBarChangesSidesAndKeepsItsLimits)
{
    StartWithPatternF();
    DragBar("Divider(2)", {2000, 0});
    // Dragged far to the right, the bar at the left side stops at its greatest width of 4499.
    EXPECT_EQ(MainLayout.SideBarWidth, 4499);
    DragBar("Divider(1)", {0, -2000});
    EXPECT_EQ(PlaceOf("Frames(0)").height(), 61);

    // The right click moves the bar to the other side. The same drag to the right now makes it
    // narrower, down to 901, and a right click on the divider gives the usual 2520.
    RightClick("FlipOK");
    EXPECT_GT(PlaceOf("FileBox").left(), PlaceOf("wZoom").right());
    DragBar("Divider(2)", {2000, 0});
    EXPECT_EQ(MainLayout.SideBarWidth, 901);
    RightClick("Divider(2)");
    EXPECT_EQ(MainLayout.SideBarWidth, 2520);
    Click("FlipOK");
    EXPECT_FALSE(Find("FileBox").isVisible());
}

TEST(MainLayout, TheEditingToolbarHasTenPlaces)
{
    StartWithPatternF();
    // The part that must contain the toolbar for each of the ten places, in the order of the menu
    // items: three in the overview, five in the zoom pane and one in each of two bars.
    const QStringList holders{"wFull", "wFull", "wFull", "wZoom",      "wZoom",
                              "wZoom", "wZoom", "wZoom", "Toolbar(1)", "Toolbar(2)"};
    QList<QRect> places;
    for (int item = 1; item <= holders.size(); ++item) {
        Choose(Indexed("optDock", item));
        const QRect place = PlaceOf("ToolBox");
        // The items count from 1 and the list from 0, so item 4 is checked against entry 3, the
        // first in the zoom pane.
        EXPECT_TRUE(PlaceOf(holders[item - 1]).contains(place)) << item;
        // Only items 7 and 8 stand upright. Equality of the two conditions checks both directions,
        // so the other places must not be taller than wide.
        EXPECT_EQ(place.height() > place.width(), item == 7 || item == 8) << item;
        EXPECT_FALSE(places.contains(place)) << item;
        places << place;
    }
}

TEST(MainLayout, TheOverlayBarGoesRoundItsThreePlaces)
{
    StartWithPatternF();
    ReadDropFile(WritePatternF("g.dif", 0.3), Placement::Overlay);
    Click("AlignOK");
    // From its place between the panes the bar goes to the bottom, between the zoom pane and the
    // status bar, then to the top above the scan line.
    EXPECT_GT(PlaceOf("Toolbar(2)").top(), PlaceOf("wZoom").bottom());
    EXPECT_LT(PlaceOf("Toolbar(2)").bottom(), PlaceOf("HelloBar").top());
    Click("AlignOK");
    EXPECT_LT(PlaceOf("Toolbar(2)").bottom(), PlaceOf("ScanBox").top());
    Click("AlignOK");
    // The third click closes the round. bottom() is the last pixel inside the overview, so the bar
    // touches it when it starts one pixel further down.
    EXPECT_EQ(PlaceOf("Toolbar(2)").top(), PlaceOf("wFull").bottom() + 1);
}

TEST(MainLayout, TheMarginsComeBackWithTheOverlayPaletteFromTheMenuAndFromTheButton)
{
    StartWithPatternF();
    ReadDropFile(WritePatternF("g.dif", 0.3), Placement::Overlay);
    const QWidget& palette = Find("Toolbar(3)");
    ASSERT_TRUE(palette.isVisible());
    // The two ways to switch the margins are run through the same steps. They are wrapped in
    // std::function because two lambdas have different types and could not stand in one list.
    for (const auto& flip :
         {std::function([] { ClickMenuItem("FlipItem(10)"); }), std::function([] { RightClick("FlipTop(0)"); })}) {
        // The palette is hidden by its own button first. Switching the margins off keeps it
        // hidden, and switching them on again brings it back, which also gives the second round
        // its starting state.
        Click("HideOK");
        EXPECT_FALSE(palette.isVisible());
        flip();
        EXPECT_TRUE(MainLayout.Marginless);
        EXPECT_FALSE(palette.isVisible());
        flip();
        EXPECT_FALSE(MainLayout.Marginless);
        EXPECT_TRUE(palette.isVisible());
    }
}

// Docked in the overlay bar, the palette leaves it while the bar holds the tools of both kinds of overlay, or stands
// above or below the panes: it then has a row of its own at the zoom pane's left, in one line, over none of the plot.
TEST(MainLayout, ThePaletteThatLeavesTheOverlayBarCoversNoPlot)
{
    StartWithPatternF();
    QWidget& window = *Find("ToolBox").window();
    // Checks at three window sizes that the palette has a row of its own directly above the zoom
    // pane, starting at the pane's left edge. Its height must equal that of its part ToolBox(1),
    // so it has not wrapped into a second line.
    const auto expectRowOverZoomPane = [&window](const char* layout) {
        for (const QSize size : {QSize(1600, 1000), QSize(1024, 768), QSize(800, 600)}) {
            window.resize(size);
            Settle();
            const QRect palette = PlaceOf("ToolBox");
            const QRect plot = PlaceOf("wZoom");
            const QRect bar = PlaceOf("Toolbar(2)");
            EXPECT_FALSE(palette.intersects(plot)) << layout << " " << size.width();
            EXPECT_FALSE(palette.intersects(bar)) << layout << " " << size.width();
            EXPECT_EQ(palette.height(), Find("ToolBox(1)").height()) << layout << " " << size.width();
            EXPECT_EQ(palette.left(), plot.left()) << layout << " " << size.width();
            EXPECT_EQ(palette.bottom() + 1, plot.top()) << layout << " " << size.width();
        }
    };

    ReadDropFile(WritePatternF("g.dif", 0.3), Placement::Overlay);
    window.resize(1600, 1000);
    Settle();
    EXPECT_TRUE(PlaceOf("Toolbar(2)").contains(PlaceOf("ToolBox"))) << "one kind of overlay leaves room in the bar";
    const int usualTop = PlaceOf("wZoom").top();

    // Adds the second kind of overlay, so that the bar holds the tools of both and has no more
    // room for the palette.
    OverlaySilicon();
    Notify(Changed::Layout);
    expectRowOverZoomPane("both kinds between the panes");
    // The check leaves the window at its smallest size, so the first size is set again before the
    // height is compared with the one noted then.
    window.resize(1600, 1000);
    Settle();
    // The zoom pane gives up exactly the height of the new row: if it began at 300 and the palette
    // is 24 high, it now begins at 324.
    EXPECT_EQ(PlaceOf("wZoom").top(), usualTop + PlaceOf("ToolBox").height());
    Shoot("palette-row");

    Click("AlignOK");
    expectRowOverZoomPane("bar at the bottom");
    Click("AlignOK");
    expectRowOverZoomPane("bar at the top");
    Choose("FlipItem(9)");
    expectRowOverZoomPane("zoom pane above the overview");

    // In any other place it stands where the user put it, and the zoom pane takes the row back.
    Choose("optDock(4)");
    EXPECT_TRUE(PlaceOf("wZoom").contains(PlaceOf("ToolBox")));
    Choose("FlipItem(2)");
    EXPECT_FALSE(Find("ToolBox").isVisible());
}

TEST(MainLayout, TwoClicksOnAFlipGiveTheLayoutBack)
{
    StartWithPatternF();
    const QRect usual = PlaceOf("wZoom");
    for (const int item : {0, 1, 8, 9, 10}) {
        Choose(Indexed("FlipItem", item));
        // The first choice must change something, or finding the usual place after the second
        // would prove nothing.
        EXPECT_NE(PlaceOf("wZoom"), usual) << item;
        Shoot(Indexed("flip", item));
        Choose(Indexed("FlipItem", item));
        EXPECT_EQ(PlaceOf("wZoom"), usual) << item;
    }
}

TEST(MainLayout, ADockedListSharesTheRowOfTheOverview)
{
    StartWithPatternF();
    PeakFind();
    // Docking puts the list to the right of the overview in the same row, so its left edge lies
    // beyond the overview's right one.
    ShowInSideList(SideList::Peaks);
    const int left = PlaceOf("SideListBox").left();
    EXPECT_GT(left, PlaceOf("wFull").right());
    DragBar("Divider(3)", {-50, 0});
    EXPECT_EQ(PlaceOf("SideListBox").left(), left - 50);
    Shoot("sidelist");

    // Past the least width of either side the bar stays where it was, and so does the share that it keeps.
    const float split = MainLayout.ListSplit;
    // Such a drag is refused as a whole, not stopped at the limit: after it the list's edge is
    // still where the allowed drag of 50 pixels had put it.
    for (const int beyond : {-5000, 5000}) {
        DragBar("Divider(3)", {beyond, 0});
        EXPECT_EQ(MainLayout.ListSplit, split) << beyond;
        EXPECT_EQ(PlaceOf("SideListBox").left(), left - 50) << beyond;
    }
}

/// A list filled again with longer texts than before widens to show its columns, as it did when it docked.
TEST(MainLayout, ASideListFilledAgainWidensForItsColumns)
{
    StartWithPatternF();
    QWidget& window = *Find("wFull").window();
    window.resize(1600, window.height());
    OverlaySilicon();
    ShowInSideList(SideList::Overlays);
    Settle();
    auto& list = Find<TableView>("pList");
    // True when the columns together are no wider than the visible part of the table, so that
    // nothing has to be scrolled sideways.
    const auto fits = [&list] { return list.horizontalHeader()->length() <= list.viewport()->width(); };
    ASSERT_TRUE(fits());
    const int narrow = PlaceOf("SideListBox").width();

    // Fills the same list again with a longer name. The list stays docked, so the widening must
    // come from the new contents and not from docking again.
    OverlaySilicon(0, "Silicon powder, annealed and measured again");
    Settle();
    EXPECT_GT(PlaceOf("SideListBox").width(), narrow);
    EXPECT_TRUE(fits()) << list.horizontalHeader()->length() << " > " << list.viewport()->width();
}

/// A list whose columns leave the overview less than its least width keeps the split it had, or an even one for a
/// split too small to keep; a list that fits divides the row by its columns.
TEST(MainLayout, ASideListTooWideForItsRowKeepsTheLastSplit)
{
    StartWithPatternF();
    PeakFind();
    QWidget& window = *Find("wFull").window();
    // Takes the list away, measures the whole row, stores a split and docks the list again, so
    // that the split is decided anew for this width. Returns the width of the row and what the
    // overview got of it.
    const auto docked = [&window](int windowWidth, float split) {
        window.resize(windowWidth, window.height());
        ShowInSideList(SideList::None);
        Settle();
        const int row = PlaceOf("FullPane").width();
        MainLayout.ListSplit = split;
        ShowInSideList(SideList::Peaks);
        Settle();
        return std::pair{row, PlaceOf("FullPane").width()};
    };
    // A share of 0.05 is too small to keep and becomes 0.5, while 0.6 is kept. With a row of 700
    // pixels the overview then gets 350 or 420.
    for (const auto& [stored, kept] : {std::pair{0.05F, 0.5F}, std::pair{0.6F, 0.6F}}) {
        const auto [row, full] = docked(720, stored);
        // Makes sure that the case really arises: beside all the columns the overview would have
        // less than 200 pixels.
        ASSERT_LT(row - Find<TableView>("pList").horizontalHeader()->length(), 200) << "columns that fit";
        EXPECT_EQ(MainLayout.ListSplit, kept) << stored;
        EXPECT_EQ(full, qRound(kept * float(row))) << stored;
    }
    const auto [row, full] = docked(1600, 0.6F);
    // In the wide window the columns fit, so the stored 0.6 is replaced by a share worked out from
    // them, and the overview gets more than before.
    EXPECT_NE(MainLayout.ListSplit, 0.6F);
    EXPECT_GT(full, qRound(0.6F * float(row))) << "the list takes the room its columns need";
}

TEST(FileSideBar, ListsSortsFiltersOpensAndDeletes)
{
    WritePatternF("a.dif", 1);
    SaveBytes(WorkFolder + "notes.pks", "none");
    StartWithPatternF();
    // The upper list holds the pattern files only, and the other one shows the file of peaks as
    // well.
    EXPECT_EQ(NamesIn("fList"), QStringList({"a.dif", "f.dif"}));
    EXPECT_EQ(NamesIn("sList"), QStringList({"a.dif", "f.dif", "notes.pks"}));

    Press("sList", "PgDown");
    Click("fImage(3)");
    EXPECT_EQ(NamesIn("sList"), QStringList{"notes.pks"});

    auto& fList = Find<TableView>("fList");
    // Rows count from 1, so the file of the current pattern, f.dif, is the second.
    EXPECT_EQ(fList.SelectedRow(), 2);
    // A click on the header of the names turns the order round. The selection must stay with the
    // file and not with the row number, so it moves from 2 to 1.
    QTest::mouseClick(fList.horizontalHeader()->viewport(), Qt::LeftButton, {}, {10, 5});
    EXPECT_EQ(NamesIn("fList"), QStringList({"f.dif", "a.dif"}));
    EXPECT_EQ(fList.SelectedRow(), 1);

    // In the turned order a.dif is the row below f.dif, and Return opens the selected file.
    Press("fList", "Down");
    Press("fList", "Return");
    EXPECT_EQ(CurrentScan.FileName, "a.dif");

    Press("fList", "Up");
    // Cancelled, so the file must still be there. The second Del has no answer queued: with Ctrl
    // held and the recycle bin off it has to go through without one.
    User().Answers = {Answer::Cancel};
    Press("fList", "Del");
    EXPECT_TRUE(FileExists(WorkFolder + "f.dif"));
    User().Held = Qt::ControlModifier;
    Prefs.UseRecycleBin = false;
    Press("fList", "Del");
    EXPECT_EQ(NamesIn("fList"), QStringList{"a.dif"});
}

/// A folder removed since the folder box listed it is not listed as an empty one: the list and the box stay on the
/// folder they showed, and the status line says what is missing.
TEST(FileSideBar, AFolderThatIsGoneLeavesTheListWhereItWas)
{
    WritePatternF("a.dif", 1);
    ASSERT_TRUE(QDir(WorkFolder).mkdir("gone"));
    StartWithPatternF();
    Click("fImage(0)");
    Settle();
    auto& box = Find<QListWidget>("Folder(0)");
    const QList<QListWidgetItem*> gone = box.findItems("gone", Qt::MatchExactly);
    ASSERT_EQ(gone.size(), 1);
    // The tip of an entry holds its full path. It is kept for the removal and for the message
    // expected below.
    const QString path = gone.front()->toolTip();
    // Removed behind the program's back, after the box has listed it, so the entry is still there
    // to be clicked.
    ASSERT_TRUE(QDir(path).removeRecursively());

    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.visualItemRect(gone.front()).center());
    EXPECT_EQ(NamesIn("fList"), QStringList({"a.dif", "f.dif"}));
    EXPECT_EQ(StatusLine().Text, "Can't Find [" + path + "]");
    ASSERT_NE(box.currentItem(), nullptr);
    EXPECT_TRUE(SamePath(box.currentItem()->toolTip(), WorkFolder)) << box.currentItem()->toolTip();
}

/// A file selected in one folder is no file of another: back in the folder left, no file of its name is selected.
TEST(FileSideBar, ASelectionInAnotherFolderIsNotCarriedBack)
{
    WritePatternF("a.dif", 1);
    ASSERT_TRUE(QDir(WorkFolder).mkdir("other"));
    ASSERT_TRUE(QFile::copy(WorkFolder + "a.dif", WorkFolder + "other/a.dif"));
    StartWithPatternF();
    auto& fList = Find<TableView>("fList");
    ASSERT_EQ(fList.SelectedRow(), 2);
    Click("fImage(0)");
    Settle();
    auto& box = Find<QListWidget>("Folder(0)");
    // Clicks the entry of a folder in the box. The entry is found by the path in its tip, and the
    // wildcard returns all entries to search through.
    const auto go = [&box](const QString& folder) {
        const QList<QListWidgetItem*> items = box.findItems("*", Qt::MatchWildcard);
        const auto item = std::ranges::find_if(items, [&](auto* i) { return SamePath(i->toolTip(), folder); });
        ASSERT_NE(item, items.end()) << folder;
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.visualItemRect(*item).center());
        Settle();
    };
    go(WorkFolder + "other/");
    ASSERT_EQ(NamesIn("fList"), QStringList{"a.dif"});
    // Selects a.dif in the other folder. It is also the first row of the folder returned to, so
    // neither the name nor the row number could tell the two files apart.
    fList.SelectRow(1);
    go(WorkFolder);
    ASSERT_EQ(NamesIn("fList"), QStringList({"a.dif", "f.dif"}));
    EXPECT_NE(fList.SelectedRow(), 1) << "the a.dif of the other folder";
}

/// A pattern whose loading the user declines, so as to keep the work, leaves the list on the current pattern's file.
TEST(FileSideBar, APatternNotLoadedToKeepTheWorkLeavesTheListOnTheCurrentPattern)
{
    WritePatternF("a.dif", 1);
    StartWithPatternF();
    // The peaks are the work that would be lost, and because of them opening another pattern asks
    // first.
    PeakFind();
    ASSERT_FALSE(PeakList.Empty());
    auto& fList = Find<TableView>("fList");
    ASSERT_EQ(fList.SelectedRow(), 2);

    Press("fList", "Up");
    ASSERT_EQ(fList.SelectedRow(), 1);
    User().Answers = {Answer::Cancel};
    // With Cancel the pattern stays, and the selection must go back from a.dif to row 2, the file
    // that is still loaded.
    Press("fList", "Return");
    EXPECT_EQ(CurrentScan.FileName, "f.dif");
    EXPECT_EQ(fList.SelectedRow(), 2) << "the list named a.dif while the work stayed on f.dif";

    User().Answers = {Answer::Ok};
    // The selection is on row 2 again, so one step up reaches a.dif. This time the question is
    // answered with Ok and the file is opened.
    Press("fList", "Up");
    Press("fList", "Return");
    EXPECT_EQ(CurrentScan.FileName, "a.dif");
    EXPECT_EQ(fList.SelectedRow(), 1);
}

/// With arrow loading on, coming to rest on the file of the current pattern only beeps, also when a work set
/// saved in another folder brought that pattern back.
TEST(FileSideBar, AnArrowKeyOnThePatternOfAWorkSetFromAnotherFolderDoesNotReadItAgain)
{
    WritePatternF("a.dif", 1);
    StartWithPatternF();
    // Saved and read back from another folder, the pattern carries that folder in SavedIn. Reading
    // the pattern file itself would clear it, which the last check relies on.
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("away.sav")));
    ASSERT_TRUE(ReadSaveFile(Scratch("away.sav")));
    ASSERT_FALSE(CurrentScan.SavedIn.isEmpty());
    Settle();
    ASSERT_EQ(NamesIn("fList"), QStringList({"a.dif", "f.dif"}));
    ASSERT_EQ(Find<TableView>("fList").SelectedRow(), 2);

    OpenOptions.ArrowLoadOption = true;
    // Earlier steps may have beeped, so only the increase is compared.
    const int beeps = User().Beeps;
    Press("fList", "Down"); // stays on f.dif, the last file
    EXPECT_EQ(User().Beeps, beeps + 1);
    EXPECT_FALSE(CurrentScan.SavedIn.isEmpty()) << "the pattern was read again from its file";
}

/// A thumbnail older than its pattern file shows what the file held before it was measured again under its name, and
/// so it is not shown.
TEST(FileSideBar, ShowsNoThumbnailOlderThanItsPatternFile)
{
    StartWithPatternF();
    // A click on the button switches the thumbnail on or off, so it is made only if it is off now.
    if (!MainLayout.ThumbnailShown)
        Click("fImage(8)");
    const QString pattern = WorkFolder + "f.dif";
    ASSERT_TRUE(WriteThumbnail(ThumbRefresh::Always));
    QWidget& box = Find("fImage(9)");
    // Lets the program look at the files again and returns a picture of the thumbnail box as it is
    // then painted.
    const auto shown = [&box] {
        Notify(Changed::Files);
        RefreshControls();
        Settle();
        return box.grab().toImage();
    };
    const QImage current = shown();

    QFile file(pattern);
    // Opening for appending keeps the contents, and the time can be set only while the file is
    // open. One minute ahead makes the file newer than the thumbnail beyond any doubt from the
    // resolution of the clock.
    ASSERT_TRUE(file.open(QIODevice::Append) &&
                file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    const QImage outdated = shown();
    // With the thumbnail deleted, the box gives the picture of an empty preview to compare with.
    ASSERT_TRUE(QFile::remove(ThumbFile(pattern)));
    const QImage none = shown();
    // Shows that the thumbnail was visible at first. Without this, three empty pictures would pass
    // the comparison that follows.
    EXPECT_NE(current, none);
    EXPECT_EQ(outdated, none);
}

/// The names of a narrow list, beside which the dates give way, are shortened in the middle rather than cut at
/// the list's edge, also after the list has been filled again with longer ones.
TEST(FileSideBar, ANameTooLongForTheListIsShortenedInTheMiddle)
{
    WritePatternF("zincite-anatase-mixture-measured-for-eight-minutes.dif", 1);
    StartWithPatternF();
    auto& fList = Find<TableView>("fList");
    ASSERT_TRUE(fList.isColumnHidden(1)) << "the dates have room beside the names";
    // True when the column of names is no wider than the visible part of the list, so that a long
    // name has to be shortened within it.
    const auto nameFits = [&fList] {
        Settle();
        return fList.columnWidth(0) <= fList.viewport()->width();
    };
    EXPECT_TRUE(nameFits()) << fList.columnWidth(0) << " > " << fList.viewport()->width();

    WritePatternF("zincite-anatase-mixture-measured-for-eight-minutes-and-once-more-for-sixteen.dif", 2);
    // The two clicks make the list read the folder again, and the count of three names confirms
    // that the new, longer file is in it before the width is checked.
    Click("fImage(2)");
    Click("fImage(2)");
    ASSERT_EQ(NamesIn("fList").size(), 3);
    EXPECT_TRUE(nameFits()) << fList.columnWidth(0) << " > " << fList.viewport()->width();
}

} // namespace
} // namespace kelo
