/*
 * Drives the real message boxes, input boxes, status line and program menus by simulated clicks
 * and keys, with a WindowFeedback installed during each test. A modal box holds up its caller
 * until it closes, so a test first hands InNextDialog the steps to take in the box, which must end
 * by closing it, and then makes the call that opens it. Notes from MsgNote do not wait and are
 * looked up among the open windows. The options of the message box are stored, so what is clicked
 * in one box affects the next.
 */
#include "engine/core/clipboard.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/progress.h"
#include "gui/core/messagewindow.h"
#include "gui/core/runtimemenus.h"
#include "gui/core/statuswidgets.h"
#include "gui/core/windowfeedback.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "platform/registry.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gmock/gmock.h>

namespace kelo {
namespace {

using namespace std::chrono_literals;

// Offers a command that counts, one that throws, and a status box. The button and Ctrl+K raise the
// same counter, so Counted tells whether commands got through, whichever way they came.
class Workbench : public ToolWindow {
public:
    Workbench() : ToolWindow(WindowId::None, "Workbench", NoPlace)
    {
        SetLayout(Column{Button("Count", "Count", [this] { ++Counted; }),
                         Button("Fail", "Fail", [] { throw Error(ErrorNumber::DeviceIO, "No disk"); }), new StatusBox});
        Key("Ctrl+K", [this] { ++Counted; });
        Sizable(520, 100);
    }

    int Counted = 0;
};

class RealFeedback : public testing::Test {
protected:
    RealFeedback() { Bench.Open(); }

    /// Runs a job that lasts until it is stopped; `interrupt` happens while it runs, once the job has shown its
    /// estimate (on a busy machine the first repaint can come later than any fixed delay). Returns whether it was
    /// stopped.
    static bool RunLongJob(std::function<void()> interrupt)
    {
        Progress progress("Searching");
        // Should the interrupt fail to stop the job, the loop gives up after 5 seconds instead of
        // hanging the test.
        const QDeadlineTimer timeOut(5s);
        bool armed = false;
        while (progress.Update(0.25) && !timeOut.hasExpired()) {
            // Armed once, as the gauge keeps its text on later rounds. The loop does not go back
            // to the event loop, so the zero timer can fire only while events are handled within
            // the job, as a user's click would come.
            if (!armed && !TextOf("GaugePC").isEmpty()) {
                armed = true;
                QTimer::singleShot(0, interrupt);
            }
        }
        return progress.End();
    }

    // Restarts the box's timer without a delay. It fires when events are next handled, which is
    // why callers follow this with Settle.
    static void LetTimeRunOut() { Find<QTimer>("Timer1").start(0); }

