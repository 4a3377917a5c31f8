#include "platform/programs.h"

#include "platform/fileerror.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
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

QStringList DesktopEntriesFor(const QString& mimeType);
QString EntryCommand(const QString& entryName);

/// A file type such as "text/plain" that stands for the desktop's own application for it.
bool IsFileType(const QString& word)
{
    static const QRegularExpression typeName(QStringLiteral("^[a-z]+/[a-z0-9][-+.a-z0-9]*$"));
    return typeName.match(word).hasMatch() && !QFileInfo::exists(word);
}

/// The words of the desktop's first application for a file type whose program is there.
QStringList DesktopCommandFor(const QString& mimeType)
{
    for (const QString& entry : DesktopEntriesFor(mimeType)) {
        const QStringList words = QProcess::splitCommand(EntryCommand(entry));
        if (!words.isEmpty() && ProgramFound(words.first()))
            return words;
    }
    return {};
}

QStringList CommandWords(const QString& commandLine)
{
    // The bare path of a program needs no quotes, even with blanks in it.
    const QString trimmed = commandLine.trimmed();
    QStringList words = QFileInfo(trimmed).isFile() ? QStringList{trimmed} : QProcess::splitCommand(trimmed);
    if (!words.isEmpty() && IsFileType(words.first())) {
        if (const QStringList desktop = DesktopCommandFor(words.first()); !desktop.isEmpty())
            words = desktop + words.mid(1);
    }
    return words;
}

/// The application folders of the desktop, the user's first.
QStringList ApplicationFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

/// The desktop entries that a list of the desktop gives for a file type, in its order: "type=a.desktop;b.desktop;"
/// in the group `group`.
QStringList EntriesFor(const QString& listFile, const QString& group, const QString& mimeType)
{
    QFile file(listFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inGroup = line == u'[' + group + u']';
        else if (inGroup && line.section(u'=', 0, 0).trimmed() == mimeType)
            return line.section(u'=', 1).split(u';', Qt::SkipEmptyParts);
    }
    return {};
}

/// The command of a desktop entry without its placeholders for files and URLs; empty when it has none, is hidden,
/// is not an application, or runs only in a terminal, which nothing here would open.
QString EntryCommand(const QString& entryName)
{
    if (entryName.contains(u'/'))
        return {};
    for (const QString& folder : ApplicationFolders()) {
        QFile file(folder + u'/' + entryName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QString command;
        bool inEntry = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(u'['))
                inEntry = line == u"[Desktop Entry]";
            else if (inEntry && (line == u"Hidden=true" || line == u"NoDisplay=true" || line == u"Terminal=true" ||
                                 (line.startsWith(u"Type=") && line != u"Type=Application")))
                return {};
            else if (inEntry && line.startsWith(u"Exec="))
                command = line.mid(5);
        }
        static const QRegularExpression placeholders(QStringLiteral("\\s*%[fFuUdDnNickvm]"));
        return command.remove(placeholders).trimmed();
    }
    return {};
}

/// The desktop entries of the applications for a file type: the user's choices, then the desktop's, then whatever
/// application says it takes the type.
QStringList DesktopEntriesFor(const QString& mimeType)
{
    QStringList lists{QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/mimeapps.list"};
    for (const QString& folder : ApplicationFolders())
        lists << folder + "/mimeapps.list";
    QStringList entries;
    for (const QString& list : lists)
        entries << EntriesFor(list, QStringLiteral("Default Applications"), mimeType);
    for (const QString& folder : ApplicationFolders())
        entries << EntriesFor(folder + "/mimeinfo.cache", QStringLiteral("MIME Cache"), mimeType);
    return entries;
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

bool OpenWithProgramOfItsType(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return OpenWithDesktop(file.absoluteFilePath());
#else
    // The desktop's opener says that it has started even where it then finds no program, so it is looked up here.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    for (const QString& name : QStringList{type.name()} + type.allAncestors()) {
        if (const QStringList words = DesktopCommandFor(name); !words.isEmpty())
            return Launch(words.first(), words.mid(1) << file.absoluteFilePath());
    }
    return false;
#endif
}

QString DesktopProgramFor(const QString& extension)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile("file." + extension, QMimeDatabase::MatchExtension);
    if (extension.isEmpty() || !type.isValid() || type.isDefault())
        return {};
    for (const QString& entry : DesktopEntriesFor(type.name())) {
        const QString program = QProcess::splitCommand(EntryCommand(entry)).value(0);
        const QString path =
            program.isEmpty() || QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
        if (!path.isEmpty() && ProgramFound(path))
            return path;
    }
    return {};
}

bool StartDesktopApplication(const QStringList& mimeTypes)
{
    for (const QString& type : mimeTypes) {
        if (const QStringList words = DesktopCommandFor(type); !words.isEmpty())
            return Launch(words.first(), words.mid(1));
    }
    return false;
}

ScopedLauncher::ScopedLauncher(Launcher launcher) : m_previous(std::exchange(Launch, std::move(launcher))) {}

ScopedLauncher::~ScopedLauncher()
{
    Launch = std::move(m_previous);
}

} // namespace kelo
