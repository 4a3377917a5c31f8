// Deleting, renaming, copying and reading files at the user's wish. Each tells the user when it fails,
// and returns whether it succeeded.
#pragma once

#include "platform/restext.h"

#include <QString>

#include <functional>

namespace kelo {

enum class Recycle {
    No,
    IfWanted, // to the recycle bin when the preferences say so
    Always,   // to the recycle bin
};

/// A missing file is no failure. A read-only file is deleted too.
bool KillFile(const QString& path, Recycle recycle = Recycle::No);

/// Moves the file to the desktop's trash, saying so when that took long. False, and nothing said, when no trash takes
/// it.
bool MoveToRecycleBin(const QString& path);

/// Never replaces another file.
bool RenameFile(const QString& from, const QString& to);

/// Replaces `to`, which keeps the date of `from`. A copy has the name it is given: a file whose name differs from it
/// only in its letters' case is another file, which stays. A failure is reported with `failure`, by default "Unable to
/// Save".
bool CopyDataFile(const QString& from, const QString& to);
bool CopyDataFile(const QString& from, const QString& to, ResText failure);

/// Runs `read` on the path of a file that exists. Whatever it throws for what the file holds is reported with
/// InvalidFileMessage; a file that cannot be read at all goes to ErrorHandler under `tag`.
bool ReadInput(const char* tag, const QString& path, const std::function<void(const QString& path)>& read);

/// "[name] is invalid or obsolete!" of the file at `path`.
QString InvalidFileText(const QString& path);
/// Shows InvalidFileText in a message box.
void InvalidFileMessage(const QString& path);

/// "Can't Find [path]" on the status line.
void ShowCantFind(const QString& path);

} // namespace kelo
