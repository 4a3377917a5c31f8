#pragma once

// A graph of several series against one X: an X axis, a Y axis on either side, markers with error bars, lines
// through the points, fitted curves, a legend with the fit's coefficients, and a title. One drawing serves the screen,
// the page and pictures. The cell-data graph is one; so may be the calibrations of other analyses.

#include "engine/surface/surface.h"

#include <array>
#include <optional>
#include <vector>

namespace kelo {

struct GraphAxis {
    double Min = 0;
    double Max = 0;
    double Inc = 0; // the step of its ticks
};

struct GraphPoint {
    double X = 0;
    double Y = 0;
    double Esd = 0; // 0 for none
};

struct GraphSeries {
    int Key = 0; // the caller's number of the series
    QString Name;
    QColor Color = Qt::black;
    int Symbol = 1;    // a MarkerSymbol
    int LineStyle = 0; // 0 none, else a LineStyle + 1
    int Side = 0;      // 0 left, 1 right
    bool ErrorBars = false;
    std::vector<GraphPoint> Points;
    std::optional<std::array<double, 3>> Fit; // c0 + c1 x + c2 x^2
};

struct XYGraph {
    QString Title;
    int TitleFontSize = 14; // points
    QColor TitleColor = Qt::blue;
    double SymbolSize = 45; // twips, from the centre
    bool DecimalX = true;   // the X labels always have decimals
    QString XTitle;
    GraphAxis X;
    std::array<GraphAxis, 2> Y;
    std::vector<GraphSeries> Series; // in the order of the legend
};

/// Where the last drawing put things, for read-outs and clicks.
struct GraphGeometry {
    QRectF Box;
    double XScale = 0;              // twips per X unit
    std::array<double, 2> YScale{}; // twips per unit of each side, negative; 0 for a side without series
    std::vector<double> LegendEnd;  // the right end of each series' legend entry
    Font Face;                      // of the axes and the legend
};

/// `area` is the pane, or the graph's box on a page; `screen` leaves room as a window has it, and writes the axes and
/// the legend in the pane's `face`, their margins and rows growing with it.
GraphGeometry DrawXYGraph(Surface& surface, const XYGraph& graph, const QRectF& area, bool screen,
                          const Font& face = {});

/// The mask of the labels of a Y axis with that step, and of the X axis.
QString GraphTickFormat(double increment);
QString GraphXTickFormat(double increment, bool decimals);

/// The series (its Key) whose legend entry lies at that point.
std::optional<int> GraphLegendHit(const XYGraph& graph, const GraphGeometry& geometry, QPointF at);

} // namespace kelo
