/*
 * Holds the preferences and reads two dispersion constants from them, with a default in place of a
 * value out of range.
 */
#include "engine/model/prefs.h"

#include "engine/model/globals.h"
#include "engine/model/installationowner.h"

namespace kelo {

PrefsRec Prefs;
// OutputToDataFolder depends on IsInstallationOwner(), so the member defaults alone do not
// suffice.
const SettingsData resetPrefs{[] {
    Prefs = PrefsRec{};
    Prefs.OutputToDataFolder = IsInstallationOwner();
}};

float FixedEdxAngle()
{
    // Both limits are valid; 0.5 or NaN gives 20.
    return Prefs.EdxAngle >= LeastEdxAngle && Prefs.EdxAngle <= GreatestEdxAngle ? Prefs.EdxAngle : PrefsRec().EdxAngle;
}

float AnalyserDSpacing()
{
    return Prefs.WdxDSpacing >= LeastWdxDSpacing && Prefs.WdxDSpacing <= GreatestWdxDSpacing ? Prefs.WdxDSpacing
                                                                                             : PrefsRec().WdxDSpacing;
}

} // namespace kelo
