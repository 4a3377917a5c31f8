// The window side of engine/core/closing.h.

#include "engine/core/closing.h"

#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/model/macros.h"
#include "gui/core/inputgate.h"
#include "gui/core/strings.h"
#include "gui/kit/windows/window.h"

namespace kelo {
namespace {

// Returns whether the form is still open, so a refusal by the user gives true. A minimized form is
// closed without a question.
bool CloseFormAsk(WindowId id)
{
    const Window* window = FindWindow(id);
    if (!window)
        return false;
    const QString title = window->windowTitle();
    // "Colours - plan" gives "Colours". Without a dash indexOf returns -1, for which left keeps
    // the whole title.
    const QString name = title.left(title.indexOf(" - ", 1));
    if (window->isMinimized() || AskOkCancel(ResTextSub(Str::DialogWillBeClosed, name)))
        CloseWindow(id);
    return FormOpen(id);
}

void QuitProgram()
{
    MacroRunning = 0;
    // The close waits until running work has ended and no modal window is open.
    WhenIdle([] { CloseWindow(WindowId::xMain); });
}

const Registration registration{[] {
    Command::CloseFormAsk.Handle(CloseFormAsk);
    Command::QuitProgram.Handle(QuitProgram);
}};

} // namespace
} // namespace kelo
