#include "support/engine/freshstart.h"

#include "engine/core/commandline.h"
#include "engine/core/folders.h"
#include "engine/core/registration.h"
#include "engine/core/shutdown.h"
#include "engine/core/status.h"
#include "engine/model/globals.h"
#include "engine/model/macros.h"
#include "platform/places.h"
#include "support/engine/scriptedfeedback.h"

#include <QSettings>

namespace kelo {

void FreshStart()
{
    RunRegistrations();
    User() = {};
    Arguments = {};
    MacroRunning = 0;
    UserNameSetup();
    // The tests run as the installation's owner, as the machine's settings name it.
    QSettings(QSettings::IniFormat, QSettings::SystemScope, "QLV", "KELO6").setValue("Owner", LoginName());
    InitGlobals();
    LoadDefaults();
    CancelShutdown();
    ResetStatusLine();
}

} // namespace kelo
