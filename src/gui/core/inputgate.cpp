/*
 * Lets events be handled in the middle of long work while the user's input is held back.
 * LetEventsRun marks the current event loop as closed and processes events for a while; the filter
 * on the application then swallows input that arrives at that loop level, except for controls
 * marked by KeepUsableWhileBusy. WhenIdle serves the opposite need and puts work off until nothing
 * runs.
 */
#include "gui/core/inputgate.h"

#include "engine/core/commands/workspace.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/registration.h"
#include "engine/model/macros.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace kelo {
namespace {

constexpr auto UsableWhileBusy = "usableWhileBusy";
constexpr int NapMs = 2;
constexpr std::chrono::milliseconds IdlePollInterval{20};

bool InsideWork = false;

int LoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

bool IsUsable(const QObject* receiver)
{
    // The mark may sit on any ancestor, so marking a window frees everything inside it.
    for (; receiver; receiver = receiver->parent()) {
        if (receiver->property(UsableWhileBusy).toBool())
            return true;
    }
    return false;
}

bool IsInput(const QObject& receiver, const QEvent& event)
{
    switch (event.type()) {
    case QEvent::Shortcut:
        return true;
    // Only a close that comes from the window system counts as input; one that the program asks
    // for goes through.
    case QEvent::Close:
        return receiver.isWidgetType() && event.spontaneous();
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
        return receiver.isWidgetType(); // On its way to the widget it passes the native window.
    default:
        return false;
    }
}

void StopWork()
{
    if (ProgressRunning())
        RequestStop();
    else
        MacroRunning = 0;
}

bool WindowsBusy()
{
    return InsideWork || QApplication::activeModalWidget();
}

const Registration registration{[] { Command::WindowsBusy.Handle(WindowsBusy); }};

} // namespace

void KeepUsableWhileBusy(QWidget& control)
{
    control.setProperty(UsableWhileBusy, true);
}

void WhenIdle(std::function<void()> work)
{
    // Even when nothing runs, the work starts from the event loop and not inside the caller. While
    // it has to wait, each attempt sets the next timer.
    QTimer::singleShot(IdlePollInterval, qApp, [work = std::move(work)] {
        if (WindowsBusy() || !IsInteractive())
            WhenIdle(work);
        else
            Guarded("idl", work);
    });
}

InputGate::InputGate()
{
    qApp->installEventFilter(this);
}

void InputGate::LetEventsRun(std::chrono::milliseconds duration)
{
    // Both values are restored on leaving, also after an exception, so a nested call does not open
    // the gate for the outer one.
    const QScopedValueRollback closed(m_closedLevel, std::optional(LoopLevel()));
    const QScopedValueRollback inside(InsideWork, true);
    const QDeadlineTimer end(duration, Qt::PreciseTimer);
    // Runs once even for a duration of zero.
    QCoreApplication::processEvents();
    while (!end.hasExpired()) {
        QThread::msleep(NapMs);
        QCoreApplication::processEvents();
    }
}

bool InputGate::eventFilter(QObject* receiver, QEvent* event)
{
    if (!m_closedLevel || !IsInput(*receiver, *event) || m_closedLevel != LoopLevel())
        return false;
    // Noted before the test for usable controls, so TakePress also learns of keys typed into
    // those. Holding a key down counts as one press.
    if (const auto* key = dynamic_cast<QKeyEvent*>(event); event->type() == QEvent::KeyPress && !key->isAutoRepeat())
        m_pressed.insert(key->key());
    if (IsUsable(receiver))
        return false;

    // The close event is left unaccepted below, so the window stays open while the work comes to
    // its end.
    if (event->type() == QEvent::Close)
        StopWork();
    // An accepted override keeps the key from being taken as a shortcut, so that its press arrives here.
    event->setAccepted(event->type() != QEvent::Close && event->type() != QEvent::DragEnter);
    return true;
}

} // namespace kelo
