#pragma once
// The commands that choose pattern files and read them.

#include "engine/workspace/files/loader.h"

#include <Qt>

namespace kelo {

/// Shows the open dialog, and does what the user chooses there.
void ReadPatterns(OpenView view = OpenView::DataFolder);

/// The same with the thumbnails.
void ReadFromThumbnails();

/// Carries out such a choice; also for a dialog that stays open.
void ActOnOpenChoice(const OpenChoice& choice);

/// The first file that can be read is placed as asked, and the others are overlaid up to the first that fails.
/// Returns whether any was read.
bool ReadXRDFile(const PatternSources& files, Placement placement);

/// Asks for a file name in the input box.
void RecallFile();

/// Reads entry `index` of RecentFiles. Its folder becomes the data folder.
bool ReadMRUFile(int index, Placement placement = Placement::Replace);

/// A choice in the box of recent files: with Shift the file opens in another copy of the program, and with Ctrl it
/// is overlaid. Otherwise it replaces the work, if the user agrees.
void ChooseRecentFile(int index, Qt::KeyboardModifiers modifiers = {});

/// Reads the most recent file again.
void ReloadFile();

/// Has the box of recent files list more or fewer. Beeps at the limits.
void ChangeRecentShown(int delta);

/// The open dialog on the recent files; a beep unless there are several.
void BrowseRecentFiles();

/// Reads the newest file of the data folder; without any, shows the open dialog.
bool LoadLatestFile(Placement placement = Placement::Replace);

enum class FileStep { Previous = -1, Next = 1 };

/// Loads the nearest readable neighbour of the current pattern in the data folder. Callers ask ConfirmErase first.
void StepPatternFile(FileStep step);

/// Reads the clipboard's columns of angles and counts. Asks before they replace unsaved work.
void PastePattern(Placement placement);

/// At the start: the files of the command line, else the work that was saved at the exit, else what the preferences
/// ask for.
void AutoLoadFile();

} // namespace kelo
