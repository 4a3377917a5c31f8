#include "engine/macros/runstate.h"

#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/macros/catalogue.h"
#include "engine/macros/strings.h"
#include "engine/model/macros.h"
#include "engine/model/scans.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr int TicksOfPause = 36;

void CancelOnEscape()
{
    if (EscPressed())
        MacroRunning = 0;
}

/// `line` for the message at the end, `note` for now; each once.
void Leave(const QString& line, const QString& note)
{
    ++MacroRun.ReasonsGiven;
    if (MacroRun.LeftUndone.contains(line))
        return;
    MacroRun.LeftUndone << line;
    MsgNote(note);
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
    Leave(reason, reason);
}

void LeaveUndoneOnPattern(const QString& reason)
{
    const QString& file = CurrentScan.FileName;
    const bool named = !MacroRun.OverFileList || file.isEmpty() || reason.contains(file);
    Leave(named ? reason : reason + SpInBrackets(file), reason);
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
