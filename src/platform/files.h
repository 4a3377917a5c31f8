// Questions about files and folders, which never throw, and reading a file, which does.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

class QFile;

namespace kelo {

/// The bytes of a name as the system keeps them. A name read from the system whose bytes are no UTF-8 holds each such
/// byte b as the character U+DC00 + b, which no text in UTF-8 holds, so that it can be opened again by those bytes.
QByteArray NativeName(const QString& path);
QString DecodedName(const char* bytes);
/// Whether the path holds such a byte.
bool HoldsUndecodedBytes(QStringView path);

/// Opens the file of the QFile's name for reading, by the bytes of the name where they are no UTF-8. False where the
/// system refuses.
bool OpenForReading(QFile& file);

/// `path` as the disk spells it, or empty when there is no such file. Data from other systems arrives
/// as SAMPLE.PKS as often as sample.pks, so the letter case of the file part is ignored when no file
/// has the exact name. A name is never taken for a mask; ListFiles finds files by one.
QString FindFile(const QString& path);

inline bool FileExists(const QString& path)
{
    return !FindFile(path).isEmpty();
}
bool FolderExists(const QString& path);

/// The length in bytes; 0 for a missing file.
qint64 SafeFileLen(const QString& path);

/// When the file was last written; invalid for a missing file.
QDateTime FileDateTime(const QString& path);

struct FileSizeAndDate {
    qint64 Size = 0;
    QDateTime Date;
};

/// The length and the date of the file, as SafeFileLen and FileDateTime give them, from one look at it.
FileSizeAndDate SizeAndDateOf(const QString& path);

/// Whether the file or folder can be written and is not marked read-only: a file or folder whose mode has no write
/// bit at all is left alone even by a user whom the system would let write it.
bool IsWritable(const QString& path);

/// Whether the file can be replaced or, when it is missing, created.
bool CanWriteFile(const QString& path);

/// The bare names in a folder, sorted without regard to case. Names that begin with a dot are left out.
QStringList ListFiles(const QString& folder, const QString& masks = "*.*");
QStringList ListFolders(const QString& folder);

/// Gives a file or folder another name, never taking the place of anything there; also by names that hold bytes which
/// are no UTF-8. False when the system refuses or the new name is taken.
bool RenameEntry(const QString& from, const QString& to);

/// Creates a folder with those above it. True when this call created it.
bool MakeFolder(const QString& path);
/// Removes a folder and all that it holds, also names whose bytes are no UTF-8; a link in it goes itself, never what it
/// names. False, with errno set to the reason and `stoppedAt` naming what stayed, when something cannot be removed.
bool RemoveFolderTree(const QString& path, QString* stoppedAt = nullptr);

/// The first name in a folder's tree at which a removal of the tree by this user would stop, with the reason in
/// `error`: a folder that cannot be read or whose names may not be removed, or a file that no one may remove. Empty
/// where none.
QString FirstUnremovable(const QString& path, int& error);

/// Moves a file into the desktop's trash: the path it has there, or empty when no trash takes it, which leaves it
/// where it was.
QString MoveToTrash(const QString& path);

/// Puts a copy of a file that is not empty into the desktop's trash under its own name, so that a save which then
/// replaces it leaves the old content there. False when there is nothing to keep, no trash takes it, or the trash
/// cannot be told where it came from.
bool CopyToTrash(const QString& path);

/// Whether the file of that native name lies on a file system of this computer's own, on disk or in memory, that keeps
/// what the system knows of its files as Linux disks do (ext4, XFS, Btrfs, F2FS, tmpfs, ramfs, or an overlay of them).
/// A network file system answers from what it last heard of a file, which another computer may have changed since,
/// and may make one kind of lock of another; FAT and NTFS keep no time of a file's last change that only the system
/// sets.
bool OnLocalDisk(const char* nativeName);

/// Kilobytes free to the user on the volume that holds `path`; 0 when unknown.
qint64 DiskFreeKB(const QString& path);

/// The whole file, or its first `limit` bytes. Throws Error.
QByteArray ReadBytes(const QString& path, qint64 limit = -1);

/// The whole file, as ReadBytes gives it, kept by each thread for the next ask while its name, size and times stay as
/// they were: for a file read over and over, as the program's own tables are. A file changed within the file clock's
/// step, whose next change may leave its times as they were, is read again at each ask. The bytes given are the
/// caller's, which a later ask does not change. Throws Error.
QByteArray KeptBytes(const QString& path);

/// Up to `count` bytes from `offset` on; fewer at the end of the file. Throws Error.
QByteArray ReadBytesAt(const QString& path, qint64 offset, qint64 count);

/// Whether the file begins with `tag`; false when it cannot be read.
bool FileStartsWith(const QString& path, QByteArrayView tag);

/// Whether the head of the file holds control bytes that no text has.
bool IsBinaryFile(const QString& path);

} // namespace kelo
