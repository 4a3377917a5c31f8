/*
 * Builds the answers that a step command returns, with a notice to the view or a beep on the way,
 * and works out the pause before a held button steps again.
 */
#include "engine/services/view/step.h"

#include "engine/core/changes.h"
#include "engine/core/status.h"

#include <algorithm>

namespace kelo {

StepResult Stepped()
{
    Notify(Changed::View);
    return {.Changed = true, .Repeat = true};
}

StepResult SteppedOnce()
{
    Notify(Changed::View);
    return {.Changed = true, .Repeat = false};
}

std::chrono::milliseconds RepeatWait(int speed, std::chrono::milliseconds stepTook, std::chrono::milliseconds least)
{
    using namespace std::chrono_literals;
    // Speed 3 gives 16 ms; a step that took 10 ms leaves a wait of 6, one that took 20 leaves -4,
    // which is raised to `least`. A negative speed counts as 0.
    const std::chrono::milliseconds step = 5ms * std::max(speed, 0) + 1ms;
    return std::max(step - stepTook, least);
}

StepResult AtLimit()
{
    Beep();
    return {};
}

} // namespace kelo
