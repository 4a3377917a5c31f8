/*
 * Builds the graph of the cell data from the global CellGraphSet and CellData, and finds what lies
 * at a point of it. Drawing and the legend test each build the graph anew, so the settings must
 * not change between DrawCellGraph and a hit test on the geometry it returned. NearestCellPoint
 * needs no graph: it places the points by that geometry alone.
 */
#include "engine/reports/stress/cellgraphplot.h"

#include "engine/model/cellgraph.h"
#include "engine/stress/celldata.h"

#include <cmath>

namespace kelo {
namespace {

constexpr double Nearby = 90; // twips
constexpr double Closest = 30;
constexpr double TwipsPerSymbolPixel = 15;

GraphAxis AxisOf(const CellGraphAxis& axis)
{
    return {axis.Min, axis.Max, axis.Inc};
}

} // namespace

XYGraph CellXYGraph()
{
    const CellGraphRec& g = CellGraphSet;
    XYGraph graph{.Title = g.Title,
                  .TitleFontSize = g.TitleFontSize,
                  .TitleColor = ToQColor(g.TitleColor),
                  .SymbolSize = g.SymbolSize * TwipsPerSymbolPixel,
                  .DecimalX = g.DecimalX,
                  .XTitle = g.XTitle,
                  .X = AxisOf(g.X),
                  .Y = {AxisOf(g.Y[0]), AxisOf(g.Y[1])}};
    for (int k = 0; k < CellSeriesCount; ++k) {
        const CellGraphSeries& s = g.Series[k];
        if (!s.Plotted)
            continue;
        // Series that are not plotted are skipped, so a place in graph.Series may differ from k;
        // the series therefore carries k itself.
        GraphSeries series{k, SeriesName(k), ToQColor(s.Color), s.Symbol, s.LineStyle, s.YSide, s.ErrorBars};
        for (const CellDataRec& point : CellData.All())
            if (const auto value = SeriesValue(point, k); point.Shown && value)
                series.Points.push_back({point.XValue, *value, SeriesEsd(point, k)});
        // The coefficients are read after FitSeries and only if it returned true; otherwise the
        // series keeps no fit.
        if (FitSeries(k))
            series.Fit = {CellGraphSet.Series[k].Coef[0], CellGraphSet.Series[k].Coef[1],
                          CellGraphSet.Series[k].Coef[2]};
        graph.Series.push_back(std::move(series));
    }
    return graph;
}

GraphGeometry DrawCellGraph(Surface& surface, const QRectF& area, bool screen, const Font& face)
{
    return DrawXYGraph(surface, CellXYGraph(), area, screen, face);
}

int LegendHit(const GraphGeometry& geometry, QPointF at)
{
    return GraphLegendHit(CellXYGraph(), geometry, at).value_or(-1);
}

int NearestCellPoint(const GraphGeometry& geometry, QPointF at)
{
    if (CellData.Empty() || at.x() < geometry.Box.left() || at.x() > geometry.Box.right())
        return -1;
    int nearest = -1;
    double best = Nearby;
    // Count() is the index of the last point, not the number of points, hence the <= here.
    for (int i = 0; i <= CellData.Count(); ++i) {
        if (!CellData[i].Shown)
            continue;
        const double x = geometry.Box.left() + (CellData[i].XValue - CellGraphSet.X.Min) * geometry.XScale;
        const double distance = std::round(std::abs(at.x() - x));
        // Exactly 90 twips is already too far, and of two points equally far the earlier stays.
        if (distance < best) {
            best = distance;
            nearest = i;
            // Less than 30 twips ends the search, so among points that close the lowest index
            // wins.
            if (distance < Closest)
                break;
        }
    }
    return nearest;
}

} // namespace kelo
