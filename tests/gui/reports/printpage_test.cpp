/*
 * Runs the print page and its set-up window through simulated drags, clicks and keys, then
 * compares the PDF, the clipboard, the status line and the shared layout globals with what those
 * actions should leave. A fixture loads one silicon pattern with a silicon overlay and gives the
 * test a PDF printer of its own. The tests hand their steps to a helper that queues them, opens
 * the window and closes it with its OK button. Assertions after that helper therefore see the
 * state that outlives the window, while those inside see it open.
 */
#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/annotations.h"
#include "engine/model/colortables.h"
#include "engine/model/notes.h"
#include "engine/model/plotstate.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/printfiles.h"
#include "platform/files.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/siliconoverlay.h"
#include "support/gui/driver.h"

#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace kelo {
namespace {

struct PrintPageWindow : testing::Test {
    // Paper is a member, so the PDF printer is already in place when this body runs. The view is
    // set last, and its first two numbers are the angles shown, 20 to 60.
    PrintPageWindow()
    {
        LoadSilicon();
        OverlaySilicon();
        PlotState.View() = {20, 60, 0, 11000};
    }

    // The work is queued before ShowWindow, because the steps run while the window is open. A
    // failed ASSERT inside the work returns from the work alone, so QuitOK is still clicked and
    // the window does not stay open.
    static void On(WindowId window, const std::function<void()>& work)
    {
        InNextDialog([&] {
            work();
            Click("QuitOK");
        });
        ShowWindow(window);
    }

    /// Places are fractions of the page.
    static void Drag(int tool, QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton)
    {
        // The tool is chosen first, since it decides what the drag that follows draws.
        Click(Indexed("ToolBox", tool));
        QWidget& view = Find("wZoom");
        // Fractions keep the places independent of the window's size: 0.25 of a view 800 pixels
        // wide is pixel 200.
        const auto pixel = [&](QPointF at) { return QPointF(at.x() * view.width(), at.y() * view.height()).toPoint(); };
        QTest::mousePress(&view, button, {}, pixel(from));
        // The move names no button as its cause but lists the pressed one as held, which makes it
        // part of a drag and not a hover.
        QMouseEvent move(QEvent::MouseMove, pixel(to), view.mapToGlobal(pixel(to)), Qt::NoButton, button, {});
        QApplication::sendEvent(&view, &move);
        QTest::mouseRelease(&view, button, {}, pixel(to));
    }