    // The order of these members matters. The scope refers to Feedback, so it must be built after
    // it and destroyed before it, and the workbench is made once the feedback is installed.
    WindowFeedback Feedback;
    FeedbackScope Installed{Feedback};
    Workbench& Bench = *new Workbench;
};

TEST_F(RealFeedback, ALongJobShowsItsEstimateTakesNoCommandsAndStopsOnEscape)
{
    EXPECT_TRUE(RunLongJob([] {
        EXPECT_EQ(TextOf("Ready"), "Searching...");
        // The job reports 0.25, shown as 25.0%. The seconds are left open because they depend on
        // the machine.
        EXPECT_THAT(TextOf("GaugePC").toStdString(), testing::MatchesRegex(R"(00:00:.. \(25.0%\) \(ESC to Stop\))"));
        Shoot("gauge");
        Click("Count");
        Press("Count", "Ctrl+K");
        EXPECT_FALSE(StopRequested());
        Press("Count", "Esc");
    }));
    EXPECT_EQ(Bench.Counted, 0);
    EXPECT_FALSE(Find("Gauge").isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Commands work again once the job has ended. A count of exactly 2 also shows that the click
    // and the key given during the job were dropped and not merely put off.
    Click("Count");
    Press("Count", "Ctrl+K");
    EXPECT_EQ(Bench.Counted, 2);
}

TEST_F(RealFeedback, AClickOnTheGaugeOrOnTheCloseBoxStopsAJob)
{
    EXPECT_TRUE(RunLongJob([] { Click("Gauge"); }));
    EXPECT_TRUE(RunLongJob([this] {
        QCloseEvent close;
        // Qt marks events from the window system as spontaneous, while the one that QWidget::close
        // sends is not. The mark, set by a helper of Qt Test, makes this event look like a click
        // on the close box. The window must take it as a request to stop the job and stay open
        // itself.
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(&Bench, &close);
    }));
    EXPECT_TRUE(Bench.isVisible());
}

TEST_F(RealFeedback, AnErrorInACommandIsReportedAndWorkGoesOn)
{
    InNextDialog([] {
        EXPECT_EQ(TextOf("Message"), "Oops: No disk");
        Shoot("error");
        Click("cButton(1)");
    });
    Click("Fail");
    EXPECT_TRUE(ReadText(ErrLogPath()).contains("= 57 kelo6 - No disk"));
    Click("Count");
    EXPECT_EQ(Bench.Counted, 1);
}

TEST_F(RealFeedback, AQuestionAnswersByButtonKeyOrTime)
{
    const struct {
        Msg Style;
        std::function<void()> Act;
        Answer Expected;
    } cases[] = {
        {Msg::YesNoCancel, [] { Click("cButton(7)"); }, Answer::No},
        {Msg::YesNoCancel, [] { Press("Message", "Esc"); }, Answer::Cancel},
        {Msg::YesNo, [] { QTest::keyClick(OpenWindows().back()->focusWidget(), Qt::Key_Return); }, Answer::Yes},
        {Msg::YesNo | Msg::SecondIsDefault,
         [] { QTest::keyClick(OpenWindows().back()->focusWidget(), Qt::Key_Return); }, Answer::No},
        {Msg::AbortRetryIgnore, [] { LetTimeRunOut(), Settle(); }, Answer::Retry},
        {Msg::YesNoCancel, [] { QTest::keyClick(OpenWindows().back()->focusWidget(), Qt::Key_N); }, Answer::No},
        {Msg::AbortRetryIgnore, [] { QTest::keyClick(OpenWindows().back()->focusWidget(), Qt::Key_I); },
         Answer::Ignore},
    };
    for (const auto& [style, act, expected] : cases) {
        InNextDialog(act);
        EXPECT_EQ(AskYesNo("Well?", style), expected);
    }
}

TEST_F(RealFeedback, AMessageThatClosesByItselfStaysOnTheStatusLine)
{
    // At this length that comes to 50 ms a character.
    EXPECT_EQ(ReadingTime(QString(400, 'x')), 20s);
    InNextDialog([] { LetTimeRunOut(), Settle(); });
    ShowMsg("No Peaks Found!");
    EXPECT_EQ(TextOf("Ready"), "No Peaks Found!");

    // A question says that it will close and with which answer, and afterwards which answer it took.
    InNextDialog([] {
        // The seconds lie between the two parts compared. They are left out because they depend on
        // the length of the text and the time already passed.
        const QString sign = Find<QToolButton>("ImgTimer").text();
        EXPECT_TRUE(sign.startsWith("Closes by itself in ") && sign.endsWith(" s: No")) << sign.toStdString();
        Shoot("closing question");
        LetTimeRunOut(), Settle();
    });
    EXPECT_EQ(AskYesNo("Remove the background before search/match?", Msg::YesNo | Msg::SecondIsDefault), Answer::No);
    EXPECT_EQ(TextOf("Ready"), "Closed by itself, answered No: Remove the background before search/match?");
}

TEST_F(RealFeedback, AWordWiderThanTheScreenBreaksWithinItAndAPathStaysWhole)
{
    // As a line of a file that a message quotes whole, and the path of the file beside it.
    const QString line = QString("0.0123;4567.8;").repeated(40);
    const QString path = "C:/Patterns/Measured in January/quartz-standard-2026.raw";
    // The 14 characters repeated 40 times make a word of 560 without a space to break at, whereas
    // the path has spaces at which it can wrap.
    const QString message = "Line Without a Number [" + line + "] in [" + path + "]";
    InNextDialog([&] {
        const auto& text = Find<QLabel>("Message");
        const int screen = text.screen()->availableGeometry().width();
        EXPECT_LE(text.width(), screen) << "the message is wider than the screen";
        // Every character is there, and each line of it is laid out within the message's width.
        EXPECT_EQ(QString(text.text()).remove(QChar(0x200B)), message);
        // With word wrap, boundingRect gives the room that the text needs at this width, and the
        // height of 0 does not limit it. A word that could not be broken would make the result
        // wider than the label.
        const QRect laidOut =
            text.fontMetrics().boundingRect(QRect(0, 0, text.width(), 0), Qt::TextWordWrap, text.text());
        EXPECT_LE(laidOut.width(), text.width());
        EXPECT_GE(text.height(), laidOut.height());
        // Only the word too wide for the screen may break within itself.
        EXPECT_TRUE(text.text().contains(path));
        Click("cButton(1)");
    });
    ShowMsg(message);
}

TEST_F(RealFeedback, AMessageTallerThanTheScreenScrollsAndKeepsItsButtonsOnIt)
{
    // As the doubts of a fit over many windows come, one sentence to a window.
    QStringList windows;
    for (int window = 1; window <= 80; ++window)
        windows << QString("Profiles of %1-%2° Miss 24% of the Net Counts Beyond Counting Noise - Check for Peaks "
                           "Without a Profile and the Background!")
                       .arg(window)
                       .arg(window + 1);
    InNextDialog([] {
        QWidget& box = *OpenWindows().back();
        const QRect screen = box.screen()->availableGeometry();
        // The frame takes in the title bar and borders, which geometry() leaves out.
        EXPECT_TRUE(screen.contains(box.frameGeometry())) << "the window reaches beyond the screen";
        for (const char* button : {"cButton(6)", "cButton(7)"}) {
            const QWidget& shown = Find(button);
            // A widget's own position is relative to its parent, so the button's corner is mapped
            // to global coordinates to compare it with the screen.
            EXPECT_TRUE(screen.contains(QRect(shown.mapToGlobal(QPoint()), shown.size()))) << button;
        }
        // Every line is laid out, to be scrolled to.
        const auto& text = Find<QLabel>("Message");
        // The label must be as tall as its text needs, even beyond the screen, since the box
        // scrolls over it. A shorter label would cut lines off.
        EXPECT_GE(text.height(), text.heightForWidth(text.width()));
        Shoot("tall message");
        Click("cButton(6)");
    });
    EXPECT_EQ(AskYesNo(windows.join('\n'), Msg::YesNo), Answer::Yes);
}

TEST_F(RealFeedback, AQuestionDoesNotCloseByItselfWhileAWindowOpenedFromItIsInUse)
{
    // Such as the file dialog of its printout: the question waits, and closes when its time is up after that window.
    InNextDialog([] {
        // Shown without exec, so that these steps go on while it is open. The time runs out
        // beneath it and the box must still be there; after the chooser closes, the box gives its
        // default answer, No.
        QDialog chooser(OpenWindows().back());
        chooser.setWindowModality(Qt::ApplicationModal);
        chooser.show();
        Settle();
        LetTimeRunOut(), Settle();
        EXPECT_NE(FindWindow(WindowId::xMsgBox), nullptr);
        chooser.close();
        Settle();
    });
    EXPECT_EQ(AskYesNo("Remove Prior Phase?", Msg::YesNo | Msg::SecondIsDefault), Answer::No);
    EXPECT_EQ(TextOf("Ready"), "Closed by itself, answered No: Remove Prior Phase?");
}

TEST_F(RealFeedback, TheMessageWindowRemembersItsOptions)
{
    InNextDialog([] {
        Shoot("question");
        // Each option says what it does beside its box.
        EXPECT_EQ(Find<QCheckBox>("MoveOK(0)").text(), "Move Mouse Pointer to Last Button");
        EXPECT_EQ(Find<QCheckBox>("MoveOK(1)").text(), "Display Message at Cursor Location");
        // This turns closing by itself off, and the next click turns the cursor option on. The
        // stored text is then 0|0|1, with the first field for the icon's switch and the last for
        // MoveOK(1).
        Click("IconImg");
        Click("MoveOK(1)");
        Click("cButton(6)");
    });
    AskYesNo(QString("A long question. ").repeated(12), Msg::YesNoCancel | Msg::Question, 24);
    EXPECT_EQ(RegRead("User", "MsgBox"), "0|0|1");

    InNextDialog([] {
        EXPECT_FALSE(Find<QTimer>("Timer1").isActive());
        Click("cButton(1)");
    });
    ShowMsg("Stays");
}

TEST_F(RealFeedback, TheTimerSignCountsDownAndAClickOnItKeepsTheNextQuestionsOpen)
{
    // A question of 400 characters stays for 20 seconds.
    const QString question = QString("Remove the background before search/match? ").repeated(9).left(399) + "?";
    InNextDialog([] {
        auto& sign = Find<QToolButton>("ImgTimer");
        // Split at spaces and counted from 0, part 4 of "Closes by itself in 20 s: No" is the 20.
        // Were the wording to change, toInt would give 0 and the bound of 15 below would fail.
        const auto secondsLeft = [&sign] { return sign.text().section(' ', 4, 4).toInt(); };
        const int left = secondsLeft();
        EXPECT_GE(left, 15) << sign.text().toStdString();
        EXPECT_TRUE(sign.text().endsWith(" s: No")) << sign.text().toStdString();
        // The countdown's words take no room from the message beside the icon.
        const QWidget& icon = Find<QToolButton>("IconImg");
        EXPECT_LT(Find<QLabel>("Message").x(), icon.geometry().right() + icon.width());
        // A little over a second, so that the countdown must have dropped by at least one.
        QTest::qWait(1100);
        EXPECT_LT(secondsLeft(), left) << sign.text().toStdString();
        Click("ImgTimer");
        EXPECT_FALSE(Find<QTimer>("Timer1").isActive());
        Click("cButton(6)");
    });
    EXPECT_EQ(AskYesNo(question, Msg::YesNo | Msg::SecondIsDefault), Answer::Yes);

    InNextDialog([] {
        EXPECT_FALSE(Find<QTimer>("Timer1").isActive());
        EXPECT_FALSE(Find<QToolButton>("ImgTimer").isVisible());
        Click("cButton(7)");
    });
    EXPECT_EQ(AskYesNo("Remove Prior Phase?", Msg::YesNo | Msg::SecondIsDefault), Answer::No);

    // The message's own icon is the switch that turns closing by itself on again, and the next ones close by
    // themselves once more.
    InNextDialog([] {
        auto& icon = Find<QToolButton>("IconImg");
        EXPECT_EQ(icon.toolTip(), "Auto-Dismiss [OFF]");
        Click("IconImg");
        EXPECT_EQ(icon.toolTip(), "Auto-Dismiss [ON]");
        EXPECT_TRUE(Find<QTimer>("Timer1").isActive());
        EXPECT_TRUE(Find<QToolButton>("ImgTimer").isVisible());
        Click("cButton(7)");
    });
    AskYesNo("Remove Prior Phase?", Msg::YesNo | Msg::SecondIsDefault);
    EXPECT_TRUE(RegRead("User", "MsgBox").startsWith("1|")) << qPrintable(RegRead("User", "MsgBox"));
}

TEST_F(RealFeedback, ANoteDoesNotWaitAndYieldsToTheNext)
{
    MsgNote("First");
    MsgNote("Second");
    // The projection reads Id through the pointers in the list. Two notes were asked for and one
    // box is left, holding the second text.
    EXPECT_EQ(std::ranges::count(OpenWindows(), WindowId::xMsgBox, &Window::Id), 1);
    EXPECT_EQ(TextOf("Message"), "Second");
}

TEST_F(RealFeedback, AMessageBelongsToTheWindowThatTheUserWorksIn)
{
    Bench.activateWindow();
    // The window system may activate a window with a delay. Without the wait the note could be
    // given another parent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Bench));
    MsgNote("Calibration Curve Rests on 1 Matched Line(s)");
    const auto note = std::ranges::find(OpenWindows(), WindowId::xMsgBox, &Window::Id);
    ASSERT_NE(note, OpenWindows().end());
    EXPECT_EQ((*note)->parentWidget(), &Bench);
    // It outlives a window that closes before it has been read, and keeps its place over it.
    auto& other = *new Workbench;
    // Placed well away from the workbench, so that a note that moved over to the workbench when
    // this window closes would show it by a changed position.
    other.move(Bench.geometry().bottomRight() + QPoint(200, 200));
    other.Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    MsgNote("Saved");
    const auto shown = std::ranges::find(OpenWindows(), WindowId::xMsgBox, &Window::Id);
    ASSERT_NE(shown, OpenWindows().end());
    const QRect place = (*shown)->geometry();
    other.reject();
    Settle();
    EXPECT_EQ(std::ranges::count(OpenWindows(), WindowId::xMsgBox, &Window::Id), 1);
    EXPECT_EQ(TextOf("Message"), "Saved");
    // Looked up anew, as closing a window may have changed the list into which the earlier
    // iterator points.
    EXPECT_EQ((*std::ranges::find(OpenWindows(), WindowId::xMsgBox, &Window::Id))->geometry(), place);
    CloseMsgForm();
    Bench.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Bench));

