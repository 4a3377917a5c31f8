#include "engine/services/view/step.h"

#include "engine/core/changes.h"
#include "engine/core/status.h"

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

StepResult AtLimit()
{
    Beep();
    return {};
}

} // namespace kelo
