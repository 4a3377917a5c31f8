// The main window's life cycle, keys and commands, driven as a user would.

#include "engine/core/clipboard.h"
#include "engine/core/commandline.h"
#include "engine/core/commands/mainframe.h"
#include "engine/core/commands/startup.h"
#include "engine/core/folders.h"
#include "engine/core/helppages.h"
#include "engine/core/progress.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/model/anodes.h"
#include "engine/model/macros.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/processing/operations/radiation.h"
#include "engine/services/files/companions.h"
#include "engine/services/workfile/workfile.h"
#include "engine/structures/scattering.h"
#include "engine/surface/pdfprinter.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/files/opencommands.h"
#include "engine/workspace/files/workset.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/freshstart.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/taskmacros.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Sends the zoom pane a left-button drag that carries one local file and reports whether the pane
// accepted it. sendEvent runs the handler before it returns, so the answer can be read straight
// from the event object. Nothing is dropped, so no file is loaded by asking.
bool PaneTakesFile(const QString& path)
{
    // The drag event keeps only a pointer to its data, so the data must live at least as long as
    // the event.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter({50, 50}, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&Find("ZoomPane"), &enter);
    // The leave ends the drag that the enter began, so that the pane is not left waiting for a
    // drop when the helper is called a second time.
    QDragLeaveEvent leave;
    QApplication::sendEvent(&Find("ZoomPane"), &leave);
    return enter.isAccepted();
}

TEST(MainFrame, OfTwoFilesOnTheCommandLineTheSecondIsOverlaid)
{
    // The arguments are set before the window starts and are used by AutoLoadFile, which runs
    // after it. The second file is written with an offset of 0.5 to tell the two patterns apart by
    // the angle of their top.
    Arguments.Files = {WritePatternF("first.dif"), WritePatternF("second.dif", 0.5)};
    StartMainWindow();
    Command::AutoLoadFile();

    EXPECT_EQ(TextOf("MRUList"), "first.dif");
    EXPECT_EQ(TextOf("OverList"), "[second.dif] Pattern F");
    EXPECT_EQ(TextOf("ListScan"), "1");
    EXPECT_TRUE(FindWindow(WindowId::xMain)->windowTitle().endsWith("[first.dif] Pattern F"));

    // The key brings the overlaid scan to the front. The top of an unshifted Pattern F stands at
    // 28.44, so the second file has it at 28.44 + 0.5 = 28.94.
    Press("wZoom", "Ctrl+Tab");
    EXPECT_NEAR(AngleOfTop(), 28.94, 0.001);
    // The right click marks the entry with a star, and the tool that follows leaves a single scan.
    RightClick("ListScan");
    EXPECT_EQ(TextOf("ListScan"), "1*");
    Click("oTools(7)");
    EXPECT_EQ(ScanCount(), 1);
}

TEST(MainFrame, KeysSmoothAndSwapBackAndForth)
{
    StartWithPatternF();
    // Kept as the reference for the swap below, because the keys change WorkCounts itself.
    const CountArray raw = WorkCounts;
    // Before any smoothing there is no second set of counts to swap with, so the button is off.
    // The same check after Ctrl+2 shows that the smoothing turned it on.
    EXPECT_FALSE(IsEnabled("rTools(13)"));

    Press("wZoom", "Ctrl+2");
    const CountArray smoothed = WorkCounts;
    EXPECT_NE(smoothed, raw);
    EXPECT_TRUE(IsEnabled("rTools(13)"));
    // Pressing the key twice tells a swap from an undo: the first press gives back the raw counts,
    // and the second brings back the very same smoothed ones.
    Press("wZoom", "Ctrl+3");
    EXPECT_EQ(WorkCounts, raw);
    Press("wZoom", "Ctrl+3");
    EXPECT_EQ(WorkCounts, smoothed);

    // Three view keys in a row, each of which must change its own setting only: the grid goes to
    // X, the dots to OnCurve, and the axis item becomes checked.
    Press("wZoom", "Ctrl+,");
    Press("wZoom", "Ctrl+.");
    Press("wZoom", "Ctrl+Y");
    EXPECT_EQ(PlotState.GridMode, GridKind::X);
    EXPECT_EQ(PlotState.DotsMode, DotsKind::OnCurve);
    EXPECT_TRUE(Find<QAction>("AxisItem(9)").isChecked());
}

TEST(MainFrame, AMenuKeyFollowsTheDataWithoutItsMenuBeingOpened)
{
    StartMainWindow();
    // With no pattern loaded the key must not open the peak window.
    Press("wZoom", "F2");
    EXPECT_FALSE(FormOpen(WindowId::xPeak));

    StartWithPatternF();
    // A pattern alone is not enough for this key. It leads to a file request only after the peak
    // search below has found something, and no menu is opened in between that could refresh the
    // state of its item.
    Press("wZoom", "Ctrl+F2");
    EXPECT_TRUE(User().FileRequests.empty());
    // The search gives three peaks. From here on the same key that did nothing a moment ago asks
    // for a file, so the item's state must follow the data and not the opening of its menu.
    Click("rTools(11)");
    EXPECT_EQ(TextOf("HelloBar(2)"), "3 Peaks");
    Press("wZoom", "Ctrl+F2");
    EXPECT_EQ(User().FileRequests.size(), 1U);

    RightClick("rTools(11)");
    EXPECT_TRUE(Find<QAction>("DoItem(0)").isChecked());
    Press("wZoom", "F2");
    EXPECT_FALSE(FormOpen(WindowId::xPeak));
}

