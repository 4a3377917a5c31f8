#include "engine/structuredb/gcsdfiles.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/datetext.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/status.h"
#include "engine/model/installationowner.h"
#include "engine/model/refdatabases.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdlock.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/strings.h"
#include "engine/structures/files/csdentrypoints.h"
#include "platform/codec.h"
#include "platform/dates.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kelo {
namespace {

constexpr QByteArrayView Magic = "gcsd";
constexpr int ShortNameLength = 64;
constexpr qsizetype MostNameBytes = 255; // of a file's name, as the file systems of this computer take it
constexpr int NoticeAt = 32;
constexpr int NoticeLength = 400;

/// The short name of a phase ID: up to the first "(", or an earlier "," or "-" after its first character.
QString ShortName(const QString& phaseId)
{
    const QString id = phaseId.trimmed();
    qsizetype cut = id.indexOf(u'(');
    for (const QChar mark : {u',', u'-'})
        if (const qsizetype at = id.indexOf(mark, 1); at > 0 && (cut < 0 || at < cut))
            cut = at;
    return (cut > 0 ? id.left(cut) : id).trimmed();
}

} // namespace

QString GcsdPartPath(const QString& gcsdPath, GcsdPart part)
{
    return CSDPartPath(gcsdPath, int(part));
}

std::array<QString, 4> GcsdPartPaths(const QString& gcsdPath)
{
    std::array<QString, 4> paths;
    for (std::size_t i = 0; i < GcsdAllParts.size(); ++i)
        paths[i] = GcsdPartPath(gcsdPath, GcsdAllParts[i]);
    return paths;
}

QString GcsdAsOnDisk(const QString& gcsdPath)
{
    const QString directory = GcsdPartPath(gcsdPath, GcsdPart::Directory);
    if (struct stat status{}; ::lstat(NativeName(directory).constData(), &status) == 0)
        return gcsdPath;
    const QString found = FindFile(directory);
    return found.isEmpty() ? gcsdPath : found;
}

void RefuseLinkedParts(const QString& gcsdPath)
{
    for (const QString& part : GcsdPartPaths(gcsdPath))
        if (QFileInfo(part).isSymLink())
            throw Error(ErrorNumber::BadFileName, ResTextSub(Str::ErrorNotAPlainFile, part));
}

void ThrowInvalidGcsd(const QString& gcsdPath)
{
    throw Error(ErrorNumber::BadFileFormat,
                ResTextSub(Str::InvalidGcsd, FilePart(GcsdPartPath(gcsdPath, GcsdPart::Directory))));
}

std::optional<GcsdCounts> ReadGcsdCounts(const QString& gcsdPath)
{
    const QString path = GcsdPartPath(gcsdPath, GcsdPart::Directory);
    QByteArray head;
    try {
        head = ReadBytesAt(path, 0, 12);
    } catch (const Error&) {
        return std::nullopt;
    }
    Codec c(head);
    GcsdCounts counts;
    if (head.size() < 12 || !c.TakeTag(Magic))
        return std::nullopt;
    c.I32(counts.RecordCount, counts.LastNumber);
    if (counts.RecordCount < 0 || SafeFileLen(path) < GcsdHeaderSize + qint64(counts.RecordCount) * GcsdEntrySize)
        return std::nullopt;
    return counts;
}

QString ReadGcsdNotice(const QString& gcsdPath)
{
    QByteArray head;
    try {
        head = ReadBytesAt(GcsdPartPath(gcsdPath, GcsdPart::Directory), 0, GcsdHeaderSize);
    } catch (const Error&) {
        return {};
    }
    if (head.size() < GcsdHeaderSize || !head.startsWith(Magic))
        return {};
    Codec c(head);
    std::int16_t length = 0;
    c.Seek(NoticeAt).I16(length);
    return FromAnsi(
        QByteArrayView(head).sliced(NoticeAt + 2, std::clamp<qsizetype>(length, 0, GcsdHeaderSize - NoticeAt - 2)));
}

