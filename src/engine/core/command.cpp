/*
 * Keeps the list of living commands, which each command joins on construction and leaves on
 * destruction.
 */
#include "engine/core/command.h"

#include <vector>

namespace kelo {
namespace {

std::vector<CommandBase*>& Declared()
{
    // Made on first use, so commands that are global objects can register whatever the order in
    // which files are initialised.
    static std::vector<CommandBase*> commands;
    return commands;
}

} // namespace

CommandBase::CommandBase(const char* id) : m_id(id)
{
    Declared().push_back(this);
}

CommandBase::~CommandBase()
{
    std::erase(Declared(), this);
}

CommandBase& CommandBase::EnabledIf(std::function<bool()> predicate)
{
    m_enabled = std::move(predicate);
    return *this;
}

CommandBase& CommandBase::CheckedIf(std::function<bool()> predicate)
{
    m_checked = std::move(predicate);
    return *this;
}

std::span<CommandBase* const> AllCommands()
{
    return Declared();
}

} // namespace kelo
