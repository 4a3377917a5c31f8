#include "engine/model/simsettings.h"

#include "engine/model/globals.h"
#include "engine/model/strings.h"

namespace kelo {

SimSettingsRec SimSettings;
const SettingsData resetSimSettings{SimSettings};

QString DefaultScanName()
{
    return Str::NewScan;
}

} // namespace kelo
