#pragma once

// The graph of cell data: an X axis, a Y axis on either side, the six series with markers, error bars, lines and
// fitted curves, the legend with the coefficients, and the title. One drawing serves screen, page and picture.

#include "engine/surface/surface.h"

#include <array>

namespace kelo {

/// Where the last drawing put things, for the read-outs and the clicks of the pane.
struct CellGraphGeometry {
    QRectF Box;
    double XScale = 0;                 // twips per X unit
    std::array<double, 2> YScale{};    // twips per unit of each side, negative; 0 for a side without series
    std::array<double, 6> LegendEnd{}; // right end of each series' legend entry; 0 when it has none
};

/// `area` is the pane, or the graph's box on a page. `screen` leaves room as the window has it.
CellGraphGeometry DrawCellGraph(Surface& surface, const QRectF& area, bool screen);

/// The mask of the labels of an axis with that step.
QString CellTickFormat(double increment);
QString CellXTickFormat(bool decimals);

/// The series whose legend entry lies at that point; -1 for none.
int LegendHit(const CellGraphGeometry& geometry, QPointF at);

/// The shown point whose X is nearest, within 90 twips; -1 for none.
int NearestCellPoint(const CellGraphGeometry& geometry, QPointF at);

} // namespace kelo
