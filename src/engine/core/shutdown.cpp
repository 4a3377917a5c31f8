/*
 * Asks before a long job what should happen to the computer at its end, and later carries that
 * out. AskShutdown stores the answer in ShutdownMode and ShutdownAsked, CancelShutdown clears
 * both, and ExitWindowsByMode reads only ShutdownMode. Changes are told through Changed::Activity.
 */
#include "engine/core/shutdown.h"

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/strings.h"
#include "engine/model/macros.h"

namespace kelo {
namespace {

bool UserWants(ResText question)
{
    // MacroRunning is tested first, so that a macro is not held up by a question.
    return !MacroRunning && AskYesNo(question, Msg::YesNo | Msg::Question | Msg::SecondIsDefault) == Answer::Yes;
}

} // namespace

void AskShutdown()
{
    if (UserWants(Str::ShutDownAfterwards))
        ShutdownMode = Shutdown::PowerOff;
    else
        ShutdownMode = UserWants(Str::LogOffAfterwards) ? Shutdown::LogOff : Shutdown::None;
    // A refusal is stored too, as Shutdown::None, which is not the same as having no value.
    ShutdownAsked = ShutdownMode;
    Notify(Changed::Activity);
}

void CancelShutdown()
{
    ShutdownMode = Shutdown::None;
    // Without an earlier request there is nothing to take back, and nobody is notified.
    if (std::exchange(ShutdownAsked, std::nullopt))
        Notify(Changed::Activity);
}

void ExitWindowsByMode(LoginManager& manager)
{
    if (ShutdownMode == Shutdown::PowerOff)
        manager.PowerOff();
    else if (ShutdownMode == Shutdown::LogOff)
        manager.LogOff();
}

} // namespace kelo