void SaveGcsdNotice(const QString& gcsdPath, const QString& notice)
{
    const GcsdLock lock(gcsdPath);
    RefuseLinkedParts(gcsdPath);
    if (!ReadGcsdCounts(gcsdPath))
        ThrowInvalidGcsd(gcsdPath);
    const QString kept = notice.trimmed().left(NoticeLength);
    QByteArray text = ToAnsi(kept);
    Codec c;
    auto length = std::int16_t(text.size());
    text.resize(NoticeLength, '\0');
    c.I16(length).Raw(text, NoticeLength);
    QFile file(GcsdPartPath(gcsdPath, GcsdPart::Directory));
    if (!file.open(QIODevice::ReadWrite) || !file.seek(NoticeAt) || file.write(c.Bytes()) != c.Bytes().size() ||
        !file.flush())
        ThrowFileError(file, file.fileName());
    if (const QString unheld = CharactersNotHeld({kept}); !unheld.isEmpty())
        AnnounceGcsdEvent(gcsdPath, ResTextSub(Str::NoticeWithMarks, FilePart(file.fileName()), unheld));
}

void CreateGcsd(const QString& gcsdPath, int firstNumber)
{
    const GcsdLock lock(gcsdPath);
    // A link that names nothing is a name in use too: the part would be made where it points.
    for (const QString& part : GcsdPartPaths(gcsdPath))
        if (QFileInfo::exists(part) || QFileInfo(part).isSymLink())
            throw Error(ErrorNumber::BadFileName, ResTextSub(Str::GcsdExists, FilePart(part)));
    // The four parts are made beside their names and put in place together: a full disk or a kill leaves none of
    // them, where it left those made so far, a database that could be neither read nor made again.
    FileSwap swap;
    std::array<QString, 4> staged;
    const std::array<QString, 4> parts = GcsdPartPaths(gcsdPath);
    for (std::size_t i = 0; i < parts.size(); ++i)
        staged[i] = swap.Stage(parts[i], Spelling::AsGiven); // a part of another case is another database's
    GcsdWriter writer(staged, GcsdSource::User, parts);
    writer.SetLastNumber(std::max(firstNumber, 1) - 1);
    writer.Close();
    swap.Commit();
}

void RenameGcsd(const QString& named, const QString& newPath)
{
    const QString gcsdPath = GcsdAsOnDisk(named);
    const GcsdLock lock(gcsdPath);
    const GcsdLock newLock(newPath);
    // A link that names nothing is a name in use too.
    for (const QString& part : GcsdPartPaths(newPath))
        if (QFileInfo::exists(part) || QFileInfo(part).isSymLink())
            throw Error(ErrorNumber::BadFileName, ResTextSub(Str::GcsdExists, FilePart(part)));
    // The parts and the structure folder take their new names together, so that a program killed or stopped by a
    // fault at any moment leaves the database whole under one of its names.
    FileSwap swap;
    for (const GcsdPart kind : GcsdAllParts)
        if (const QString part = GcsdPartPath(gcsdPath, kind); QFileInfo::exists(part)) {
            swap.AddCopyOf(GcsdPartPath(newPath, kind), part, Spelling::AsGiven);
            swap.Remove(part);
        }
    // The log goes along as the structure folder does, unless one of the new name is there: its events are those of
    // this database, which a database made later under the old name would otherwise take for its own.
    const QString oldLog = GcsdPartPath(gcsdPath, GcsdPart::Log);
    const QString newLog = GcsdPartPath(newPath, GcsdPart::Log);
    if (QFileInfo(oldLog).isFile() && !QFileInfo::exists(newLog) && !QFileInfo(newLog).isSymLink()) {
        swap.AddCopyOf(newLog, oldLog, Spelling::AsGiven);
        swap.Remove(oldLog);
    }
    const QString oldFolder = CSDStructFolder(gcsdPath);
    const QString newFolder = CSDStructFolder(newPath);
    if (QFileInfo(oldFolder).isDir() && !QFileInfo::exists(newFolder) && !QFileInfo(newFolder).isSymLink())
        swap.MoveFolder(oldFolder, newFolder);
    swap.Commit();
    // The structure shown, read from this database, is still its record's.
    if (SamePath(ShownStructureOrigin.Database, gcsdPath))
        ShownStructureOrigin.Database = newPath;
}

