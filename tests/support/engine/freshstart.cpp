#include "support/engine/freshstart.h"

#include "engine/core/commandline.h"
#include "engine/core/folders.h"
#include "engine/core/registration.h"
#include "engine/core/shutdown.h"
#include "engine/core/status.h"
#include "engine/model/globals.h"
#include "engine/model/macros.h"
#include "support/engine/scriptedfeedback.h"

namespace kelo {

void FreshStart()
{
    RunRegistrations();
    User() = {};
    Arguments = {};
    MacroRunning = 0;
    UserNameSetup();
    InitGlobals();
    LoadDefaults();
    CancelShutdown();
    ResetStatusLine();
}

} // namespace kelo
