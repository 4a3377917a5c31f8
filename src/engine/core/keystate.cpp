/*
 * Lets a running command notice keys and keep the windows alive, by handing short waits to the
 * current Feedback. EscPressed, LetEventsRun and PauseTicks all reach it through Pause.
 */
#include "engine/core/keystate.h"

#include "engine/core/feedback.h"
#include "engine/core/progress.h"
#include "engine/core/status.h"
#include "engine/core/strings.h"

#include <QDeadlineTimer>

namespace kelo {
namespace {

constexpr std::chrono::milliseconds PollInterval{30};
constexpr int ShortestHeldPause = 9; // ticks

/// Holds the program from one press of the space bar to the next. Returns whether it did.
bool SpacePause()
{
    if (!CurrentFeedback().TakePress(Qt::Key_Space))
        return false;
    // A copy: the line is about to change.
    const StatusLineState before = StatusLine(); // NOLINT(performance-unnecessary-copy-initialization)
    SetStatusLine(Str::PressSpacebarToResume, StatusTone::Paused);
    // A stop request also ends the hold, so that a stopped calculation does not wait for the space
    // bar.
    while (!CurrentFeedback().TakePress(Qt::Key_Space) && !StopRequested())
        Pause(ClockTick);
    if (ProgressRunning())
        SetStatusLine(before.Text, before.Tone);
    else
        SetStatusLine({}, StatusTone::Idle);
    return true;
}

} // namespace

bool CtrlDown()
{
    return CurrentFeedback().Modifiers().testFlag(Qt::ControlModifier);
}

bool ShiftDown()
{
    return CurrentFeedback().Modifiers().testFlag(Qt::ShiftModifier);
}

bool AltDown()
{
    return CurrentFeedback().Modifiers().testFlag(Qt::AltModifier);
}

bool ModKeyDown()
{
    return CtrlDown() || ShiftDown() || AltDown();
}

bool EscPressed()
{
    static QDeadlineTimer nextPoll;
    // A new timer counts as expired, so the first call polls at once. Calls within the next 30 ms
    // only look for a press already noted, which keeps them cheap.
    if (nextPoll.hasExpired()) {
        LetEventsRun();
        nextPoll.setRemainingTime(PollInterval);
    }
    return CurrentFeedback().TakePress(Qt::Key_Escape);
}

void EscFlush()
{
    CurrentFeedback().ForgetPress(Qt::Key_Escape);
}

void LetEventsRun()
{
    Pause({});
}

void Pause(std::chrono::milliseconds duration)
{
    CurrentFeedback().LetEventsRun(duration);
}

void PauseTicks(int ticks)
{
    // A press from before the pause must not hold it.
    CurrentFeedback().ForgetPress(Qt::Key_Space);
    for (int tick = 0; tick < ticks; ++tick) {
        Pause(ClockTick);
        // Nine ticks are 9 * 55 = 495 ms. A hold replaces the rest of the pause: once it is
        // released, the remaining ticks are dropped.
        if (ticks >= ShortestHeldPause && SpacePause())
            return;
    }
}

} // namespace kelo
