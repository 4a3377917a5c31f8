// The commands through which the start-up and the lower folders reach this one.

#include "engine/core/commands/plotmarks.h"
#include "engine/core/commands/startup.h"
#include "engine/core/commands/workspace.h"
#include "engine/core/registration.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/files/opencommands.h"
#include "engine/workspace/scans/scanoverlays.h"

namespace kelo {
namespace {

const Registration registration{[] {
    Command::AutoLoadFile.Handle(AutoLoadFile);
    Command::ReadPatterns.Handle([] { ReadPatterns(); });
    Command::ReadDropFiles.Handle([](const QStringList& paths) { ReadDropFiles(paths); });
    Command::EraseOver.Handle(EraseOver).EnabledIf(HasOverlaidScans);
    Command::InstallSimulation.Handle(InstallSimulation);
}};

} // namespace
} // namespace kelo