    const QWidget* owner = nullptr;
    InNextDialog([&owner] {
        // Taken down while the box is open, as the box may be gone once ShowMsg returns.
        owner = QApplication::activeModalWidget()->parentWidget();
        OpenWindows().back()->reject();
    });
    ShowMsg("Insufficient Line-Peak Matches to Calibrate!");
    EXPECT_EQ(owner, &Bench);
}

// A modal dialog for the test below: its Open returns after it has been closed, so what happens
// meanwhile is checked from within InNextDialog.
class Settings : public Dialog {
public:
    Settings() : Dialog(WindowId::None, "Settings")
    {
        SetLayout(Column{Button("Close", "Close", [this] { reject(); })});
    }
};

TEST_F(RealFeedback, ANoteGoesWhenAWindowOpens)
{
    const auto notes = [] { return std::ranges::count(OpenWindows(), WindowId::xMsgBox, &Window::Id); };
    MsgNote("Saved");
    ASSERT_EQ(notes(), 1);
    (new Workbench)->Open();
    EXPECT_EQ(notes(), 0);

    MsgNote("Saved");
    ASSERT_EQ(notes(), 1);
    InNextDialog([&notes] {
        EXPECT_EQ(notes(), 0);
        OpenWindows().back()->reject();
    });
    Settings().Open();
}

TEST_F(RealFeedback, TheInputBox)
{
    InNextDialog([] {
        EXPECT_EQ(Find<QLineEdit>("txtInput").selectedText(), "0.02");
        Shoot("input");
        Type("txtInput", " 1234567890");
        Click("InputOK");
    });
    // The limit of 8 lets in the leading space and 1234567. The space is then trimmed, which
    // leaves seven digits.
    EXPECT_EQ(InputText("Please Enter New Stepsize", "0.02", 8), "1234567");

    InNextDialog([] {
        Pick("cList", "B");
        Click("InputOK");
    });
    EXPECT_EQ(InputChoice("Select", {"A", "B"}), 1);

    InNextDialog([] {
        EXPECT_EQ(TextOf("InputNo"), "&All");
        Click("InputNo");
    });
    // Choosing all gives a result that tests as false, in place of a chosen entry.
    EXPECT_FALSE(InputOneOrAll("Select", {"A", "B"}));
}

// Widths in twips, 15 to a pixel: 150 a character up to 32, then 800 times the root, at most 6000.
TEST_F(RealFeedback, TheInputBoxIsAsWideAsItsFieldOrItsPrompt)
{
    // The widths are those of the usual font of 9 points, whatever the desktop's own font is; a larger font widens the
    // box to its buttons.
    const QFont usual = QApplication::font();
    QFont nine = usual;
    nine.setPointSizeF(9);
    QApplication::setFont(nine);
    // A width of 0 marks the cases measured against the title bar instead. 32 characters give 32 x
    // 150 = 4800 twips, or 320 pixels; 33 give 800 x 5.745 = 4596, or 306 pixels, so the box gets
    // narrower where the rule changes. 61 would give 6248 and is held to 6000, or 400 pixels, as
    // is 256. 8 characters come to just 80 pixels, yet the box is 200 wide.
    for (const auto& [prompt, length, pixels] : {std::tuple{"", 8, 200},
                                                 {"", 32, 320},
                                                 {"", 33, 306},
                                                 {"", 61, 400},
                                                 {"", 256, 400},
                                                 {"Enter Starting & Ending Angles", 20, 0},
                                                 {"Please Enter New Stepsize", 8, 0}}) {
        InNextDialog([prompt, pixels] {
            const QWidget& box = *QApplication::activeModalWidget();
            if (pixels)
                EXPECT_EQ(box.width(), pixels) << prompt;
            else
                EXPECT_GE(box.width(), TitleBarWidth(box, prompt)) << prompt;
            Click("InputNo");
        });
        InputText(prompt, "", length);
    }
    // The font belongs to the whole application. The checks above are EXPECTs, which do not leave
    // the test early, so this line is reached even when one fails.
    QApplication::setFont(usual);
}

TEST_F(RealFeedback, TheHistoryDropsDownAndCanBeCopied)
{
    Settle();
    ResetStatusLine(); // Without the tip that the workbench gave as it opened.
    ShowStatus(Status::Plain, "One");
    ShowStatus(Status::Plain, "Two");
    Click("ArrowDown");
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C, Qt::ControlModifier);
    // The newest entry comes first, and a carriage return and line feed end each one.
    EXPECT_EQ(ClipboardText(), "Two\r\nOne\r\n");
    QApplication::activePopupWidget()->close();

