// Tidying FileListHistory, and the file types that its folders are listed by.
#pragma once

#include "engine/model/filetypes.h"

#include <QList>

namespace kelo {

/// The entry of FileListHistory for the folder that is being browsed. Entry 0 stands for the recent files.
constexpr int BrowsedFolderLine = 1;

/// The last entry.
int RecentFolderCount();

/// Whether none of the loaded scans comes from the folder of that entry.
bool FolderIsFree(int line);
void RemoveRecentFolder(int line);
/// Removes the folders that are on the network or hold no file of their mask, except that of line `kept`.
void TrimRecentFolders(int kept);

/// All types, the program's own text format, the enabled ones and `chosen`.
QList<PatternFormat> OfferedFileTypes(PatternFormat chosen);

/// Gives a format, and the recent folders of that format, a mask of up to three letters: "dat" or "*.dat".
void SetFileTypeMask(PatternFormat format, const QString& typed);
/// The extensions of the program's own formats are not the user's to change.
bool CanChangeMask(PatternFormat format);
void RestoreFileTypeMasks();

} // namespace kelo
