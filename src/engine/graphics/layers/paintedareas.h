#pragma once

// Painted peak areas, and the boxes that show what was measured in them.

#include "engine/graphics/plot/plot.h"
#include "engine/model/peaks.h"

#include <vector>

namespace kelo {

/// Whether more than the last two steps of an area lie in the window.
bool PaintInView(const PlotMap& map, const PaintRec& paint);

void DrawPaintedAreas(const Plot& plot);

/// The size of a box in the zoom pane, by the rows that are chosen.
QSizeF PaintBoxSize();

/// Where the boxes of the areas in view stand, with their shadows.
std::vector<QRectF> PaintedPeakBoxPlaces(const Plot& plot);
void DrawPaintedPeakBoxes(const Plot& plot);

} // namespace kelo
