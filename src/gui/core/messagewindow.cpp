/*
 * Shows a message with its answer buttons and closes by itself after a time if that is wanted. The
 * constructor builds the parts and starts the timers through SetAutoDismiss, and showEvent places
 * the finished window. m_answer starts as the answer for a dismissal and changes when a button is
 * clicked or Dismiss finds Ok in it; Escape leaves it as it is. After a close by the timer,
 * TellAnswerTaken can report the answer that was assumed.
 */
#include "gui/core/messagewindow.h"

#include "engine/core/activitylog.h"
#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "gui/core/inputgate.h"
#include "gui/core/strings.h"
#include "gui/kit/controls.h"
#include "gui/kit/icons.h"
#include "platform/numberparse.h"
#include "platform/registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace kelo {
namespace {

using namespace std::chrono_literals;

constexpr auto LongestStay = 30s;
constexpr auto ShortestStay = 5s;
constexpr auto CountdownStep = 250ms;
constexpr int LongestUnwrapped = 72; // characters of average width
constexpr int WrappedWidth = 56;
constexpr QSize IconSize{32, 32};

QString PictureOf(Msg style)
{
    // Any other icon, or none, falls to the stop sign.
    switch (IconOf(style)) {
    case Msg::Question:
        return "message-question";
    case Msg::Exclamation:
        return "message-warning";
    case Msg::Information:
        return "message-information";
    default:
        return "message-stop";
    }
}

/// A word wider than `widest`, such as a line of a file that a message quotes, may break anywhere, so that the message
/// keeps to the screen; a narrower one, such as a path, stays whole.
QString BreakableWords(const QString& text, const QFontMetrics& metrics, int widest)
{
    // It takes no width, and a line may be broken at it.
    constexpr QChar BreakOpportunity(0x200B); // zero width space
    QString shown;
    QString word;
    const auto flush = [&] {
        // A wide word gets a break opportunity before each character but the first. None goes
        // before a low surrogate, which would split a character that takes two QChars.
        if (metrics.horizontalAdvance(word) > widest)
            for (qsizetype i = 0; i < word.size(); ++i)
                shown += (i > 0 && !word[i].isLowSurrogate() ? QString(BreakOpportunity) : QString()) + word[i];
        else
            shown += word;
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            flush();
            shown += c;
        } else {
            word += c;
        }
    }
    // The last word has no space after it to flush it.
    flush();
    return shown;
}

QLabel* MakeText(QString text, const QScreen& screen)
{
    auto* label = new QLabel;
    label->setObjectName("Message");
    label->setTextFormat(Qt::PlainText);
    // The pairs go first; otherwise "\r\n" would become two line ends.
    text.replace("\r\n", "\n").replace('\r', '\n');

    const QFontMetrics metrics = label->fontMetrics();
    // The icon, the frame and the margins take the rest of the screen's width.
    constexpr double MessageWidthShare = 0.8;
    // On a screen with 1920 pixels available this gives 1536 - 64 = 1472.
    const int widest = int(screen.availableGeometry().width() * MessageWidthShare) - 2 * IconSize.width();
    text = BreakableWords(text, metrics, widest);
    label->setText(text);
    // Measured by the longest line. With an average character of 7 pixels, a message wraps once a
    // line exceeds 504 pixels, and is then 392 wide. A path of 450 pixels widens it to 450.
    if (metrics.size(0, text).width() > LongestUnwrapped * metrics.averageCharWidth()) {
        label->setWordWrap(true);
        // Wider where one word, such as a path, needs it.
        const QRect room(0, 0, WrappedWidth * metrics.averageCharWidth(), 0);
        label->setFixedWidth(
            std::min(std::max(room.width(), metrics.boundingRect(room, Qt::TextWordWrap, text).width()), widest));
        // The height follows from the width just fixed, so this has to come after it.
        label->setMinimumHeight(label->heightForWidth(label->width()));
    }
    return label;
}

