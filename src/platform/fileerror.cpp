#include "platform/fileerror.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/text.h"

#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kelo {

void ThrowFileNotFound(const QString& path)
{
    // A folder, pipe or device of the name is there but is not read as a file, which it is not: saying that there is
    // none would be false.
    const QFileInfo info(path);
    throw Error(ErrorNumber::FileNotFound,
                ResTextSub(info.exists() && !info.isFile() ? Str::ErrorNotAFile : Str::ErrorFileNotFound, path));
}

void ThrowFileError(const QFileDevice& file, const QString& path)
{
    const bool refused = file.error() == QFileDevice::OpenError || file.error() == QFileDevice::PermissionsError;
    throw Error(refused ? ErrorNumber::PermissionDenied : ErrorNumber::DeviceIO,
                file.errorString() + SpInBrackets(path));
}

namespace {

/// A missing folder, or one that takes no files. A folder that this user may not reach is not missing.
void ThrowUnwritable(const QString& path)
{
    if (const QString folder = FolderPart(path); !folder.isEmpty() && !FolderExists(folder)) {
        struct stat status {};
        if (::stat(NativeName(folder).constData(), &status) != 0 && errno == EACCES)
            throw Error(ErrorNumber::PathAccess, ResTextSub(Str::ErrorPermissionDenied, path));
        throw Error(ErrorNumber::PathNotFound, ResTextSub(Str::ErrorPathNotFound, path));
    }
    if (!CanWriteFile(path))
        throw Error(ErrorNumber::PathAccess, ResTextSub(Str::ErrorPermissionDenied, path));
}

} // namespace

void ThrowWriteError(const QFileDevice& file, const QString& path)
{
    ThrowUnwritable(path);
    ThrowFileError(file, path);
}

void ThrowWriteError(const QString& reason, const QString& path)
{
    ThrowUnwritable(path);
    throw Error(ErrorNumber::DeviceIO, reason + SpInBrackets(path));
}

void ThrowSystemError(int error, const QString& path)
{
    const ErrorNumber number = error == EACCES || error == EPERM ? ErrorNumber::PathAccess
                               : error == ENOENT                 ? ErrorNumber::PathNotFound
                                                                 : ErrorNumber::DeviceIO;
    throw Error(number, QString::fromLocal8Bit(std::strerror(error)) + SpInBrackets(path));
}

} // namespace kelo
