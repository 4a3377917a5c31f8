#pragma once

// The internal standard's line of the lattice-constant window, a short stick at its calculated angle.

#include "engine/graphics/plot/plot.h"

namespace kelo {

void DrawStandardLine(Plot& plot);

} // namespace kelo
