/*
 * Draws an XY graph in twips and answers which legend entry lies at a point. The frame is laid out
 * first, from the room the Y labels need; the axes then work out the scales, and the series use
 * those scales to place markers, lines and curves. That order is required, since a series whose
 * side still has a scale of 0 gets only its legend entry. The geometry filled on the way is
 * returned, and the hit test combines it with the same graph to find the legend rows again.
 */
#include "engine/reports/xygraph.h"

#include "engine/graphics/page/graphmarks.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/graphics/plot/symbols.h"
#include "engine/reports/page/reportpage.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr double Tick = 60;            // twips
constexpr int MostTicks = 1000;        // an axis that would have more is labelled at its ends only
constexpr double LegendRowLeast = 210; // twips
// A fitted curve is a polyline of this many segments, so one point more.
constexpr int CurveSteps = 100;

// The margin beside the frame, from the width of the label at the axis maximum. Labels start 90
// twips from the frame, so 120 of the 210 remain beyond them. A label 400 wide gives 610; one 250
// wide gives 460, raised to 510.
double LabelRoom(const GraphAxis& axis, const Font& face)
{
    return std::max(PlotTextWidth(Format(axis.Max, GraphTickFormat(axis.Inc)), face) + 210, 510.0);
}

bool SideUsed(const XYGraph& graph, int side)
{
    return std::ranges::any_of(graph.Series, [side](const GraphSeries& s) { return s.Side == side; });
}

// Series names of one side in legend order, joined by commas; empty if no series uses the side.
QString AxisTitle(const XYGraph& graph, int side)
{
    QStringList names;
    for (const GraphSeries& series : graph.Series)
        if (series.Side == side)
            names << series.Name;
    return names.join(',');
}

/// The ticks from the first multiple of the step at or above the low end; bounded, so that a step that is small
/// beside the values cannot run on for ever.
std::vector<double> TickValues(const GraphAxis& axis)
{
    std::vector<double> values;
    // Both tests are negated so that a NaN fails them too and gives no ticks.
    if (!(axis.Inc > 0) || !(axis.Max >= axis.Min))
        return values;
    // May start one step below the low end; the loop drops that value. With Min 5, Max 10 and Inc
    // 2, first is 4, and the ticks are 6, 8 and 10. The 0.01 keeps a quotient just short of a
    // whole number from being floored to the one before.
    const double first = std::floor(axis.Min / axis.Inc + 0.01) * axis.Inc;
    for (int i = 0; i <= MostTicks; ++i) {
        // Multiplied afresh each time, so rounding errors do not add up along the axis.
        const double value = first + i * axis.Inc;
        if (value > axis.Max)
            return values;
        if (value >= axis.Min)
            values.push_back(value);
    }
    // The loop ran out before passing Max: label the two ends only.
    return {axis.Min, axis.Max};
}

// The distance between legend rows. At a text scale of 1, a symbol size of 45 gives 112.5, so the
// least of 210 holds; a size of 100 gives 250.
double LegendStep(const XYGraph& graph, const Font& face)
{
    return std::max(2.5 * graph.SymbolSize, LegendRowLeast * TextScale(face));
}

// The centre of a row's marker, counted from the frame's top left. Drawing and hit test both use
// it, which keeps the clickable rows on the drawn ones.
QPointF LegendMarker(const XYGraph& graph, const GraphGeometry& geometry, int row)
{
    const QRectF& box = geometry.Box;
    return {box.left() + 90 + graph.SymbolSize, std::round(box.top() + row * LegendStep(graph, geometry.Face) + 150)};
}

void DrawXAxis(Surface& surface, const XYGraph& graph, GraphGeometry& geometry, const TextStyle& text)
{
    const QRectF& box = geometry.Box;
    const Pen pen{text.Color};
    if (graph.X.Max > graph.X.Min) {
        // Stays 0 for an empty range. A frame 6000 twips wide over 0 to 30 gives 200 per unit, so
        // x = 10 lies 2000 from the left.
        geometry.XScale = box.width() / (graph.X.Max - graph.X.Min);
        const QString mask = GraphXTickFormat(graph.X.Inc, graph.DecimalX);
        for (const double x : TickValues(graph.X)) {
            const double px = std::round(box.left() + (x - graph.X.Min) * geometry.XScale);
            surface.PlotVLine(px, box.bottom(), box.bottom() + Tick, pen);
            const QString label = Format(x, mask);
            // A mask can leave a label without text; the tick is then labelled 0.
            surface.PlotTextCentered({px, box.bottom() + 45}, label.isEmpty() ? "0" : label, text);
        }
    }
    // Below the labels, which reach 45 twips and a text's height below the axis.
    const double titleAt = std::max(240 * TextScale(text.Face), 45 + PlotTextHeight(text.Face));
    if (!graph.XTitle.isEmpty())
        surface.PlotTextCentered({box.center().x(), box.bottom() + titleAt}, graph.XTitle, text);
}

