#pragma once

// The fit of the fitting window over the pattern, while that window is open: a mark at each reflection of its
// phases in the phase's colour, from the background up to the line's calculated peak, its amorphous profiles over the
// background, and its refined background curve. The calculated pattern itself is a derived pattern of the scan.

#include "engine/graphics/plot/plot.h"

namespace kelo {

/// Whether a plot shows the fit: its reflection marks alone with `marksOnly`, else any of its three layers.
bool WholeFitLayerShown(bool marksOnly);

void DrawWholeFitLayer(const Plot& plot);

} // namespace kelo
