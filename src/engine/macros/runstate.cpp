#include "engine/macros/runstate.h"

#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/macros/catalogue.h"
#include "engine/macros/strings.h"
#include "engine/model/macros.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr int TicksOfPause = 36;

void CancelOnEscape()
{
    if (EscPressed())
        MacroRunning = 0;
}

} // namespace

void ResetMacroState()
{
    MacroRunning = 0;
    MacroTask.Clear();
    MacroOptions = {};
    MacroRun = {};
}

void LeaveUndone(const QString& reason)
{
    ++MacroRun.ReasonsGiven;
    if (MacroRun.LeftUndone.contains(reason))
        return;
    MacroRun.LeftUndone << reason;
    MsgNote(reason);
}

void MacroStepStatus(int task)
{
    CancelOnEscape();
    if (!MacroOptions.Pause || !MacroRunning)
        return LetEventsRun();
    if (task != 0)
        ShowStatus(Status::Logged, Str::TaskMacro + SpInBrackets(TaskCaption(task)));
    PauseTicks(TicksOfPause);
    CancelOnEscape();
}

} // namespace kelo