TEST(MainFrame, NoKeyHasTwoMeaningsAndEveryButtonExplainsItself)
{
    StartWithPatternF();
    const Window& main = *FindWindow(WindowId::xMain);
    QStringList keys;
    // findChildren looks through the whole tree below the window, so the items of nested menus are
    // gathered as well as those of the bars.
    for (const QAction* item : main.findChildren<QAction*>())
        keys << item->shortcut().toString();
    // Many items have no key and give an empty string. These are removed before the QShortcut
    // objects are added, so that an empty string found afterwards can only come from a shortcut
    // object without a key.
    keys.removeAll(QString());
    for (const QShortcut* shortcut : main.findChildren<QShortcut*>())
        keys << shortcut->key().toString();
    EXPECT_FALSE(keys.contains(QString()));
    // removeDuplicates returns how many entries it took out, so zero means that no key text occurs
    // twice among the items and the shortcut objects together.
    EXPECT_EQ(keys.removeDuplicates(), 0);

    for (const QToolButton* button : main.findChildren<QToolButton*>()) {
        // Buttons without an icon are passed over, and so are hidden ones. A tip on the parent
        // counts as well as one on the button, because the two texts are joined before they are
        // compared with the empty one.
        if (button->isVisible() && !button->icon().isNull()) {
            EXPECT_NE(button->toolTip() + button->parentWidget()->toolTip(), "") << qPrintable(button->objectName());
        }
    }
}

TEST(MainFrame, TheViewAndTrimItemsShowTheKeysOfTheWindowAfterATab)
{
    StartWithPatternF();
    // Qt draws what follows a tab in an item's text in the shortcut column of the menu, but binds
    // no key to it. The texts are compared whole, so the ampersand of the mnemonic matters too.
    const std::pair<const char*, const char*> items[]{
        {"EditTrim(0)", "&Trim Range to Zoom\tCtrl+["},
        {"EditTrim(1)", "Trim Range off &Zoom\tCtrl+]"},
        {"ViewAuto(0)", "&Auto Scale\tCtrl+End"},
        {"ViewAuto(1)", "&Full Range\tCtrl+Home"},
        {"ViewAuto(3)", "&Paint Peaks (Full)\tCtrl+'"},
        {"ViewAuto(4)", "Paint Peaks (Auto)\tCtrl+;"},
        {"ViewAuto(5)", "&Reflection Plot\tCtrl+?"},
        {"ViewDots(0)", "Data Points OFF\tCtrl+."},
        {"ViewGrid(0)", "Grid OFF\tCtrl+,"},
    };
    for (const auto& [name, text] : items)
        EXPECT_EQ(Find<QAction>(name).text(), text) << name;
    // This item has no key, so its text must not hold a tab, which would give it an entry in the
    // shortcut column.
    EXPECT_EQ(Find<QAction>("ViewAuto(2)").text().count('\t'), 0);

    // The text names the key; the window still runs it.
    PlotState.GridMode = GridKind::Off;
    // The grid was put to Off first, so that one step is known to end at X whatever the settings
    // were before.
    Press("wZoom", "Ctrl+,");
    EXPECT_EQ(PlotState.GridMode, GridKind::X);
}

TEST(MainFrame, CtrlCInABoxOfTheBarsCopiesItsWholeListOneEntryToALine)
{
    StartWithPatternF();
    Press("AnodeList", "Ctrl+C");
    // The join puts a line end between the symbols only, so one more is added for the last. A list
    // of just Cu and Mo would give Cu, line end, Mo, line end.
    EXPECT_EQ(QApplication::clipboard()->text(), AnodeSymbols().join("\r\n") + "\r\n");
    EXPECT_EQ(TextOf("Ready"), "List Copied to Clipboard");
}

TEST(MainFrame, TheWheelStepsABoxOfTheBarsOnlyWithCtrl)
{
    StartWithPatternF();
    // Without results a new anode brings up the xAnode dialog, which nothing in this test would
    // answer.
    Press("wZoom", "Ctrl+1"); // with results another anode only relabels the pattern
    auto& box = Find<QComboBox>("AnodeList");
    // Turns the wheel by one notch towards the user over the box, with the given keys held. A full
    // notch is 120 units, and the negative sign steps a combo box to its next entry.
    const auto turn = [&box](Qt::KeyboardModifiers keys) {
        QWheelEvent wheel(QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton, keys,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&box, &wheel);
        Settle();
    };
    // The plain turn comes first and must leave Cu in place. Only then does the step to Mo show
    // that Ctrl made the difference.
    turn(Qt::NoModifier);
    EXPECT_EQ(CurrentAnode().Symbol, "Cu");
    turn(Qt::ControlModifier);
    EXPECT_EQ(CurrentAnode().Symbol, "Mo");
}