/// A message too tall for the screen scrolls in a pane that leaves the buttons under it on the screen.
QWidget* WithinScreen(QLabel* text, const QScreen& screen)
{
    constexpr double MessageShare = 0.7; // of the screen's height; the rest holds the frame, countdown and buttons
    const int room = int(screen.availableGeometry().height() * MessageShare);
    // The size hint of a wrapped label need not fit its fixed width, so the height is asked for
    // that width.
    const QSize needed =
        text->wordWrap() ? QSize(text->width(), text->heightForWidth(text->width())) : text->sizeHint();
    if (needed.height() <= room)
        return text;
    auto* scroll = new QScrollArea;
    scroll->setObjectName("MessageScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(text);
    scroll->setWidgetResizable(true);
    // The scroll bar gets its own room, for the text would otherwise be cut at the right with no
    // horizontal bar to reach it. With 1000 pixels available the pane is 700 high.
    scroll->setFixedSize(needed.width() + scroll->verticalScrollBar()->sizeHint().width(), room);
    return scroll;
}

QToolButton* MakeSign(const QString& name, const QIcon& icon)
{
    auto* sign = new QToolButton;
    sign->setObjectName(name);
    sign->setIcon(icon);
    sign->setAutoRaise(true);
    sign->setFocusPolicy(Qt::NoFocus);
    return sign;
}

// Moves a frame back into the area. In an area from 0 to 1919, a frame 300 wide at 1800 goes to
// 1620. The left and top edges are applied last, so a frame larger than the area still shows its
// upper left corner. The 1 is added because QRect's right and bottom are the last pixels inside.
QPoint Inside(const QRect& area, const QRect& frame)
{
    return {std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
            std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()))};
}

} // namespace

std::chrono::seconds ReadingTime(const QString& text)
{
    // The square root lets long messages stay longer, but not in proportion: 100 characters give
    // 10 seconds, 400 give 20. Up to 25 characters get the shortest stay, and from 900 on the
    // longest is reached.
    return std::clamp(std::chrono::seconds(std::lround(std::sqrt(double(text.size())))), ShortestStay, LongestStay);
}

xMsgBox::Options xMsgBox::Options::Read()
{
    const QStringList flags = RegRead("User", "MsgBox", "1,0,0").split('|');
    return {Val(flags.value(0)) != 0, Val(flags.value(1)) != 0, Val(flags.value(2)) != 0};
}

void xMsgBox::Options::Write() const
{
    // Read takes the flags by their position, so a change of order here must be made there too.
    RegWrite("User", "MsgBox", QString("%1|%2|%3").arg(AutoDismiss).arg(MovePointer).arg(AtCursor));
}

// With Waits::Yes the window is modal, otherwise a tool window beside the others. When it is moved
// to another parent, the window flags are passed along, since setParent would otherwise turn it
// into a child widget inside that parent.
xMsgBox::xMsgBox(const Message& message, Waits waits)
    : Window(waits == Waits::Yes ? Kind::Modal : Kind::Tool, WindowId::xMsgBox, ProgramTitle, NoPlace),
      m_answer(DismissalAnswer(message.Style)), m_waits(waits), m_text(message.Text)
{
    // A message belongs to the window that the user works in, as the message of a dialog to the dialog: it stands in
    // front of that window and is placed over it, not behind it with the main window.
    if (auto* active = dynamic_cast<Window*>(QApplication::activeWindow());
        active && active != parentWidget() && !QApplication::activeModalWidget() && active->Id() != WindowId::xMsgBox)
        setParent(active, windowFlags());
    QCheckBox* movePointer = MakeOption(0, Str::MovePointerTip, m_options.MovePointer);
    QCheckBox* atCursor = MakeOption(1, Str::AtCursorTip, m_options.AtCursor);
    movePointer->setEnabled(m_options.AtCursor);
    connect(atCursor, &QCheckBox::toggled, movePointer, &QWidget::setEnabled);

    // The countdown has a row of its own, so that the message keeps its place as the seconds go by.
    const Item icon = MakeIcon(message.Style);
    // The options stand in the bottom corners, under the buttons; the message keeps to the left beside its icon.
    SetLayout(Column{Row{icon, WithinScreen(MakeText(message.Text, *screen()), *screen()), Stretch{}},
                     Row{m_timerSign, Stretch{}}, Row{Stretch{}, MakeButtons(message), Stretch{}},
                     Row{atCursor, Stretch{}, movePointer}});
    SetHelpTopic(message.HelpTopic);
    Key("F1", [this] { ShowHelp(); });
    // Such a message can stand open during long work, when InputGate would hold back the clicks on
    // its buttons.
    if (waits == Waits::No)
        KeepUsableWhileBusy(*this);

    m_timer.setObjectName("Timer1");
    m_timer.setParent(this);
    // A message that nobody waits for gets the longest stay, whatever its length.
    m_timer.setInterval(waits == Waits::Yes ? ReadingTime(message.Text) : LongestStay);
    connect(&m_timer, &QTimer::timeout, this, &xMsgBox::Dismiss);
    m_countdown.setParent(this);
    m_countdown.setInterval(CountdownStep);
    connect(&m_countdown, &QTimer::timeout, this, &xMsgBox::ShowCountdown);
    // Comes last, for it starts the timers and needs their intervals and both signs.
    SetAutoDismiss(m_options.AutoDismiss);
}

