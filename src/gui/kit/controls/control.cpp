#include "gui/kit/controls/control.h"

#include "engine/core/errorhandler.h"

#include <QMenu>
#include <QScopedValueRollback>
#include <QTimer>

#include <unordered_set>

namespace kelo {
namespace {

std::unordered_set<Control*> LiveControls;
bool Refreshing = false;
bool RefreshDue = false;

/// Many notices in a row cost one refresh, and it comes when the data has settled.
void RefreshSoon()
{
    if (std::exchange(RefreshDue, true))
        return;
    QTimer::singleShot(0, [] {
        RefreshDue = false;
        RefreshControls();
    });
}

} // namespace

Control::Control()
{
    // The marks change with every move of the mouse, and no control shows them.
    static const Subscription notices(Changes(Changed::Everything) ^ Changed::Marks, RefreshSoon);
    LiveControls.insert(this);
    RefreshSoon();
}

Control::~Control()
{
    LiveControls.erase(this);
}

void Control::Edit(const std::function<void()>& store)
{
    // While a control is being given its value, Qt reports that as a change too.
    if (Refreshing)
        return;
    Guarded("ctl", [&, listeners = m_afterEdit] {
        store();
        for (const auto& listener : listeners)
            listener();
    });
    RefreshControls();
}

void RefreshControls(const QWidget* window)
{
    if (Refreshing && !window)
        return;
    const QScopedValueRollback refreshing(Refreshing, true);
    for (Control* control : std::vector(LiveControls.begin(), LiveControls.end())) {
        const QWidget* own = LiveControls.contains(control) ? control->OwnWindow() : nullptr;
        if (own && (window ? own == window : own->isVisible()))
            Guarded("ctl", [control] { control->Refresh(); });
    }
}

const QWidget* WindowOf(const QObject* object)
{
    for (object = object->parent(); object; object = object->parent()) {
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (widget && widget->isWindow() && !(qobject_cast<const QMenu*>(widget) && widget->parent()))
            return widget;
    }
    return nullptr;
}

void Handler::Run() const
{
    // A copy runs, since the work may close the window that holds this handler.
    if (m_run && Enabled())
        Guarded("cmd", std::function(m_run));
    RefreshControls();
}

} // namespace kelo
