#pragma once

// The fit of the fitting window over the pattern, while that window is open: a mark at each reflection of its
// phases in the phase's colour, from the background up to the line's calculated peak or in a row along the bottom,
// with the labels that the window's display options ask, its amorphous profiles over the background, and its refined
// background curve. The calculated pattern itself is a derived pattern of the scan.

#include "engine/graphics/plot/plot.h"

#include <vector>

namespace kelo {

/// Whether a plot shows the fit: its reflection marks alone with `marksOnly`, else any of its three layers.
bool WholeFitLayerShown(bool marksOnly);

void DrawWholeFitLayer(Plot& plot);

/// The phases whose marks the fit shows, each of which has a ribbon of its own on a page without reference overlays.
std::vector<int> WholeFitRibbonPhases();
/// The marks of one phase in a ribbon: from its foot, the strongest as high as the pattern's highest count.
void DrawWholeFitRibbon(const Plot& plot, int phase);
/// "Corundum Wt%=55.12": the phase's name, with its weight percent once it has one.
QString WholeFitPhaseLabel(int phase);
/// The colour of a phase's marks.
QColor WholeFitPhaseColor(const Plot& plot, int phase);

} // namespace kelo
