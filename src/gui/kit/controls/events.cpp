#include "gui/kit/controls/events.h"

#include "engine/core/status.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace kelo {
namespace {

class EventWatcher : public QObject {
public:
    EventWatcher(QObject& watched, QEvent::Type type, std::function<bool(QEvent&)> watcher)
        : QObject(&watched), m_type(type), m_watcher(std::move(watcher))
    {
    }

    bool eventFilter(QObject*, QEvent* event) override { return event->type() == m_type && m_watcher(*event); }

private:
    QEvent::Type m_type;
    std::function<bool(QEvent&)> m_watcher;
};

} // namespace

void WatchEvents(QObject& watched, QEvent::Type type, std::function<bool(QEvent&)> watcher)
{
    watched.installEventFilter(new EventWatcher(watched, type, std::move(watcher)));
}

void EchoHighlightedEntry(QComboBox& list)
{
    QObject::connect(&list, &QComboBox::textHighlighted, &list,
                     [](const QString& entry) { ShowStatus(Status::Transient, entry); });
    WatchEvents(*list.view(), QEvent::Hide, [](QEvent&) {
        ShowIdle();
        return false;
    });
}

} // namespace kelo
