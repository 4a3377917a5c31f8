#include "engine/model/prefs.h"

#include "engine/model/globals.h"
#include "engine/model/installationowner.h"

namespace kelo {

PrefsRec Prefs;
const SettingsData resetPrefs{[] {
    Prefs = PrefsRec{};
    Prefs.OutputToDataFolder = IsInstallationOwner();
}};

} // namespace kelo