TEST(MainFrame, WithShiftThePrintButtonDropsItsMenuUnderItCentredOnTheMouse)
{
    StartWithPatternF();
    // A printer that writes to a file in the scratch folder stands in for a real one, so the test
    // does not depend on the printers of the machine. The controls are refreshed afterwards to
    // take notice of it.
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("out.pdf")));
    RefreshControls();
    const QWidget& button = Find("rTools(8)");
    // Shift is given twice: as the scripted keyboard state and as the modifier of the click
    // itself. The scripted state is cleared right after the click, so that nothing later in the
    // test sees Shift held.
    User().Held = Qt::ShiftModifier;
    Click("rTools(8)", Qt::ShiftModifier);
    User().Held = {};
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // The cast gives null when no popup is open or when it is not a menu, so the test must stop
    // here before the pointer is used.
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), "FilePrint");
    // The middle of the button's lower edge in screen coordinates. A button 24 wide and 22 high at
    // (100, 50) gives (112, 72), and a menu 200 wide would then have to start at x = 12, since 12
    // + 100 = 112.
    const QPoint middle = button.mapToGlobal(QPoint(button.width() / 2, button.height()));
    EXPECT_EQ(menu->x() + menu->width() / 2, middle.x()) << "the mouse is elsewhere";
    EXPECT_EQ(menu->y(), middle.y());
    menu->close();
}

TEST(MainFrame, TheZeroShiftMovesThePatternAndRefusesMoreThanADegree)
{
    StartWithPatternF();
    Type("txtFile(1)", "0.05");
    // AngleOfTop does not include the shift, so the shift is added here: 28.44 + 0.05 = 28.49.
    EXPECT_NEAR(AngleOfTop() + PlotState.ZeroShift, 28.49, 1e-4);
    // Five degrees is beyond the limit, so the box must go back to the last value it took, not to
    // zero.
    Type("txtFile(1)", "5");
    EXPECT_EQ(TextOf("txtFile(1)"), "0.05");
}

TEST(MainFrame, TheZeroShiftIsTakenWhenItsNumberIsCompleteAndARefusedOneChangesNothing)
{
    StartWithPatternF();
    // "1" alone would be a shift that the box takes; "1.5" is more than a degree.
    Type("txtFile(1)", "1.5");
    EXPECT_EQ(PlotState.ZeroShift, 0);
    EXPECT_EQ(TextOf("txtFile(1)"), "0.0");

    auto& box = Find<QAbstractSpinBox>("txtFile(1)");
    box.setFocus();
    // Selecting the old text first makes the typed number replace it. The keys go straight to the
    // box here, without the Type helper, so that the state before Return can be looked at.
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, "0.25");
    Settle();
    EXPECT_EQ(PlotState.ZeroShift, 0) << "half typed";
    // Return completes the number, and only now may the shift change. The top then stands at 28.44
    // + 0.25 = 28.69.
    QTest::keyClick(&box, Qt::Key_Return);
    Settle();
    EXPECT_FLOAT_EQ(PlotState.ZeroShift, 0.25F);
    EXPECT_NEAR(AngleOfTop() + PlotState.ZeroShift, 28.69, 1e-4);

    // One number beyond a degree on the negative side, one text that is no number and one empty
    // text. Each must leave both the shift and the shown text at 0.25, so an empty box does not
    // count as zero.
    for (const char* refused : {"-2", "shift", ""}) {
        Type("txtFile(1)", refused);
        EXPECT_FLOAT_EQ(PlotState.ZeroShift, 0.25F) << refused;
        EXPECT_EQ(TextOf("txtFile(1)"), "0.25") << refused;
    }
}

TEST(MainFrame, ExitOffersToKeepTheWorkForTheNextStart)
{
    StartWithPatternF();
    Press("wZoom", "Ctrl+1");
    // The answers are used in order: the first Exit is cancelled and must leave the window open,
    // the second is answered with Yes and closes it.
    User().Answers = {Answer::Cancel, Answer::Yes};
    Choose("FileMisc(3)");
    EXPECT_EQ(User().LastMessage(), "Save the Current Work before Exit?");
    ASSERT_TRUE(FormOpen(WindowId::xMain));
    Choose("FileMisc(3)");
    ASSERT_FALSE(FormOpen(WindowId::xMain));

    // Plays the next start of the program: the state is made fresh, the settings are read, and
    // only then do the window and AutoLoadFile run. The three peaks found by Ctrl+1 can thus come
    // only from what the exit saved.
    FreshStart();
    ReadSettings();
    StartMainWindow();
    Command::AutoLoadFile();
    EXPECT_EQ(PeakList.Count(), 3);
}

TEST(MainFrame, PrintSetUpIsOfferedBeforeAnyPattern)
{
    StartMainWindow();
    Command::FlipControls(true);
    ASSERT_EQ(ScanCount(), 0);
    bool opened = false;
    // The handler must be set before the menu item is chosen, since Choose does not return until
    // the dialog has closed. The flag tells a dialog that opened and was closed from one that
    // never came.
    InNextDialog([&opened] {
        opened = FormOpen(WindowId::xPrint);
        Click("QuitOK");
    });
    Choose("FileMisc(0)");
    EXPECT_TRUE(opened);
    EXPECT_FALSE(FormOpen(WindowId::xPrint));
}

