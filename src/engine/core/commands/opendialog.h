#pragma once
// The windows in which the user chooses pattern files. They only answer; engine/workspace/files/ reads the files.

#include "engine/core/command.h"
#include "engine/model/filetypes.h"

#include <QString>

#include <vector>

namespace kelo {

/// A pattern file, and the format to read it as.
struct PatternSource {
    QString Path;
    PatternFormat Format = PatternFormat::All;
};

using PatternSources = std::vector<PatternSource>;

enum class OpenAction {
    None,
    Load, ///< The first file replaces the work, to which the user has agreed; the others are overlaid.
    Overlay,
    RunMacro,
    ShowOpenDialog, ///< From the thumbnails.
};

struct OpenChoice {
    OpenAction What = OpenAction::None;
    PatternSources Files;
    bool FromRecentFiles = false; ///< They were chosen in the list of recent files.
};

enum class OpenView { DataFolder, RecentFiles };

namespace Command {

/// The open dialog, with the current pattern's file selected.
inline Query<OpenChoice, OpenView> ChoosePatterns{"ChoosePatterns"};

/// The thumbnails of the data folder. Says so when there are none.
inline Query<OpenChoice> ChooseThumbnails{"ChooseThumbnails"};

/// The files that the open dialog listed last, in its order; none when they are not those of the current data folder.
inline Query<PatternSources> ListedPatterns{"ListedPatterns"};

/// Runs the current task macro on each of the files.
inline Action<const PatternSources&> RunMacroOnSelection{"RunMacroOnSelection"};

} // namespace Command
} // namespace kelo
