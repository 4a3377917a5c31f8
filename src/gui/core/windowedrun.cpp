#include "gui/core/windowedrun.h"

#include "engine/core/changes.h"
#include "engine/core/commandline.h"
#include "engine/core/shell/handover.h"
#include "engine/core/windows.h"
#include "engine/workspace/startup.h"
#include "gui/core/secondinstance.h"
#include "gui/core/windowfeedback.h"
#include "gui/kit/application.h"

#include <QApplication>
#include <QByteArrayList>
#include <QScopedValueRollback>
#include <QTimer>

#include <cstdlib>
#include <memory>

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

QtMessageHandler QtsOwnHandler = nullptr;
bool QtStarting = false;

/// Qt ends a start whose display it cannot reach with an abort, as though the program had crashed, and leaves a core
/// file; a loaded X server may even hang up on a program that has just connected, before it answers. While Qt sets
/// up, such a start ends instead with Qt's own words and a failure.
void EndAStartThatQtGivesUp(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QtsOwnHandler(type, context, text);
    if (type == QtFatalMsg && QtStarting)
        std::_Exit(EXIT_FAILURE);
}

std::unique_ptr<Application> StartQt(int& argc, char** argv)
{
    QtsOwnHandler = qInstallMessageHandler(EndAStartThatQtGivesUp);
    const QScopedValueRollback starting(QtStarting, true);
    return std::make_unique<Application>(argc, argv);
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

    // Ending the main loop ends every loop inside it, and a message that the closing main window shows after that, as
    // one on settings that could not be saved, would close before anyone saw it: the program ends once such a message
    // has been answered.
    const Subscription endWithMainWindow(Changed::Windows, [] {
        QTimer::singleShot(0, qApp, [] {
            if (!FormOpen(WindowId::xMain) && !QApplication::activeModalWidget())
                Application::exit();
        });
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
    const std::unique_ptr<Application> application = StartQt(*argc, argv);
    Application::setQuitOnLastWindowClosed(false);
    Arguments = ParseCommandLine(Application::arguments().mid(1));
    return IsBatchMode() ? RunBatch() : RunWithWindows();
}
