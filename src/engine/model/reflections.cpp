#include "engine/model/reflections.h"

#include "engine/model/globals.h"

namespace kelo {

const WorkData resetReflections{Refl, LineList, CellRefined};
const SettingsData resetCell{Cell};

} // namespace kelo
