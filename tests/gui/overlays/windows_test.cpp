/*
 * Opens the overlay, scan, anode, zoom, large-view, magnifier and 3D plot windows, works their
 * controls by name and checks the global records and settings that result. Most tests load scans
 * first, since the windows work on what is loaded. The steps for a dialog are handed to
 * InNextDialog before the call that opens it, and they end by closing it; a dialog opened from
 * another one takes a second, nested call. Windows opened without InNextDialog stay up while the
 * test goes on. Scripted answers in User() take the place of prompts and held keys.
 */
#include "../../engine/overlays/overlayfixture.h"
#include "engine/core/commands/largeview.h"
#include "engine/core/commands/listreports.h"
#include "engine/core/folders.h"
#include "engine/core/windows.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/model/anodes.h"
#include "engine/model/mainlayout.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/overlays/overlaylist.h"
#include "engine/overlays/scanlist.h"
#include "engine/overlays/view3d/settings3d.h"
#include "engine/overlays/view3d/viewfile3d.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/operations/radiation.h"
#include "engine/surface/twips.h"
#include "engine/workspace/zoomtool.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/plotpane.h"
#include "platform/convert.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

namespace kelo {
namespace {

// Looks the list up at each call, so it also finds the one in the main window once the overlays
// are docked there.
TableView& ShownList()
{
    return Find<TableView>("pList");
}

// Takes the column of an overlay or scan list alike. The place is reckoned in the viewport, so a
// scrolled list is hit as well; 15 pixels in keeps clear of the border, where a press would resize
// the column.
void ClickHead(auto column)
{
    QHeaderView& head = *ShownList().horizontalHeader();
    QTest::mouseClick(head.viewport(), Qt::LeftButton, {}, {head.sectionViewportPosition(int(column)) + 15, 5});
    Settle();
}

// Edits the selected row, so a row has to be picked first. The click on the head opens an editor
// that takes the focus, which is how it is found here, and Return applies the text.
void EditColumn(auto column, const QString& text)
{
    ClickHead(column);
    auto* editor = qobject_cast<QLineEdit*>(ShownList().focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
}

// The move is built by hand so that it carries the held button; without it the widget would see a
// hover and no drag. With the same place for both ends this is a plain click.
void DragOver(QWidget& widget, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(&widget, button, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, widget.mapToGlobal(to), Qt::NoButton, button, {});
    QApplication::sendEvent(&widget, &move);
    QTest::mouseRelease(&widget, button, {}, to);
    Settle();
}

TEST(xBars, EditsLabelsAndRemovesOverlays)
{
    LoadSilicon();
    OverlaySilicon();
    OverlaySilicon("Strained silicon", 7);
    OverlaySilicon("Silicon, doped", 8);
    ShowWindow(WindowId::xBars);

    ClickRow("pList", 2);
    EditColumn(OverlayColumn::DRatio, "1.02");
    ClickHead(OverlayColumn::Tag);
    EXPECT_FLOAT_EQ(RefOverlay[2].DRatio, 1.02F);
    EXPECT_EQ(RefOverlay[2].Tag, AmountTag::Minor);

    // Space ticks the selected overlay, and Ctrl+A then hides those without a tick, so number 3
    // goes while number 2 stays.
    Press("pList", "Space");
    Press("pList", "Ctrl+A");
    EXPECT_EQ(RefOverlay[2].Shown, OverlayShown::Ticked);
    EXPECT_EQ(RefOverlay[3].Shown, OverlayShown::Hidden);

    // The click reaches only the selected overlay, so number 1 does not get the HKL label. Once
    // ApplyAll is on, the next click gives number 1 the whole set of labels, HKL included.
    Click("LineID(5)");
    EXPECT_FALSE(RefOverlay[1].LabelBits & StickLabel::HKL);
    Click("ApplyAll");
    Click("LineID(2)");
    EXPECT_EQ(RefOverlay[1].LabelBits, StickLabel::LineMarker | StickLabel::HKL | StickLabel::DSpacing);
    Shoot("xBars");

    // The view counts its rows from 0, hence row - 1.
    const auto middleOf = [](int row) { return QPoint(80, ShownList().rowViewportPosition(row - 1) + 8); };
    DragOver(*ShownList().viewport(), middleOf(2), middleOf(1));
    EXPECT_EQ(RefOverlay[1].Name, "Strained silicon");
    ClickRow("pList", 3);
    Press("pList", "Del");
    EXPECT_EQ(ShownList().Shown().Columns[0].Caption, "Phase ID (2 Overlays)");
    Click("DspPeak");
    EXPECT_EQ(PeakList.Count(), 3);
}

TEST(xBars, ADoubleClickOnARowsTickBoxShowsNoCard)
{
    LoadSilicon();
    OverlaySilicon();
    OverlaySilicon("Strained silicon", 7);
    ShowWindow(WindowId::xBars);
    ClickRow("pList", 2);
    ASSERT_EQ(OverlayIndex, 2);
    TableView& list = ShownList();
    const int middle = list.rowViewportPosition(1) + list.rowHeight(1) / 2;

    const QPoint box(list.TickBoxOf(2).center().x(), middle);
    const OverlayShown before = RefOverlay[2].Shown;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box);
    Settle();
    EXPECT_NE(RefOverlay[2].Shown, before);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, box);
    Settle();
    EXPECT_FALSE(FormOpen(WindowId::xCard));

