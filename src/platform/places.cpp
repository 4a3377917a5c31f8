#include "platform/places.h"

#include "platform/fileerror.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>

#ifdef Q_OS_UNIX
#include <link.h>
#include <pwd.h>
#include <unistd.h>
#endif

namespace kelo {

QString ProfileFolder()
{
    return AddSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + AppDataName + u'/';
}

QString ProgramFile()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                        : QFileInfo("/proc/self/exe").canonicalFilePath();
}

QString ProgramFolder()
{
    return FolderPart(ProgramFile());
}

QString LoadedLibraryFile(const QString& name)
{
    QStringList paths;
    const auto collect = [](dl_phdr_info* library, size_t, void* list) {
        static_cast<QStringList*>(list)->append(QString::fromLocal8Bit(library->dlpi_name));
        return 0;
    };
    dl_iterate_phdr(collect, &paths);
    for (const QString& path : paths)
        if (FilePart(path).startsWith(name))
            return QDir::cleanPath(path);
    return name;
}

QString ShippedFolder()
{
    return ParentFolder(ProgramFolder()) + "share/kelo/";
}

QString TempFolder()
{
    static const QTemporaryDir folder(QDir::temp().filePath("kelo-XXXXXX"));
    // The system clears out old temporary folders, even those of a program that is still running.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!folder.isValid() || (!QFile::exists(folder.path()) && !QDir().mkdir(folder.path(), ownerOnly)))
        ThrowFileNotFound(QDir::tempPath());
    return folder.path();
}

QString TempFileName(const QString& ext)
{
    static std::atomic<int> lastNumber = 0;
    return QDir(TempFolder()).filePath(SetFileExt("kelo" + QString::number(++lastNumber), ext));
}

QString LoginName()
{
#ifdef Q_OS_UNIX
    if (const passwd* account = getpwuid(geteuid()))
        return QString::fromLocal8Bit(account->pw_name);
#endif
    return qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
}

} // namespace kelo
