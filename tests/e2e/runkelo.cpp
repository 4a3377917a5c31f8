/*
 * Runs the program as a child process with a chosen display environment, and returns its exit
 * status and standard error.
 */
#include "e2e/runkelo.h"

#include "platform/places.h"
#include "support/sandbox.h"

#include <QProcess>

namespace kelo {

Ending RunKelo(const QStringList& arguments, const QString& platform, const QString& display)
{
    return RunKeloAt(ProgramFolder() + "kelo6", arguments, platform, display);
}

Ending RunKeloAt(const QString& path, const QStringList& arguments, const QString& platform, const QString& display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", platform);
    QProcess kelo;
    kelo.setProcessEnvironment(environment);
    kelo.setWorkingDirectory(Scratch());
    kelo.start(path, arguments);
    // A program that did not start, crashed or outlasted Qt's default wait of 30 seconds gives the
    // default Ending, with status -1.
    if (!kelo.waitForFinished() || kelo.exitStatus() != QProcess::NormalExit)
        return {};
    return {kelo.exitCode(), kelo.readAllStandardError()};
}

} // namespace kelo
