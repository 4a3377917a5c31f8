#include "platform/files.h"

#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kelo {
namespace {

constexpr char16_t UndecodedBase = 0xDC00;

bool IsUndecoded(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= UndecodedBase + 0x80 && c <= UndecodedBase + 0xFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

/// The length of the UTF-8 sequence that begins at `bytes`, or 0 where none does.
int Utf8Length(const unsigned char* bytes)
{
    const unsigned char lead = bytes[0];
    const auto follows = [&](int i) { return (bytes[i] & 0xC0) == 0x80; };
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const bool overlong = lead == 0xE0 && bytes[1] < 0xA0;
        const bool surrogate = lead == 0xED && bytes[1] >= 0xA0;
        return follows(1) && follows(2) && !overlong && !surrogate ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const bool overlong = lead == 0xF0 && bytes[1] < 0x90;
        const bool beyond = lead == 0xF4 && bytes[1] >= 0x90;
        return follows(1) && follows(2) && follows(3) && !overlong && !beyond ? 4 : 0;
    }
    return 0;
}

} // namespace

QByteArray NativeName(const QString& path)
{
    if (!HoldsUndecodedBytes(path))
        return QFile::encodeName(path);
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i)
        if (IsUndecoded(path, i)) {
            bytes += QStringView(path).sliced(start, i - start).toUtf8();
            bytes += char(path[i].unicode() - UndecodedBase);
            start = i + 1;
        }
    return bytes + QStringView(path).sliced(start).toUtf8();
}

QString DecodedName(const char* bytes)
{
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    QString name;
    // Each run of whole sequences is decoded at once: the lines of a folder cache are read so, thousands of them.
    std::size_t run = 0;
    std::size_t i = 0;
    while (at[i] != 0) {
        // A sequence cut by the end meets the NUL there, which is no continuation byte.
        if (const int length = Utf8Length(at + i); length > 0) {
            i += std::size_t(length);
            continue;
        }
        name += QString::fromUtf8(bytes + run, qsizetype(i - run));
        name += QChar(char16_t(UndecodedBase + at[i++]));
        run = i;
    }
    return name + QString::fromUtf8(bytes + run, qsizetype(i - run));
}

bool HoldsUndecodedBytes(QStringView path)
{
    for (qsizetype i = 0; i < path.size(); ++i)
        if (IsUndecoded(path, i))
            return true;
    return false;
}

namespace {

enum class Kind { File, Folder };

/// Calls `take` with the name of each file or folder of the folder, but those whose names begin with a dot; a link
/// counts as what it names. Read from the system itself, which also gives the names whose bytes are no UTF-8.
template <class Take>
void EachEntry(const QString& folder, Kind kind, Take take)
{
    DIR* dir = ::opendir(NativeName(folder.isEmpty() ? "." : ForwardSlashes(folder)).constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        bool regular = entry->d_type == DT_REG;
        bool folderKind = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            if (::fstatat(::dirfd(dir), entry->d_name, &status, 0) != 0)
                continue;
            regular = S_ISREG(status.st_mode);
            folderKind = S_ISDIR(status.st_mode);
        }
        if (kind == Kind::File ? regular : folderKind)
            take(DecodedName(entry->d_name));
    }
    ::closedir(dir);
}

/// Sorted by hand, since QDir would ask the disk about every entry, wanted or not.
template <class Predicate>
QStringList Entries(const QString& folder, Kind kind, Predicate wanted)
{
    QStringList names;
    EachEntry(folder, kind, [&](const QString& name) {
        if (wanted(name))
            names << name;
    });
    names.sort(Qt::CaseInsensitive);
    return names;
}

