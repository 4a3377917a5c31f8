/*
 * Adds behaviour to existing widgets through Qt event filters. A filter object is a child of the
 * object or window it serves, so it is deleted along with it, and Qt then drops it from the filter
 * list. One kind watches a single object for one event type; the other sits on the application and
 * picks out wheel turns over one window.
 */
#include "gui/kit/controls/events.h"

#include "engine/core/status.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>

namespace kelo {
namespace {

class EventWatcher : public QObject {
public:
    EventWatcher(QObject& watched, QEvent::Type type, std::function<bool(QEvent&)> watcher)
        : QObject(&watched), m_type(type), m_watcher(std::move(watcher))
    {
    }

    // The type is tested first, so the watcher is called for its own type only, and other events
    // pass.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == m_type && m_watcher(*event); }

private:
    QEvent::Type m_type;
    std::function<bool(QEvent&)> m_watcher;
};

/// Takes the wheel events over a window while a modifier is held.
class WheelSteps : public QObject {
public:
    WheelSteps(QWidget& window, std::function<bool(int)> step)
        : QObject(&window), m_window(window), m_step(std::move(step))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return QObject::eventFilter(watched, event);
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        // Alt turns the wheel sideways.
        const QPoint delta = wheel->angleDelta();
        // With Alt held, a delta of (-120, 0) has no vertical part, so the turn is -120 and the
        // step -1.
        const int turn = delta.y() != 0 ? delta.y() : delta.x();
        // The application filter sees the events of all its objects. One sent to something other
        // than a widget, such as a QWindow, gives a null cast and passes on, as do turns over
        // other windows.
        if (!widget || widget->window() != &m_window || (wheel->modifiers() & held) == 0 || turn == 0)
            return QObject::eventFilter(watched, event);
        // Only the sign counts: a large delta is still one step.
        return m_step(turn < 0 ? -1 : 1);
    }

private:
    QWidget& m_window;
    std::function<bool(int)> m_step;
};

} // namespace

void StepWithWheel(QWidget& window, std::function<bool(int direction)> step)
{
    // Wheel events go to the child under the mouse, so a filter on the window alone would miss
    // those that a child takes.
    qApp->installEventFilter(new WheelSteps(window, std::move(step)));
}

void WatchEvents(QObject& watched, QEvent::Type type, std::function<bool(QEvent&)> watcher)
{
    watched.installEventFilter(new EventWatcher(watched, type, std::move(watcher)));
}

void EchoHighlightedEntry(QComboBox& list)
{
    QObject::connect(&list, &QComboBox::textHighlighted, &list,
                     [](const QString& entry) { ShowStatus(Status::Transient, entry); });
    // Hiding the view means that the list has closed, by a choice or without one. The answer false
    // lets the hiding go on.
    WatchEvents(*list.view(), QEvent::Hide, [](QEvent&) {
        ShowIdle();
        return false;
    });
}

} // namespace kelo