// Also makes m_timerSign, which the constructor puts in another row; so this has to run before the
// layout is put together.
Item xMsgBox::MakeIcon(Msg style)
{
    m_icon = MakeSign("IconImg", Icon(PictureOf(style)));
    m_icon->setIconSize(IconSize);
    connect(m_icon, &QToolButton::clicked, this, [this] { SetAutoDismiss(!m_options.AutoDismiss); });

    // The sign says plainly that the window will close, and with which answer; a click keeps it open.
    m_timerSign = MakeSign("ImgTimer", Icon("timer"));
    m_timerSign->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_timerSign, &QToolButton::clicked, this, [this] { SetAutoDismiss(false); });
    return Tight(Column{m_icon, Stretch{}});
}

Item xMsgBox::MakeButtons(const Message& message)
{
    std::vector<Item> row;
    if (message.HelpTopic != 0) {
        QPushButton* help = MakeButton(0, Str::Help);
        connect(help, &QPushButton::clicked, this, &xMsgBox::ShowHelp);
        row.emplace_back(help);
    }

    const std::vector<Answer> answers = AnswersOf(message.Style);
    // The flag is set if adding it changes nothing. It counts only with exactly two answers; with
    // one or three the first is the default.
    const bool secondIsDefault = (message.Style | Msg::SecondIsDefault) == message.Style && answers.size() == 2;
    for (const Answer answer : answers) {
        // After the loop this is the rightmost button, the one that Place brings under the
        // pointer.
        m_lastButton = MakeButton(int(answer), CaptionOf(answer));
        connect(m_lastButton, &QPushButton::clicked, this, [this, answer] {
            // The answer has to be stored before accept closes the window.
            m_answer = answer;
            accept();
        });
        if (answer == answers[secondIsDefault ? 1 : 0]) {
            m_lastButton->setDefault(true);
            m_lastButton->setFocus();
        }
        row.emplace_back(m_lastButton);
    }
    return Row(row);
}

QPushButton* xMsgBox::MakeButton(int index, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(Indexed("cButton", index));
    return button;
}

QCheckBox* xMsgBox::MakeOption(int index, ResText tip, bool& flag)
{
    auto* box = new QCheckBox(tip, this);
    box->setObjectName(Indexed("MoveOK", index));
    box->setToolTip(tip);
    // Neither Tab nor a click on the option takes the focus from the answer buttons.
    box->setFocusPolicy(Qt::NoFocus);
    box->setChecked(flag);
    // The box writes straight into the flag, which must outlive it; the constructor passes fields
    // of m_options.
    connect(box, &QCheckBox::toggled, this, [&flag](bool on) { flag = on; });
    return box;
}

void xMsgBox::SetAutoDismiss(bool on)
{
    m_options.AutoDismiss = on;
    m_timerSign->setVisible(on);
    for (QToolButton* sign : {m_icon, m_timerSign})
        sign->setToolTip(on ? Str::AutoDismissOn : Str::AutoDismissOff);
    // A message that nobody waits for closes in the end even with the option off, only without a
    // countdown. Each start begins the full interval anew.
    if (on || m_waits == Waits::No)
        m_timer.start();
    else
        m_timer.stop();
    if (on)
        m_countdown.start();
    else
        m_countdown.stop();
    // Called after the timer has been started or stopped, since it reads the time that remains.
    ShowCountdown();
}

