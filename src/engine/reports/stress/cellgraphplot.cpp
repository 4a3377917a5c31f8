#include "engine/reports/stress/cellgraphplot.h"

#include "engine/graphics/plot/backgrounds.h"
#include "engine/graphics/plot/symbols.h"
#include "engine/model/cellgraph.h"
#include "engine/model/colortables.h"
#include "engine/reports/page/graphmarks.h"
#include "engine/reports/page/reportpage.h"
#include "engine/stress/celldata.h"
#include "numlib/maths/scalar.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr double Tick = 60;            // twips
constexpr int MostTicks = 1000;        // an axis that would have more is labelled at its ends only
constexpr double LegendRowLeast = 210; // twips
constexpr double Nearby = 90;          // twips
constexpr double Closest = 30;

const Font AxisFont{};

double TextWidth(const QString& text)
{
    return PlotTextWidth(text, AxisFont);
}

double LabelRoom(int side)
{
    const CellGraphAxis& axis = CellGraphSet.Y[side];
    return std::max(TextWidth(Format(axis.Max, CellTickFormat(axis.Inc))) + 210, 510.0);
}

bool SideUsed(int side)
{
    return std::ranges::any_of(CellGraphSet.Series,
                               [side](const CellGraphSeries& s) { return s.Plotted && s.YSide == side; });
}

QString AxisTitle(int side)
{
    QStringList names;
    for (int k = 0; k < CellSeriesCount; ++k)
        if (CellGraphSet.Series[k].Plotted && CellGraphSet.Series[k].YSide == side)
            names << SeriesName(k);
    return names.join(',');
}

/// The ticks from the first multiple of the step at or above the low end; bounded, so that a step that is small
/// beside the values cannot run on for ever.
std::vector<double> TickValues(double low, double high, double step)
{
    std::vector<double> values;
    if (!(step > 0) || !(high >= low))
        return values;
    const double first = std::floor(low / step + 0.01) * step;
    for (int i = 0; i <= MostTicks; ++i) {
        const double value = first + i * step;
        if (value > high)
            return values;
        if (value >= low)
            values.push_back(value);
    }
    return {low, high};
}

double SymbolTwips()
{
    return CellGraphSet.SymbolSize * 15.0;
}

} // namespace

QString CellTickFormat(double increment)
{
    const float step = float(increment);
    if (float(Val(FormatNum(increment, 1))) == step)
        return DecimalMask(1);
    if (float(Val(Format(increment, "#0.00"))) == step)
        return "#0.00";
    return "#0.000";
}

QString CellXTickFormat(bool decimals)
{
    const float step = CellGraphSet.X.Inc;
    if (!decimals && step == std::round(step))
        return "#";
    if (float(Val(FormatNum(step, 3))) == step)
        return DecimalMask(3);
    return "0.00E+0#";
}

