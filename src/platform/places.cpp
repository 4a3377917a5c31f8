#include "platform/places.h"

#include "platform/error.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

#ifdef Q_OS_UNIX
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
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

namespace {

/// Whether the folder is this user's own, and no link to one. Its permissions are not asked about: a file system
/// without them gives every folder all of them, and no other user can make a folder of this user's.
bool IsOwnFolder(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
#else
    return QFileInfo(path).isDir();
#endif
}

} // namespace

QString TempFolder()
{
    static QMutex mutex;
    static std::unique_ptr<QTemporaryDir> folder;
    const QMutexLocker locker(&mutex);
    // The system clears out old temporary folders, even those of a program that is still running; another user may
    // then have taken the name. What is there now is used only when it is again a folder of this user's own.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (folder && folder->isValid() && !QFileInfo(folder->path()).exists() && !QFileInfo(folder->path()).isSymLink())
        QDir().mkdir(folder->path(), ownerOnly);
    if (!folder || !folder->isValid() || !IsOwnFolder(folder->path())) {
        if (folder)
            folder->setAutoRemove(false); // what stands there now is not the program's to remove
        folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath("kelo-XXXXXX"));
    }
    if (!folder->isValid() || !IsOwnFolder(folder->path())) {
        // The place for temporary files takes no folder of this user's: the system's reason, with the place.
        throw Error(ErrorNumber::PathAccess, folder->errorString() + SpInBrackets(QDir::tempPath()));
    }
    return folder->path();
}

QString MemoryFolder()
{
    for (const QString& folder : {qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/dev/shm")}) {
        const QFileInfo info(folder);
        if (!folder.isEmpty() && info.isDir() && info.isWritable())
            return AddSlash(folder);
    }
    return {};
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
