// The contract of the commands that change something in small steps while a key or a tool button is held.
#pragma once

namespace kelo {

/// Primary is the left mouse button on a tool button, Secondary the right one. Each command says what they do.
enum class StepWay { Primary = 1, Secondary = 2 };

struct StepResult {
    bool Changed = false;
    bool Repeat = false; ///< The held key or button may go on repeating.

    explicit operator bool() const { return Changed; }
};

/// Notify Changed::View, and answer accordingly.
StepResult Stepped();
StepResult SteppedOnce();
/// Beeps.
StepResult AtLimit();

/// The next (Primary) or the previous one of the values from `first` to `last`, wrapping round.
template <class T>
constexpr T Cycled(T value, StepWay way, T first, T last)
{
    if (way == StepWay::Primary)
        return value >= last ? first : T(int(value) + 1);
    return value <= first || value > last ? last : T(int(value) - 1);
}

} // namespace kelo
