#include "engine/core/changes.h"

#include <vector>

namespace kelo {

struct Subscription::Listener {
    Changes Wanted;
    std::function<void()> Call;
};

namespace {

std::vector<std::weak_ptr<Subscription::Listener>>& Listeners()
{
    static std::vector<std::weak_ptr<Subscription::Listener>> listeners;
    return listeners;
}

} // namespace

Subscription::Subscription(Changes changes, std::function<void()> listener)
    : m_listener(std::make_shared<Listener>(Listener{changes, std::move(listener)}))
{
    std::erase_if(Listeners(), [](const auto& entry) { return entry.expired(); });
    Listeners().push_back(m_listener);
}

void Notify(Changes changes)
{
    // Over a copy, since a listener may open or close windows, which subscribe and unsubscribe.
    for (const auto& entry : std::vector(Listeners())) {
        if (const auto listener = entry.lock(); listener && listener->Wanted.testAnyFlags(changes))
            listener->Call();
    }
}

} // namespace kelo