/// The status of what the path names, following links; nothing when it names nothing.
std::optional<struct stat> StatusOf(const QString& path)
{
    struct stat status {};
    if (::stat(NativeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

bool IsRegular(const QString& path)
{
    if (!HoldsUndecodedBytes(path))
        return QFileInfo(path).isFile();
    const auto status = StatusOf(path);
    return status && S_ISREG(status->st_mode);
}

constexpr int CoarsestFileClock = 2; // seconds: a change this recent may be followed by one of the same date

/// The name that differs from `name` in letter case at most. A file list looks for a missing companion of each of
/// thousands of files, so the folder's names are kept for as long as it does not change.
QString NameInAnyCase(const QString& folder, const QString& name)
{
    thread_local struct {
        QString Folder;
        QDateTime Changed;
        QHash<QString, QString> Names; // by their case-folded form
    } known;

    const QFileInfo place(folder.isEmpty() ? "." : folder);
    const QDateTime changed = place.metadataChangeTime();
    if (known.Folder != place.absoluteFilePath() || known.Changed != changed || !changed.isValid()) {
        const bool settled = changed.secsTo(QDateTime::currentDateTime()) > CoarsestFileClock;
        known = {place.absoluteFilePath(), settled ? changed : QDateTime(), {}};
        EachEntry(place.filePath(), Kind::File,
                  [&](const QString& name) { known.Names.insert(name.toCaseFolded(), name); });
    }
    return known.Names.value(name.toCaseFolded());
}

QByteArray HeadOrNothing(const QString& path, qint64 count)
{
    // Opened as ReadBytes opens it, also by a name that is no UTF-8.
    const QString found = FindFile(path);
    try {
        return found.isEmpty() ? QByteArray() : ReadBytesAt(found, 0, count);
    } catch (const Error&) {
        return {};
    }
}

} // namespace

QString FindFile(const QString& path)
{
    if (IsRegular(path))
        return path;
    const QString folder = ForwardSlashes(FolderPart(path));
    const QString name = FilePart(path);
    if (name.isEmpty())
        return {};
    if (IsRegular(folder + name))
        return folder + name;
    // A star or a question mark is part of the name: a file that is not there is not stood in for by one that
    // matches it as a mask.
    const QString found = NameInAnyCase(folder, name);
    // A folder's listing of files holds links to what is none, such as a pipe, which would never end a read.
    return found.isEmpty() || !IsRegular(folder + found) ? QString() : folder + found;
}

bool RenameEntry(const QString& from, const QString& to)
{
    const QByteArray source = NativeName(from);
    const QByteArray target = NativeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot be asked to keep what is there is asked after a look.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat status {};
    return ::lstat(target.constData(), &status) != 0 && ::rename(source.constData(), target.constData()) == 0;
}

bool FolderExists(const QString& path)
{
    const QString folder = ForwardSlashes(path);
    if (!HoldsUndecodedBytes(folder))
        return QFileInfo(folder).isDir();
    const auto status = StatusOf(folder);
    return status && S_ISDIR(status->st_mode);
}

qint64 SafeFileLen(const QString& path)
{
    return SizeAndDateOf(path).Size;
}

QDateTime FileDateTime(const QString& path)
{
    return SizeAndDateOf(path).Date;
}

FileSizeAndDate SizeAndDateOf(const QString& path)
{
    const QString file = FindFile(path);
    if (HoldsUndecodedBytes(file)) {
        const auto status = StatusOf(file);
        return status ? FileSizeAndDate{qint64(status->st_size), QDateTime::fromSecsSinceEpoch(status->st_mtim.tv_sec)}
                      : FileSizeAndDate{};
    }
    const QFileInfo info(file);
    return {info.size(), info.lastModified()};
}

bool IsWritable(const QString& path)
{
    const QFileInfo file(ForwardSlashes(path));
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return file.isWritable() && (file.permissions() & anyWrite) != 0;
}

bool CanWriteFile(const QString& path)
{
    const QFileInfo file(ForwardSlashes(path));
    return (!file.exists() || (file.isFile() && IsWritable(file.filePath()))) && IsWritable(file.absolutePath());
}

QStringList ListFiles(const QString& folder, const QString& masks)
{
    return Entries(folder, Kind::File, [&](const QString& name) { return MatchesMask(name, masks); });
}

QStringList ListFolders(const QString& folder)
{
    return Entries(folder, Kind::Folder, [](const QString&) { return true; });
}

QString MoveToTrash(const QString& path)
{
    // The user's own trash lies in the data folder, which must exist for the trash to be found there.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QDir working;
    const bool hadFolders[] = {working.exists("files"), working.exists("info")};
    QString trashed;
    if (!QFile::moveToTrash(path, &trashed))
        return {};
    if (!QDir::isRelativePath(trashed))
        return trashed;
    // Where no trash can be made, the file is put in folders "files" and "info" of the working folder as if they were
    // one: it goes back where it was.
    const QFileInfo put(trashed);
    QFile::remove(put.dir().filePath("../info/" + put.fileName() + ".trashinfo"));
    QFile::rename(trashed, path);
    for (const auto& [name, had] : {std::pair{"files", hadFolders[0]}, std::pair{"info", hadFolders[1]}})
        if (!had)
            working.rmdir(name);
    return {};
}

bool CopyToTrash(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile() || file.size() == 0)
        return false;
    // Beside the file, so that the trash of its own volume takes the copy.
    const QTemporaryDir folder(file.absolutePath() + "/.kelo-trash-XXXXXX");
    const QString copy = folder.filePath(file.fileName());
    QString trashed;
    if (!folder.isValid() || !QFile::copy(path, copy) || (trashed = MoveToTrash(copy)).isEmpty())
        return false;
    // The trash names the place to restore the copy to: the file's own, not the folder that is gone with this call.
    const QFileInfo put(trashed);
    const QString info = put.dir().absoluteFilePath("../info/" + put.fileName() + ".trashinfo");
    // Written beside and swapped in, so that a failed write leaves the trash's own lines whole.
    try {
        QByteArray lines = ReadBytes(info);
        const qsizetype start = lines.indexOf("\nPath=");
        const qsizetype end = start < 0 ? -1 : lines.indexOf('\n', start + 1);
        if (end > start) {
            lines.replace(start + 6, end - start - 6, QUrl::toPercentEncoding(file.absoluteFilePath(), "/"));
            SaveBytes(info, lines, Spelling::AsGiven);
        }
    } catch (const Error&) {
        return false;
    }
    return true;
}

bool MakeFolder(const QString& path)
{
    const QString folder = ForwardSlashes(path.trimmed());
    return !folder.isEmpty() && !FolderExists(folder) && QDir().mkpath(folder);
}

namespace {

constexpr int OpenFolders = 16;

/// What a walk through a tree stopped at, and why; the walk takes no other argument.
thread_local QByteArray StoppedAt;
thread_local int StoppedBy = 0;

int Stop(const char* path, int error)
{
    StoppedAt = path;
    StoppedBy = error;
    return -1;
}

/// Why a folder that the walk could not read cannot be read.
int UnreadableBecause(const char* path)
{
    DIR* dir = ::opendir(path);
    if (!dir)
        return errno;
    ::closedir(dir);
    return EACCES;
}

int RemoveOne(const char* path, const struct stat*, int type, struct FTW*)
{
    if (::remove(path) == 0)
        return 0;
    // A folder that could not be read still holds what it held: that is why it stays.
    return Stop(path, type == FTW_DNR ? UnreadableBecause(path) : errno);
}

/// Whether the file system keeps a file or folder as it is whoever asks: marked immutable, or to be appended to only.
bool FixedInPlace(const char* path, bool folder)
{
    const int handle = ::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (handle < 0)
        return false;
    int flags = 0;
    const bool fixed = ::ioctl(handle, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    ::close(handle);
    return fixed;
}

int CheckOne(const char* path, const struct stat*, int type, struct FTW*)
{
    if (type == FTW_DNR)
        return Stop(path, UnreadableBecause(path));
    // A folder whose names may not be removed: by no one where it is fixed in place, else by this user; a file that
    // is fixed in place.
    if (type == FTW_D && (FixedInPlace(path, true) || ::access(path, W_OK | X_OK) != 0))
        return Stop(path, FixedInPlace(path, true) ? EPERM : errno);
    if (type == FTW_F && FixedInPlace(path, false))
        return Stop(path, EPERM);
    return 0;
}

} // namespace

bool RemoveFolderTree(const QString& path, QString* stoppedAt)
{
    // Deepest first, by the system's own names, and a link as itself: a name that is no UTF-8 goes too, and nothing
    // that a link names is reached.
    StoppedAt.clear();
    if (::nftw(NativeName(path).constData(), RemoveOne, OpenFolders, FTW_DEPTH | FTW_PHYS) == 0)
        return true;
    if (stoppedAt)
        *stoppedAt = StoppedAt.isEmpty() ? path : QFile::decodeName(StoppedAt);
    errno = StoppedAt.isEmpty() ? errno : StoppedBy;
    return false;
}

QString FirstUnremovable(const QString& path, int& error)
{
    StoppedAt.clear();
    if (::nftw(NativeName(path).constData(), CheckOne, OpenFolders, FTW_PHYS) == 0)
        return {};
    error = StoppedAt.isEmpty() ? errno : StoppedBy;
    return StoppedAt.isEmpty() ? path : QFile::decodeName(StoppedAt);
}

bool OnLocalDisk(const char* nativeName)
{
    struct statfs system {};
    if (::statfs(nativeName, &system) != 0)
        return false;
    switch (quint32(system.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

qint64 DiskFreeKB(const QString& path)
{
    // A file or folder that is yet to be made will lie on the volume of the nearest one above it.
    QFileInfo place(ForwardSlashes(path));
    while (!place.exists() && place.absolutePath() != place.filePath())
        place.setFile(place.absolutePath());
    const QStorageInfo volume(place.absoluteFilePath());
    return volume.isValid() ? (std::max<qint64>(volume.bytesAvailable(), 0) + 512) / 1024 : 0;
}

bool OpenForReading(QFile& file)
{
    const QString name = file.fileName();
    if (!HoldsUndecodedBytes(name))
        return file.open(QIODevice::ReadOnly);
    const int handle = ::open(NativeName(name).constData(), O_RDONLY | O_CLOEXEC);
    return handle >= 0 && file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
}

QByteArray ReadBytes(const QString& path, qint64 limit)
{
    return ReadBytesAt(path, 0, limit < 0 ? std::numeric_limits<qint64>::max() : limit);
}

QByteArray ReadBytesAt(const QString& path, qint64 offset, qint64 count)
{
    const QString found = FindFile(path);
    QFile file(found);
    if (found.isEmpty())
        ThrowFileNotFound(path);
    if (!OpenForReading(file) || !file.seek(offset))
        ThrowFileError(file, path);
    const QByteArray bytes = file.read(std::max<qint64>(0, std::min(count, file.size() - offset)));
    if (file.error() != QFile::NoError)
        ThrowFileError(file, path);
    return bytes;
}

QByteArray KeptBytes(const QString& path)
{
    struct Stamp {
        dev_t Device = 0;
        ino_t Node = 0;
        off_t Size = -1;
        timespec Modified{};
        timespec Changed{};
        bool operator==(const Stamp& other) const
        {
            const auto same = [](const timespec& a, const timespec& b) {
                return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
            };
            return Device == other.Device && Node == other.Node && Size == other.Size &&
                   same(Modified, other.Modified) && same(Changed, other.Changed);
        }
    };
    thread_local struct {
        QString Path;
        std::optional<Stamp> Known; // none while the file's times cannot yet be trusted to show its next change
        QByteArray Bytes;
    } kept;

    std::optional<Stamp> now;
    if (const std::optional<struct stat> status = StatusOf(path))
        now = Stamp{status->st_dev, status->st_ino, status->st_size, status->st_mtim, status->st_ctim};
    if (path != kept.Path || !now || !kept.Known || !(*now == *kept.Known)) {
        kept = {};
        QByteArray bytes = ReadBytes(path);
        const bool settled = now && std::time(nullptr) - now->Changed.tv_sec > CoarsestFileClock;
        kept = {path, settled ? now : std::nullopt, std::move(bytes)};
    }
    return kept.Bytes;
}

bool FileStartsWith(const QString& path, QByteArrayView tag)
{
    return HeadOrNothing(path, tag.size()).startsWith(tag);
}

bool IsBinaryFile(const QString& path)
{
    constexpr qint64 HeadBytes = 256;
    constexpr std::string_view TextControls = "\t\n\v\f\r\x1a\x1b";
    const QByteArray head = HeadOrNothing(path, HeadBytes);
    return std::ranges::any_of(head, [&](char byte) {
        return static_cast<unsigned char>(byte) < ' ' && TextControls.find(byte) == std::string_view::npos;
    });
}

} // namespace kelo