void DrawYAxis(Surface& surface, const XYGraph& graph, GraphGeometry& geometry, int side, const TextStyle& text)
{
    const QRectF& box = geometry.Box;
    const GraphAxis& axis = graph.Y[side];
    // Leaving here keeps the side's scale at 0, which DrawSeries takes as having no axis to draw
    // against.
    if (!SideUsed(graph, side) || !(axis.Max > axis.Min))
        return;
    const Pen pen{text.Color};
    const double h = PlotTextHeight(text.Face);
    // Negative because the surface's y grows downwards while values grow upwards.
    geometry.YScale[side] = -box.height() / (axis.Max - axis.Min);
    const QString mask = GraphTickFormat(axis.Inc);
    for (const double y : TickValues(axis)) {
        const QString label = Format(y, mask);
        const double py = std::round(box.bottom() + (y - axis.Min) * geometry.YScale[side]);
        // Centres the label on its tick, but lifts it near the bottom, clear of the X labels, and
        // stops it 30 above the frame. With h = 200 and the bottom at 5000, the lowest label
        // starts at 4860 instead of 4900.
        const double top = std::max(std::min(py - h / 2, box.bottom() - 0.7 * h), box.top() - 30);
        if (side == 1) {
            surface.PlotHLine(py, box.right(), box.right() + Tick, pen);
            surface.PlotTextOut({box.right() + 90, top}, label, text);
        } else {
            surface.PlotHLine(py, box.left() - Tick, box.left(), pen);
            // Shifted by its own width, so that left labels end at a common distance from the
            // frame.
            surface.PlotTextOut({box.left() - PlotTextWidth(label, text.Face) - 90, top}, label, text);
        }
    }
    if (const QString title = AxisTitle(graph, side); !title.isEmpty())
        surface.PlotTextCentered({side == 1 ? box.right() : box.left(), box.top() - 240 * TextScale(text.Face)}, title,
                                 text);
}

// Draws one series and its legend entry, and records where that entry ends. Both axes must have
// been drawn, as their scales are read here.
void DrawSeries(Surface& surface, const XYGraph& graph, GraphGeometry& geometry, int row, const TextStyle& text)
{
    const GraphSeries& series = graph.Series[row];
    const QRectF& box = geometry.Box;
    const GraphAxis& axis = graph.Y[series.Side];
    const double scale = geometry.YScale[series.Side];
    const MarkerLook look{MarkerSymbol(series.Symbol), series.Color, GraphForeColor()};
    const double s = graph.SymbolSize;
    const auto at = [&](double x, double y) {
        return QPointF{box.left() + (x - graph.X.Min) * geometry.XScale, box.bottom() + (y - axis.Min) * scale};
    };
    std::vector<QPointF> joined;
    // Points outside either range are left out, not moved to the edge, so the joining line runs
    // straight between the neighbours that remain.
    for (const GraphPoint& point : series.Points) {
        // A point without a figure (one not a number) stands nowhere.
        if (scale == 0 ||
            !(point.X >= graph.X.Min && point.X <= graph.X.Max && point.Y >= axis.Min && point.Y <= axis.Max))
            continue;
        const QPointF p = at(point.X, point.Y);
        const QPointF rounded{std::round(p.x()), std::round(p.y())};
        DrawMarker(surface, look, rounded, s);
        // The bar's size is three Esd turned into twips, without the scale's sign: an Esd of 0.01
        // at -5000 per unit gives 150.
        if (point.Esd > 0 && series.ErrorBars)
            DrawOutLine(surface, rounded, 3 * point.Esd * std::abs(scale), {series.Color});
        if (series.LineStyle != 0)
            joined.push_back(rounded);
    }
    if (!joined.empty()) {
        // Points at one X are joined in the order of the series.
        std::ranges::stable_sort(joined, {}, &QPointF::x);
        // Undoes the offset that keeps 0 free for "no line": a LineStyle of 1 becomes style 0.
        surface.PlotPolyline(joined, {series.Color, 1, LineStyleOf(series.LineStyle - 1)});
    }
    QString label;
    if (scale != 0 && series.Fit) {
        const auto& c = *series.Fit;
        std::vector<QPointF> curve;
        const double step = (graph.X.Max - graph.X.Min) / CurveSteps;
        for (int j = 0; j <= CurveSteps; ++j) {
            const double x = graph.X.Min + j * step;
            curve.push_back(at(x, c[0] + c[1] * x + c[2] * x * x));
        }
        surface.PlotPolyline(curve, {series.Color});
        // c0 is in the units of Y and takes the mask of the Y ticks. The other coefficients appear
        // only when not zero, so a constant fit shows c0 alone.
        label = "c0=" + Format(c[0], GraphTickFormat(axis.Inc));
        if (c[1] != 0)
            label += ", c1=" + Format(c[1], "0.00E+0#");
        if (c[2] != 0)
            label += ", c2=" + Format(c[2], "0.00E+0#");
        label = " <" + label + ">";
    }
    // Outside the conditions above, so a series with no visible point still has its legend entry.
    const QPointF marker = LegendMarker(graph, geometry, row);
    DrawMarker(surface, look, marker, s);
    const QString legend = series.Name + label;
    const QPointF textAt{marker.x() + 1.2 * s + 90, marker.y() - 0.55 * PlotTextHeight(text.Face)};
    surface.PlotTextOut(textAt, legend, text);
    geometry.LegendEnd[row] = textAt.x() + PlotTextWidth(legend, text.Face) + 150;
}

} // namespace

