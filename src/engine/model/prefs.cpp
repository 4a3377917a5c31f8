#include "engine/model/prefs.h"

#include "engine/model/globals.h"

namespace kelo {

PrefsRec Prefs;
const SettingsData resetPrefs{Prefs};

} // namespace kelo
