/*
 * Defines SmoothSet before resetSmoothSet, whose constructor takes it as an argument.
 */
#include "engine/model/smoothing.h"

#include "engine/model/globals.h"

namespace kelo {

SmoothSetRec SmoothSet;
const SettingsData resetSmoothSet{SmoothSet};

} // namespace kelo
