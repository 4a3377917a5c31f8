#pragma once

// Commands let a menu, a button or a lower folder start work that a higher folder does. They are declared by topic in
// engine/core/commands/, and the folder that does the work handles them in a Registration.

#include <QString>

#include <functional>
#include <span>

namespace kelo {

class CommandBase {
public:
    CommandBase(const CommandBase&) = delete;
    CommandBase& operator=(const CommandBase&) = delete;

    QString Id() const { return m_id; }
    bool Handled() const { return m_handled; }
    /// Whether the user may start it now. Without a handler it is disabled.
    bool Enabled() const { return m_handled && (!m_enabled || m_enabled()); }
    /// Whether it switches something on and off, and then whether that is on.
    bool Checkable() const { return bool(m_checked); }
    bool Checked() const { return m_checked && m_checked(); }

    CommandBase& EnabledIf(std::function<bool()> predicate);
    CommandBase& CheckedIf(std::function<bool()> predicate);

protected:
    explicit CommandBase(const char* id);
    virtual ~CommandBase();

    bool m_handled = false;

private:
    const char* m_id;
    std::function<bool()> m_enabled;
    std::function<bool()> m_checked;
};

/// Every command that is declared in the program.
std::span<CommandBase* const> AllCommands();

/// A command with an answer. Without a handler it does nothing and answers `Result()`.
template <class Result, class... Args>
class Query final : public CommandBase {
public:
    explicit Query(const char* id) : CommandBase(id) {}

    CommandBase& Handle(std::function<Result(Args...)> handler)
    {
        m_handler = std::move(handler);
        m_handled = bool(m_handler);
        return *this;
    }

    const std::function<Result(Args...)>& CurrentHandler() const { return m_handler; }

    Result operator()(Args... args) const { return m_handler ? m_handler(std::forward<Args>(args)...) : Result(); }

private:
    std::function<Result(Args...)> m_handler;
};

/// A command without an answer. Menus and buttons take an `Action<>`.
template <class... Args>
using Action = Query<void, Args...>;

} // namespace kelo
