/*
 * Builds a namespace-scope SettingsData object from StructColors during static initialisation.
 */
#include "engine/model/structurecolors.h"

#include "engine/model/globals.h"

namespace kelo {

const SettingsData resetStructColors{StructColors};

} // namespace kelo
