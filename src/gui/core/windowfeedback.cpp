/*
 * Puts the engine's requests to the user on the screen: questions, notes, prompts, file dialogs,
 * the busy cursor and screenshots. A question or prompt yields its result once its window has
 * finished, while a note stays open on its own until it is closed. The object also filters the
 * events of the whole application, from which it takes status tips for the status line.
 */
#include "gui/core/windowfeedback.h"

#include "engine/core/commandline.h"
#include "engine/core/commands/filedialog.h"
#include "engine/core/status.h"
#include "gui/core/inputbox.h"
#include "gui/core/messagewindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QScreen>
#include <QStatusTipEvent>

namespace kelo {
namespace {

void RestoreMainWindow()
{
    if (Window* main = FindWindow(WindowId::xMain); main && main->isMinimized())
        main->Open();
}

} // namespace

WindowFeedback::WindowFeedback()
{
    qApp->installEventFilter(this);
    // A program that waits for the user is not busy, even if a command forgot to say that it has ended.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        if (m_busyCursorShown)
            ClearBusy();
    });
}

WindowFeedback::~WindowFeedback()
{
    // Puts back a cursor still overridden. The qualified name fixes which version runs, since
    // virtual dispatch in a destructor stops at this class anyway.
    WindowFeedback::ShowBusyCursor(false);
}

Answer WindowFeedback::Ask(const Message& message)
{
    RestoreMainWindow();
    xMsgBox box(message, xMsgBox::Waits::Yes);
    box.Open();
    box.TellAnswerTaken();
    return box.Result();
}

void WindowFeedback::ShowNote(const QString& text)
{
    RestoreMainWindow();
    (new xMsgBox({text, Msg::Exclamation}, xMsgBox::Waits::No))->Open();
}

void WindowFeedback::CloseNote()
{
    // The loop walks a copy, because rejecting a window may change the list of open ones. Modal
    // message boxes stay.
    for (Window* window : std::vector(OpenWindows())) {
        if (window->Id() == WindowId::xMsgBox && !window->isModal())
            window->reject();
    }
}

std::optional<QString> WindowFeedback::AskText(const TextRequest& request)
{
    xInput box(request);
    return box.Open() ? std::optional(box.Text()) : std::nullopt;
}

std::optional<int> WindowFeedback::AskChoice(const ChoiceRequest& request)
{
    xInput box(request);
    // An empty list of entries gives no choice, even when the box is confirmed.
    return box.Open() && !request.Entries.isEmpty() ? std::optional(box.Chosen()) : std::nullopt;
}

FileChoice WindowFeedback::ChooseFiles(const FileDialogArgs& args)
{
    return Command::ShowFileDialog(args);
}

void WindowFeedback::ShowBusyCursor(bool on)
{
    // Qt stacks override cursors, so only a change of state may push or pop one: on, on, off
    // pushes once and pops once.
    if (std::exchange(m_busyCursorShown, on) == on)
        return;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void WindowFeedback::Beep()
{
    QApplication::beep();
}

Qt::KeyboardModifiers WindowFeedback::Modifiers() const
{
    return QApplication::keyboardModifiers();
}

QImage WindowFeedback::Screenshot()
{
    const QPixmap screen = QApplication::primaryScreen()->grabWindow();
    // Some desktops show the screen to no program.
    QWidget* active = QApplication::activeWindow();
    // If the screen gives nothing and no window is active, the image is null.
    return (screen.isNull() && active ? active->grab() : screen).toImage();
}

bool WindowFeedback::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::StatusTip || Arguments.NoHooks)
        return false;
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    // An empty tip clears the line only after a tip with text: "Open", "", "" shows, clears, then
    // does nothing.
    if (std::exchange(m_menuHelpShown, !tip.isEmpty()) || !tip.isEmpty())
        ShowStatus(Status::Transient, tip);
    return true;
}

} // namespace kelo