TEST(MainFrame, WhatsXmlTellsOfTheDocumentsAndTheirMenu)
{
    StartMainWindow();
    Choose("SaveXML(0)");
    ASSERT_TRUE(FormOpen(WindowId::xHelp));
    EXPECT_TRUE(TextOf("Page").startsWith("XML Documents"));
    EXPECT_TRUE(TextOf("Page").contains("Painted Peaks"));
}

TEST(MainFrame, QuitAsksNothingAndSavesNothing)
{
    StartWithPatternF();
    // Results are in place, so this is the state in which Exit, the item before this one, would
    // ask about saving.
    Press("wZoom", "Ctrl+1");
    Choose("FileMisc(4)");
    EXPECT_FALSE(FormOpen(WindowId::xMain));
    EXPECT_TRUE(User().Asked.empty());
    // No settings file may be left behind either, so the next start finds nothing of this session.
    EXPECT_FALSE(FileExists(ProgFileName("ini")));
}

TEST(MainFrame, ClosingOnlyStopsWorkThatRuns)
{
    StartWithPatternF();
    {
        // An operation counts as running while this object lives. The close request then only
        // marks it as stopped, and the end of the block finishes it, so that the macro below is
        // tested alone.
        const Progress progress("Searching");
        CloseWindow(WindowId::xMain);
        EXPECT_TRUE(progress.Stopped());
    }
    MacroRunning = 3;
    // With no operation running but a macro under way, the request ends the macro by setting its
    // number to zero, and the window still stays open.
    CloseWindow(WindowId::xMain);
    EXPECT_EQ(MacroRunning, 0);
    EXPECT_TRUE(FormOpen(WindowId::xMain));
}

TEST(MainFrame, AClickOnTheGaugeStopsTheOperationAndTheTaskMacroAfterItsStep)
{
    StartWithPatternF();
    MacroRunning = 3;
    {
        const Progress progress("Searching");
        // One click has to do two things: stop the running operation and clear the macro number,
        // so that no further step follows.
        Click("Gauge");
        EXPECT_TRUE(progress.Stopped());
    }
    EXPECT_EQ(MacroRunning, 0);
}

TEST(MainFrame, TheLockHoldsKeysAndDropsAndItsReleaseEnablesOnlyWhatCanWork)
{
    StartMainWindow();
    Command::FlipControls(false);
    EXPECT_FALSE(IsEnabled("mnuFile"));
    // The release turns the file menu back on but leaves the analysis menu off, because there is
    // no pattern yet. It must not simply enable whatever the lock had disabled.
    Command::FlipControls(true);
    EXPECT_TRUE(IsEnabled("mnuFile"));
    EXPECT_FALSE(IsEnabled("mnuAnalyze"));

    StartWithPatternF();
    // The same file is offered before and after the lock. Since the pane takes it here, the
    // refusal below can only come from the lock.
    EXPECT_TRUE(PaneTakesFile(DefaultSaveName()));
    Command::FlipControls(false);
    EXPECT_FALSE(PaneTakesFile(DefaultSaveName()));
    // Keys must be held as well as the mouse: Ctrl+1 would find peaks and F2 would open the peak
    // window if they got through.
    Press("wZoom", "Ctrl+1");
    Press("wZoom", "F2");
    EXPECT_EQ(PeakList.Count(), 0);
    EXPECT_FALSE(FormOpen(WindowId::xPeak));
    for (const char* part : {"rTools(11)", "fList", "MRUList", "AnodeList", "ToolBox", "HelloBar"})
        EXPECT_FALSE(IsEnabled(part)) << part;
}

TEST(MainFrame, TheStatusBarHidesLayersAndLoadsSavedResults)
{
    StartWithPatternF();
    Click("HelloBar(1)");
    EXPECT_EQ(TextOf("HelloBar(1)"), "Pattern OFF");

    Press("wZoom", "Ctrl+1");
    // Peaks exist in memory but are not saved yet, so this panel has nothing to load. The save
    // that follows gives it a file.
    EXPECT_FALSE(IsEnabled("HelloBar(6)"));
    SaveWorkFile(WorkKind::Peaks, CompanionOutput("pks"));
    User().Answers = {Answer::Ok};
    Choose("EraseItem(2)");
    // The list must be empty at this point, or the three peaks counted after the click could be
    // the old ones and not those read from the file.
    ASSERT_EQ(PeakList.Count(), 0);
    Click("HelloBar(6)");
    EXPECT_EQ(PeakList.Count(), 3);
}

