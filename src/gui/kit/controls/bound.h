#pragma once

// What ties a control to the rest of the program: the value that it shows, and the work that it starts.

#include "engine/core/command.h"
#include "platform/convert.h"
#include "platform/restext.h"

#include <concepts>
#include <functional>
#include <type_traits>

namespace kelo {

/// A value that a control shows and changes: a variable that outlives the control, or a pair of functions.
/// Numbers and enumerations convert, so that `Bound<int>` takes an `enum class` and `Bound<double>` an `int`.
template <class T>
struct Bound {
    std::function<T()> Get;
    std::function<void(T)> Set;

    Bound(std::function<T()> get, std::function<void(T)> set) : Get(std::move(get)), Set(std::move(set)) {}

    template <class Variable>
    Bound(Variable& variable) requires(std::is_arithmetic_v<Variable> || std::is_enum_v<Variable> ||
                                       std::same_as<Variable, T>)
        : Get([&variable] {
              // A single-precision number shows as it was typed.
              if constexpr (std::same_as<Variable, float> && std::same_as<T, double>)
                  return FromFloat(variable);
              else
                  return static_cast<T>(variable);
          }),
          Set([&variable](T value) {
              if constexpr (std::floating_point<T> && std::integral<Variable>)
                  variable = static_cast<Variable>(ToInt(value));
              else
                  variable = static_cast<Variable>(value);
          })
    {
    }
};

/// One flag of a set of flags, by its mask.
template <class Flags, class Mask>
Bound<bool> Bit(Flags& flags, Mask mask)
{
    const auto bit = static_cast<unsigned>(mask);
    return {[&flags, bit] { return (unsigned(flags) & bit) != 0; },
            [&flags, bit](bool on) { flags = Flags(on ? unsigned(flags) | bit : unsigned(flags) & ~bit); }};
}

inline Bound<bool> Not(bool& flag)
{
    return {[&flag] { return !flag; }, [&flag](bool on) { flag = !on; }};
}

/// On while `variable` holds `value`; switching it on stores that value.
template <class T>
Bound<bool> Is(T& variable, std::type_identity_t<T> value)
{
    return {[&variable, value] { return variable == value; },
            [&variable, value](bool on) {
                if (on)
                    variable = value;
            }};
}

/// A text that is fixed, or asked for anew whenever the controls are refreshed.
struct LiveText {
    std::function<QString()> Get;
    bool Computed = false; // of data that the program gives, not a caption that the window was made with

    LiveText(QString text = {}) : Get([text = std::move(text)] { return text; }) {}
    LiveText(ResText text) : LiveText(QString(text)) {}
    LiveText(const char* text) : LiveText(QString(text)) {}
    template <std::invocable Function>
    LiveText(Function function) : Get(std::move(function)), Computed(true)
    {
    }
};

/// What a click or key starts: a function, or a command, whose enabled and checked states the control then follows.
class Handler {
public:
    Handler() = default;
    Handler(const Action<>& command) : m_run([&command] { command(); }), m_command(&command) {}
    template <std::invocable Function>
    Handler(Function function) requires(!std::derived_from<Function, CommandBase> && !std::same_as<Function, Handler>)
        : m_run(std::move(function))
    {
    }

    explicit operator bool() const { return bool(m_run); }
    const CommandBase* Command() const { return m_command; }
    bool Enabled() const { return !m_command || m_command->Enabled(); }

    /// Runs it if it is enabled, hands what it throws to ErrorHandler, and refreshes the controls.
    void Run() const;

private:
    std::function<void()> m_run;
    const CommandBase* m_command = nullptr;
};

} // namespace kelo
