#include "gui/kit/windows/windowtips.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace kelo {
namespace {

constexpr auto BlockerName = "TipBlocker";

/// Keeps the tool tips of its window from showing for as long as it lives, as a child of the window.
class TipBlocker : public QObject {
public:
    explicit TipBlocker(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(BlockerName);
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        const auto* widget = qobject_cast<QWidget*>(object);
        return event->type() == QEvent::ToolTip && widget && widget->window() == &m_window;
    }

private:
    QWidget& m_window;
};

/// Found by its name: without a meta-object of its own, the blocker is a plain object to a search by type.
QObject* BlockerOf(const QWidget& window)
{
    return window.findChild<QObject*>(BlockerName, Qt::FindDirectChildrenOnly);
}

} // namespace

bool WindowTipsOn(const QWidget& window)
{
    return BlockerOf(window) == nullptr;
}

void FlipWindowTips(QWidget& window)
{
    if (QObject* blocker = BlockerOf(window)) {
        delete blocker;
        return;
    }
    new TipBlocker(window);
    QApplication::beep();
}

} // namespace kelo