QStringList DeleteGcsd(const QString& named, bool toTrash)
{
    const QString gcsdPath = GcsdAsOnDisk(named);
    const GcsdLock lock(gcsdPath);
    QStringList trashed;
    // The structure folder and the log go with the parts, so that a database made later under the name finds no
    // structure files, notes and events of this one. The directory part goes last: a program stopped half-way leaves
    // the database listed, to be deleted again, not parts that no list shows.
    QStringList paths;
    for (const GcsdPart kind : {GcsdPart::Keys, GcsdPart::Texts, GcsdPart::Atoms})
        paths << GcsdPartPath(gcsdPath, kind);
    paths << GcsdPartPath(gcsdPath, GcsdPart::Log) << QDir::cleanPath(CSDStructFolder(gcsdPath))
          << GcsdPartPath(gcsdPath, GcsdPart::Directory);
    // A folder in the structure folder that the removal could not take is named with its reason before anything is
    // removed, where it would have stopped the removal half-way.
    bool looked = false;
    const auto lookForStops = [&] {
        if (const QString folder = QDir::cleanPath(CSDStructFolder(gcsdPath));
            !looked && QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink()) {
            int error = 0;
            if (const QString stop = FirstUnremovable(folder, error); !stop.isEmpty())
                ThrowSystemError(error, stop);
        }
        looked = true;
    };
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        // A system without a trash has the part deleted for good, as the user asked. A link goes itself, never what
        // it names.
        if (QString inTrash; toTrash && QFile::moveToTrash(path, &inTrash)) {
            trashed << inTrash;
            continue;
        }
        lookForStops();
        if (info.isDir() && !info.isSymLink()) {
            // A structure file whose name is no UTF-8 goes with the others, where it kept the folder, and so the
            // database, from ever being deleted, with "Unknown error".
            if (QString stop; !RemoveFolderTree(path, &stop))
                ThrowSystemError(errno, stop);
        } else if (QFile part(path); !part.remove()) {
            ThrowFileError(part, path);
        }
    }
    return trashed;
}

namespace {

/// The directory parts of a folder by name, in the order of their characters; also those whose names hold bytes
/// that are no UTF-8, which the toolkit's own listing leaves out.
QStringList DatabaseNames(const QString& folder)
{
    QStringList names = ListFiles(folder, "*.csd");
    std::ranges::sort(names);
    return names;
}

} // namespace

QStringList GcsdFilesOfFolder()
{
    QStringList paths;
    const QDir folder(CsdFile({}));
    for (const QString& name : DatabaseNames(folder.path()))
        paths << folder.filePath(name);
    return paths;
}

namespace {

QString SharedFolder()
{
    return QDir::cleanPath(RefDbPaths.SharedCsdFolder);
}

/// The databases of the folder that hold structures, by full path and name.
QStringList FilledGcsdFiles(const QString& folderPath)
{
    QStringList paths;
    const QDir folder(folderPath);
    for (const QString& name : DatabaseNames(folderPath))
        if (const CsdCount count = CsdCountText(folder.filePath(name)); count.Valid && count.Count > 0)
            paths << folder.filePath(name);
    return paths;
}

} // namespace

bool SharedGcsdOffered()
{
    // The owner's own folder may be the program's: what they made there is theirs.
    return UserSettings && !IsInstallationOwner() && !RefDbPaths.SharedCsdFolder.isEmpty() &&
           SharedFolder() != QDir::cleanPath(RefDbPaths.CsdFolder);
}

bool IsSharedGcsd(const QString& gcsdPath)
{
    return SharedGcsdOffered() && QDir::cleanPath(FolderPart(CSDPartPath(gcsdPath, 1))) == SharedFolder();
}

