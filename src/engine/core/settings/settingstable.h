// What the settings file holds. The defaults are the initialisers of the records in engine/model/.
#pragma once

#include "engine/core/settings/setting.h"

namespace kelo {

/// The keys in the order of the file, each with its values in the order of its line.
const std::vector<SettingsLine>& SettingsTable();

/// The values of the main window's layout file.
SettingList LayoutSettings();

/// Whether the settings keep a multiplier of the data that patterns are read with (0 the angles', 1 the counts'): not
/// 0, not below 0 and not far beyond what the data of any file need.
bool KeepsDataMultiplier(int index, double factor);

} // namespace kelo
