/*
 * Collects reset functions in two groups and runs a group in order of registration.
 */
#include "engine/model/globals.h"

#include <vector>

namespace kelo {
namespace {

std::vector<std::function<void()>>& Resets(ResetGroup group)
{
    // Being local, the lists are created on first use, so registrations from other source files
    // work during static initialisation, whatever order those files are initialised in. For the
    // same reason no reset may rely on one from another file having run first.
    static std::vector<std::function<void()>> work, settings;
    return group == ResetGroup::Work ? work : settings;
}

void RunResets(ResetGroup group)
{
    for (const auto& reset : Resets(group))
        reset();
}

} // namespace

void RegisterReset(ResetGroup group, std::function<void()> reset)
{
    Resets(group).push_back(std::move(reset));
}

void InitGlobals()
{
    RunResets(ResetGroup::Work);
}

void LoadDefaults()
{
    RunResets(ResetGroup::Settings);
}

} // namespace kelo