    QTest::mouseClick(&Find("Ready"), Qt::RightButton);
    auto* history = qobject_cast<QListWidget*>(QApplication::activePopupWidget());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->item(history->count() - 1)->text(), "One");
    history->close();
}

TEST_F(RealFeedback, TheHistoryShowsAMessageWholeThatTheLineCutsShort)
{
    Settle();
    ResetStatusLine();
    Bench.resize(300, Bench.height());
    Settle();
    const QString answered = "Closed by itself, answered Cancel: Save the Current Work before Exit?";
    ShowStatus(Status::Plain, answered);
    ShowStatus(Status::Plain, "Ready");
    const int needed = Find("Ready").fontMetrics().horizontalAdvance(answered);
    ASSERT_LT(Find("Ready").width(), needed) << "the line has room for the whole message";

    Click("ArrowDown");
    auto* history = qobject_cast<QListWidget*>(QApplication::activePopupWidget());
    ASSERT_TRUE(history);
    // Entry 0 is the later text, Ready, so the long message is entry 1.
    const QListWidgetItem& entry = *history->item(1);
    EXPECT_EQ(entry.text(), answered);
    EXPECT_EQ(entry.toolTip(), answered);
    EXPECT_GT(history->visualItemRect(&entry).width(), needed);
    EXPECT_TRUE(history->screen()->availableGeometry().contains(history->geometry()));
    history->close();
}