TEST(MainFrame, InANarrowWindowThePanelsOfMissingResultsGiveWayFirst)
{
    StartWithPatternF();
    // A fit report beside the pattern stands for a saved result. The notice makes the status bar
    // look at the files again, so that it learns of the report.
    SaveLines(CompanionOutput("fit"), {"A report of the fitting"});
    Notify(Changed::Files);
    QWidget& parts = Find("WorkParts");
    // Resizes the window and returns the texts of the panels that are visible then. On the way it
    // checks that each shown panel has at least its preferred width and lies inside the row, so a
    // panel must be hidden rather than squeezed or cut off.
    const auto shownPanels = [&parts](int windowWidth) {
        parts.window()->resize(windowWidth, parts.window()->height());
        Settle();
        QStringList shown;
        for (const QToolButton* panel : parts.findChildren<QToolButton*>()) {
            if (!panel->isVisible())
                continue;
            shown << panel->text();
            EXPECT_GE(panel->width(), panel->sizeHint().width()) << qPrintable(panel->text());
            EXPECT_TRUE(parts.rect().contains(panel->geometry())) << qPrintable(panel->text());
        }
        return shown;
    };

    EXPECT_EQ(shownPanels(1600).size(), 13);
    // Room for two panels, whatever the font: the rest of the status bar keeps its width.
    const int besideThePanels = parts.window()->width() - parts.width();
    const int twoPanels = 2 * Find<QToolButton>("Cursors(3)").sizeHint().width();
    const QStringList narrow = shownPanels(besideThePanels + twoPanels);
    EXPECT_TRUE(narrow.contains("FIT")) << "one of the last, but the pattern has it";
    EXPECT_LT(narrow.size(), 13);
}

TEST(MainFrame, TheCardBoxOverlaysAMineral)
{
    StartWithPatternF();
    Type("pdfCard", "Corundum");
    // The name is enough to find a card. Return adds at least one overlay, and the first entry of
    // the box then starts with the mineral's name followed by a bracket.
    Press("pdfCard", "Return");
    ASSERT_GT(OverlayCount(), 0);
    EXPECT_TRUE(TextOf("DIList").contains("Corundum"));
    EXPECT_TRUE(Find<QComboBox>("pdfCard").itemText(0).startsWith("Corundum ("));
    EXPECT_TRUE(Find("FlipBox").isVisible());
    RightClick("FlipName(0)");
    EXPECT_FALSE(Find("FlipBox").isVisible());
}

/// Takes for its text box the keys that the line edits of X11 desktops take: Ctrl+E and Ctrl+U move the cursor and
/// delete the line, Ctrl+K deletes to the end of it. The offscreen platform of the tests has no such bindings.
class DesktopLineKeys : public QObject {
protected:
    // Accepting a ShortcutOverride event tells Qt that the focused control wants the key for
    // itself, so that no menu shortcut runs. The filter returns false, which lets the event go on
    // to the box.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            if (key.modifiers() == Qt::ControlModifier &&
                (key.key() == Qt::Key_E || key.key() == Qt::Key_U || key.key() == Qt::Key_K))
                event->accept();
        }
        return false;
    }
};

TEST(MainFrame, MenuKeysWorkAfterACardNumberWasEnteredInTheCardBox)
{
    StartWithPatternF();
    auto& box = Find<QComboBox>("pdfCard");
    DesktopLineKeys desktop;
    // The filter object lives on the stack of this test. Qt drops a filter when its object is
    // destroyed, so it needs no removal at the end.
    box.installEventFilter(&desktop);
    QApplication::setActiveWindow(box.window());
    box.setFocus();
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), &box);
    // As the keyboard does: to the control that has the focus.
    const auto key = [&box](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_EQ(QApplication::focusWidget(), &box);
        QTest::keyClick(&box, key, modifiers);
        Settle();
    };
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, "Corundum");
    key(Qt::Key_Return);
    ASSERT_GT(OverlayCount(), 0);
    const QString entered = box.currentText();

    // The filter claims this key for the text box as deleting the line. The menu command must run
    // all the same, and the check of the text further down shows that the line was not deleted.
    key(Qt::Key_U, Qt::ControlModifier); // File > Project...
    EXPECT_TRUE(FormOpen(WindowId::xUser));
    CloseWindow(WindowId::xUser);
    // The window just closed had taken the focus, so the main window is made active and the box
    // focused again before more keys are sent.
    QApplication::setActiveWindow(box.window());
    box.setFocus();
    Settle();
    EXPECT_EQ(box.currentText(), entered);
    // The keys of text editing stay the box's own.
    key(Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A is also a key of the main window, but while the box has the focus it must select the
    // box's text.
    EXPECT_EQ(box.lineEdit()->selectedText(), entered);

    User().Answers = {Answer::No};
    key(Qt::Key_E, Qt::ControlModifier); // File > Exit
    EXPECT_FALSE(FormOpen(WindowId::xMain)) << User().LastMessage().toStdString();
}

TEST(MainFrame, AnOutsideProgramThatIsNotInstalledIsGreyedInTheRunMenu)
{
    // Each line holds the text of an item and, in brackets, the command it runs. The first names a
    // program that does not exist, the second a shell that can be found.
    SaveLines(ProgFileName("app"), {"&Calculator [no-such-calculator]", "&Shell [sh -c true]"});
    StartMainWindow();
    QWidget& main = *FindWindow(WindowId::xMain);
    QApplication::setActiveWindow(&main);
    QTest::keyClick(&main, Qt::Key_H, Qt::AltModifier); // Help
    Settle();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // The submenu opened by this key becomes the active popup in its turn, so the popup is asked
    // for again instead of keeping the first pointer.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_P); // Run Programs
    Settle();
    auto* programs = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(programs, nullptr);
    EXPECT_EQ(programs->objectName(), "Programs");
    const QAction& absent = Find<QAction>("Programs(1)");
    EXPECT_FALSE(absent.isEnabled());
    EXPECT_EQ(absent.toolTip(), "Can't Find [no-such-calculator]");
    // A Qt menu shows no tips for its items unless told to, so without this setting the reason for
    // the greyed item would stay hidden.
    EXPECT_TRUE(programs->toolTipsVisible());
    EXPECT_TRUE(Find<QAction>("Programs(2)").isEnabled());
    Shoot("run-programs");
    // Closing the submenu can leave the menu that opened it on screen, so popups are closed until
    // none is left.
    while (QWidget* popUp = QApplication::activePopupWidget())
        popUp->close();
}

