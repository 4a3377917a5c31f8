#pragma once

// The start and the end of a run. What is started depends on Arguments; in batch mode no main window is made.

#include <QString>

namespace kelo {

/// Loads the settings and the reference data behind the banner, shows the main window and opens the first file.
/// Returns false when that failed, which the user has then been told.
bool StartUp();

/// Runs the macro of the command line; else offers the project chooser. With nothing loaded, shows the open dialog.
void FinishStartUp();

/// Loads all that belongs to a project ID, after SetupFolders has switched to it.
void MainInit();

/// Whether this run reloads no last file by itself: "/nol" was given, or the start before died.
bool ReloadWithheld();

/// A batch run that nobody watches: messages go to standard error, and the exit status says whether every step of
/// the macro succeeded. A batch run goes its own way beside any running copy: handed over, its macro would never run.
int RunBatch();

/// Tells the user that a part of the program is missing or cannot be loaded, for the reason given, and that the
/// program must be installed again.
void TellToReinstall(const QString& reason);

/// A run that cannot start because a part of the program is missing: says so, as TellToReinstall does, on standard
/// error, where no window can show it. Returns the exit status of a failed run.
int RunWithoutPart(const QString& reason);

/// Closes the activity log's run and carries out a request to shut down. The main window has saved the settings when
/// it closed; in batch mode they are saved here.
void EndProgram();

} // namespace kelo