TEST_F(RealFeedback, AMessageThatTheLineCutsShortIsItsTipUntilTheLineHoldsItWhole)
{
    Settle();
    ResetStatusLine();
    Bench.resize(300, Bench.height());
    Settle();
    const QString note = "Fitting Halted at Iteration 90 <R=12.35%>; Shrunk to Nothing: the Profile(s) at 77.554, "
                         "89.321, 94.529";
    ShowStatus(Status::Plain, note);
    QLabel& line = Find<QLabel>("Ready");
    ASSERT_LT(line.width(), line.fontMetrics().horizontalAdvance(note)) << "the line has room for the whole note";
    EXPECT_EQ(line.toolTip(), note);
    // The text as cut ends in an ellipsis, U+2026, which chopped(1) takes off before the rest is
    // compared with the start of the note. The cast throws std::bad_cast if the label is no
    // StatusLabel.
    const QString shown = dynamic_cast<StatusLabel&>(line).Shown();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(note.startsWith(shown.chopped(1)))
        << "the line reads from the note's start up to where it is cut: " << shown.toStdString();

    ShowStatus(Status::Plain, "Ready");
    EXPECT_EQ(line.toolTip(), "") << "a text shown whole needs no tip";

    ShowStatus(Status::Plain, note);
    Bench.resize(line.fontMetrics().horizontalAdvance(note) * 2, Bench.height());
    Settle();
    EXPECT_EQ(line.toolTip(), "") << "the line has grown to hold it";
}

