#pragma once

// Painted peak areas, and the boxes that show what was measured in them.

#include "engine/graphics/plot/plot.h"
#include "engine/model/peaks.h"

namespace kelo {

/// Whether more than the last two steps of an area lie in the window.
bool PaintInView(const PlotMap& map, const PaintRec& paint);

void DrawPaintedAreas(const Plot& plot);

/// The size of a box in the zoom pane, by the rows that are chosen.
QSizeF PaintBoxSize();

void DrawPaintedPeakBoxes(const Plot& plot);

} // namespace kelo