    // Named after the running test, so two tests of this fixture do not share a name for their
    // PDF.
    ScopedPdfPrinter Paper{testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(PrintPageWindow, AnnotationsArePrintedSavedAndComeBackInPlace)
{
    PatternNotes.Printed = "Silicon standard, side-loaded.";
    NotePrint[NotePlace::PatternPlot] = true;
    PrintLayout.NoteTop = 1.5F;
    PrintLayout.NoteWidth = 1.5F;
    On(WindowId::xPrint, [this] {
        Click("ColorMode(2)");
        Click("ColorPalette");
        // A line drawn from right to left. Its end, not its larger x, must come back as X2, which
        // is checked below as 0.29.
        Drag(5, {0.38, 0.2}, {0.29, 0.24});
        Drag(10, {0.66, 0.46}, {0.73, 0.56});
        Drag(13, {0.74, 0.45}, {0.74, 0.45});
        Drag(2, {0.83, 0.35}, {0.92, 0.35});
        // Tool 3 makes a zoom frame with either button, one here and one with the right button on
        // the next line. The sum of the two zoom lists is therefore 2.
        Drag(3, {0.38, 0.3}, {0.6, 0.6});
        Drag(3, {0.24, 0.6}, {0.31, 0.9}, Qt::RightButton);
        Drag(12, {0.385, 0.2}, {0.385, 0.2});
        // The carriage return ends the entry and is not part of the label, which is later compared
        // with plain "Si (111)".
        QTest::keyClicks(&Find("EditBox"), "Si (111)\r");
        Choose("ViewTBar");
        Shoot("xPrint");
        Click("wPrint");
        EXPECT_EQ(Paper.Pages(), 1);
        EXPECT_EQ(VipZooms.Count() + PipZooms.Count(), 2);

        // One name answers the save and the other the load, so both go to the same file.
        User().Files = {Scratch("marks.box"), Scratch("marks.box")};
        User().Answers = {Answer::Ok, Answer::Yes};
        Choose("FileSave");
        Choose("EraseItem(0)");
        EXPECT_FALSE(IsEnabled("FileSave"));
        // The page is turned upright between erasing and loading, so the marks have to come back
        // by their fractions of the page and not by pixels.
        Click("oPage(1)");
        Choose("FileLoad");
    });
    // Stops here on an empty list, since the next line reads its first label, which has index 1.
    ASSERT_EQ(PageAnnotations.TextLabels.Count(), 1);
    EXPECT_EQ(PageAnnotations.TextLabels[1].Text, "Si (111)");
    // The tolerance covers rounding to whole pixels: half a pixel on a view 500 wide is 0.001.
    EXPECT_NEAR(PageAnnotations.LineItems.Last().X2, 0.29, 0.002);
    EXPECT_NEAR(PageAnnotations.EllipseItems.Last().Y1, 0.46, 0.002);
    EXPECT_TRUE(VipZooms.Empty() && PipZooms.Empty());
}

TEST_F(PrintPageWindow, LayoutsAreOfferedAsTheDataAllows)
{
    // Asks for a layout that a single pattern cannot fill. The window is expected to fall back to
    // one plot as it opens.
    PrintLayout.PlotLayout = PageLayoutKind::Individual;
    On(WindowId::xPrint, [] {
        EXPECT_EQ(PrintLayout.PlotLayout, PageLayoutKind::OnePlot);
        EXPECT_TRUE(IsEnabled("wIcon(1)"));
        EXPECT_FALSE(IsEnabled("wIcon(3)"));
        for (int click = 0; click < 3; ++click)
            Click("wIcon(2)");
        RightClick("wIcon(2)");
        EXPECT_EQ(PrintLayout.SplitCount, 3);

        Click("oPage(1)");
        EXPECT_GT(Find("wZoom").height(), Find("wZoom").width());
        Click("pZoom");
        Click("wPan(2)");
        // The position is relative to the parent, so a negative y means that the enlarged page has
        // moved up past the top edge.
        EXPECT_LT(Find("wZoom").y(), 0);
        Shoot("xPrint-full");
    });
}

TEST_F(PrintPageWindow, TheStatusLineTellsOfTheSetUpUntilThePageIsShown)
{
    // Drops the messages left by loading the pattern, so that front() is the first one from the
    // window itself.
    User().Statuses.clear();
    On(WindowId::xPrint, [] {
        ASSERT_FALSE(User().Statuses.isEmpty());
        EXPECT_EQ(User().Statuses.front(), "Initializing Print Setup...");
        EXPECT_EQ(StatusLine().Text, "Tip: you can resize this dialog if desired");
    });
    EXPECT_EQ(StatusLine().Tone, StatusTone::Idle);
}

TEST_F(PrintPageWindow, ALongOutputPathLosesItsMiddleInTheStatusBox)
{
    On(WindowId::xPrint, [] {
        // The folder part is 21 characters taken 12 times. With "/data/" and the file name the
        // path has 269, too long for the box.
        const QString path = "/data/" + QString("deeply/nested/folder/").repeated(12) + "silicon.emf";
        ShowOutputFile(path);
        Settle();
        const auto& ready = Find<QLabel>("Ready");
        const QString whole = StatusLine().Mirrored;
        ASSERT_TRUE(whole.startsWith("Output File [") && whole.endsWith("silicon.emf]")) << whole.toStdString();
        // The shortened text must fit the label in its own font. The checks after it make sure
        // that both ends survive and that the tip holds the whole message.
        EXPECT_LE(ready.fontMetrics().horizontalAdvance(ready.text()), ready.contentsRect().width());
        EXPECT_NE(ready.text(), whole);
        EXPECT_TRUE(ready.text().startsWith("Output") && ready.text().endsWith("emf]")) << ready.text().toStdString();
        EXPECT_EQ(ready.toolTip(), whole);
    });
}

TEST_F(PrintPageWindow, AWithheldSheetWaitsUntilItIsFed)
{
    On(WindowId::xPrint, [this] {
        EXPECT_FALSE(IsEnabled("FileFeed"));
        // With Ctrl held, Print keeps the sheet back. Two clicks leave no file, and feeding the
        // sheet then gives one page, not two.
        User().Held = Qt::ControlModifier;
        Click("wPrint");
        Click("wPrint");
        EXPECT_FALSE(FileExists(Paper.Path));
        Choose("FileFeed");
        EXPECT_EQ(Paper.Pages(), 1);
    });
    EXPECT_TRUE(PrintPage.FeedPage) << "the main window's next print comes out";
}

TEST_F(PrintPageWindow, TheBitmapIsOfAWaitingFrameOrElseOfThePage)
{
    Prefs.ImageKind = ImageFormat::Bitmap;
    On(WindowId::xPrint, [] {
        const QClipboard& clipboard = *QGuiApplication::clipboard();
        Drag(3, {0.25, 0.25}, {0.75, 0.75});
        // A bitmap has the pixels of the screen, which may be denser than the window's own.
        const QSize pane = Find("wZoom").size() * Find("wZoom").devicePixelRatioF();
        Press("wZoom", "Ctrl+C");
        // The frame runs from 0.25 to 0.75, half the width: a pane of 800 pixels gives an image of
        // 400, give or take 2 for rounding.
        EXPECT_NEAR(clipboard.image().width(), pane.width() / 2, 2);
        // The first copy has used up the frame, so the same keys now take the whole page.
        Press("wZoom", "Ctrl+C");
        EXPECT_EQ(clipboard.image().size(), pane);

        Prefs.ImageKind = ImageFormat::Metafile;
        Press("wZoom", "Ctrl+C");
        EXPECT_TRUE(clipboard.mimeData()->hasFormat("image/x-wmf"));
    });
}

TEST_F(PrintPageWindow, APickedColourGoesToTheSelectedItem)
{
    On(WindowId::xPrint, [] {
        Click("ColorMode(2)");
        Click("ColorPalette");
        auto& list = Find<QListWidget>("cList");
        // The last entry of the list stands for the overlay, as the check on Overlays[1] shows.
        Pick("cList", list.item(list.count() - 1)->text());
        QTest::mouseClick(&Find("cStrip"), Qt::LeftButton, {}, {3, 3});
        EXPECT_EQ(PrintColors.Overlays[1], ColorPalette[14]);
        Click("ColorMode(0)");
        EXPECT_FALSE(IsEnabled("ColorPalette") || list.isVisible());
    });
}

TEST_F(PrintPageWindow, APresetThenCurrentSettingsRestoresTheSetUp)
{
    PrintLayout.PrintCopies = 7;
    PlotState.View() = {25, 35, 0, 500};
    SavePrintPreset(DataFileName("clays", "prn"), RangeLock::Locked);
    PrintLayout.PrintCopies = 2;
    // Changed after the preset is saved, so 7 copies and an upper angle of 35 can come only from
    // the preset. The chained assignment also keeps a copy to compare with at the end.
    const ViewRange view = PlotState.View() = {20, 60, 0, 11000};

    On(WindowId::xPrint, [] {
        // Queued inside the outer work, before wSetup is clicked, because that click opens a
        // second dialog.
        InNextDialog([] {
            Pick("fList", "clays");
            EXPECT_EQ(TextOf("nCopy"), "7");
            EXPECT_EQ(PlotState.ViewTo, 35);
            Pick("fList", " [Current Settings]");
            EXPECT_EQ(TextOf("nCopy"), "2");

            Pick("fList", "clays");
            // The answer has to be waiting before EraseOK asks for it.
            User().Answers = {Answer::Ok};
            Click("EraseOK");
            EXPECT_FALSE(IsEnabled("fList"));
            Click("QuitOK");
        });
        Click("wSetup");
    });
    // The erased preset was the last one picked, yet its 7 copies and its range must not stay
    // behind.
    EXPECT_EQ(PrintLayout.PrintCopies, 2);
    EXPECT_EQ(PlotState.View(), view);
}

TEST_F(PrintPageWindow, CtrlTabTurnsTheSetUpToItsNextPageWhereverTheFocusIs)
{
    On(WindowId::xMenu, [] {
        const auto& tabs = Find<QTabWidget>("Tabs");
        const int first = tabs.currentIndex();
        // Four presses from four different controls go once round the four pages. Starting at page
        // 1 they pass 2, 3 and 0 and end at 1, and the fifth press, from pBand, gives 2.
        for (const char* control : {"ResetOK", "PrintOK", "QuitOK", "Tabs"})
            Press(control, "Ctrl+Tab");
        EXPECT_EQ(tabs.currentIndex(), first) << "four pages on, the first again";
        Press("pBand", "Ctrl+Tab");
        EXPECT_EQ(tabs.currentIndex(), 2) << "from within the Layout page";
    });
}

TEST_F(PrintPageWindow, SetUpFieldsKeepToTheirLimits)
{
    // One field, what is typed and what it then shows. A refused value does not simply go to the
    // nearest limit: 12 in pBand becomes 9, but 30 in Layout(6) becomes 0.0.
    struct Case {
        int Tab;
        const char *Field, *Typed, *Shown;
    };
    On(WindowId::xMenu, [] {
        auto& tabs = Find<QTabWidget>("Tabs");
        // Naming Case in the first entry gives the list its type, so the others can be bare
        // braces.
        for (const auto& [tab, field, typed, shown] : {Case{0, "MetaWD", "1", "4.0"},
                                                       {0, "nDrop", "5", "0.1"},
                                                       {1, "pBand", "12", "9"},
                                                       {1, "Layout(0)", "1", "2.0"},
                                                       {1, "Layout(6)", "30", "0.0"},
                                                       {2, "Ticks(0)", "-5", "5"},
                                                       {3, "pFont(0)", "30", "8"}}) {
            tabs.setCurrentIndex(tab);
            Type(field, typed);
            EXPECT_EQ(TextOf(field), shown) << field;
            Shoot(QString("xMenu-%1").arg(tab));
        }
        // On paper 8.5 wide the right margin ends at 5.5.
        EXPECT_NEAR(PrintLayout.MarginRight, PrintLayout.PaperWidth - 3, 1e-4);

        tabs.setCurrentIndex(0);
        Click("oRuler(1)");
        // A second click on the same unit must not convert again: 2.0 times 2.54 is 5.08, and
        // another round would give 12.90.
        Click("oRuler(1)");
        EXPECT_EQ(TextOf("Layout(0)"), "5.08");
        tabs.setCurrentIndex(1);
        // Reset reaches past the page in front: pBand goes from 9 back to 2, and Ticks(0), on
        // another page, is 5.
        Click("ResetOK");
        EXPECT_EQ(TextOf("pBand"), "2");
        EXPECT_EQ(TextOf("Ticks(0)"), "5");
        tabs.setCurrentIndex(0);
    });
}

} // namespace
} // namespace kelo
