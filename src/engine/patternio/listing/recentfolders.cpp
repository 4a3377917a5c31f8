/*
 * Prunes the history of recent folders and keeps the file masks in it equal to those of the file
 * types. Both halves write shared state: removals change FileListHistory together with
 * FileListIndex, and mask changes go to FileTypes and to the history's paths alike. Trimming and
 * restoring work through the single-entry functions, so that each change made ends in
 * Notify(Changed::Files).
 */
#include "engine/patternio/listing/recentfolders.h"

#include "engine/core/changes.h"
#include "engine/model/builtinmasks.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/patternio/filenames.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/volumes.h"

namespace kelo {
namespace {

// Counts the "*." as well, so that "html" is cut to "*.htm".
constexpr int LongestMask = 5;

// The network test comes first, so that a network folder is dropped without being listed.
bool IsWorthKeeping(const FileListEntry& entry)
{
    const QString folder = FolderPart(entry.Path);
    return !IsOnNetwork(folder) && !ListFiles(folder, ListingMasks(entry.Code)).isEmpty();
}

} // namespace

int RecentFolderCount()
{
    return FileListHistory.Count() - 1;
}

bool FolderIsFree(int line)
{
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        if (SamePath(PatternRecs(scan).Folder, FolderPart(FileListHistory[line].Path)))
            return false;
    }
    return true;
}

void RemoveRecentFolder(int line)
{
    FileListHistory.Remove(line);
    // Entries behind the removed one move up a place: with 5 shown, removing 3 leaves 4 shown. If
    // the shown entry itself goes, the browsed folder takes over.
    if (FileListIndex >= line)
        FileListIndex = FileListIndex == line ? BrowsedFolderLine : FileListIndex - 1;
    Notify(Changed::Files);
}

void TrimRecentFolders(int kept)
{
    // Runs backwards, as a removal renumbers only the lines already visited.
    for (int line = RecentFolderCount(); line > BrowsedFolderLine; --line) {
        if (line != kept && FolderIsFree(line) && !IsWorthKeeping(FileListHistory[line]))
            RemoveRecentFolder(line);
    }
}

QList<PatternFormat> OfferedFileTypes(PatternFormat chosen)
{
    QList<PatternFormat> offered;
    for (const FileTypeRec& type : FileTypes) {
        if (type.Code <= PatternFormat::QlvAscii || type.Enabled || type.Code == chosen)
            offered << type.Code;
    }
    return offered;
}

void SetFileTypeMask(PatternFormat format, const QString& typed)
{
    const QString text = typed.trimmed().toLower();
    if (text.isEmpty() || !FolderPart(text).isEmpty())
        return;
    const QString mask = (text.startsWith("*.") ? text : "*." + text).left(LongestMask);
    FileTypes[FileTypeIndex(format)].Mask = mask;
    for (FileListEntry& entry : FileListHistory) {
        if (entry.Code == format)
            entry.Path = FolderPart(entry.Path) + mask;
    }
    Notify(Changed::Files);
}

bool CanChangeMask(PatternFormat format)
{
    return format > PatternFormat::Xml;
}

void RestoreFileTypeMasks()
{
    for (const FileTypeRec& type : FileTypes) {
        if (CanChangeMask(type.Code) && type.Mask != BuiltInMask(type.Code))
            SetFileTypeMask(type.Code, BuiltInMask(type.Code));
    }
}

} // namespace kelo
