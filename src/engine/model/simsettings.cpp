/*
 * Holds the simulation settings and derives the peak shape from them.
 */
#include "engine/model/simsettings.h"

#include "engine/model/globals.h"
#include "engine/model/strings.h"

namespace kelo {

SimSettingsRec SimSettings;
const SettingsData resetSimSettings{SimSettings};

PeakShape ChosenShape()
{
    // One slot serves both parameters: by default Pearson VII gets 1.5, any other shape 0.5.
    const bool pearson = SimSettings.Shape == ProfileShape::PearsonVII;
    return {SimSettings.Shape, pearson ? SimSettings.Exponent : SimSettings.Mixing, SimSettings.Skewness};
}

QString DefaultScanName()
{
    return Str::NewScan;
}

} // namespace kelo
