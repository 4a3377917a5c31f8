#pragma once

// What the start-up sequence (engine/workspace/startup.h) asks of the folders above it, in the order in which it asks.

#include "engine/core/command.h"

#include <QStringList>

namespace kelo::Command {

/// Shows the banner of the start-up.
inline Action<> ShowStartBanner{"ShowStartBanner"};

/// Shows a numbered step of the start-up on its banner. Answers false where no banner is open.
inline Query<bool, int> ShowStartupStep{"ShowStartupStep"};

/// Makes the system's default printer, if there is one, the current printer.
inline Action<> ProbePrinter{"ProbePrinter"};

/// Opens the files of the command line; without any, the last work or pattern as the settings have it. In batch
/// mode there is no main window.
inline Action<> AutoLoadFile{"AutoLoadFile"};

/// Runs macro MacroIndex. In batch mode, a step that fails must end in ShowMsg, which sets the exit status.
inline Action<> RunTaskMacro{"RunTaskMacro"};

/// Shows the project-ID chooser if the user wants it at each start.
inline Action<> OfferProjectChooser{"OfferProjectChooser"};

/// Shows the open dialog, and reads what is chosen there.
inline Action<> ReadPatterns{"ReadPatterns"};

/// Opens files as if they had been dropped on the main window; a second start hands its files over this way.
inline Action<const QStringList&> ReadDropFiles{"ReadDropFiles"};

} // namespace kelo::Command