TEST_F(RealFeedback, AListMenuShowsWhatItsItemStarts)
{
    SaveLines(ProgFileName("app"), {"&Shell [sh -c true]", "&Tool [no-such-tool-anywhere -x]"});
    Menu& menu = *new Menu("Programs", "Programs", &Bench);
    AddMenuList(menu, MenuList::Programs);
    menu.popup({});

    // The entries are numbered from 1, and the number follows a tab, which sets it in the shortcut
    // column of a Qt menu. Two entries and the separator put the Edit item at 4.
    EXPECT_EQ(TextOf("Programs(1)"), "&Shell\t(1)");
    EXPECT_EQ(TextOf("Programs(4)"), "&Edit [kelo6.app]...");
    menu.setActiveAction(&Find<QAction>("Programs(1)"));
    EXPECT_EQ(TextOf("Ready"), "sh -c true");
    // One that is not installed is greyed, and says why.
    EXPECT_EQ(Find<QAction>("Programs(2)").toolTip(), "Can't Find [no-such-tool-anywhere]");
    EXPECT_FALSE(Find<QAction>("Programs(2)").isEnabled());
    EXPECT_TRUE(Find<QAction>("Programs(1)").isEnabled());
    EXPECT_TRUE(menu.toolTipsVisible());

    Choose("Programs(1)");
    EXPECT_EQ(User().Launched.value(0), (QStringList{"sh", "-c", "true"}));
}