CellGraphGeometry DrawCellGraph(Surface& surface, const QRectF& area, bool screen)
{
    const CellGraphRec& g = CellGraphSet;
    const QColor ink = surface.Kind() == Medium::Paper ? PrintTextColor() : GraphForeColor();
    const TextStyle text{AxisFont, ink};
    const Pen pen{ink};
    CellGraphGeometry geometry;
    QRectF& box = geometry.Box;
    box = screen ? QRectF(QPointF(area.left() + LabelRoom(0), area.top() + 270),
                          QPointF(area.right() - LabelRoom(1), area.bottom() - 480))
                 : QRectF(QPointF(area.left() + LabelRoom(0), area.top() + 390),
                          QPointF(area.right() - LabelRoom(1), area.bottom() - 510));
    surface.PlotHLine(box.bottom(), box.left(), box.right(), pen);
    surface.PlotVLine(box.left(), box.top(), box.bottom(), pen);
    surface.PlotVLine(box.right(), box.top(), box.bottom(), pen);

    // The X axis.
    if (g.X.Max > g.X.Min) {
        geometry.XScale = box.width() / (g.X.Max - g.X.Min);
        const QString mask = CellXTickFormat(g.DecimalX);
        for (const double x : TickValues(g.X.Min, g.X.Max, g.X.Inc)) {
            const double px = std::round(box.left() + (x - g.X.Min) * geometry.XScale);
            surface.PlotVLine(px, box.bottom(), box.bottom() + Tick, pen);
            QString label = Format(x, mask);
            surface.PlotTextCentered({px, box.bottom() + 45}, label.isEmpty() ? "0" : label, text);
        }
    }
    if (!g.XTitle.isEmpty())
        surface.PlotTextCentered({box.center().x(), box.bottom() + 240}, g.XTitle, text);

    // The Y axes.
    const double h = PlotTextHeight(AxisFont);
    for (int side = 0; side < 2; ++side) {
        const CellGraphAxis& axis = g.Y[side];
        if (!SideUsed(side) || !(axis.Max > axis.Min))
            continue;
        geometry.YScale[side] = -box.height() / (axis.Max - axis.Min);
        const QString mask = CellTickFormat(axis.Inc);
        for (const double y : TickValues(axis.Min, axis.Max, axis.Inc)) {
            const QString label = Format(y, mask);
            const double py = std::round(box.bottom() + (y - axis.Min) * geometry.YScale[side]);
            const double top = std::max(std::min(py - h / 2, box.bottom() - 0.7 * h), box.top() - 30);
            if (side == 1) {
                surface.PlotHLine(py, box.right(), box.right() + Tick, pen);
                surface.PlotTextOut({box.right() + 90, top}, label, text);
            } else {
                surface.PlotHLine(py, box.left() - Tick, box.left(), pen);
                surface.PlotTextOut({box.left() - TextWidth(label) - 90, top}, label, text);
            }
        }
        if (const QString title = AxisTitle(side); !title.isEmpty())
            surface.PlotTextCentered({side == 1 ? box.right() : box.left(), box.top() - 240}, title, text);
    }

    // The series.
    const double s = SymbolTwips();
    const QColor outline = GraphForeColor();
    int row = 0;
    for (int k = 0; k < CellSeriesCount; ++k) {
        const CellGraphSeries& series = g.Series[k];
        if (!series.Plotted)
            continue;
        const int side = series.YSide;
        const QColor color = ToQColor(series.Color);
        const MarkerLook look{MarkerSymbol(series.Symbol), color, outline};
        const double scale = geometry.YScale[side];
        const CellGraphAxis& axis = g.Y[side];
        std::vector<QPointF> joined;
        for (const CellDataRec& point : CellData.All()) {
            if (!point.Shown)
                continue;
            const auto value = SeriesValue(point, k);
            const double v = value.value_or(0);
            const double x = point.XValue;
            if (scale == 0 || x < g.X.Min || x > g.X.Max || v < axis.Min || v > axis.Max)
                continue;
            const QPointF at{std::round(box.left() + (x - g.X.Min) * geometry.XScale),
                             std::round(box.bottom() + (v - axis.Min) * scale)};
            DrawMarker(surface, look, at, s);
            if (const double sd = SeriesEsd(point, k); sd > 0 && series.ErrorBars)
                DrawOutLine(surface, at, 3 * sd * std::abs(scale), {color});
            if (series.LineStyle != 0)
                joined.push_back(at);
        }
        if (!joined.empty()) {
            std::ranges::sort(joined, {}, &QPointF::x);
            surface.PlotPolyline(joined, {color, 1, LineStyleOf(series.LineStyle - 1)});
        }
        QString label;
        if (scale != 0 && FitSeries(k)) {
            const auto& c = CellGraphSet.Series[k].Coef;
            std::vector<QPointF> curve;
            const double step = (g.X.Max - g.X.Min) / 100;
            for (int j = 0; j <= 100; ++j) {
                const double x = g.X.Min + j * step;
                const double y = c[0] + c[1] * x + c[2] * x * x;
                curve.push_back({box.left() + (x - g.X.Min) * geometry.XScale, box.bottom() + (y - axis.Min) * scale});
            }
            ClipScope clip(surface, surface.Bounds());
            surface.PlotPolyline(curve, {color});
            label = "c0=" + Format(c[0], CellTickFormat(axis.Inc));
            if (c[1] != 0)
                label += ", c1=" + Format(c[1], "0.00E+0#");
            if (c[2] != 0)
                label += ", c2=" + Format(c[2], "0.00E+0#");
            label = " <" + label + ">";
        }
        const double rowStep = std::max(2.5 * s, LegendRowLeast);
        const QPointF marker{box.left() + 90 + s, std::round(box.top() + row * rowStep + 150)};
        ++row;
        DrawMarker(surface, look, marker, s);
        const QString legend = SeriesName(k) + label;
        const QPointF at{marker.x() + 1.2 * s + 90, marker.y() - 0.55 * PlotTextHeight(AxisFont)};
        surface.PlotTextOut(at, legend, text);
        geometry.LegendEnd[k] = at.x() + TextWidth(legend) + 150;
    }

    if (!g.Title.isEmpty()) {
        const Font titleFont{.Points = double(g.TitleFontSize), .Bold = true};
        surface.PlotTextCentered({box.center().x(), std::max(box.top() - 24.0 * g.TitleFontSize, 30.0)}, g.Title,
                                 {titleFont, ToQColor(g.TitleColor)});
    }
    return geometry;
}

int LegendHit(const CellGraphGeometry& geometry, QPointF at)
{
    const double s = SymbolTwips();
    const double step = std::max(2.5 * s, LegendRowLeast);
    const double h = PlotTextHeight(AxisFont) / 2;
    int row = 0;
    for (int k = 0; k < CellSeriesCount; ++k) {
        if (!CellGraphSet.Series[k].Plotted)
            continue;
        const double y0 = geometry.Box.top() + row++ * step + 150 - h;
        if (at.x() > geometry.Box.left() && at.x() < geometry.LegendEnd[k] && at.y() >= y0 && at.y() <= y0 + 2 * h)
            return k;
    }
    return -1;
}

int NearestCellPoint(const CellGraphGeometry& geometry, QPointF at)
{
    if (CellData.Empty() || at.x() < geometry.Box.left() || at.x() > geometry.Box.right())
        return -1;
    int nearest = -1;
    double best = Nearby;
    for (int i = 0; i <= CellData.Count(); ++i) {
        if (!CellData[i].Shown)
            continue;
        const double x = geometry.Box.left() + (CellData[i].XValue - CellGraphSet.X.Min) * geometry.XScale;
        const double distance = std::round(std::abs(at.x() - x));
        if (distance < best) {
            best = distance;
            nearest = i;
            if (distance < Closest)
                break;
        }
    }
    return nearest;
}

} // namespace kelo
