#pragma once

// Starting afresh without ending the program: after a reset of the settings, or a change of the project ID.

namespace kelo {

enum class SettingsAfterReset { Kept, BuiltIn };

/// Closes the analysis and list windows, and writes the settings and the display files.
void GHideSave();

/// Loads the reference databases again and saves the settings. The work stays.
void ReloadAll(SettingsAfterReset settings);

/// The same, after all work and the recent files have been cleared.
void InitKelo(SettingsAfterReset settings);

} // namespace kelo
