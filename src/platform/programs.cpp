#include "platform/programs.h"

#include "platform/fileerror.h"

#include <QFileInfo>
#include <QProcess>

namespace kelo {
namespace {

#if defined(Q_OS_WIN)
constexpr auto DesktopOpener = "explorer";
#elif defined(Q_OS_MACOS)
constexpr auto DesktopOpener = "open";
#else
constexpr auto DesktopOpener = "xdg-open";
#endif

ScopedLauncher::Launcher Launch = [](const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
};

} // namespace

void StartProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty() || !Launch(program, arguments))
        ThrowFileNotFound(program);
}

void StartCommandLine(const QString& commandLine, const QStringList& moreArguments)
{
    // The bare path of a program needs no quotes, even with blanks in it.
    const QString trimmed = commandLine.trimmed();
    const QStringList words = QFileInfo(trimmed).isFile() ? QStringList{trimmed} : QProcess::splitCommand(trimmed);
    StartProgram(words.value(0), words.mid(1) + moreArguments);
}

bool OpenWithDesktop(const QString& target)
{
    return !target.isEmpty() && !target.startsWith(u'-') && Launch(DesktopOpener, {target});
}

ScopedLauncher::ScopedLauncher(Launcher launcher) : m_previous(std::exchange(Launch, std::move(launcher))) {}

ScopedLauncher::~ScopedLauncher()
{
    Launch = std::move(m_previous);
}

} // namespace kelo