// Without both structure tables there is nothing to calculate structures with, and the Options menu says so as it
// opens.
TEST(MainFrame, TheStructureItemsNeedTheSpaceGroupAndScatteringTables)
{
    const QStringList items{"Options(11)", "Options(12)", "Options(14)"};
    StartWithPatternF();
    // Opens the Options menu by its key and closes it again. The items are brought up to date as
    // the menu opens, so this has to run before their state is looked at.
    const auto openOptions = [] {
        QWidget& main = *FindWindow(WindowId::xMain);
        QApplication::setActiveWindow(&main);
        QTest::keyClick(&main, Qt::Key_O, Qt::AltModifier);
        Settle();
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        QApplication::activePopupWidget()->close();
    };
    openOptions();
    for (const QString& item : items)
        EXPECT_TRUE(Find<QAction>(item).isEnabled()) << qPrintable(item);

    // Both the table in memory and its file are spoiled, so that reading the file again cannot
    // bring the table back.
    ScatFactorTable.clear();
    SaveLines(ProgFileName("scf"), {"damaged"});
    openOptions();
    for (const QString& item : items)
        EXPECT_FALSE(Find<QAction>(item).isEnabled()) << qPrintable(item);
    // An item of the same menu that needs no tables stays enabled, so the menu is not greyed as a
    // whole.
    EXPECT_TRUE(Find<QAction>("Options(5)").isEnabled());
}

TEST(MainFrame, WithResultsAnotherAnodeOnlyRelabelsThePattern)
{
    StartWithPatternF();
    Press("wZoom", "Ctrl+1");
    Pick("AnodeList", "Co");
    EXPECT_EQ(CurrentAnode().Symbol, "Co");
    // The angle is still that of the pattern as measured with copper. Converted to cobalt, the top
    // would stand near 33.15.
    EXPECT_NEAR(AngleOfTop(), 28.44, 0.001);
    EXPECT_TRUE(Find("AnodeList").toolTip().contains("1.78"));
    EXPECT_TRUE(TextOf("ScanID").contains(", Co")) << "the pattern is saved with its own anode";
}

TEST(MainFrame, WithoutResultsAnotherAnodeConvertsThePatternUnlessThatIsCancelled)
{
    StartWithPatternF();
    // Set before the choice, since Pick does not return while the dialog is open. A rejected
    // dialog must put the box back to Cu.
    InNextDialog([] { FindWindow(WindowId::xAnode)->reject(); });
    Pick("AnodeList", "Co");
    EXPECT_EQ(TextOf("AnodeList"), "Cu");

    AnodeOptions.ConvertPattern = true;
    InNextDialog([] { FindWindow(WindowId::xAnode)->accept(); });
    Pick("AnodeList", "Co");
    // By Bragg's law the sine of half the angle grows with the wavelength. From 28.44 with copper,
    // sin 14.22 = 0.2456, times 1.789 / 1.5406 gives 0.2853, which is half of 33.15.
    EXPECT_NEAR(AngleOfTop(), 33.15, 0.03);
    EXPECT_FLOAT_EQ(PlotState.ViewTo, CurrentScan.EndAngle);
}

TEST(MainFrame, APatternConvertedToAnotherAnodeLeavesTheInstrumentsToTheNextFileThatNamesNone)
{
    StartWithPatternF();
    AnodeOptions.ConvertPattern = true;
    InNextDialog([] { FindWindow(WindowId::xAnode)->accept(); });
    Pick("AnodeList", "Mo");
    ASSERT_EQ(CurrentAnode().Symbol, "Mo");

    // Columns of angles and counts, which name no anode.
    QStringList lines;
    // Writes 2001 points from 20 to 60 in steps of 0.02. All have 100 counts but point 1000, which
    // stands at 20 + 1000 * 0.02 = 40 and has 5100.
    for (int point = 0; point <= 2000; ++point)
        lines << QString("%1 %2").arg(20 + point * 0.02, 0, 'f', 2).arg(100 + (point == 1000 ? 5000 : 0));
    const QString columns = WorkFolder + "columns.xy";
    SaveLines(columns, lines);
    // Earlier messages are cleared, so that the search for the warning sees only what loading this
    // file says.
    User().Statuses.clear();
    ASSERT_TRUE(ReadDropFile(columns));
    Settle();
    // Mo belonged to the converted pattern only. The next file names no anode and must therefore
    // get the anode from before the conversion.
    EXPECT_EQ(CurrentAnode().Symbol, "Cu");
    EXPECT_EQ(TextOf("AnodeList"), "Cu");
    EXPECT_FALSE(User().Statuses.join('\n').contains("non-copper")) << qPrintable(User().Statuses.join('\n'));

    // An anode chosen, not converted to, is the instrument's.
    AnodeOptions.ConvertPattern = false;
    InNextDialog([] { FindWindow(WindowId::xAnode)->accept(); });
    Pick("AnodeList", "Co");
    ASSERT_TRUE(ReadDropFile(columns));
    Settle();
    EXPECT_EQ(CurrentAnode().Symbol, "Co");
    EXPECT_FALSE(User().Statuses.join('\n').contains("non-copper")) << "the file names no anode";
}

