// The contract of the commands that change something in small steps while a key or a tool button is held.
#pragma once

#include <chrono>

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

/// How long a held button waits before its next step. One step of the animation speed `speed` (0 fast .. 3 slow)
/// lasts 5 ms x speed + 1 ms from its start, so the wait is what the step itself left of it, and at least `least`.
std::chrono::milliseconds RepeatWait(int speed, std::chrono::milliseconds stepTook,
                                     std::chrono::milliseconds least = std::chrono::milliseconds(0));

/// The next (Primary) or the previous one of the values from `first` to `last`, wrapping round.
template <class T>
constexpr T Cycled(T value, StepWay way, T first, T last)
{
    if (way == StepWay::Primary)
        return value >= last ? first : T(int(value) + 1);
    return value <= first || value > last ? last : T(int(value) - 1);
}

} // namespace kelo