QString GraphTickFormat(double increment)
{
    const float step = float(increment);
    if (float(Val(FormatNum(increment, 1))) == step)
        return DecimalMask(1);
    if (float(Val(Format(increment, "#0.00"))) == step)
        return "#0.00";
    return "#0.000";
}

// Whole steps get no decimals unless the caller asks for them. Otherwise three decimals are used
// if they reproduce the step, as for 0.125; a step of 0.0005 does not survive that and takes the
// exponent form.
QString GraphXTickFormat(double increment, bool decimals)
{
    const float step = float(increment);
    if (!decimals && step == std::round(step))
        return "#";
    if (float(Val(FormatNum(step, 3))) == step)
        return DecimalMask(3);
    return "0.00E+0#";
}

GraphGeometry DrawXYGraph(Surface& surface, const XYGraph& graph, const QRectF& area, bool screen, const Font& face)
{
    const QColor ink = surface.Kind() == Medium::Paper ? PrintTextColor() : GraphForeColor();
    // Off the screen the passed face is ignored and the default font used, for measuring as well
    // as drawing.
    GraphGeometry geometry{.Face = screen ? face : Font{}};
    const TextStyle text{geometry.Face, ink};
    const double textScale = TextScale(geometry.Face);
    const Pen pen{ink};
    // Sized before the series are drawn, since each writes its own entry by index.
    geometry.LegendEnd.assign(graph.Series.size(), 0);
    QRectF& box = geometry.Box;
    const double top = (screen ? 270 : 390) * textScale;
    const double bottom = (screen ? 480 : 510) * textScale;
    box = QRectF(QPointF(area.left() + LabelRoom(graph.Y[0], geometry.Face), area.top() + top),
                 QPointF(area.right() - LabelRoom(graph.Y[1], geometry.Face), area.bottom() - bottom));
    surface.PlotHLine(box.bottom(), box.left(), box.right(), pen);
    surface.PlotVLine(box.left(), box.top(), box.bottom(), pen);
    surface.PlotVLine(box.right(), box.top(), box.bottom(), pen);
    DrawXAxis(surface, graph, geometry, text);
    for (int side = 0; side < 2; ++side)
        DrawYAxis(surface, graph, geometry, side, text);
    for (int row = 0; row < int(graph.Series.size()); ++row)
        DrawSeries(surface, graph, geometry, row, text);
    if (!graph.Title.isEmpty()) {
        const Font titleFont{.Points = double(graph.TitleFontSize), .Bold = true};
        // The title rises with its size, 24 twips per point: 14 points put it 336 above the frame,
        // though never at a y below 30.
        surface.PlotTextCentered({box.center().x(), std::max(box.top() - 24.0 * graph.TitleFontSize, 30.0)},
                                 graph.Title, {titleFont, graph.TitleColor});
    }
    return geometry;
}

// Pass the graph as it was drawn: row positions are worked out again from its symbol size, while
// the right ends come from the stored geometry. A row reaches from the frame's left edge to its
// recorded end, half a text height above and below the marker's centre. Geometry that was never
// drawn has no ends and gives no hit.
std::optional<int> GraphLegendHit(const XYGraph& graph, const GraphGeometry& geometry, QPointF at)
{
    const double h = PlotTextHeight(geometry.Face) / 2;
    for (int row = 0; row < int(graph.Series.size()) && row < int(geometry.LegendEnd.size()); ++row) {
        const double y0 = LegendMarker(graph, geometry, row).y() - h;
        if (at.x() > geometry.Box.left() && at.x() < geometry.LegendEnd[row] && at.y() >= y0 && at.y() <= y0 + 2 * h)
            return graph.Series[row].Key;
    }
    return std::nullopt;
}

} // namespace kelo