void xMsgBox::ShowCountdown()
{
    // Rounded up, so 4750 ms shows as 5 and 0 appears only when the time is over. A stopped timer
    // reports -1, which also shows as 0.
    const auto left = std::chrono::ceil<std::chrono::seconds>(m_timer.remainingTimeAsDuration());
    m_timerSign->setText(ResTextSub(Str::ClosesByItself, QString::number(std::max<long long>(left.count(), 0)),
                                    StripAmpersand(CaptionOf(m_answer))));
}

void xMsgBox::ShowHelp()
{
    // The message must not vanish while its help is being read.
    m_timer.stop();
    m_countdown.stop();
    m_timerSign->hide();
    Command::OpenHelpTopic(HelpTopic());
}

void xMsgBox::Dismiss()
{
    // The timer repeats, so a dismissal put off here is tried again after another full interval. A
    // held mouse button may be a click on an answer that is not finished yet.
    if (QApplication::mouseButtons() != Qt::NoButton || WindowOfItInUse())
        return;
    // Nobody has confirmed the message, so Ok is not claimed; with None, TellAnswerTaken stays
    // silent.
    if (m_answer == Answer::Ok)
        m_answer = Answer::None;
    m_closedByItself = true;
    reject();
}

// Climbs from the active modal window through its parents. If this window is among them, a window
// opened from it is in use, and closing would pull the parent from under it.
bool xMsgBox::WindowOfItInUse() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal == this)
        return false;
    for (; modal; modal = modal->parentWidget()) {
        if (modal == this)
            return true;
    }
    return false;
}

void xMsgBox::TellAnswerTaken() const
{
    if (m_closedByItself && m_answer != Answer::None)
        ShowStatus(Status::Logged,
                   ResTextSub(Str::AnsweredByItself, StripAmpersand(CaptionOf(m_answer))) + ' ' + OnOneLine(m_text));
}

void xMsgBox::Place()
{
    constexpr double Height = 0.4; // Of the free room, the share above the window.
    const QPoint onLastButton = m_lastButton->geometry().center();
    // No screen may lie under the pointer; the parent's screen is used then.
    const QScreen* display = m_options.AtCursor ? QApplication::screenAt(QCursor::pos()) : nullptr;
    const QRect area = (display ? display : parentWidget() ? parentWidget()->screen() : screen())->availableGeometry();
    const QRect behind = parentWidget() ? parentWidget()->geometry() : area;

    QRect wanted = rect();
    // At the pointer, the window is moved so that the last button's centre lies under it.
    // Otherwise it is centred sideways on its parent and set a little above the middle: a box 200
    // high over a parent of 1000 starts 320 below the parent's top.
    if (m_options.AtCursor)
        wanted.moveTo(QCursor::pos() - onLastButton);
    else
        wanted.moveTo(behind.center().x() - width() / 2, behind.top() + int((behind.height() - height()) * Height));
    setGeometry({Inside(area, wanted), size()});
    // In a window placed at the pointer the button is already under it, unless the window had to
    // be pushed back onto the screen; then the pointer follows.
    if (geometry() != wanted && m_options.MovePointer)
        QCursor::setPos(geometry().topLeft() + onLastButton);
}

void xMsgBox::showEvent(QShowEvent* event)
{
    // A spontaneous event comes from the window system, as after minimizing; the window then stays
    // where the user left it.
    if (!event->spontaneous())
        Place();
}

void xMsgBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel))
        reject();
    else if (QPushButton* button = ButtonOfLetter(*event))
        button->click();
    else
        Window::keyPressEvent(event);
}

// Finds the button for a letter typed without Alt: Y gives Alt+Y, which is the mnemonic of "&Yes".
// Shift is let through for capitals, while other modifiers and keys without text, such as the
// arrows, find nothing.
QPushButton* xMsgBox::ButtonOfLetter(const QKeyEvent& event) const
{
    if ((event.modifiers() & ~Qt::ShiftModifier) != Qt::NoModifier || event.text().isEmpty())
        return nullptr;
    const QKeySequence letter(Qt::ALT | event.key());
    for (auto* button : findChildren<QPushButton*>()) {
        // Hidden and disabled buttons are passed over, and the first match wins.
        if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == letter)
            return button;
    }
    return nullptr;
}

} // namespace kelo
