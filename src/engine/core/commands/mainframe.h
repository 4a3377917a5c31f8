#pragma once

// What other windows and long jobs ask of the main window's frame.

#include "engine/core/command.h"

namespace kelo::Command {

/// With false, locks the menus, bars and file lists for a job during which the windows stay alive; with true, releases
/// them. Locks are not counted.
inline Action<bool> FlipControls{"FlipControls"};

/// The open dialog's hand-over: the pattern list of the file side bar colours the files of the current pattern's type,
/// if one is loaded, while the dialog's option asks for the files of one type.
inline Action<> ColorPatternListByType{"ColorPatternListByType"};

/// Gives the zoom pane the focus, when the main window is shown and takes input, so that the keys go to the plot.
inline Action<> FocusZoomPane{"FocusZoomPane"};

/// Closes the analysis windows and saves the settings, as before a change of the project ID.
inline Action<> GHideSave{"GHideSave"};

/// Clears all work and loads the reference databases again; with true, also the built-in settings.
inline Action<bool> InitKelo{"InitKelo"};

} // namespace kelo::Command
