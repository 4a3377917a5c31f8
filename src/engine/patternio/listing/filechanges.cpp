#include "engine/patternio/listing/filechanges.h"

#include "engine/core/changes.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/patternio/listing/strings.h"
#include "engine/patternio/patternfile.h"
#include "engine/patternio/scanid.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/thumbnails.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace kelo {
namespace {

constexpr int SpareKilobytes = 100;

void UpdateRecentFile(const QString& path, const std::function<void(RecentFileRec&)>& change)
{
    for (RecentFileRec& recent : RecentFiles) {
        if (SamePath(recent.Path(), path))
            change(recent);
    }
    Notify(Changed::Files);
}

bool IsBareName(const QString& name)
{
    return FolderPart(name).isEmpty() && !HasWildcards(name) && !name.startsWith('.');
}

/// Through a free name, so that a disk that ignores case still takes the new spelling.
bool RenameCaseOnly(const QString& from, const QString& to)
{
    const QString between = to + ".renaming";
    if (!RenameFile(from, between))
        return false;
    if (RenameFile(between, to))
        return true;
    RenameEntry(between, from);
    return false;
}

void MoveThumbnail(const QString& from, const QString& to, bool caseOnly)
{
    // A file renamed to the name of its own thumbnail keeps it: the thumbnail stays where it was.
    const QString thumbnail = FindFile(ThumbFile(from));
    if (SafeFileLen(thumbnail) <= 0 || thumbnail == ThumbFile(to) || SameText(ThumbFile(to), to))
        return;
    if (caseOnly)
        RenameCaseOnly(thumbnail, ThumbFile(to));
    else if (KillFile(ThumbFile(to)))
        RenameFile(thumbnail, ThumbFile(to));
}

bool HasRoomForThumbnails(std::span<const ListedFile> files)
{
    const qint64 free = DiskFreeKB(files.front().FileFolder);
    const bool enough = free >= std::ssize(files) + SpareKilobytes;
    if (!enough)
        ShowMsg(free == 0 ? Str::FullAccessRequired : Str::DiskSpaceLow);
    return enough;
}

enum class Outcome { Made, Unreadable, Unwritable };

Outcome MakeThumbnail(const ListedFile& file, Spelling spelling)
{
    const QString name = FilePart(ThumbFile(file.FileName));
    ShowBusy(Status::Plain, GetResText(Str::MakingThumbnail) + name);
    const PatternFile read = ReadListedFile(file);
    if (!read)
        return Outcome::Unreadable;
    if (!WriteIconBmp(file.Path(), read.Scans.front().Scan, spelling)) {
        ShowStatus(Status::Logged, ResTextSub(Str::UnableToCreateThumbnail, name));
        return Outcome::Unwritable;
    }
    ShowIdle();
    return Outcome::Made;
}

} // namespace

QString RenameFileInFolder(const QString& folder, const QString& name, const QString& typed, TypedExtension extension)
{
    const QString wanted = typed.trimmed();
    const QString newBase = StripExt(wanted);
    const QString ownExtension = ExtDotPos(name) < 0 ? QString() : name.mid(ExtDotPos(name));
    const bool extensionTaken = extension == TypedExtension::Taken && ExtDotPos(wanted) >= 0;
    if (newBase.isEmpty() || (newBase == StripExt(name) && !extensionTaken)) {
        if (!FileExt(wanted).isEmpty() && !SameText(FileExt(wanted), FileExt(name)))
            ShowStatus(Status::Plain, Str::ExtensionStays);
        return {};
    }
    const QString newName = extensionTaken ? wanted : newBase + ownExtension;
    if (newName == name)
        return {};
    if (!IsBareName(newName)) {
        ShowMsg(Str::InvalidFilenameSpec);
        return {};
    }
    const QString from = folder + name;
    const QString to = folder + newName;
    // A name that differs only in letter case is the file itself where the disk ignores case; any other file of that
    // name, in whatever case, is taken.
    const bool caseOnly = SameText(newName, name);
    if (const QString taken = FindFile(to); !taken.isEmpty() && !(caseOnly && QFileInfo(taken) == QFileInfo(from))) {
        ShowMsg(Str::NameInUse, Msg::Information);
        return {};
    }
    if (!(caseOnly ? RenameCaseOnly(from, to) : RenameFile(from, to)))
        return {};
    MoveThumbnail(from, to, caseOnly);
    UpdateRecentFile(from, [&](RecentFileRec& recent) { recent.FileName = newName; });
    return newName;
}

