/*
 * Does the work on single files for the rest of the program and turns failures into messages, so
 * that callers get a plain yes or no. Copying and reading run inside ErrorOf, which hands an error
 * back as a value, and the function then picks the message that suits it. KillFile chooses between
 * MoveToRecycleBin and removal for good, and reports for both.
 */
#include "engine/services/files/fileactions.h"

#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/model/prefs.h"
#include "engine/services/files/strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace kelo {
namespace {

constexpr int SlowRecycleMs = 1000;

} // namespace

bool MoveToRecycleBin(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    const bool moved = !MoveToTrash(path).isEmpty();
    // The time counts only after a success: a move of 1500 ms is noted, while a failed one stays
    // silent here, whatever it took.
    if (moved && timer.hasExpired(SlowRecycleMs))
        ShowStatus(Status::Logged, Str::RecycleBinSlow);
    return moved;
}

bool KillFile(const QString& path, Recycle recycle)
{
    // Only the very file that is named: what goes for good is not chosen by a mask or a likeness of names.
    // A name whose bytes are no UTF-8 is not seen by QFileInfo; its file must not pass for gone.
    if (!QFileInfo(path).isFile() && !(HoldsUndecodedBytes(path) && FileExists(path)))
        return true;
    const bool toBin = recycle == Recycle::Always || (recycle == Recycle::IfWanted && Prefs.UseRecycleBin);
    // A bin that refuses the file is no reason to remove it for good: the file stays, and the
    // failure is reported.
    if (toBin ? MoveToRecycleBin(path) : QFile::remove(path))
        return true;
    ShowStatus(Status::Logged, ResTextSub(Str::UnableToDelete, path));
    return false;
}

bool RenameFile(const QString& from, const QString& to)
{
    if (!RenameEntry(from, to)) {
        ShowMsg(Str::InvalidFilenameSpec, Msg::Information);
        return false;
    }
    Notify(Changed::Files);
    return true;
}

bool CopyDataFile(const QString& from, const QString& to)
{
    return CopyDataFile(from, to, Str::UnableToSave);
}

bool CopyDataFile(const QString& from, const QString& to, ResText failure)
{
    // ReadBytes has the whole source in memory before SaveBytes starts, so a source that cannot be
    // read leaves the target untouched.
    if (const auto error = ErrorOf([&] { SaveBytes(to, ReadBytes(from), Spelling::AsGiven); })) {
        FileErrMsg(failure, *error);
        return false;
    }
    // Append opens the copy for writing without emptying it, which setFileTime needs. A date that
    // cannot be set does not make the copy a failure.
    if (QFile copy(FindFile(to)); copy.open(QIODevice::Append))
        copy.setFileTime(FileDateTime(from), QFileDevice::FileModificationTime);
    return true;
}

bool ReadInput(const char* tag, const QString& path, const std::function<void(const QString&)>& read)
{
    const QString found = FindFile(path);
    if (found.isEmpty()) {
        ShowCantFind(path);
        return false;
    }
    const std::optional<Error> error = ErrorOf([&] { read(found); });
    if (!error)
        return true;
    // These two errors concern access to the file or its device; every other one is put down to
    // what the file holds.
    if (error->Number() == ErrorNumber::PermissionDenied || error->Number() == ErrorNumber::DeviceIO)
        ErrorHandler(tag, *error);
    else
        InvalidFileMessage(path);
    return false;
}

QString InvalidFileText(const QString& path)
{
    return ResTextSub(Str::InvalidOrObsolete, FilePart(path));
}

void InvalidFileMessage(const QString& path)
{
    ShowMsg(InvalidFileText(path));
}

void ShowCantFind(const QString& path)
{
    ShowStatus(Status::Logged, ResTextSub(Str::CantFind, path));
}

} // namespace kelo