bool IsReadOnlyGcsd(const QString& gcsdPath)
{
    return IsSpecialCSD(gcsdPath) || IsSharedGcsd(gcsdPath);
}

QStringList SharedGcsdFiles()
{
    return SharedGcsdOffered() ? FilledGcsdFiles(SharedFolder()) : QStringList{};
}

QString GcsdPathOf(const QString& file)
{
    return IsSharedGcsd(file) ? QDir::cleanPath(file) : FilePart(file);
}

QStringList OtherGcsdFiles(const QString& gcsdPath)
{
    const QString current = QDir::cleanPath(CSDPartPath(gcsdPath, 1));
    QStringList others;
    for (const QString& path : GcsdFilesOfFolder() + SharedGcsdFiles()) {
        if (path.compare(current, Qt::CaseInsensitive) == 0)
            continue;
        if (const CsdCount count = CsdCountText(path); count.Valid && count.Count > 0)
            others << path;
    }
    return others;
}

bool IsIcsdPath(const QString& gcsdPath)
{
    return gcsdPath.contains("icsd", Qt::CaseInsensitive);
}

QString CSDNumberLabel(const QString& gcsdPath, int number)
{
    return (IsIcsdPath(gcsdPath) ? "FIZ" : "GCS") + QString::number(number);
}

QString CSDStructFolder(const QString& gcsdPath)
{
    const QString directory = GcsdPartPath(gcsdPath, GcsdPart::Directory);
    return AddSlash(FolderPart(directory) + QFileInfo(directory).completeBaseName());
}

namespace {

/// The name cut where, with its extension, it would pass what a file system takes; the file is found by its label.
QString FittedName(QString name, const QString& extension)
{
    while (!name.isEmpty() && QFile::encodeName(name + extension).size() > MostNameBytes)
        name.chop(1);
    return name.trimmed() + extension;
}

} // namespace

QString CSDStructFileName(const QString& label, const QString& phaseId, const QString& formula)
{
    // A formula of many mixed sites is cut, which refused the structure's file and with it the structure.
    return FittedName(
        label + "_" + CheckFileName(ShortName(phaseId).left(ShortNameLength) + " - " + PlainText(formula)), ".csf");
}

QString CSDRelabelledFileName(const QString& fileName, const QString& oldLabel, const QString& label)
{
    const QString rest = fileName.mid(oldLabel.size());
    const qsizetype dot = rest.lastIndexOf(u'.');
    const qsizetype stem = dot < 0 ? rest.size() : dot;
    return FittedName(label + rest.left(stem), rest.mid(stem));
}

QString GcsdLogLine(const QDateTime& when, const QString& text)
{
    return FormatDate(when, DateFormat(true)) + " - " + text;
}

void LogGcsdEvent(const QString& gcsdPath, const QString& text)
{
    // A database of the program's folder for every user is not this user's to change, its log neither.
    if (IsSharedGcsd(gcsdPath))
        return;
    // A log is begun only beside its database: a folder that another program put in the place of the database's while
    // it was changed gets no log of a database that is not there.
    const QString log = CSDPartPath(gcsdPath, int(GcsdPart::Log));
    const auto named = [](const QString& path) {
        struct stat status {};
        return ::lstat(NativeName(path).constData(), &status) == 0;
    };
    if (!named(log) && !named(CSDPartPath(gcsdPath, int(GcsdPart::Directory))))
        return;
    // A log that is a link, or no regular file, takes nothing: it may name a file that is not the database's.
    Guarded("wcl", [&] {
        AppendBytes(log, EncodeText(JoinLines({GcsdLogLine(QDateTime::currentDateTime(), text)})), Links::Refuse);
    });
}

void AnnounceGcsdEvent(const QString& gcsdPath, const QString& text)
{
    ShowStatus(Status::Logged, text);
    LogGcsdEvent(gcsdPath, "!!! " + text);
}

} // namespace kelo
