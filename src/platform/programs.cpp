#include "platform/programs.h"

#include "platform/fileerror.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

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

QStringList CommandWords(const QString& commandLine)
{
    // The bare path of a program needs no quotes, even with blanks in it.
    const QString trimmed = commandLine.trimmed();
    return QFileInfo(trimmed).isFile() ? QStringList{trimmed} : QProcess::splitCommand(trimmed);
}

} // namespace

void StartProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty() || !Launch(program, arguments))
        ThrowFileNotFound(program);
}

void StartCommandLine(const QString& commandLine, const QStringList& moreArguments)
{
    const QStringList words = CommandWords(commandLine);
    StartProgram(words.value(0), words.mid(1) + moreArguments);
}

QString ProgramOf(const QString& commandLine)
{
    return CommandWords(commandLine).value(0);
}

bool ProgramFound(const QString& commandLine)
{
    const QString program = ProgramOf(commandLine);
    if (program.isEmpty())
        return false;
    const QFileInfo file(program);
    if (program.contains(u'/') || file.isAbsolute())
        return file.isFile() && file.isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool OpenWithDesktop(const QString& target)
{
    return !target.isEmpty() && !target.startsWith(u'-') && Launch(DesktopOpener, {target});
}

QString DesktopProgramFor(const QString& extension)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile("file." + extension, QMimeDatabase::MatchExtension);
    if (extension.isEmpty() || !type.isValid() || type.isDefault())
        return {};
    QProcess query;
    query.start("xdg-mime", {"query", "default", type.name()});
    constexpr int QueryTimeout = 3000; // ms
    if (!query.waitForFinished(QueryTimeout) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    const QString entry = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    const QString path =
        entry.isEmpty() ? QString() : QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The first word of the entry's command; the rest are its field codes and options.
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.startsWith("Exec=")) {
            const QString program = QProcess::splitCommand(line.mid(5)).value(0);
            return program.isEmpty() || QFileInfo(program).isAbsolute() ? program
                                                                        : QStandardPaths::findExecutable(program);
        }
    }
    return {};
}

ScopedLauncher::ScopedLauncher(Launcher launcher) : m_previous(std::exchange(Launch, std::move(launcher))) {}

ScopedLauncher::~ScopedLauncher()
{
    Launch = std::move(m_previous);
}

} // namespace kelo