TEST(MainFrame, SavedWorkWhosePatternFileIsGoneShowsThatPatternsNameInTheRecentFilesBox)
{
    StartWithPatternF();
    const QString work = WorkFolder + "f.sav";
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, work));
    QString columns;
    // Text for the clipboard: 500 points from 20 to 29.98, with one point of 1000 counts at 25.
    // Pasting it replaces the pattern, so the box has another name before the saved work is read.
    for (int point = 0; point < 500; ++point)
        columns += QString("%1 %2\n").arg(20 + point * 0.02).arg(100 + (point == 250 ? 900 : 0));
    ClipText(columns);
    User().Answers = {Answer::Ok};
    PastePattern(Placement::Replace);
    Settle();
    ASSERT_EQ(TextOf("MRUList"), "Clipboard.qlv");

    // The saved work must bring the pattern back without its file, which is removed before the
    // reading.
    ASSERT_TRUE(QFile::remove(WorkFolder + "f.dif"));
    User().Answers = {Answer::Ok};
    ASSERT_TRUE(ReadSaveFile(work));
    Settle();
    EXPECT_EQ(CurrentScan.FileName, "f.dif");
    const auto& box = Find<QComboBox>("MRUList");
    // The box has no entry for a file that is gone, so none may be current. The name appears as
    // placeholder text, which Qt shows while no entry is selected.
    EXPECT_EQ(box.currentIndex(), -1) << qPrintable(box.currentText());
    EXPECT_EQ(box.placeholderText(), "f.dif");
}

TEST(MainFrame, TheRecentFilesBoxHasRoomForTheNameOfAScanSwappedIn)
{
    Arguments.Files = {WritePatternF("a.dif"), WritePatternF("second-sample.dif", 0.5)};
    StartMainWindow();
    Command::AutoLoadFile();
    Press("wZoom", "Ctrl+Tab");
    Settle();
    const auto& box = Find<QComboBox>("MRUList");
    ASSERT_EQ(box.currentIndex(), -1);
    ASSERT_EQ(box.placeholderText(), "second-sample.dif");
    QStyleOptionComboBox option;
    option.initFrom(&box);
    // initFrom copies only the general state of a widget, so the frame must be set by hand for the
    // style to work out the text field that the box really has.
    option.frame = box.hasFrame();
    // The width that counts is the style's text field, without the arrow and the frame. The
    // placeholder has to fit there, though it is no entry of the list.
    const QRect text = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    EXPECT_GE(text.width(), box.fontMetrics().horizontalAdvance(box.placeholderText()));
}

TEST(MainFrame, TheLineBasedSearchFindsItsPeaksUnasked)
{
    StartWithPatternF();
    // No peaks were searched for beforehand, so the three peaks must come from the command itself.
    Press("wZoom", "F11");
    EXPECT_EQ(PeakList.Count(), 3);
    EXPECT_TRUE(FormOpen(WindowId::xSM8L));
}

TEST(MainFrame, WithoutAPatternTheKeysThatNeedOneDoNothing)
{
    StartMainWindow();
    for (const char* keys : {"Shift+F1", "Ctrl+F6", "Ctrl+P", "Ctrl+A", "F2", "F4", "F7", "Ctrl+D", "Ctrl+1"})
        Press("wZoom", keys);
    for (const WindowId window : {WindowId::xPeak, WindowId::xBack, WindowId::xSrch, WindowId::xZoom})
        EXPECT_FALSE(FormOpen(window));
}

TEST(MainFrame, TheDeadTimeCorrectionNeedsADeadTime)
{
    StartWithPatternF();
    EXPECT_FALSE(IsEnabled("Filters(9)"));
    Prefs.DeadTime = 5;
    // The notice lets the controls see the new dead time. Without one the filter was off, as
    // checked above.
    Notify(Changed::Settings);
    Settle();
    Choose("Filters(9)");
    // The highest count is 10100 and the dead time of 5 enters as 5e-6, so the result is 10100 /
    // (1 - 0.0505) = 10100 / 0.9495, about 10637.
    EXPECT_NEAR(CurrentScan.MaxCount, 10100 / (1 - 10100 * 5e-6), 2);
}

TEST(MainFrame, ResettingAndInitializingKeepThePatternInView)
{
    StartWithPatternF();
    for (const char* item : {"HelpMisc(3)", "HelpMisc(4)"}) {
        // Set again in each round, because the item before has put it back to zero. The zero found
        // afterwards proves that the reset took place, while title and zoom range must survive it.
        Prefs.TraceWidth = 2;
        User().Answers = {Answer::Ok};
        Choose(item);
        EXPECT_EQ(Prefs.TraceWidth, 0) << item;
        EXPECT_EQ(TextOf("txtFile(0)"), "Pattern F") << item;
        EXPECT_EQ(TextOf("Zoom2T"), "<2T=20.0-60.0>") << item;
    }
}

