#include "gui/kit/strayinput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <map>

namespace kelo {
namespace {

/// Counts the changes of the active window. A key counts as held in the window that was active at its press.
int Activations = 0;
QPointer<QWidget> ActiveWindow;
std::map<int, int> HeldKeys;

/// The last press of a mouse button, and the window that took it.
struct Press {
    QPointer<QWidget> Window;
    Qt::MouseButton Button = Qt::NoButton;
    quint64 Time = 0;
    QPointF At;
};
Press LastPress;
Qt::MouseButtons Dropping;

bool IsModifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

bool IsStrayKey(QKeyEvent& key)
{
    if (IsModifier(key.key()))
        return false;
    if (key.type() == QEvent::KeyRelease) {
        if (!key.isAutoRepeat())
            HeldKeys.erase(key.key());
        return false;
    }
    if (!key.isAutoRepeat()) {
        HeldKeys[key.key()] = Activations;
        return false;
    }
    const auto held = HeldKeys.find(key.key());
    const bool stray = held == HeldKeys.end() || held->second != Activations;
    // An accepted override keeps the repeat from being taken as a shortcut; the press that follows is dropped too.
    if (stray && key.type() == QEvent::ShortcutOverride)
        key.accept();
    return stray;
}

/// The second press of a double click whose first press went to a window that has closed since then.
bool IsStrayClick(const QWidget& receiver, QMouseEvent& mouse)
{
    if (mouse.type() != QEvent::MouseButtonPress) {
        const bool stray = Dropping.testFlag(mouse.button());
        if (mouse.type() == QEvent::MouseButtonRelease)
            Dropping.setFlag(mouse.button(), false);
        return stray;
    }
    QWidget* window = receiver.window();
    const bool closedBetween = LastPress.Window != window && (!LastPress.Window || !LastPress.Window->isVisible());
    const QPointF moved = mouse.globalPosition() - LastPress.At;
    const bool stray = LastPress.Button == mouse.button() && closedBetween &&
                       mouse.timestamp() - LastPress.Time < quint64(QApplication::doubleClickInterval()) &&
                       moved.manhattanLength() <= QApplication::startDragDistance();
    LastPress = {stray ? nullptr : window, mouse.button(), stray ? 0 : mouse.timestamp(), mouse.globalPosition()};
    Dropping.setFlag(mouse.button(), stray);
    return stray;
}

} // namespace

bool IsStrayInput(const QObject& receiver, QEvent& event)
{
    if (!receiver.isWidgetType())
        return false;
    switch (event.type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (QApplication::activeWindow() != ActiveWindow) {
            ActiveWindow = QApplication::activeWindow();
            ++Activations;
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return IsStrayKey(static_cast<QKeyEvent&>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        return IsStrayClick(static_cast<const QWidget&>(receiver), static_cast<QMouseEvent&>(event));
    default:
        return false;
    }
}

} // namespace kelo
