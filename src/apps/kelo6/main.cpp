#include "engine/core/batchfeedback.h"
#include "engine/core/changes.h"
#include "engine/core/commandline.h"
#include "engine/core/coreapplication.h"
#include "engine/core/folders.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/shell/handover.h"
#include "engine/core/windows.h"
#include "engine/macros/macrofile.h"
#include "gui/core/secondinstance.h"
#include "gui/core/startup.h"
#include "gui/core/windowfeedback.h"
#include "gui/kit/application.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QByteArrayList>

#include <algorithm>
#include <cstdlib>

namespace kelo {
namespace {

/// A batch run needs no display, and does without one that cannot be reached: it would end the program at once.
void ChooseBatchPlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    QByteArrayList platforms;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        platforms << "wayland";
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms << "xcb";
    qputenv("QT_QPA_PLATFORM", (platforms << "offscreen").join(';'));
}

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

/// A batch run goes its own way beside any running copy: handed over, its macro would never run.
int RunBatch()
{
    BatchFeedback feedback;
    const FeedbackScope installed(feedback);
    if (!StartUp())
        return EXIT_FAILURE;
    FinishStartUp();
    EndProgram();
    return feedback.Failed() ? EXIT_FAILURE : EXIT_SUCCESS;
}

int RunWithWindows()
{
    // Listening comes first, so that of two copies started at the same moment one hands over to the other.
    const HandOverListener listener(ReceiveHandOver);
    if (!listener.Listening() && HandedOverToRunningCopy())
        return EXIT_SUCCESS;
    WindowFeedback feedback;
    const FeedbackScope installed(feedback);
    if (!StartUp())
        return EXIT_FAILURE;
    FinishStartUp();

    const Subscription endWithMainWindow(Changed::Windows, [] {
        if (!FormOpen(WindowId::xMain))
            Application::exit();
    });
    if (FormOpen(WindowId::xMain))
        Application::exec();
    EndProgram();
    return EXIT_SUCCESS;
}

} // namespace
} // namespace kelo

int main(int argc, char** argv)
{
    using namespace kelo;

    // Qt needs the platform before it takes its own options off the command line.
    Arguments = ParseCommandLine(QStringList(argv + 1, argv + argc));
    if (CoreSuffices()) {
        const CoreApplication application(argc, argv);
        Arguments = ParseCommandLine(CoreApplication::arguments().mid(1));
        return RunBatch();
    }
    if (IsBatchMode())
        ChooseBatchPlatform();

    const Application application(argc, argv);
    Application::setQuitOnLastWindowClosed(false);
    Arguments = ParseCommandLine(Application::arguments().mid(1));
    return IsBatchMode() ? RunBatch() : RunWithWindows();
}
