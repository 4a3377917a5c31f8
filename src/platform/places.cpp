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

QString ShippedFolder()
{
    return ParentFolder(ProgramFolder()) + "share/kelo/";
}

QString TempFileName(const QString& ext)
{
    static const QTemporaryDir folder(QDir::temp().filePath("kelo-XXXXXX"));
    static std::atomic<int> lastNumber = 0;
    if (!folder.isValid())
        ThrowFileNotFound(QDir::tempPath());
    return folder.filePath(SetFileExt("kelo" + QString::number(++lastNumber), ext));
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
