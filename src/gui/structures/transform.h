#pragma once

#include "engine/model/structure.h"

namespace kelo {

/// Asks for a transformation and applies it to the structure's atoms; true when they moved. A transformation that
/// cannot be applied says why on the status line.
bool TransformCoordinates(Structure& structure);

} // namespace kelo