    // Ten pixels short of the end of the first column, in the same row but off the tick box, the
    // double click does open the card.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, {list.columnWidth(0) - 10, middle});
    Settle();
    EXPECT_TRUE(FormOpen(WindowId::xCard));
}

TEST(xBars, TheLabelLengthSpinsUpToNineButTakesALongerTypedLength)
{
    LoadSilicon();
    OverlaySilicon();
    ShowWindow(WindowId::xBars);
    Type("Shorten", "8");
    Press("Shorten", "Up");
    Press("Shorten", "Up");
    EXPECT_EQ(RefDbOptions.StickLabelChars, 9);
    Type("Shorten", "12");
    EXPECT_EQ(RefDbOptions.StickLabelChars, 12);
    // Up must not pull a typed 12 back to 9. Down does go to 9, the top of the steps, and not to
    // 11.
    Press("Shorten", "Up");
    EXPECT_EQ(RefDbOptions.StickLabelChars, 12);
    Press("Shorten", "Down");
    EXPECT_EQ(RefDbOptions.StickLabelChars, 9);
    Press("Shorten", "Down");
    EXPECT_EQ(RefDbOptions.StickLabelChars, 8);
}

TEST(xBars, FollowsTheDecimalsAndUnitsChosenWhileItIsOpen)
{
    LoadSilicon();
    OverlaySilicon();
    RefOverlay[1].WtPct = 0.25F;
    RefOverlay[1].CrystalSize = 500;
    ShowWindow(WindowId::xBars);
    // Joins the cells of row 1 and the captions into one text, so a change in either is noticed.
    const auto shown = [] {
        const Table& table = ShownList().Shown();
        QStringList texts = table.Row(1).Cells;
        for (const auto& column : table.Columns)
            texts << column.Caption;
        return texts.join(u'|');
    };
    const QString before = shown();
    const auto choose = [](int percent, LengthUnit size) {
        Prefs.DecimalPlaces.Percent = percent;
        Prefs.SizeUnit = size;
        Notify(Changed::Wavelength); // as the preferences and the peak search dialog tell the result lists
        Settle();
    };
    const int percent = Prefs.DecimalPlaces.Percent;
    choose(percent == 2 ? 1 : 2, LengthUnit::Angstrom);
    EXPECT_NE(shown(), before);
    choose(percent, LengthUnit::Nanometre);
    EXPECT_NE(shown(), before);
    choose(percent, LengthUnit::Angstrom);
    EXPECT_EQ(shown(), before);
}

TEST(xBars, NumberColumnsFollowTheirTextsWhileTheNameColumnsKeepTheirWidths)
{
    LoadSilicon();
    OverlaySilicon();
    OverlaySilicon("Strained silicon", 7);
    for (OverlayRec& overlay : RefOverlay)
        overlay.IScale = 0.5F;
    // Has to be set before the window opens, which takes the width of its name column from it.
    RefDbOptions.CardPaneWidths[1] = 3000;
    ShowWindow(WindowId::xBars);
    TableView& list = ShownList();
    const int nameWidth = list.columnWidth(int(OverlayColumn::Name));
    EXPECT_EQ(nameWidth, ToInt(ToPixels(3000)));

    const int scale = int(OverlayColumn::IScale);
    const int narrow = list.columnWidth(scale);
    ClickRow("pList", 2);
    EditColumn(OverlayColumn::IScale, "1000");
    // The typed 1000 is held to 9. Its text needs more room than the 0.5 before, so the column
    // widens, and it narrows again when that row is erased.
    ASSERT_FLOAT_EQ(RefOverlay[2].IScale, 9.0F);
    EXPECT_GT(list.columnWidth(scale), narrow);
    EXPECT_GT(list.columnWidth(scale), list.fontMetrics().horizontalAdvance(list.Shown().Row(2).Cells[scale]));

    Press("pList", "Del");
    ASSERT_EQ(list.Shown().Columns[0].Caption, "Phase ID (1 Overlays)");
    EXPECT_EQ(list.columnWidth(int(OverlayColumn::Name)), nameWidth);
    EXPECT_EQ(list.columnWidth(scale), narrow);
}

TEST(xBars, DocksInTheMainWindowAndIsStillSaved)
{
    StartWithPatternF();
    OverlaySilicon();
    ShowWindow(WindowId::xBars);
    EXPECT_FALSE(IsEnabled("DIList"));
    // Docking closes the window and moves its list into the main one, where ShownList then finds
    // it.
    RightClick("FlipWH");
    EXPECT_TRUE(IsEnabled("DIList"));
    EXPECT_FALSE(FormOpen(WindowId::xBars));
    EXPECT_EQ(ListMode, SideList::Overlays);
    EXPECT_EQ(ShownList().Shown().Row(1).Cells[2], "27-1402");
    Shoot("docked");

    // Saving has to work from the docked list, with the window closed. The check reads the file's
    // raw bytes, so it relies on the text standing uncompressed in the PDF.
    ASSERT_TRUE(Command::SaveDIL(Scratch("list.pdf")));
    EXPECT_TRUE(BytesOf(Scratch("list.pdf")).contains("27-1402"));
}

TEST(xScan, StylesScalesAndRemovesScans)
{
    LoadSeries(4);
    ShowWindow(WindowId::xScan);
    // The list leaves out the current scan, so row 1 is PatternRecs(2).
    ClickRow("pList", 1);
    EditColumn(ScanColumn::Shift, "-0.5");
    Pick("LineType", "Dot");
    EXPECT_EQ(PatternRecs(2).ScanShift, -0.5F);
    EXPECT_EQ(PatternRecs(2).CurveLineStyle, LineStyle::Dot);

    User().Held = Qt::ControlModifier;
    Click("AutoScale");
    Choose("optScale(1)");
    User().Held = {};
    // Scaling brings the highest count of scan 4 from 2600 up to 10100, a factor of about 3.88.
    EXPECT_NEAR(PatternRecs(4).ScanScale, 10100.0 / 2600, 0.01);
    Click("LineColor");
    Shoot("xScan");

    Click("SwapOK");
    EXPECT_EQ(CurrentScan.FileName, "heat2.xy");
    // Swapping keeps the number of scans, so there are three overlays to remove, and the window
    // closes itself after the last.
    for (int left = 3; left > 0; --left) {
        EXPECT_EQ(ShownList().Shown().RowCount(), left);
        Press("pList", "Del");
    }
    EXPECT_FALSE(FormOpen(WindowId::xScan));
}

TEST(xAnode, ConvertsRelabelsOrGoesBack)
{
    StartWithPatternF();
    // The steps are laid down first, because Pick opens the dialog. They hold copies of the names,
    // since they run later.
    const auto chooseAnode = [](const QString& anode, const QString& mode, const QString& button) {
        InNextDialog([=] {
            Click(mode);
            Shoot("xAnode");
            Click(button);
        });
        Pick("AnodeList", anode);
    };

    chooseAnode("Mo", "NewAnode(1)", "AnodeNo");
    EXPECT_EQ(CurrentAnode().Symbol, "Cu");
    EXPECT_NEAR(AngleOfTop(), 28.44, 0.01);

    // NewAnode(1) converts: d = 3.1356 stays, so the top goes from 28.44 to 12.989 degrees with
    // the shorter wavelength of Mo. NewAnode(0) below only relabels and leaves the angle.
    chooseAnode("Mo", "NewAnode(1)", "AnodeOK");
    EXPECT_EQ(CurrentAnode().Symbol, "Mo");
    EXPECT_NEAR(AngleOfTop(), 12.989, 0.01);

    chooseAnode("Co", "NewAnode(0)", "AnodeOK");
    EXPECT_EQ(CurrentAnode().Symbol, "Co");
    EXPECT_NEAR(AngleOfTop(), 12.989, 0.01);
}

TEST(xAnode, TakesTheWavelengthOfTheUsersAnode)
{
    LoadSilicon();
    SetAnode(UserAnode);
    InNextDialog([] {
        // Only relabelling takes a wavelength from the user, so its box is closed while conversion
        // is chosen.
        Click("NewAnode(1)");
        EXPECT_FALSE(IsEnabled("DoK2"));
        EXPECT_FALSE(IsEnabled("Lambda"));
        Click("NewAnode(0)");
        Type("Lambda", "1.7890");
        Click("AnodeOK");
    });
    EXPECT_EQ(ChangeAnode(0), AnodeChange::Relabelled);
    EXPECT_FLOAT_EQ(Lambda(), 1.789F);

    // A text that is not one number, or a wavelength beyond those the program takes, is refused and the dialog stays.
    for (const QString typed : {"1.0.413909", "1,5406", "20", "abc"}) {
        InNextDialog([&] {
            Type("Lambda", typed);
            Click("AnodeOK");
            EXPECT_EQ(User().LastMessage(), "Invalid Wavelength [" + typed + "] - OK> 0.05 to 10 A");
            EXPECT_TRUE(FormOpen(WindowId::xAnode)) << typed.toStdString();
            Click("AnodeNo");
        });
        EXPECT_EQ(ChangeAnode(0), AnodeChange::Cancelled) << typed.toStdString();
        EXPECT_FLOAT_EQ(AnodeTable[UserAnode].KAlpha1, 1.789F) << typed.toStdString();
    }
}

TEST(xZoom, SetsAndKeepsRangesAndAltersTheScan)
{
    LoadSilicon();
    InNextDialog([] {
        EXPECT_FALSE(IsEnabled("rList"));
        Type("xbeg", "45");
        Type("xend", "45.1");
        // 45.1 would leave a range of only 0.1 degrees after 45, so the box goes back to 60.
        EXPECT_EQ(TextOf("xend"), "60.0");
        // Between 45 and 60 the highest line is the one at 47.3 with 5600 counts; the 10100 at
        // 28.44 is left out.
        EXPECT_EQ(Find<TableView>("cList").Shown().Row(3).Cells[1], "5600");
        Click("SaveOK");
        EXPECT_EQ(TextOf("rList"), "45.000 / 60.000");
        Shoot("xZoom");

        // Starting at 10 instead of 20 carries the end along from 60 to 50, and ScanOK shifts the
        // scan itself, so its top moves from 28.44 to 18.44.
        Type("txtXBeg", "10");
        EXPECT_EQ(TextOf("txtXEnd"), "50.0");
        Click("ScanOK");
        Click("KillOK");
        EXPECT_FALSE(IsEnabled("KillOK"));
        Click("QuitOK");
    });
    ShowWindow(WindowId::xZoom);
    EXPECT_NEAR(AngleOfTop(), 18.44, 0.01);
}

TEST(xZoom, ShowsAllItsStatisticsWithoutScrolling)
{
    LoadSilicon();
    // With a background and a peak in place the list has its full 17 rows.
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    PeakList = {{.TwoTheta = 28.44F, .FWHM = 0.2F, .Height = 10100, .Background = 100}};
    InNextDialog([] {
        auto& list = Find<TableView>("cList");
        EXPECT_EQ(list.Shown().Rows.size(), 17);
        EXPECT_FALSE(list.verticalScrollBar()->isVisible());
        Click("QuitOK");
    });
    ShowWindow(WindowId::xZoom);
}

TEST(xLarge, ZoomsToABandAndBack)
{
    InNextDialog([] {
        auto& pane = Find<PlotPane>("PicBox");
        const QImage whole = pane.Picture();
        DragOver(pane, {150, 40}, {300, 200});
        EXPECT_NE(pane.Picture(), whole);
        // A right drag with no length is a right click, which must bring back the whole scan
        // exactly.
        DragOver(pane, {200, 100}, {200, 100}, Qt::RightButton);
        EXPECT_EQ(pane.Picture(), whole);
        Shoot("xLarge");

        // A narrow window shortens the scan line and its hint and shows them whole in the tip. The window asks for
        // room for all of it, which it gets where the screen allows.
        auto& scanLine = Find<QLabel>("HelloBar");
        QWidget& window = *pane.window();
        window.resize(400, window.height());
        Settle();
        const QString line = scanLine.toolTip();
        EXPECT_TRUE(line.endsWith("(Right-Drag to Pan, Right-Click to Unzoom)")) << line;
        EXPECT_NE(scanLine.text(), line);
        EXPECT_GT(window.sizeHint().width(), scanLine.fontMetrics().horizontalAdvance(line));
        window.resize(window.sizeHint().width(), window.height());
        Settle();
        EXPECT_EQ(scanLine.text(), line);
        EXPECT_EQ(scanLine.toolTip(), "");
        pane.window()->close();
    });
    Command::ShowLargeView(SiliconScan(), 0);
    EXPECT_EQ(ScanCount(), 0);
}

TEST(xMagnify, LivesAsLongAsItsTool)
{
    StartWithPatternF();
    ToolBoxClick(PlotTool::Magnifier);
    // Nine tenths across a view of 20 to 60 degrees is 56, close to the line at 56.12, so zooming
    // there puts ViewFrom above 50.
    PlotState.MagPoint = {ZoomBoxSize.width() * 9 / 10, ZoomBoxSize.height() * 7 / 10};
    Notify(Changed::Marks);
    Shoot("xMagnify");
    Press("PicBox", "Return");
    EXPECT_FALSE(FormOpen(WindowId::xMagnify));
    EXPECT_EQ(PlotState.ZoomTool, PlotTool::Zoom);
    EXPECT_GT(PlotState.ViewFrom, 50);
}

TEST(xPlot, IsSteeredAndAnnotatedAndOpensAsItWasClosed)
{
    LoadSeries(6);
    QImage closed;
    InNextDialog([&closed] {
        auto& pane = Find<PlotPane>("wZoom");
        DragOver(pane, {500, 500}, {450, 530});
        Press("wZoom", "Left");
        Press("wZoom", "Shift+Down");
        Press("wZoom", "Tab");
        EXPECT_EQ(View3D.OffsetY3D, 150);
        EXPECT_FLOAT_EQ(View3D.ViewScale3D[Axis3D::Y], 0.525F);
        EXPECT_THAT(View3D.RotAngle3D, testing::ElementsAre(23, 17, -5));

        Click("ToolBox(14)");
        DragOver(pane, {450, 120}, {330, 170});
        Click("ToolBox(17)");
        DragOver(pane, {620, 220}, {620, 220});
        Click("ToolBox(16)");
        DragOver(pane, {455, 108}, {455, 108});
        QTest::keyClicks(&Find("EditBox"), "Si (111)");
        Press("EditBox", "Return");
        Shoot("xPlot");

        Click("ToolBox(6)");
        Choose("EditCopy(0)");
        EXPECT_TRUE(QApplication::clipboard()->mimeData()->data("image/svg+xml").contains("Si (111)"));
        // Taken last, so that the next opening has to show the annotations as well.
        closed = pane.Picture();
        Press("wZoom", "Esc");
    });
    ShowWindow(WindowId::xPlot);

    // Clears the settings in memory, so what the second opening shows must come from what was kept
    // at closing.
    View3D = {};
    InNextDialog([&closed] {
        EXPECT_EQ(View3D.Texts3D.Count() + View3D.Shapes3D.Count() + View3D.Tags3D.Count(), 3);
        EXPECT_EQ(Find<PlotPane>("wZoom").Picture(), closed);
        Click("ToolBox(1)");
    });
    ShowWindow(WindowId::xPlot);
}

TEST(xPlot, TheArrowsStepTheViewOnlyWhileThePlotHasTheFocus)
{
    LoadSeries(4);
    InNextDialog([] {
        const Look3D start = View3D;
        Find("NumSize").setFocus();
        Press("NumSize", "Up");
        Press("NumSize", "Up");
        EXPECT_EQ(View3D.TagSize3D, start.TagSize3D + 2);
        Find("sList").setFocus();
        Press("sList", "Down");
        EXPECT_EQ(PrintLayout.AnnotationLineStyle, 1);
        // Down changed the line style in the list and must not have turned the plot too.
        EXPECT_EQ(View3D.RotAngle3D, start.RotAngle3D);

        Find("wZoom").setFocus();
        Press("wZoom", "Up");
        Press("wZoom", "Shift+Left");
        EXPECT_EQ(View3D.RotAngle3D[Axis3D::X], start.RotAngle3D[Axis3D::X] - 2);
        EXPECT_EQ(View3D.OffsetX3D, start.OffsetX3D - 150);
        Press("wZoom", "Esc");
    });
    ShowWindow(WindowId::xPlot);
}

TEST(xPlot, ARightClickOnTheSwatchesChoosesAnyColourForTheAnnotations)
{
    LoadSeries(4);
    InNextDialog([] {
        // The answer has to be ready before the click, which opens the colour dialog.
        AnswerColor(QColor(10, 20, 30));
        QTest::mouseClick(&Find("Swatches"), Qt::RightButton, {}, {5, 5});
        Settle();
        EXPECT_EQ(ToQColor(PrintColors.Color[LineAnnotationColor]), QColor(10, 20, 30));
        EXPECT_EQ(ToQColor(PrintColors.Color[TextAnnotationColor]), QColor(10, 20, 30));
        Press("wZoom", "Esc");
    });
    ShowWindow(WindowId::xPlot);
}

TEST(xPlot, NeedsThreeScansInTheViewAndNeverSavesOverTheFileThatADialogNamedLast)
{
    LoadSeries(2);
    EXPECT_FALSE(ShowWindow(WindowId::xPlot));
    LoadSeries(3);
    // Moves the view past the end of the scans and keeps the old ends, to be put back for the
    // dialog below.
    const float from = std::exchange(PlotState.ViewFrom, CurrentScan.EndAngle + 1);
    const float to = std::exchange(PlotState.ViewTo, CurrentScan.EndAngle + 9);
    EXPECT_FALSE(ShowWindow(WindowId::xPlot)) << "no scan in the view";
    PlotState.ViewFrom = from;
    PlotState.ViewTo = to;

    InNextDialog([] {
        User().Files = {Scratch("first.wmf"), Scratch("second.wmf")};
        Prefs.PromptSave = true;
        Press("wZoom", "Ctrl+F");
        // With PromptSave on, the second save asks again. Were it to reuse the name given first,
        // second.wmf would not be written.
        Press("wZoom", "Ctrl+F");
        Press("wZoom", "Esc");
    });
    ShowWindow(WindowId::xPlot);
    EXPECT_FALSE(BytesOf(Scratch("second.wmf")).isEmpty());
}

TEST(xBox3D, ChangesTheViewAtOnceAndKeepsNamedViews)
{
    LoadSeries(6);
    InNextDialog([] {
        auto& pane = Find<PlotPane>("wZoom");
        const QImage before = pane.Picture();
        // Waits for the dialog that Ctrl+Z opens from the plot further down.
        InNextDialog([&] {
            Type("ViewAxes(1)", "90");
            EXPECT_EQ(TextOf("ViewAxes(1)"), "9");
            Type("ViewDeep", "1.1");
            Type("ViewPids", "Heating run");
            Type("ViewYids", "Temperature");
            for (const char* name : {"ViewWall(1)", "ViewWall(2)", "ViewWall(3)", "GridOK", "ShowMAX", "ViewMono(1)"})
                Click(name);
            // The picture is compared while the settings dialog is still open, so the changes must
            // show without closing it.
            EXPECT_NE(pane.Picture(), before);
            Shoot("xBox3D");

            User().Texts = {"walls"};
            Click("ViewSave");
            Click("ViewMono(2)");
            // ViewMono(2) replaced the walls and colours in use, so picking "walls" has to bring
            // the saved ones back.
            EXPECT_FALSE(Find<QCheckBox>("ViewWall(3)").isChecked());
            EXPECT_EQ(View3D.PlotColor3D[Ink3D::Fore], Colors::Yellow);
            Pick("sList", "walls");
            EXPECT_TRUE(View3D.WallOn3D[Wall3D::Back]);
            Click("ViewQuit");
        });
        Press("wZoom", "Ctrl+Z");
        Shoot("xPlotWalls");
        Press("wZoom", "Esc");
    });
    ShowWindow(WindowId::xPlot);
}

TEST(xBox3D, TakesNoScaleOrOffsetChangeThatItsBoxCannotShow)
{
    LoadSeries(4);
    InNextDialog([] {
        InNextDialog([] {
            const float scale = View3D.ViewScale3D[Axis3D::X];
            // A change of 0.005 is finer than the box shows and is dropped, while one of 0.05 is
            // taken.
            Type("ViewSize(0)", QString::number(scale + 0.005, 'f', 3));
            EXPECT_FLOAT_EQ(View3D.ViewScale3D[Axis3D::X], scale);
            Type("ViewSize(0)", QString::number(scale + 0.05, 'f', 3));
            EXPECT_FLOAT_EQ(View3D.ViewScale3D[Axis3D::X], scale + 0.05F);
            Type("ViewDeep", "");
            EXPECT_EQ(View3D.PerspectiveFactor, 0);

            const int unit = TwipsPerUnit();
            Type("ViewXoff", "1");
            EXPECT_EQ(View3D.OffsetX3D, unit);
            // 14 twips above one unit reads as 1.0 in the box. With a unit of 1440, for example,
            // 1454 / 1440 is typed as 1.010, and the offset stays at 1440.
            Type("ViewXoff", QString::number((unit + 14) / double(unit), 'f', 3));
            EXPECT_EQ(View3D.OffsetX3D, unit);
            EXPECT_EQ(TextOf("ViewXoff"), "1.0");
            Click("ViewQuit");
        });
        Press("wZoom", "Ctrl+Z");
        Press("wZoom", "Esc");
    });
    ShowWindow(WindowId::xPlot);
}

TEST(xBox3D, ListsTheNamedViewsButNotTheViewOfTheCurrentSettings)
{
    LoadSeries(4);
    // Writes the view of the current settings to a file of its own, which the list of named views
    // must pass over.
    KeepView3D();
    ASSERT_TRUE(QFileInfo::exists(ProgFileName("v3d")));
    const QString named = DataFileName("walls.v3d", "v3d");
    InNextDialog([&named] {
        InNextDialog([&named] {
            auto& views = Find<QComboBox>("sList");
            // The single entry is no named view. With nothing else to choose the list is disabled,
            // and entry 0 cannot be erased.
            EXPECT_EQ(views.count(), 1);
            EXPECT_FALSE(views.isEnabled());
            User().Texts = {"walls"};
            Click("ViewSave");
            ASSERT_TRUE(QFileInfo::exists(named));
            ASSERT_EQ(views.count(), 2);
            EXPECT_EQ(views.itemText(1), "walls");
            EXPECT_EQ(views.currentIndex(), 0);
            EXPECT_TRUE(views.isEnabled());
            EXPECT_FALSE(IsEnabled("ViewErase"));

            Pick("sList", "walls");
            Click("ViewErase");
            EXPECT_FALSE(QFileInfo::exists(named));
            EXPECT_EQ(views.count(), 1);
            EXPECT_EQ(views.currentIndex(), 0);
            EXPECT_FALSE(views.isEnabled());
            Click("ViewQuit");
        });
        Press("wZoom", "Ctrl+Z");
        Press("wZoom", "Esc");
    });
    ShowWindow(WindowId::xPlot);
    EXPECT_TRUE(QFileInfo::exists(ProgFileName("v3d")));
}

} // namespace
} // namespace kelo
