#pragma once

#include "engine/core/command.h"

#include <functional>
#include <type_traits>

namespace kelo {

/// Stands in for a command's own handler for as long as it lives.
template <class Result, class... Args>
class ScopedHandler {
public:
    using Function = std::function<Result(Args...)>;

    ScopedHandler(Query<Result, Args...>& command, std::type_identity_t<Function> handler)
        : m_command(command), m_own(command.CurrentHandler())
    {
        command.Handle(std::move(handler));
    }
    ~ScopedHandler() { m_command.Handle(m_own); }
    Q_DISABLE_COPY_MOVE(ScopedHandler)

private:
    Query<Result, Args...>& m_command;
    Function m_own;
};

} // namespace kelo
