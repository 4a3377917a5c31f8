/*
 * Lists the files that belong to the current pattern, copies them to another folder and deletes
 * listed files. ListCopySources gives entries that hold an origin and a name instead of a path,
 * and CopySource::Path puts the path together when CopyToFolder needs it. The path thus follows
 * the folders as they are set at that moment. Copying and deleting both compare files by identity
 * as well as by name, and announce Changed::Files once they have succeeded.
 */
#include "engine/workspace/files/patterncopy.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/commonstrings.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/model/prefs.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/workspace/strings.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace kelo {
namespace {

QString FolderOf(FileOrigin origin)
{
    switch (origin) {
    case FileOrigin::PatternFolder:
        return PatternFolder();
    case FileOrigin::WorkFolder:
        return WorkFolder;
    case FileOrigin::UserFolder:
        return UserFolder;
    }
    return {};
}

// Compares the text of the paths, without regard to case or a closing slash: "/data/run" and
// "/Data/run/" are the same. Links are not followed; SameFile does that for files.
bool SameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

/// Whether two paths name one file, whatever the names: a link or a mount makes one file of two paths.
bool SameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    // Device and inode number together identify a file. If either path cannot be examined the
    // answer is false, so a missing file equals nothing, not even itself.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace

QString CopySource::Folder() const
{
    return FolderOf(Origin);
}

std::vector<CopySource> ListCopySources(const QString& destination)
{
    std::vector<CopySource> sources;
    // The pattern's name is matched as it stands: brackets, stars and question marks in it are no wildcards.
    const QString stem = StripExt(PatternFileName()) + u'.';
    // Starting with the destination keeps it from being listed as a source of its own files.
    std::vector<QString> seen{destination};
    for (const FileOrigin origin : {FileOrigin::PatternFolder, FileOrigin::WorkFolder, FileOrigin::UserFolder}) {
        const QString folder = FolderOf(origin);
        // An empty name has to be skipped, because QDir would take it for the program's current
        // directory.
        if (folder.isEmpty() || std::ranges::any_of(seen, [&](const QString& f) { return SameFolder(f, folder); }))
            continue;
        seen.push_back(folder);
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
            if (file.fileName().startsWith(stem, Qt::CaseInsensitive))
                sources.push_back({origin, file.fileName(), file.size()});
    }
    return sources;
}

std::vector<QString> ListFolderFiles(const QString& folder)
{
    std::vector<QString> names;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        names.push_back(file.fileName());
    return names;
}

// Rounds each file up before adding: two files of 1 byte and 1025 bytes give 1 + 2 = 3 KB. An
// entry beyond the end of `checked` counts as not checked.
qint64 TotalKB(const std::vector<CopySource>& sources, const std::vector<bool>& checked)
{
    qint64 total = 0;
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (i < checked.size() && checked[i])
            total += (sources[i].Size + 1023) / 1024;
    return total;
}

bool CopyToFolder(const CopySource& source, const QString& destination)
{
    const QString from = source.Path();
    const QString to = AddSlash(destination) + source.Name;
    // The order matters: identity is tested first, then the user is asked, and only then may the
    // old file be moved away. Each refusal returns before anything is copied.
    if (QFileInfo::exists(to)) {
        // Replacing a file by itself would first delete the only copy.
        if (SameFile(from, to)) {
            ShowMsg(ResTextSub(Str::UnableToCopy, ResTextSub(Str::SameFileText, to)), Msg::Critical);
            return false;
        }
        if (!ConfirmOverwrite(to))
            return false;
        // The old file goes to the recycle bin when the preferences say so, and is not lost when the bin refuses it.
        if (Prefs.UseRecycleBin && QFileInfo(to).isFile() && !MoveToRecycleBin(to)) {
            ShowMsg(ResTextSub(Str::UnableToCopy, ResTextSub(Str::NotRecycled, to)), Msg::Critical);
            return false;
        }
    }
    const BusyCursor busy;
    ShowWorking();
    const bool copied = CopyDataFile(from, to, Str::UnableToCopy);
    ShowIdle();
    if (copied) {
        // The caption is also that of a button or menu, where & marks the shortcut key; the log
        // has no use for it.
        WriteLog(GetResText(Str::Copy).remove(u'&') + SpInBrackets(from) + " ->" + SpInBrackets(to));
        Notify(Changed::Files);
    }
    return copied;
}

bool DeleteListedFile(const QString& path)
{
    if (!ConfirmDelete(InBrackets(path)))
        return false;
    // The comparison by name still holds when the file cannot be examined, and SameFile finds the
    // pattern behind a link. The user has already agreed by now, so the refusal is told in the
    // status line.
    if (path.compare(PatternFilePath(), Qt::CaseInsensitive) == 0 || SameFile(path, PatternFilePath())) {
        ShowStatus(Status::Plain, ResTextSub(Str::UnableToDelete, path));
        return false;
    }
    if (!KillFile(path, Recycle::IfWanted))
        return false;
    Notify(Changed::Files);
    return true;
}

} // namespace kelo
