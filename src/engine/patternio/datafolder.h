#pragma once
// The data folder: the entry of FileListHistory that is in use, and the pattern files that are found through it.

#include "engine/core/commands/opendialog.h"

#include <optional>

namespace kelo {

constexpr int MaxRecentFolders = 32;

/// While the recent files are listed instead, the folder that was listed last; without any, the work folder.
QString PatternDataFolder();
PatternFormat PatternDataFormat();

/// Makes a folder with its mask the data folder, and enters it in FileListHistory unless it is there.
void SelectFolderMask(PatternFormat format, const QString& folderAndMask);

/// Makes the folder of a file the data folder, without a new entry in the history.
void VisitFolderOf(const PatternSource& file);

/// The data folder's files of its format, by name.
PatternSources DataFolderPatterns();

/// The one of them that was written last.
std::optional<PatternSource> FindLatestFile();

/// Completes a name that was typed or sent: the data folder gives what it lacks of folder and extension, and a folder
/// that it has becomes the data folder. Says on the status line when it is no pattern file.
std::optional<PatternSource> ResolvePatternFile(const QString& name);

/// Asks for such a name.
std::optional<PatternSource> PromptPatternFile();

/// The pattern files that a text file names, one to a line. A bare `listName` lies in the user's folder, and bare
/// names in the list lie in the data folder. Tells the user when there are none.
PatternSources ReadFileList(const QString& listName);

/// "Unable to Read [name]".
QString UnableToReadText(const QString& path);

} // namespace kelo