bool RenameListedFile(ListedFile& file, const QString& typed)
{
    const QString renamed = RenameFileInFolder(file.FileFolder, file.FileName, typed);
    if (!renamed.isEmpty())
        file.FileName = renamed;
    return !renamed.isEmpty();
}

bool DeleteListedFile(const ListedFile& file)
{
    if (ScanCount() > 0 && SamePath(file.Path(), CurrentScan.Path())) {
        ShowStatus(Status::Logged, ResTextSub(Str::UnableToDelete, file.Path()));
        return false;
    }
    // Under its very name: once that is gone, a file that differs in letter case must not be taken for it.
    if (FindFile(file.Path()) != file.Path())
        return true;
    if (!ConfirmDelete(file.FileName) || !KillFile(file.Path(), Recycle::IfWanted))
        return false;
    Notify(Changed::Files);
    return true;
}

bool RewriteScanId(ListedFile& file, const QString& id)
{
    // The file may have been replaced since it was listed, so the place of its ID is looked up now.
    const IdField field = ReadScanSummary(file.Path(), file.TypeCode).value_or(ScanSummary{}).Id;
    const bool thumbnailCurrent = HasUpToDateThumbnail(file.Path());
    if (!WriteScanID(file.Path(), field, id))
        return false;
    KeepThumbnailCurrent(file.Path(), thumbnailCurrent);
    // What the file holds now: a fixed field takes only the characters of its code page.
    const std::optional<ScanSummary> written = ReadScanSummary(file.Path(), file.TypeCode);
    file.ScanIdText = written ? written->Header.Title.trimmed() : id;
    UpdateRecentFile(file.Path(), [&](RecentFileRec& recent) { recent.Title = file.ScanIdText; });
    return true;
}

void MakeThumbnails(std::span<const ListedFile> files, Thumbnails which, const std::function<void(int)>& made)
{
    if (files.empty() || !HasRoomForThumbnails(files))
        return;
    EscFlush();
    // The thumbnails that each folder has, in any letters, looked up once: a save that had to find them would read the
    // whole folder again after each file that it writes there.
    QHash<QString, QSet<QString>> thumbnails;
    for (std::size_t i = 0; i < files.size() && !EscPressed(); ++i) {
        const QString folder = files[i].FileFolder;
        if (!thumbnails.contains(folder)) {
            QSet<QString>& names = thumbnails[folder];
            for (const QString& name : ListFiles(folder, "*.gip"))
                names.insert(name.toCaseFolded());
        }
        const bool taken = thumbnails[folder].contains(FilePart(ThumbFile(files[i].FileName)).toCaseFolded());
        // Nor does a run over many files replace that of another file of the name, as a.raw's by a.xy's: each would
        // replace the other's. A file asked for alone takes it over.
        if (which == Thumbnails::Missing && taken &&
            (HasUpToDateThumbnail(files[i].Path()) || (files.size() > 1 && IsAnothersThumbnail(files[i].Path()))))
            continue;
        const Outcome outcome = MakeThumbnail(files[i], taken ? Spelling::AsOnDisk : Spelling::AsGiven);
        if (outcome == Outcome::Unwritable)
            return;
        if (outcome == Outcome::Made)
            thumbnails[folder].insert(FilePart(ThumbFile(files[i].FileName)).toCaseFolded());
        if (outcome == Outcome::Made && made)
            made(int(i));
    }
}

PatternFile ReadListedFile(const ListedFile& file)
{
    const PatternFile read = ReadPatternFile(file.Path(), file.TypeCode);
    if (read)
        return read;
    const PatternFile other = TryOtherFormats(file.Path(), {file.TypeCode});
    if (!other)
        ShowStatus(Status::Logged, ReadErrorMessage(read.Fault, file.Path(), file.TypeCode));
    return other;
}

} // namespace kelo
