#include "platform/files.h"

#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace kelo {
namespace {

/// Sorted by hand, since QDir would ask the disk about every entry, wanted or not.
template <class Predicate>
QStringList Entries(const QString& folder, QDir::Filters kinds, Predicate wanted)
{
    QStringList names;
    for (QDirIterator entry(folder.isEmpty() ? "." : ForwardSlashes(folder), kinds); entry.hasNext();) {
        entry.next();
        if (wanted(entry.fileName()))
            names << entry.fileName();
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

/// The name that differs from `name` in letter case at most. A file list looks for a missing companion of each of
/// thousands of files, so the folder's names are kept for as long as it does not change.
QString NameInAnyCase(const QString& folder, const QString& name)
{
    constexpr int CoarsestFileClock = 2; // seconds: a change this recent may be followed by one of the same date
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
        for (QDirIterator entry(place.filePath(), QDir::Files); entry.hasNext();) {
            entry.next();
            known.Names.insert(entry.fileName().toCaseFolded(), entry.fileName());
        }
    }
    return known.Names.value(name.toCaseFolded());
}

QByteArray HeadOrNothing(const QString& path, qint64 count)
{
    QFile file(FindFile(path));
    return !file.fileName().isEmpty() && file.open(QIODevice::ReadOnly) ? file.read(count) : QByteArray();
}

} // namespace

QString FindFile(const QString& path)
{
    if (QFileInfo(path).isFile())
        return path;
    const QString folder = ForwardSlashes(FolderPart(path));
    const QString name = FilePart(path);
    if (name.isEmpty())
        return {};
    if (QFileInfo(folder + name).isFile())
        return folder + name;
    const QString found = HasWildcards(name) ? ListFiles(folder, name).value(0) : NameInAnyCase(folder, name);
    // A folder's listing of files holds links to what is none, such as a pipe, which would never end a read.
    return found.isEmpty() || !QFileInfo(folder + found).isFile() ? QString() : folder + found;
}

bool FolderExists(const QString& path)
{
    return QFileInfo(ForwardSlashes(path)).isDir();
}

qint64 SafeFileLen(const QString& path)
{
    return QFileInfo(FindFile(path)).size();
}

QDateTime FileDateTime(const QString& path)
{
    return QFileInfo(FindFile(path)).lastModified();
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
    return Entries(folder, QDir::Files, [&](const QString& name) { return MatchesMask(name, masks); });
}

QStringList ListFolders(const QString& folder)
{
    return Entries(folder, QDir::Dirs | QDir::NoDotAndDotDot, [](const QString&) { return true; });
}

bool CopyToTrash(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile() || file.size() == 0)
        return false;
    // Beside the file, so that the trash of its own volume takes the copy.
    const QTemporaryDir folder(file.absolutePath() + "/.kelo-trash-XXXXXX");
    const QString copy = folder.filePath(file.fileName());
    // The user's own trash lies in the data folder, which must exist for the trash to be found there; else the copy
    // would land in a trash relative to the working folder.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString trashed;
    if (!folder.isValid() || !QFile::copy(path, copy) || !QFile::moveToTrash(copy, &trashed))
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

qint64 DiskFreeKB(const QString& path)
{
    // A file or folder that is yet to be made will lie on the volume of the nearest one above it.
    QFileInfo place(ForwardSlashes(path));
    while (!place.exists() && place.absolutePath() != place.filePath())
        place.setFile(place.absolutePath());
    const QStorageInfo volume(place.absoluteFilePath());
    return volume.isValid() ? (std::max<qint64>(volume.bytesAvailable(), 0) + 512) / 1024 : 0;
}

QByteArray ReadBytes(const QString& path, qint64 limit)
{
    return ReadBytesAt(path, 0, limit < 0 ? std::numeric_limits<qint64>::max() : limit);
}

QByteArray ReadBytesAt(const QString& path, qint64 offset, qint64 count)
{
    QFile file(FindFile(path));
    if (file.fileName().isEmpty())
        ThrowFileNotFound(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        ThrowFileError(file, path);
    const QByteArray bytes = file.read(std::max<qint64>(0, std::min(count, file.size() - offset)));
    if (file.error() != QFile::NoError)
        ThrowFileError(file, path);
    return bytes;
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