TEST(MainFrame, InitializingAndAnotherCopyGoOnWithThePatternFileOfAWorkSet)
{
    StartWithPatternF();
    const QString pattern = CurrentScan.Path();
    // The work set goes into a folder other than the pattern's. Once it is read back, the default
    // name for outputs and the path of the pattern differ, and the steps below must use the
    // pattern's path.
    const QString work = Scratch("elsewhere.sav");
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, work));
    ASSERT_TRUE(ReadSaveFile(work));
    ASSERT_NE(DefaultSaveName(), pattern) << "the outputs go beside the work set";
    Settle();
    EXPECT_EQ(Find("MRUList").toolTip(), pattern);

    Choose("Programs(0)");
    ASSERT_FALSE(User().Launched.isEmpty());
    // The argument after the program's name is the file that the new copy opens. value() gives an
    // empty string if there is none, so the check fails cleanly instead of reading past the end.
    EXPECT_EQ(User().Launched.back().value(1), pattern);

    User().Answers = {Answer::Ok};
    Choose("HelpMisc(4)");
    ASSERT_EQ(ScanCount(), 1);
    EXPECT_EQ(CurrentScan.Path(), pattern);
    EXPECT_EQ(TextOf("txtFile(0)"), "Pattern F");
}

TEST(MainFrame, AMacroGivesTheZoomPaneTheFocusBeforeItsSteps)
{
    StartWithPatternF();
    WriteMacro({"[10031]"});
    MacroIndex = 1;
    auto& title = Find("txtFile(0)");
    QApplication::setActiveWindow(title.window());
    title.setFocus();
    Settle();
    // The title box must really hold the focus first, or finding it in the zoom pane afterwards
    // would not show that the macro moved it.
    ASSERT_EQ(QApplication::focusWidget(), &title);

    Command::RunTaskMacro();
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), &Find("wZoom"));
}

TEST(MainFrame, ASecondMenuHasTheItemsOfItsSubmenu)
{
    StartWithPatternF();
    auto& axes = Find<Menu>("mnuPopup(6)");
    EXPECT_FALSE(axes.menuAction()->isVisible());
    Choose("mnuFlip");
    EXPECT_TRUE(axes.menuAction()->isVisible());
    PopUpMainMenu("mnuPopup(6)");
    // The lists hold pointers, so equality means that both menus share the very same item objects,
    // and with them their checked and enabled state. They are compared after the menu has been
    // popped up.
    EXPECT_EQ(axes.actions(), Find<Menu>("ViewAxis").actions());
    axes.close();
}

TEST(MainFrame, TheWebEntryFollowsTheLinksListEachTimeTheSecondMenusAreSwitchedOn)
{
    StartWithPatternF();
    const auto& web = Find<Menu>("mnuPopup(11)");
    Choose("mnuFlip");
    EXPECT_TRUE(web.menuAction()->isVisible());

    // The user empties the links list; the entry goes when ">>" is used again.
    SaveLines(ProgFileName("lru"), {});
    // The first choice switches the second menus off and the second switches them on again. The
    // links list is looked at on switching on, so one choice would not do.
    Choose("mnuFlip"), Choose("mnuFlip");
    EXPECT_FALSE(web.menuAction()->isVisible());
    SaveLines(ProgFileName("lru"), {"Mine", "mine.org"});
    Choose("mnuFlip"), Choose("mnuFlip");
    EXPECT_TRUE(web.menuAction()->isVisible());
}

TEST(MainWindow, TheHelpOfTheIndexingAndAssayWindowsSaysHowToOpenThem)
{
    StartMainWindow();
    const std::vector<HelpPage> pages = ReadHelpPages();
    // The menu item, as the menu shows it, and its keys; the pages are the windows' own topics.
    for (const auto& [name, topic] : {std::pair{"Options(7)", 162}, std::pair{"Options(9)", 145}}) {
        const QAction& item = Find<QAction>(name);
        // An item knows the objects it was added to, and the first of them must be its menu.
        // value() gives null if there is none, which the assertion catches.
        const auto* menu = qobject_cast<const QMenu*>(item.associatedObjects().value(0));
        ASSERT_NE(menu, nullptr) << name;
        // Builds the way to the item as the page writes it, in bold, without mnemonic marks and
        // dots. An item "&Open..." with Ctrl+O in a menu "&File" would give File > Open, then
        // (Ctrl+O).
        const QString road = "**" + QString(menu->title()).remove('&') + " > " +
                             QString(item.text()).remove('&').remove("...") + "** (" + item.shortcut().toString() + ")";
        const auto page = std::ranges::find(pages, topic, &HelpPage::Topic);
        ASSERT_NE(page, pages.end()) << topic;
        // simplified() turns line breaks and runs of blanks into single blanks, so the way is
        // found even where the page's text wraps in the middle of it.
        EXPECT_TRUE(page->Markdown.simplified().contains(road)) << road.toStdString();
    }
}

} // namespace
} // namespace kelo
