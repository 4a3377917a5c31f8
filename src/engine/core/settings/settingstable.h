// What the settings file holds. The defaults are the initialisers of the records in engine/model/.
#pragma once

#include "engine/core/settings/setting.h"

namespace kelo {

/// The keys in the order of the file, each with its values in the order of its line.
const std::vector<SettingsLine>& SettingsTable();

/// The values of the main window's layout file.
SettingList LayoutSettings();

} // namespace kelo
