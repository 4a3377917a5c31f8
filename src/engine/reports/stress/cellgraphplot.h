#pragma once

// The graph of cell data: the six series of the shown points, as the graph's settings have them.

#include "engine/reports/xygraph.h"

namespace kelo {

/// The graph of the shown points, with the fits of their series.
XYGraph CellXYGraph();

/// `area` is the pane, or the graph's box on a page. `screen` leaves room as the window has it, for texts in `face`.
GraphGeometry DrawCellGraph(Surface& surface, const QRectF& area, bool screen, const Font& face = {});

/// The series whose legend entry lies at that point; -1 for none.
int LegendHit(const GraphGeometry& geometry, QPointF at);

/// The shown point whose X is nearest, within 90 twips; -1 for none.
int NearestCellPoint(const GraphGeometry& geometry, QPointF at);

} // namespace kelo
