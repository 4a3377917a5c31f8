#include "engine/core/commandline.h"
#include "engine/core/coreapplication.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/parameterfiles.h"
#include "engine/macros/macrofile.h"
#include "engine/workspace/startup.h"
#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/places.h"

#include <QLibrary>

#include <algorithm>

namespace kelo {
namespace {

/// Whether nobody sees this run's windows: the platform chosen for it draws into memory alone, or none is chosen and
/// there is no display to show them on.
bool NoScreenShows()
{
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.isEmpty())
        return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("DISPLAY");
    return std::ranges::all_of(chosen.split(';'), [](const QByteArray& platform) {
        return platform.startsWith("offscreen") || platform.startsWith("minimal");
    });
}

/// A batch run that no screen shows, whose macro neither prints nor draws, needs neither windows nor fonts. Its macro
/// is named on the command line: the one that the settings name is known only once they are read.
bool CoreSuffices()
{
    return IsBatchMode() && NoScreenShows() && Arguments.Macro &&
           MacroDrawsNothing(FindFile(StartUserFolder() + FilePart(MacroFileName(*Arguments.Macro))));
}

/// The windows lie in a library beside the program's numeric one, which a run loads only when it needs them: one that
/// does without loads neither Qt Widgets nor the print system. The library finds the engine in the program.
int RunWithWindows(int& argc, char** argv)
{
    const QString path = ProgramFolder() + KELO_WINDOWS_LIBRARY;
    QLibrary windows(path);
    if (const auto run = reinterpret_cast<int (*)(int*, char**)>(windows.resolve("KeloRunWithWindows")))
        return run(&argc, argv);
    const CoreApplication application(argc, argv);
    // Of a missing file the loader names only the last of the variants of its name that it tried.
    const std::optional<Error> missing = ErrorOf([&] {
        if (!FileExists(path))
            ThrowFileNotFound(path);
    });
    return RunWithoutPart(missing ? ErrDescText(*missing) : windows.errorString());
}

} // namespace
} // namespace kelo

int main(int argc, char** argv)
{
    using namespace kelo;

    Arguments = ParseCommandLine(QStringList(argv + 1, argv + argc));
    if (!CoreSuffices())
        return RunWithWindows(argc, argv);
    const CoreApplication application(argc, argv);
    Arguments = ParseCommandLine(CoreApplication::arguments().mid(1));
    return RunBatch();
}
