#include "platform/safesave.h"

#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/restext.h"
#include "platform/setlock.h"
#include "platform/strings.h"
#include "platform/swapsteps.h"
#include "platform/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {
namespace swapsteps {

/// The file that a save replaces. An existing file keeps the spelling of its extension, so that no SAMPLE.pks grows
/// beside SAMPLE.PKS. A link is followed to the file that it names; what is not a plain file (a device, a pipe, a
/// folder, a link to nothing) is never replaced. With Links::Refuse a link is never followed: the file takes the place
/// of the link itself.
QString TargetOf(const QString& path, Spelling spelling = Spelling::AsOnDisk, Links links = Links::Follow)
{
    const QString existing = HasWildcards(FilePart(path)) || spelling == Spelling::AsGiven ? QString() : FindFile(path);
    const QString target =
        !existing.isEmpty() && BaseName(existing) == BaseName(path) ? existing : ForwardSlashes(path);
    const QFileInfo info(target);
    if ((!info.isSymLink() && !info.exists()) || (links == Links::Refuse && info.isSymLink()))
        return target;
    if (!info.isFile())
        throw Error(ErrorNumber::BadFileName, ResTextSub(Str::ErrorNotAPlainFile, path));
    return info.isSymLink() ? ForwardSlashes(info.canonicalFilePath()) : target;
}

/// Files of the program's own that are older than this are leftovers of a run that was killed, unless locked.
extern const QDateTime programStart = QDateTime::currentDateTimeUtc();

QString UnusedNameBeside(const QString& path)
{
    return FolderPart(path) + OwnPrefix + SealedTag();
}

void Rename(const QString& from, const QString& to, const QString& target)
{
    if (QFile file(from); !file.rename(to))
        ThrowWriteError(file, target);
}

std::filesystem::path NativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

/// Puts the file in the place of another in one step, so that the place never stands empty. When it cannot, `reason`
/// takes the system's reason.
bool Replace(const QString& from, const QString& to, QString* reason = nullptr)
{
    std::error_code error;
    std::filesystem::rename(NativePath(from), NativePath(to), error);
    if (error && reason)
        *reason = QString::fromLocal8Bit(error.message());
    return !error;
}

/// Whether the file now has a second name; not every file system allows it.
bool Link(const QString& file, const QString& secondName)
{
    std::error_code error;
    std::filesystem::create_hard_link(NativePath(file), NativePath(secondName), error);
    return !error;
}

int OpenForLock(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

/// Whether another writer, in this or another running copy, holds the file.
bool IsLocked(const QString& path)
{
    const int handle = OpenForLock(path);
    if (handle < 0)
        return false;
    const bool locked = ::flock(handle, LOCK_EX | LOCK_NB) != 0;
    ::close(handle);
    return locked;
}

/// The status of a file itself, not of what a link names; nothing when there is none.
std::optional<struct stat> StatusOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

/// Whether the file has another name too.
bool HasOtherNames(const QString& path)
{
    const auto status = StatusOf(path);
    return status && status->st_nlink > 1;
}

/// Whether the path names a regular file of this user's, and no link.
bool IsOwnFile(const QString& path)
{
    const auto status = StatusOf(path);
    return status && S_ISREG(status->st_mode) && status->st_uid == ::geteuid();
}

/// Whether a name is one that the program gives the files that it stages: its prefix and a tag that its key seals,
/// so that no file of the user's, nor one that another program put there under a name alike, is taken for one.
bool IsStagingName(const QString& path)
{
    const QString name = FilePart(path);
    return name.startsWith(QLatin1String(OwnPrefix)) &&
           IsSealedTag(QStringView(name).mid(qsizetype(strlen(OwnPrefix))));
}

void Step()
{
    if (SwapStepWatcher)
        SwapStepWatcher();
}

QByteArray Field(const QString& text)
{
    return text.toUtf8().toBase64();
}

QString FieldText(QByteArrayView field)
{
    return QString::fromUtf8(QByteArray::fromBase64(field.toByteArray()));
}

QByteArray EntryLine(const QString& target, const QString& staged, const QString& backup)
{
    return "F " + Field(target) + ' ' + Field(staged) + ' ' + Field(backup) + '\n';
}

QByteArray FolderLine(const FileSwap::MovedFolder& folder)
{
    return "D " + Field(folder.From) + ' ' + Field(folder.To) + '\n';
}

QByteArray PatchLine(const FileSwap::Patched& patch)
{
    return "P " + Field(patch.Target) + ' ' + QByteArray::number(patch.At) + ' ' + QByteArray::number(patch.OldSize) +
           ' ' + patch.Bytes.toBase64() + ' ' + patch.Old.toBase64() + '\n';
}

/// Whether the open file took all of the bytes. A write that stops short, as on a full disk, is tried again, so that
/// the system tells why it stopped and the file's errorString gives the reason.
bool WriteEvery(QFile& file, QByteArrayView bytes)
{
    qint64 written = 0;
    for (qint64 part = 0; written < bytes.size(); written += part)
        if (part = file.write(bytes.data() + written, bytes.size() - written); part <= 0)
            return false;
    return true;
}

/// Writes the bytes to the open file, all of them on the disk, or removes it and throws with the system's reason and
/// `path`, the file that the user knows. The file is closed, or kept open with `keepOpen`.
void WriteAll(QFile& file, QByteArrayView bytes, const QString& path, bool keepOpen = false)
{
    Step();
    if (WriteEvery(file, bytes) && file.flush() && ::fsync(file.handle()) == 0) {
        if (!keepOpen)
            file.close();
        return;
    }
    const QString reason = file.errorString();
    Step();
    file.remove();
    throw Error(ErrorNumber::DeviceIO, reason + SpInBrackets(path));
}

/// Writes a file beside `path` and puts it in its place; a failure names `shown`. The lock that the file took while
/// it was written stays with it in its place: unlocked for a moment, another copy would take it for a leftover.
std::unique_ptr<FileLock> SaveBeside(const QString& path, QByteArrayView bytes, const QString& shown)
{
    QFile staged(UnusedNameBeside(path));
    Step();
    if (!staged.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        ThrowWriteError(staged, shown);
    auto lock = std::make_unique<FileLock>(staged.fileName());
    WriteAll(staged, bytes, shown, true);
    Step();
    if (QString reason; !Replace(staged.fileName(), path, &reason)) {
        // Emptied first: where another program moved the folder meanwhile, the file is not at its name.
        staged.resize(0);
        staged.remove();
        ThrowWriteError(reason, shown);
    }
    return lock;
}

/// The journal says which way a killed swap is to be finished, and names every file that it touches. Its lock, held
/// from before it took the journal's name, keeps other copies from finishing the swap while this one runs it.
[[nodiscard]] std::unique_ptr<FileLock> WriteJournal(const QString& path, const QString& reached, const char* way,
                                                     const std::vector<FileSwap::Entry>& entries,
                                                     const std::vector<FileSwap::Patched>& patches,
                                                     const std::vector<FileSwap::MovedFolder>& folders,
                                                     const QString& shown)
{
    QByteArray text = QByteArray(way) + '\n';
    for (const FileSwap::Entry& entry : entries)
        text += EntryLine(entry.Target, entry.Staged, entry.Backup);
    for (const FileSwap::Patched& patch : patches)
        text += PatchLine(patch);
    for (const FileSwap::MovedFolder& folder : folders)
        text += FolderLine(folder);
    text += "S " + JournalSeal(path, text) + '\n';
    return SaveBeside(reached, text, shown);
}

bool Exists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool IsFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

/// Moves each folder that has not moved yet; false when one cannot be moved, which the journal's names then undo.
bool MoveTheFolders(const std::vector<FileSwap::MovedFolder>& folders)
{
    for (const FileSwap::MovedFolder& folder : folders) {
        if (IsFolder(folder.To) && !StatusOf(folder.From))
            continue;
        Step();
        if (!IsFolder(folder.From) || !RenameEntry(folder.From, folder.To))
            return false;
    }
    return true;
}

/// Each folder that moved returns to its old name, where that is still free.
void MoveTheFoldersBack(const std::vector<FileSwap::MovedFolder>& folders)
{
    for (const FileSwap::MovedFolder& folder : folders | std::views::reverse)
        if (IsFolder(folder.To) && !StatusOf(folder.From)) {
            Step();
            RenameEntry(folder.To, folder.From);
        }
}

void Discard(const QString& path)
{
    if (Exists(path)) {
        Step();
        QFile::remove(path);
    }
}

/// Writes bytes over a file's own; false when the file cannot take them.
bool WriteAt(const QString& path, qint64 at, const QByteArray& bytes, QString* reason = nullptr)
{
    QFile file(path);
    Step();
    // A patch goes into the file that it was made for: one that has gone, as with a folder that another program
    // renamed meanwhile, is not made again, empty but for the patch.
    const bool written = file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::ExistingOnly) &&
                         file.seek(at) && WriteEvery(file, bytes) && ::fsync(file.handle()) == 0;
    if (!written && reason)
        *reason = file.errorString();
    return written;
}

/// Writes patches [begin, end) of one file through `file`, which it opens; false when the file cannot take them, after
/// which any of them may have been written.
bool WritePatches(const std::vector<FileSwap::Patched>& patches, std::size_t begin, std::size_t end,
                  const QString& reached, QFile& file, QString* reason)
{
    file.setFileName(reached);
    Step();
    bool written = file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::ExistingOnly);
    for (std::size_t i = begin; written && i < end; ++i) {
        Step();
        written = file.seek(patches[i].At) && WriteEvery(file, patches[i].Bytes);
    }
    written = written && ::fsync(file.handle()) == 0;
    if (!written)
        *reason = file.errorString();
    return written;
}

/// The patched files as they were: their old bytes back, and what was appended cut off again. A file that the swap
/// still holds open is undone through that: where another program moved its folder meanwhile, the patches went to the
/// file in the folder's new place, and that file, not one of its old name, takes its old bytes back.
void UndoPatches(const std::vector<FileSwap::Patched>& patches, const std::map<QString, std::unique_ptr<QFile>>& open)
{
    for (const FileSwap::Patched& patch : patches | std::views::reverse) {
        if (const auto found = open.find(patch.Target); found != open.end() && found->second->isOpen()) {
            QFile& file = *found->second;
            Step();
            if (!patch.Old.isEmpty() && file.seek(patch.At))
                WriteEvery(file, patch.Old);
            if (file.size() > patch.OldSize) {
                Step();
                file.resize(patch.OldSize);
            }
            ::fsync(file.handle());
            continue;
        }
        if (!Exists(patch.Target))
            continue;
        if (!patch.Old.isEmpty())
            WriteAt(patch.Target, patch.At, patch.Old);
        if (QFileInfo(patch.Target).size() > patch.OldSize) {
            Step();
            QFile::resize(patch.Target, patch.OldSize);
        }
    }
}

bool RedoPatches(const std::vector<FileSwap::Patched>& patches)
{
    return std::ranges::all_of(patches, [](const FileSwap::Patched& patch) {
        return Exists(patch.Target) && WriteAt(patch.Target, patch.At, patch.Bytes);
    });
}

/// Puts each new file that is not yet in its place there, keeping the old one as the journal says. False when a file
/// cannot be placed: the journal's names then let the swap be undone.
bool PlaceTheRest(const std::vector<FileSwap::Entry>& entries)
{
    for (const FileSwap::Entry& entry : entries) {
        const bool placing = Exists(entry.Staged) || (entry.Staged.isEmpty() && Exists(entry.Target));
        if (!placing)
            continue;
        if (Exists(entry.Target) && !entry.Backup.isEmpty() && !Exists(entry.Backup)) {
            Step();
            if (!Link(entry.Target, entry.Backup) && !QFile::copy(entry.Target, entry.Backup))
                return false;
        }
        Step();
        if (entry.Staged.isEmpty() ? !QFile::remove(entry.Target) : !Replace(entry.Staged, entry.Target))
            return false;
    }
    return true;
}

/// Each old file returns to its place, and a file that the swap added goes.
void FinishBackward(const std::vector<FileSwap::Entry>& entries)
{
    for (const FileSwap::Entry& entry : entries | std::views::reverse) {
        if (!entry.Backup.isEmpty()) {
            if (Exists(entry.Backup)) {
                Step();
                Replace(entry.Backup, entry.Target);
            }
        } else if (!entry.Staged.isEmpty() && !Exists(entry.Staged) && Exists(entry.Target)) {
            Step();
            QFile::remove(entry.Target);
        }
        Discard(entry.Staged);
    }
}

/// The folder of a file, as a clean absolute path without the slash at its end.
QString FolderOf(const QString& file)
{
    return QDir::cleanPath(QDir(FolderPart(file)).absolutePath());
}

/// Whether a path steps through "." or "..": after a folder that is a link, ".." leads to the parent of what the link
/// names, wherever the letters of the path seem to stay.
bool StepsThroughDots(const QString& path)
{
    return std::ranges::any_of(QStringView(path).split(u'/'),
                               [](QStringView step) { return step == u"." || step == u".."; });
}

/// Whether a file, named as a file, lies in the folder or in a folder directly within it that is no link, so that
/// the swap of a set of files and of the files of its own folder can change nothing elsewhere.
bool InOrJustWithin(const QString& folder, const QString& file)
{
    const QString name = FilePart(file);
    if (name.isEmpty() || StepsThroughDots(file))
        return false;
    const QString top = QDir::cleanPath(QDir(folder).absolutePath());
    const QString own = FolderOf(file);
    return own == top || (FolderOf(own) == top && !QFileInfo(own).isSymLink());
}

/// Whether a folder, named without a slash at its end, lies directly within the folder: a name there, which a rename
/// in that folder changes and nothing else.
bool IsJustWithin(const QString& folder, const QString& path)
{
    return !FilePart(path).isEmpty() && !StepsThroughDots(path) &&
           FolderOf(path) == QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace swapsteps

using namespace swapsteps;

FileLock::FileLock(const QString& path) : m_handle(OpenForLock(path))
{
    if (m_handle >= 0)
        ::flock(m_handle, LOCK_EX | LOCK_NB);
}

FileLock::~FileLock()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

/// The new bytes go to a short name of the program's own beside the target, so that a name near the longest allowed
/// can still be replaced, and take the target's place once they are all on the disk.
bool HoldsBytes(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.size() == bytes.size() && file.open(QIODevice::ReadOnly) &&
           file.readAll() == bytes;
}

void UpdateBytes(const QString& path, QByteArrayView bytes)
{
    if (!HoldsBytes(path, bytes))
        SaveBytes(path, bytes);
}

void SaveBytes(const QString& path, QByteArrayView bytes, Spelling spelling)
{
    const QString target = TargetOf(path, spelling);
    const QFileInfo old(target);
    // A file marked read-only stays as it is, also for a user whom the system lets write anywhere.
    if (old.isFile() && !IsWritable(target))
        ThrowWriteError(QFile(target), path);
    QFile staged(UnusedNameBeside(target));
    if (!staged.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        ThrowWriteError(staged, path);
    const FileLock lock(staged.fileName());
    WriteAll(staged, bytes, path);
    if (old.isFile())
        QFile::setPermissions(staged.fileName(), old.permissions());
    if (QString reason; !Replace(staged.fileName(), target, &reason)) {
        staged.remove();
        ThrowWriteError(reason, path);
    }
    SyncFolderOf(target);
}

void AppendBytes(const QString& path, QByteArrayView bytes, Links links)
{
    if (links == Links::Refuse) {
        // Opened without following a link, and written only when it is a regular file.
        const int handle = ::open(NativeName(path).constData(),
                                  O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
        // A link (which the open refuses), a pipe without a reader and a folder are no file to add to; any other
        // failure has the system's reason.
        if (const int cause = errno; handle < 0 && cause != ELOOP && cause != ENXIO && cause != EISDIR)
            ThrowWriteError(QString::fromLocal8Bit(std::strerror(cause)), path);
        struct stat status {};
        if (handle < 0 || ::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
            if (handle >= 0)
                ::close(handle);
            throw Error(ErrorNumber::BadFileName, ResTextSub(Str::ErrorNotAPlainFile, path));
        }
        const qint64 written = ::write(handle, bytes.data(), std::size_t(bytes.size()));
        const QString reason = written < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QString();
        if (written != bytes.size()) {
            if (written > 0)
                ::ftruncate(handle, status.st_size);
            ::close(handle);
            throw Error(ErrorNumber::DeviceIO,
                        (reason.isEmpty() ? QFile(path).errorString() : reason) + SpInBrackets(path));
        }
        ::close(handle);
        return;
    }
    QFile file(TargetOf(path));
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered))
        ThrowWriteError(file, path);
    const qint64 oldSize = file.size();
    if (!WriteEvery(file, bytes)) {
        QFile::resize(file.fileName(), oldSize);
        ThrowWriteError(file, path);
    }
}

FileSwap::~FileSwap()
{
    // What was staged goes before the journal that names it.
    for (const Entry& entry : m_entries)
        Discard(At(entry.Staged));
    // Emptied first, as the undo of a commit empties it: where the folder was moved meanwhile and cannot be reached
    // through its handle, the journal is not at its name.
    if (m_journalFile && m_journalFile->isOpen()) {
        Step();
        m_journalFile->resize(0);
    }
    m_journalFile.reset();
    if (!m_journal.isEmpty()) {
        Step();
        QFile::remove(At(m_journal));
    }
}

FileSwap::FileSwap(const QStringList& folders)
{
    for (const QString& folder : folders)
        m_held.Hold(QDir::cleanPath(QDir(folder).absolutePath()));
}

void FileSwap::HoldFolderOf(const QString& path)
{
    m_held.Hold(FolderOf(m_first.isEmpty() ? path : m_first));
    m_held.Hold(FolderOf(path));
}

QString FileSwap::At(const QString& path) const
{
    return path.isEmpty() ? path : m_held.Through(path);
}

void FileSwap::RefuseMovedFolder() const
{
    if (const std::optional<QString> moved = m_held.Moved())
        throw Error(ErrorNumber::PathNotFound, ResTextSub(Str::ErrorFolderReplaced, *moved));
}

void FileSwap::Add(const QString& path, QByteArrayView bytes, Spelling spelling, Links links)
{
    QFile staged(At(StageEmpty(path, spelling, links)));
    if (!staged.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        ThrowWriteError(staged, path);
    WriteAll(staged, bytes, path);
}

void FileSwap::Enter(const Entry& entry)
{
    // The journal names only files of its own folder and of the folders directly within it, so that one found there
    // can change nothing elsewhere.
    if (m_first.isEmpty())
        m_first = entry.Target;
    else if (!InOrJustWithin(FolderPart(m_first), entry.Target))
        throw Error(ErrorNumber::BadFileName, ResTextSub(Str::ErrorOtherFolder, entry.Target));
    HoldFolderOf(entry.Target);
    m_entries.push_back(entry);
}

/// The journal names each staged file before it is made, so that a kill at any moment leaves none that it does not
/// name.
void FileSwap::Journal(const QString& target, const QString& staged)
{
    if (!m_journalFile) {
        m_journal = FolderPart(m_first) + JournalPrefix + SealedTag();
        m_journalFile = std::make_unique<QFile>(At(m_journal));
        Step();
        if (!m_journalFile->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            const QString reason = m_journalFile->errorString();
            m_journalFile.reset();
            m_journal.clear();
            throw Error(ErrorNumber::DeviceIO, reason + SpInBrackets(target));
        }
        m_journalLock = std::make_unique<FileLock>(At(m_journal));
        // The files to be patched belong to the set too, though nothing of theirs is staged.
        QByteArray head = QByteArray(Staging) + '\n';
        for (const Patched& patch : m_patches)
            head += PatchLine({patch.Target, patch.At, patch.OldSize, {}, {}});
        Step();
        if (!WriteEvery(*m_journalFile, head))
            throw Error(ErrorNumber::DeviceIO, m_journalFile->errorString() + SpInBrackets(target));
    }
    Step();
    const QByteArray line = EntryLine(target, staged, {});
    if (!WriteEvery(*m_journalFile, line))
        throw Error(ErrorNumber::DeviceIO, m_journalFile->errorString() + SpInBrackets(target));
}

QString FileSwap::EnterStaged(const QString& target)
{
    const QString staged = UnusedNameBeside(target);
    Enter({target, staged, {}});
    try {
        Journal(target, staged);
    } catch (const Error&) {
        m_entries.pop_back();
        throw;
    }
    return staged;
}

void FileSwap::Lock(const QString& staged)
{
    m_locks.push_back(std::make_unique<FileLock>(staged));
}

QString FileSwap::Stage(const QString& path, Spelling spelling)
{
    const QString staged = StageEmpty(path, spelling);
    m_filledElsewhere << staged;
    // The caller fills the file through the handle of its folder, which another program may move meanwhile.
    return At(staged);
}

QString FileSwap::StageEmpty(const QString& path, Spelling spelling, Links links)
{
    const QString target = TargetOf(path, spelling, links);
    const QString name = EnterStaged(target);
    QFile staged(At(name));
    Step();
    if (!staged.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        ThrowWriteError(staged, path);
    Lock(staged.fileName());
    return name;
}

void FileSwap::AddCopyOf(const QString& path, const QString& source, Spelling spelling, Links links)
{
    if (!m_first.isEmpty() && InOrJustWithin(FolderPart(m_first), source))
        HoldFolderOf(source);
    if (!QFileInfo(At(source)).isFile())
        throw Error(ErrorNumber::BadFileName, ResTextSub(Str::ErrorNotAPlainFile, source));
    const QString target = TargetOf(path, spelling, links);
    // A second name takes no lock, which would hold a handle for each of the thousands of files that may move
    // together; the journal names it, and no leftover that is a second name is removed while the first stays.
    const QString staged = EnterStaged(target);
    Step();
    if (Link(At(source), At(staged)))
        return;
    m_entries.pop_back();
    Add(target, ReadBytes(At(source)), Spelling::AsGiven, links);
}

void FileSwap::Remove(const QString& path)
{
    // The name goes: a link goes itself, never the file that it names.
    Enter({TargetOf(path, Spelling::AsOnDisk, Links::Refuse), {}, {}});
}

void FileSwap::MoveFolder(const QString& from, const QString& to)
{
    const QString source = QDir::cleanPath(from);
    const QString target = QDir::cleanPath(to);
    for (const QString& folder : {source, target})
        if (m_first.isEmpty() || !IsJustWithin(FolderPart(m_first), folder))
            throw Error(ErrorNumber::BadFileName, ResTextSub(Str::ErrorOtherFolder, folder));
    if (!IsFolder(At(source)))
        throw Error(ErrorNumber::BadFileName, ResTextSub(Str::ErrorNotAPlainFile, from));
    if (StatusOf(At(target)))
        ThrowWriteError(QFile(target), to);
    m_folders.push_back({source, target});
}

void FileSwap::Patch(const QString& path, qint64 at, const QByteArray& bytes)
{
    const QString target = TargetOf(path);
    if (m_first.isEmpty())
        m_first = target;
    else if (!InOrJustWithin(FolderPart(m_first), target))
        throw Error(ErrorNumber::BadFileName, ResTextSub(Str::ErrorOtherFolder, target));
    HoldFolderOf(target);
    if (!QFileInfo(At(target)).isFile())
        throw Error(ErrorNumber::BadFileName, ResTextSub(Str::ErrorNotAPlainFile, path));
    if (m_journalFile) {
        Step();
        const QByteArray line = PatchLine({target, at, 0, {}, {}});
        if (!WriteEvery(*m_journalFile, line))
            throw Error(ErrorNumber::DeviceIO, m_journalFile->errorString() + SpInBrackets(target));
    }
    const auto earlier = std::ranges::find(m_patches, target, &Patched::Target);
    const qint64 oldSize = earlier != m_patches.end() ? earlier->OldSize : QFileInfo(At(target)).size();
    const qint64 covered = std::clamp<qint64>(oldSize - at, 0, bytes.size());
    m_patches.push_back(
        {target, at, oldSize, bytes, covered > 0 ? ReadBytesAt(At(target), at, covered) : QByteArray()});
}

void FileSwap::Commit()
{
    if (m_entries.empty() && m_patches.empty() && m_folders.empty())
        return;
    // What the caller read and staged came from the folders held: those of another folder now at their names would
    // be mixed with them. Once the files go into place, they all go into the folders held, wherever they are.
    RefuseMovedFolder();
    // Two copies that put the same set in place at once would leave some files of each.
    const SetLock lock(m_first);
    for (Entry& entry : m_entries)
        entry.Backup = QFileInfo(At(entry.Target)).isFile() ? UnusedNameBeside(entry.Target) : QString();
    const QString first = m_first;
    // The patches of each file together, in the order given.
    std::ranges::stable_sort(m_patches, {}, &Patched::Target);
    if (m_journal.isEmpty())
        m_journal = FolderPart(first) + JournalPrefix + SealedTag();
    // The journal of the staged files becomes the one of the swap in one step. Both stay open until the swap is done,
    // as do the patched files, for its undo: where another program moved the folder meanwhile, the journal went with
    // it and names files of the folder's old place, which would keep it there for good; the undo empties it.
    m_journalLock = WriteJournal(m_journal, At(m_journal), Forward, m_entries, m_patches, m_folders, first);
    // The journal's name lasts a power cut before any file that it names changes.
    m_held.Sync();
    const std::unique_ptr<QFile> staging = std::move(m_journalFile);
    QFile forward(At(m_journal));
    forward.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
    std::map<QString, std::unique_ptr<QFile>> patched;
    try {
        // What the caller wrote into a staged file may still wait in the system's buffers: a crash after the rename
        // would leave an empty or partial file in the old one's place.
        for (const QString& staged : std::exchange(m_filledElsewhere, {})) {
            QFile file(At(staged));
            Step();
            // A full disk may tell only now; the message names the file that the user knows.
            const auto entry = std::ranges::find(m_entries, staged, &Entry::Staged);
            const QString shown = entry != m_entries.end() ? entry->Target : staged;
            if (!file.open(QIODevice::ReadOnly))
                throw Error(ErrorNumber::DeviceIO, file.errorString() + SpInBrackets(shown));
            if (::fsync(file.handle()) != 0)
                throw Error(ErrorNumber::DeviceIO, QString::fromLocal8Bit(std::strerror(errno)) + SpInBrackets(shown));
        }
        // Each file once, with all of its patches in order, so that it is opened and flushed to the disk once.
        for (std::size_t i = 0; i < m_patches.size();) {
            std::size_t end = i + 1;
            while (end < m_patches.size() && m_patches[end].Target == m_patches[i].Target)
                ++end;
            QFile& file = *(patched[m_patches[i].Target] = std::make_unique<QFile>());
            if (QString reason; !WritePatches(m_patches, i, end, At(m_patches[i].Target), file, &reason))
                throw Error(ErrorNumber::DeviceIO, reason + SpInBrackets(m_patches[i].Target));
            i = end;
        }
        for (Entry& entry : m_entries)
            Place(entry);
        for (MovedFolder& folder : m_folders) {
            Step();
            if (!RenameEntry(At(folder.From), At(folder.To)))
                ThrowWriteError(QFile(folder.To), folder.To);
            folder.Moved = true;
        }
        // Every name put in place lasts a power cut before the journal that would finish or undo them goes.
        m_held.Sync();
    } catch (const Error&) {
        // A journal that still said forward would finish, after a kill, what is being undone.
        try {
            m_journalLock = WriteJournal(m_journal, At(m_journal), Backward, m_entries, m_patches, m_folders, first);
            // The way back lasts a power cut before any file goes back.
            m_held.Sync();
        } catch (const Error&) {
            // Where even the journal finds no room, its forward form stays until the patches are undone.
            if (m_patches.empty() && std::ranges::none_of(m_entries, &Entry::Placed) &&
                std::ranges::none_of(m_folders, &MovedFolder::Moved)) {
                Step();
                QFile::remove(At(m_journal));
            }
        }
        RollBack();
        // A file that failed may have taken some of its patches; undoing one that was never written changes nothing.
        UndoPatches(m_patches, patched);
        // Empty, a journal left where the folder went is taken for one that a kill cut, and goes.
        for (QFile* journal : {staging.get(), &forward})
            if (journal && journal->isOpen()) {
                Step();
                journal->resize(0);
            }
        m_patches.clear();
        m_folders.clear();
        for (const Entry& entry : std::exchange(m_entries, {}))
            Discard(At(entry.Staged));
        Step();
        QFile::remove(At(std::exchange(m_journal, {})));
        m_held.Sync();
        throw;
    }
    m_patches.clear();
    m_folders.clear();
    for (const Entry& entry : std::exchange(m_entries, {}))
        Discard(At(entry.Backup));
    Step();
    QFile::remove(At(std::exchange(m_journal, {})));
}

void FileSwap::Place(Entry& entry)
{
    const QString target = At(entry.Target);
    if (!entry.Backup.isEmpty()) {
        const QFileInfo old(target);
        if (!old.isWritable())
            ThrowWriteError(QFile(entry.Target), entry.Target);
        if (!entry.Staged.isEmpty()) {
            Step();
            QFile::setPermissions(At(entry.Staged), old.permissions());
        }
        // Under a second name the old file stays in its place until the new one takes it, so that the program, killed
        // at any moment, leaves the old file or the new one.
        Step();
        entry.Linked = !entry.Staged.isEmpty() && Link(target, At(entry.Backup));
        if (!entry.Linked) {
            Step();
            Rename(target, At(entry.Backup), entry.Target);
        }
    }
    if (!entry.Staged.isEmpty()) {
        Step();
        if (QString reason; !Replace(At(entry.Staged), target, &reason))
            ThrowWriteError(reason, entry.Target);
        entry.Placed = true;
    }
}

void FileSwap::RollBack()
{
    for (MovedFolder& folder : m_folders | std::views::reverse)
        if (std::exchange(folder.Moved, false)) {
            Step();
            RenameEntry(At(folder.To), At(folder.From));
        }
    for (Entry& entry : m_entries | std::views::reverse) {
        const bool placed = std::exchange(entry.Placed, false);
        const QString backup = At(std::exchange(entry.Backup, {}));
        if (backup.isEmpty() && !placed)
            continue;
        const QString target = At(entry.Target);
        Step();
        if (entry.Linked) {
            if (!placed || !Replace(backup, target))
                QFile::remove(backup);
            continue;
        }
        if (placed)
            QFile::rename(target, At(entry.Staged));
        if (Exists(backup))
            QFile::rename(backup, target);
    }
}

} // namespace kelo
