/*
 * Defines the recent-file state and hands all five variables, initialised first because they stand
 * above it, to one SettingsData object.
 */
#include "engine/model/recentfiles.h"

#include "engine/model/globals.h"
#include "engine/model/strings.h"

namespace kelo {

List<RecentFileRec> RecentFiles;
QStringList RecentWork;
// Entry 0 exists from the start, so a FileListIndex of 0 is valid.
List<FileListEntry> FileListHistory{{Str::ShowAllRecentFiles, PatternFormat::All}};
int FileListIndex = 0;
QString LastPattern;
const SettingsData resetRecentFiles{RecentFiles, RecentWork, FileListHistory, FileListIndex, LastPattern};

} // namespace kelo