TEST_F(RealFeedback, AListMenuWithoutAnEntryLosesItsSeparatorAndEditItem)
{
    SaveLines(ProgFileName("app"), {"&Shell [sh -c true]"});
    Menu& menu = *new Menu("Programs", "Programs", &Bench);
    menu.Add("Programs(0)", "Another", [] {});
    AddMenuList(menu, MenuList::Programs);
    // Opens the menu before reading it, because the items follow the file as it stands at that
    // moment: the second call sees the lines just rewritten. Hidden actions are passed over, as
    // they may still belong to the menu.
    const auto shown = [&menu] {
        menu.popup({});
        QStringList texts;
        for (const QAction* action : menu.actions())
            if (action->isVisible())
                texts << (action->isSeparator() ? "-" : action->text());
        menu.close();
        return texts;
    };
    EXPECT_EQ(shown(), (QStringList{"Another", "&Shell\t(1)", "-", "&Edit [kelo6.app]..."}));

    // The file is there, but none of its lines is an entry.
    SaveLines(ProgFileName("app"), {"[sh -c true]", "", "No command"});
    // An entry needs both a caption and a command in brackets. The first line lacks the caption,
    // the second is empty and the third has no command.
    EXPECT_EQ(shown(), QStringList{"Another"});
}

} // namespace
} // namespace kelo
