#include "gui/core/windowedrun.h"

#include "engine/core/changes.h"
#include "engine/core/commandline.h"
#include "engine/core/shell/handover.h"
#include "engine/core/windows.h"
#include "engine/workspace/startup.h"
#include "gui/core/secondinstance.h"
#include "gui/core/windowfeedback.h"
#include "gui/kit/application.h"

#include <QByteArrayList>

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

int KeloRunWithWindows(int* argc, char** argv)
{
    using namespace kelo;

    // Qt needs the platform before it takes its own options off the command line.
    if (IsBatchMode())
        ChooseBatchPlatform();
    const Application application(*argc, argv);
    Application::setQuitOnLastWindowClosed(false);
    Arguments = ParseCommandLine(Application::arguments().mid(1));
    return IsBatchMode() ? RunBatch() : RunWithWindows();
}
