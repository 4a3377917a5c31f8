/*
 * Queues the callbacks of Registration objects until RunRegistrations calls them.
 */
#include "engine/core/registration.h"

#include <utility>
#include <vector>

namespace kelo {
namespace {

std::vector<void (*)()>& Pending()
{
    // Built on first use, so a Registration in another source file can be constructed before this
    // file's statics.
    static std::vector<void (*)()> pending;
    return pending;
}

} // namespace

Registration::Registration(void (*registerAll)())
{
    Pending().push_back(registerAll);
}

void RunRegistrations()
{
    // The queue is emptied before the loop, so a second call finds nothing.
    for (const auto registerAll : std::exchange(Pending(), {}))
        registerAll();
}

} // namespace kelo
