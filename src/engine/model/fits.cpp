#include "engine/model/fits.h"

#include "engine/model/globals.h"

namespace kelo {

const WorkData resetFits{FitProfile};
const SettingsData resetFitSetup{FitSetup};

} // namespace kelo
