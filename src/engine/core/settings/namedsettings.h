// Sets of settings that the user keeps under a name, and the arrangements of the main window.
#pragma once

#include <QString>

#include <optional>

namespace kelo {

/// Asks for a name, and saves the settings with their display and palette files under it. Gives the path of the
/// settings file, or none when the user cancelled or the files could not be written.
std::optional<QString> SaveSettingsAs(const QString& proposal);
/// The same without asking. `path` is that of the settings file.
bool SaveSettingsTo(const QString& path);

/// Loads the set of that name from the user's folder. Without a sound settings file, nothing changes.
bool LoadSettingsFrom(const QString& name);

/// The layout file of the current settings.
void SaveMainLayout();
void RestoreMainLayout();

enum class BuiltInLayout { Kelo5, Kelo6 };
void UseMainLayout(BuiltInLayout layout);

} // namespace kelo
