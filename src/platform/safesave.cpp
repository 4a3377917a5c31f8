#include "platform/safesave.h"

#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/restext.h"
#include "platform/strings.h"
#include "platform/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <ranges>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {
namespace {

/// The file that a save replaces. An existing file keeps the spelling of its extension, so that no SAMPLE.pks grows
/// beside SAMPLE.PKS. A link is followed to the file that it names; what is not a plain file (a device, a pipe, a
/// folder, a link to nothing) is never replaced.
QString TargetOf(const QString& path, Spelling spelling = Spelling::AsOnDisk)
{
    const QString existing = HasWildcards(FilePart(path)) || spelling == Spelling::AsGiven ? QString() : FindFile(path);
    const QString target =
        !existing.isEmpty() && BaseName(existing) == BaseName(path) ? existing : ForwardSlashes(path);
    const QFileInfo info(target);
    if (!info.isSymLink() && !info.exists())
        return target;
    if (!info.isFile())
        throw Error(ErrorNumber::PathAccess, ResTextSub(Str::ErrorNotAPlainFile, path));
    return info.isSymLink() ? ForwardSlashes(info.canonicalFilePath()) : target;
}

/// Files of the program's own that are older than this are leftovers of a run that was killed, unless locked.
const QDateTime programStart = QDateTime::currentDateTimeUtc();

QString RandomTag()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

QString UnusedNameBeside(const QString& path)
{
    return FolderPart(path) + ".kelo-" + RandomTag();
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

/// Puts the file in the place of another in one step, so that the place never stands empty.
bool Replace(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(NativePath(from), NativePath(to), error);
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

/// Whether the file has another name too.
bool HasOtherNames(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && status.st_nlink > 1;
}

/// Removes the staged, backup and journal files that no running save holds and that are older than this run. A second
/// name of a file that still has its first is left: a running save may hold it without a lock (AddCopyOf), and
/// removing it would free no room.
void RemoveLeftovers(const QDir& dir)
{
    for (const QFileInfo& file : dir.entryInfoList({".kelo-*"}, QDir::Files | QDir::Hidden))
        if (file.lastModified().toUTC() < programStart && !IsLocked(file.filePath()) && !HasOtherNames(file.filePath()))
            QFile::remove(file.filePath());
}

void Step()
{
    if (SwapStepWatcher)
        SwapStepWatcher();
}

constexpr char JournalPrefix[] = ".kelo-swap-";
constexpr char Forward[] = "forward";
constexpr char Backward[] = "back";

QByteArray Field(const QString& text)
{
    return text.toUtf8().toBase64();
}

QString FieldText(QByteArrayView field)
{
    return QString::fromUtf8(QByteArray::fromBase64(field.toByteArray()));
}

/// The journal says which way a killed swap is to be finished, and names every file that it touches.
void WriteJournal(const QString& path, const char* way, const std::vector<FileSwap::Entry>& entries)
{
    QByteArray text = QByteArray(way) + '\n';
    for (const FileSwap::Entry& entry : entries)
        text += Field(entry.Target) + ' ' + Field(entry.Staged) + ' ' + Field(entry.Backup) + '\n';
    Step();
    SaveBytes(path, text);
}

bool Exists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void Discard(const QString& path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

/// Puts each new file that is not yet in its place there, keeping the old one as the journal says. False when a file
/// cannot be placed: the journal's names then let the swap be undone.
bool PlaceTheRest(const std::vector<FileSwap::Entry>& entries)
{
    for (const FileSwap::Entry& entry : entries) {
        const bool placing = Exists(entry.Staged) || (entry.Staged.isEmpty() && Exists(entry.Target));
        if (!placing)
            continue;
        if (Exists(entry.Target) && !entry.Backup.isEmpty() && !Exists(entry.Backup) &&
            !Link(entry.Target, entry.Backup) && !QFile::copy(entry.Target, entry.Backup))
            return false;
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
            if (Exists(entry.Backup))
                Replace(entry.Backup, entry.Target);
        } else if (!entry.Staged.isEmpty() && !Exists(entry.Staged)) {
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

/// Whether a file, named as a file, lies in the folder or in a folder directly within it that is no link, so that
/// the swap of a set of files and of the files of its own folder can change nothing elsewhere.
bool InOrJustWithin(const QString& folder, const QString& file)
{
    const QString name = FilePart(file);
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    const QString top = QDir::cleanPath(QDir(folder).absolutePath());
    const QString own = FolderOf(file);
    return own == top || (FolderOf(own) == top && !QFileInfo(own).isSymLink());
}

/// Whether a journal names only files of its own folder and of the folders directly within it: the targets there, and
/// the program's own files beside them.
bool NamesOnlyItsFolder(const QString& journal, const std::vector<FileSwap::Entry>& entries)
{
    const QString folder = FolderPart(journal);
    const auto ownOrNone = [](const QString& name, const QString& target) {
        return name.isEmpty() || (FilePart(name).startsWith(".kelo-") && FolderOf(name) == FolderOf(target));
    };
    return std::ranges::all_of(entries, [&](const FileSwap::Entry& entry) {
        return InOrJustWithin(folder, entry.Target) && ownOrNone(entry.Staged, entry.Target) &&
               ownOrNone(entry.Backup, entry.Target);
    });
}

/// False when the journal names a file outside its folder and those directly within it: it is then removed, and
/// nothing else is touched.
bool FinishSwap(const QString& journal)
{
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    std::vector<FileSwap::Entry> entries;
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3)
            entries.push_back({FieldText(fields[0]), FieldText(fields[1]), FieldText(fields[2])});
    }
    const bool sound = NamesOnlyItsFolder(journal, entries);
    const QByteArray way = lines.value(0);
    if (sound && way == Forward && PlaceTheRest(entries)) {
        for (const FileSwap::Entry& entry : entries)
            Discard(entry.Backup);
    } else if (sound && (way == Forward || way == Backward)) {
        FinishBackward(entries);
    }
    QFile::remove(journal);
    return sound;
}

/// Writes the bytes to the open file, all of them on the disk, or removes it and throws.
void WriteAll(QFile& file, QByteArrayView bytes, const QString& path)
{
    // A write that stops short is tried again, so that the system tells why it stopped.
    qint64 written = 0;
    for (qint64 part = 0; written < bytes.size(); written += part)
        if (part = file.write(bytes.data() + written, bytes.size() - written); part <= 0)
            break;
    if (written == bytes.size() && file.flush() && ::fsync(file.handle()) == 0) {
        file.close();
        return;
    }
    const QString reason = file.errorString();
    file.remove();
    throw Error(ErrorNumber::DeviceIO, reason + SpInBrackets(path));
}

} // namespace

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
void SaveBytes(const QString& path, QByteArrayView bytes, Spelling spelling)
{
    const QString target = TargetOf(path, spelling);
    const QFileInfo old(target);
    if (old.isFile() && !old.isWritable())
        ThrowWriteError(QFile(target), path);
    QFile staged(UnusedNameBeside(target));
    if (!staged.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        ThrowWriteError(staged, path);
    const FileLock lock(staged.fileName());
    WriteAll(staged, bytes, path);
    if (old.isFile())
        QFile::setPermissions(staged.fileName(), old.permissions());
    if (!Replace(staged.fileName(), target)) {
        staged.remove();
        ThrowWriteError(QFile(target), path);
    }
}

void AppendBytes(const QString& path, QByteArrayView bytes)
{
    QFile file(TargetOf(path));
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered))
        ThrowWriteError(file, path);
    const qint64 oldSize = file.size();
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        QFile::resize(file.fileName(), oldSize);
        ThrowWriteError(file, path);
    }
}

FileSwap::~FileSwap()
{
    for (const Entry& entry : m_entries)
        if (!entry.Staged.isEmpty())
            QFile::remove(entry.Staged);
}

void FileSwap::Add(const QString& path, QByteArrayView bytes)
{
    QFile staged(Stage(path));
    if (!staged.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        ThrowWriteError(staged, path);
    WriteAll(staged, bytes, path);
}

void FileSwap::Enter(const Entry& entry)
{
    // The journal names only files of its own folder and of the folders directly within it, so that one found there
    // can change nothing elsewhere.
    if (!m_entries.empty() && !InOrJustWithin(FolderPart(m_entries.front().Target), entry.Target)) {
        QFile::remove(entry.Staged);
        throw Error(ErrorNumber::BadFileName, ResTextSub(Str::ErrorOtherFolder, entry.Target));
    }
    m_entries.push_back(entry);
}

void FileSwap::Lock(const QString& staged)
{
    m_locks.push_back(std::make_unique<FileLock>(staged));
}

QString FileSwap::Stage(const QString& path)
{
    const QString target = TargetOf(path);
    QFile staged(UnusedNameBeside(target));
    if (!staged.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        ThrowWriteError(staged, path);
    Enter({target, staged.fileName(), {}});
    Lock(staged.fileName());
    return staged.fileName();
}

void FileSwap::AddCopyOf(const QString& path, const QString& source, Spelling spelling)
{
    if (!QFileInfo(source).isFile())
        throw Error(ErrorNumber::PathAccess, ResTextSub(Str::ErrorNotAPlainFile, source));
    const QString target = TargetOf(path, spelling);
    // A second name takes no lock, which would hold a handle for each of the thousands of files that may move
    // together: no leftover that is a second name is removed while the first stays.
    if (const QString staged = UnusedNameBeside(target); Link(source, staged)) {
        Enter({target, staged, {}});
        return;
    }
    Add(target, ReadBytes(source));
}

void FileSwap::Remove(const QString& path)
{
    Enter({TargetOf(path), {}, {}});
}

void FileSwap::Commit()
{
    if (m_entries.empty())
        return;
    for (Entry& entry : m_entries)
        entry.Backup = QFileInfo(entry.Target).isFile() ? UnusedNameBeside(entry.Target) : QString();
    m_journal = FolderPart(m_entries.front().Target) + JournalPrefix + RandomTag();
    WriteJournal(m_journal, Forward, m_entries);
    std::optional<FileLock> journalLock(std::in_place, m_journal);
    try {
        for (Entry& entry : m_entries)
            Place(entry);
    } catch (const Error&) {
        // A journal that still said forward would finish, after a kill, what is being undone.
        try {
            WriteJournal(m_journal, Backward, m_entries);
            journalLock.emplace(m_journal);
        } catch (const Error&) {
            QFile::remove(m_journal);
        }
        RollBack();
        Step();
        QFile::remove(m_journal);
        throw;
    }
    for (const Entry& entry : std::exchange(m_entries, {})) {
        Step();
        Discard(entry.Backup);
    }
    Step();
    QFile::remove(m_journal);
}

void FileSwap::Place(Entry& entry)
{
    if (!entry.Backup.isEmpty()) {
        const QFileInfo old(entry.Target);
        if (!old.isWritable())
            ThrowWriteError(QFile(entry.Target), entry.Target);
        if (!entry.Staged.isEmpty())
            QFile::setPermissions(entry.Staged, old.permissions());
        // Under a second name the old file stays in its place until the new one takes it, so that the program, killed
        // at any moment, leaves the old file or the new one.
        Step();
        entry.Linked = !entry.Staged.isEmpty() && Link(entry.Target, entry.Backup);
        if (!entry.Linked) {
            Step();
            Rename(entry.Target, entry.Backup, entry.Target);
        }
    }
    if (!entry.Staged.isEmpty()) {
        Step();
        if (!Replace(entry.Staged, entry.Target))
            ThrowWriteError(QFile(entry.Target), entry.Target);
        entry.Placed = true;
    }
}

void FileSwap::RollBack()
{
    for (Entry& entry : m_entries | std::views::reverse) {
        const bool placed = std::exchange(entry.Placed, false);
        const QString backup = std::exchange(entry.Backup, {});
        Step();
        if (entry.Linked) {
            if (!placed || !Replace(backup, entry.Target))
                QFile::remove(backup);
            continue;
        }
        if (placed)
            QFile::rename(entry.Target, entry.Staged);
        if (Exists(backup))
            QFile::rename(backup, entry.Target);
    }
}

QStringList FinishFileSwaps(const QString& folder)
{
    QStringList refused;
    if (folder.isEmpty())
        return refused;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QString(JournalPrefix) + '*'}, QDir::Files | QDir::Hidden))
        if (const QString journal = dir.filePath(name); !IsLocked(journal) && !FinishSwap(journal))
            refused << journal;
    RemoveLeftovers(dir);
    return refused;
}

} // namespace kelo
