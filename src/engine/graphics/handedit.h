#pragma once

// Reshaping the current pattern with the mouse.

#include "engine/graphics/plot/plotmap.h"

namespace kelo {

/// Gives the point under the pointer the counts of the pointer's height. Its neighbours follow less and less, from
/// their places in the undo copy, so that a second pass replaces the first. False beside the pattern.
bool EditPatternAtMouse(const PlotMap& map, QPointF pointer);

} // namespace kelo
