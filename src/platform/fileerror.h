// The Errors of file access. Each description ends with the file's name in brackets.
#pragma once

#include <QString>

class QFileDevice;

namespace kelo {

[[noreturn]] void ThrowFileNotFound(const QString& path);

/// For the operation on `file` that has just failed.
[[noreturn]] void ThrowFileError(const QFileDevice& file, const QString& path);

/// For a file that could not be created or replaced: tells a missing folder from a missing right.
[[noreturn]] void ThrowWriteError(const QFileDevice& file, const QString& path);

/// The same, with the system's reason for any other failure.
[[noreturn]] void ThrowWriteError(const QString& reason, const QString& path);

/// For a call of the system on `path` that failed for `error`, in the system's words, whatever the rights of its
/// folder.
[[noreturn]] void ThrowSystemError(int error, const QString& path);

} // namespace kelo
