#include "engine/macros/steps.h"

#include "engine/core/closing.h"
#include "engine/core/commands/mainframe.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/core/tasks.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/catalogue.h"
#include "engine/macros/runstate.h"
#include "engine/macros/strings.h"
#include "engine/model/macros.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/calibration.h"

namespace kelo {
namespace {

/// Returns whether the step had something to work on, and did its work. A step that could not is work left undone,
/// for the reason that it gave or else for its caption.
bool RunTaskStep(const MacroTaskRec& step)
{
    const TaskHandler handler = FindTask(step.TaskID);
    if (!handler) {
        ShowMsg(ResTextSub(Str::TaskNotAvailable, TaskCaption(step.TaskID)));
        return false;
    }
    bool done = false;
    const int reasons = MacroRun.ReasonsGiven;
    if (!Guarded("mac", [&] { done = handler(step.TaskLine); }))
        MacroRunning = 0;
    // A message has ended the run already.
    if (!done && MacroRunning && MacroRun.ReasonsGiven == reasons)
        LeaveUndone(ResTextSub(Str::StepLeftUndone, TaskCaption(step.TaskID), CurrentScan.FileName));
    MacroStepStatus(step.TaskID);
    return done;
}

/// An output that stands apart from its task has nothing to write: its task hands it what it writes.
void LeaveStrayOutputUndone(int task)
{
    LeaveUndone(
        ResTextSub(Str::OutputApartFromTask, TaskCaption(task), CurrentScan.FileName, TaskCaption(ParentTask(task))));
    MacroStepStatus(0); // it did nothing, so no status names it
}

/// Runs a step with the outputs that directly follow it, and returns the number of the last of them. When the step
/// could not do its work, its reason stands for its outputs too, which are passed over.
int RunWithOutputs(int number)
{
    const int task = MacroTask[number].TaskID;
    const auto isOwnOutput = [=](int other) { return IsBoundOutput(other) && ParentTask(other) == task; };
    if (!RunTaskStep(MacroTask[number])) {
        while (MacroTask.Has(number + 1) && isOwnOutput(MacroTask[number + 1].TaskID))
            ++number;
        return number;
    }
    while (MacroRunning && MacroTask.Has(number + 1) && isOwnOutput(MacroTask[number + 1].TaskID))
        RunTaskStep(MacroTask[++number]);
    // Only now: applying a calibration erases the peaks that its reports are made of.
    if (MacroRunning && task == Task::InternalCalibration.Id)
        SwapCali(DerivedKind::Calibration);
    return number;
}

} // namespace

void RunTaskSteps()
{
    UnloadAnalysisWindows(AskFirst::No);
    Command::FocusZoomPane();
    for (int number = 1; MacroRunning && MacroTask.Has(number); ++number) {
        const int task = MacroTask[number].TaskID;
        if (IsBoundOutput(task))
            LeaveStrayOutputUndone(task);
        else if (IsTask(task))
            number = RunWithOutputs(number);
    }
    ClearBusy();
}

bool IsTaskAvailable(int task)
{
    return bool(FindTask(task));
}

} // namespace kelo
