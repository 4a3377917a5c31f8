// The result graphs of a whole pattern refinement.

#include "engine/reports/wholefit/wholefitgraphs.h"

#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/colorref.h"
#include "engine/model/colortables.h"
#include "engine/model/scans.h"
#include "engine/reports/wholefit/strings.h"
#include "engine/surface/typeface.h"
#include "engine/wholefit/wholefit.h"
#include "platform/numbertext.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelo {
namespace {

constexpr double Tick = 90;        // twips
constexpr double TextRow = 210;    // twips
constexpr double PointRadius = 30; // twips
constexpr int CurveSteps = 50;

QColor InkOf(const Surface& surface)
{
    return surface.Kind() == Medium::Paper ? Qt::black : GraphForeColor();
}

/// The lettering of the graphs, at the size that the screen's or the page's text has.
TextStyle TextOf(const Surface& surface, const WholeFitGraphData& data)
{
    TextStyle text{.Color = InkOf(surface)};
    text.Face.Points *= data.TextScale;
    return text;
}

/// The distance between the points of two iterations in the R graph: room for ten more, at least 40 on the screen.
double IterationStep(const QRectF& box, int count, Medium medium)
{
    const int span = std::max(count + 10, medium == Medium::Screen ? 40 : 20);
    return box.width() / (span - 1);
}

QString Percent(double fraction, const char* mask)
{
    return Format(100 * fraction, mask) + "%";
}

void DrawAxes(Surface& surface, const QRectF& box, const Pen& pen)
{
    surface.PlotHLine(box.bottom(), box.left() - Tick, box.right(), pen);
    surface.PlotVLine(box.left(), box.bottom() + Tick, box.top(), pen);
}

void DrawRHistory(Surface& surface, const QRectF& box, const WholeFitGraphData& data)
{
    const TextStyle text = TextOf(surface, data);
    const double em = data.TextScale; // distances from text grow with it
    DrawAxes(surface, box, Pen{text.Color});
    const auto& h = data.RHistory;
    QString caption = Str::WpfIterations;
    if (h.size() > 1 && data.Converged)
        caption += QStringLiteral("  -->  ") + QString(*data.Converged ? Str::WpfConverged : Str::WpfHalted);
    surface.PlotTextCentered({box.center().x(), box.bottom() + 60 * em}, caption, text);
    if (h.empty()) {
        surface.PlotTextOut({box.left() - 150 * em, box.top() - 210 * em}, "R=%", text);
        return;
    }
    const int n = int(h.size());
    const double sx = IterationStep(box, n, surface.Kind());
    double rmax = 0;
    for (const auto& [round, r] : h)
        rmax = std::max(rmax, r);
    if (rmax <= 0)
        rmax = 1;
    surface.PlotTextOut({box.left() - 150 * em, box.top() - 210 * em}, "R=" + Percent(h.front().second, "#0.0"), text);

    // The first iteration of every later round gets a dotted line with a label of the round's first R at its top,
    // one row lower for each round; the curve keeps below these labels.
    std::vector<int> roundStarts;
    for (int k = 0, lastRound = h.front().first; k < n; ++k)
        if (h[k].first > lastRound) {
            lastRound = h[k].first;
            roundStarts.push_back(k);
        }
    const double rowHeight = PlotTextHeight(text.Face);
    const double roundRow = std::max(180 * em, rowHeight + 20 * em);
    double sy = (rmax <= 0.2 ? 0.7 : 0.85) * box.height() / rmax;
    if (!roundStarts.empty()) {
        const double labelsEnd =
            box.top() + (TextRow - 150) * em + roundRow * double(roundStarts.size() - 1) + rowHeight;
        sy = std::min(sy, std::max(0.0, box.bottom() - labelsEnd - 150 * em) / rmax);
    }
    const auto at = [&](int k, double r) { return QPointF{box.left() + sx * k, box.bottom() - sy * r}; };
    double labelTop = box.top() + (TextRow - 150) * em;
    for (int k : roundStarts) {
        const double x = at(k, 0).x();
        surface.PlotVLine(x, box.bottom(), labelTop, Pen{text.Color, 1, LineStyle::Dot});
        surface.PlotTextOut({x + 45 * em, labelTop}, QString::number(h[k].first) + "=" + Percent(h[k].second, "#0.0"),
                            text);
        labelTop += roundRow;
    }

    // The expected R: a line up to the last iteration, its label beyond the line's end.
    const double lastR = h.back().second;
    const double xe = at(n - 1, 0).x();
    double ye = box.bottom();
    if (data.ExpectedR > 0 && data.ExpectedR < h.front().second) {
        const double y = at(0, data.ExpectedR).y();
        surface.PlotHLine(y, box.left(), xe, Pen{ToQColor(Colors::Blue)});
        ye = lastR > data.ExpectedR ? std::min(y - 30 * em, box.bottom() - TextRow * em) : y - 300 * em;
        surface.PlotTextOut({xe + 60 * em, ye}, "E=" + Percent(data.ExpectedR, "#0.0#"), text);
    }
    std::vector<QPointF> curve;
    for (int k = 0; k < n; ++k)
        curve.push_back(at(k, h[k].second));
    const QColor red = ToQColor(Colors::LightRed);
    surface.PlotPolyline(curve, Pen{red, 2});
    for (const QPointF& point : curve)
        surface.PlotCircle(point, PointRadius, Pen{red}, Fill{red});
    const QPointF last = curve.back();
    const double lastTop = lastR > data.ExpectedR ? std::min(last.y() - 150 * em, ye - TextRow * em)
                                                  : std::min(last.y() - 30 * em, box.bottom() - TextRow * em);
    surface.PlotTextOut({last.x() + 60 * em, lastTop}, "R=" + Percent(lastR, "#0.0#"), text);
}

void DrawLegend(Surface& surface, const std::vector<WeightEntry>& entries, const TextStyle& text, double left,
                double top, double em)
{
    double y = top;
    for (const WeightEntry& e : entries) {
        surface.PlotRect(QRectF(left, y, 150 * em, 150 * em), Pen{text.Color}, Fill{e.Color});
        surface.PlotTextOut({left + 195 * em, y - 15 * em}, e.Text + " = " + Percent(e.Fraction, "#0.0#"), text);
        y += TextRow * em;
    }
}

void DrawWeights(Surface& surface, const QRectF& box, bool pies, const WholeFitGraphData& data)
{
    const std::vector<WeightEntry> entries = WeightEntries(data.Model);
    if (entries.empty())
        return;
    const TextStyle text = TextOf(surface, data);
    const double em = data.TextScale;
    const Pen pen{text.Color};
    double sum = 0, largest = 0;
    for (const WeightEntry& e : entries) {
        sum += std::abs(e.Fraction);
        largest = std::max(largest, e.Fraction);
    }
    if (largest <= 0)
        return;
    if (pies) {
        const QPointF centre{box.left() + 0.52 * box.width(), box.bottom() - 0.5 * box.height()};
        const double r = 0.45 * std::min(box.height(), box.width() / 2);
        double a = 0;
        for (const WeightEntry& e : entries) {
            const double b = std::min(2 * std::numbers::pi, a + 2 * std::numbers::pi * std::abs(e.Fraction) / sum);
            std::vector<QPointF> wedge{centre};
            const int steps = std::max(2, int(60 * (b - a)));
            for (int s = 0; s <= steps; ++s) {
                const double t = a + (b - a) * s / steps;
                wedge.emplace_back(centre.x() + r * std::cos(t), centre.y() - r * std::sin(t));
            }
            surface.PlotPolygon(wedge, pen, Fill{e.Color});
            a = b;
        }
    } else {
        surface.PlotHLine(box.bottom(), box.left(), box.right(), pen);
        const int n = int(entries.size());
        const double gap = n > 1 ? 0.15 * box.width() / (n - 1) : 900;
        const double left = box.left() + 0.3 * box.width();
        const double width = std::max(60.0, (box.right() - gap - left - gap * (n - 1)) / n);
        const double scale = (box.height() - TextRow * em) / largest;
        double x = left;
        for (const WeightEntry& e : entries) {
            const double h = std::max(0.0, e.Fraction) * scale;
            surface.PlotRect(QRectF(x, box.bottom() - h, width, h), pen, Fill{e.Color});
            if (width > 300 * em)
                surface.PlotTextCentered({x + width / 2, box.bottom() - h - TextRow * em},
                                         Format(100 * e.Fraction, "#0.0"), text);
            x += width + gap;
        }
    }
    surface.PlotTextOut({box.right() - 450 * em, box.bottom() + 60 * em}, "Wt%", text);
    DrawLegend(surface, entries, text, box.left() - 300 * em, box.top() - 180 * em, em);
}

void DrawFwhm(Surface& surface, const QRectF& box, const WholeFitGraphData& data)
{
    const WPFModel& model = data.Model;
    const TextStyle text = TextOf(surface, data);
    const double em = data.TextScale;
    DrawAxes(surface, box, Pen{text.Color});
    const WPFGlobalRec& g = model.Global;
    surface.PlotTextCentered({box.center().x(), box.bottom() + 60 * em}, Str::TwoThetaTitle, text);
    surface.PlotTextOut({box.left() - 210 * em, box.top() - 210 * em}, Str::Fwhm, text);
    if (g.To2T <= g.From2T)
        return;
    const double step = (g.To2T - g.From2T) / CurveSteps;
    double lo = 99, hi = 0;
    for (const WPFPhase& phase : model.Phases)
        if (phase.Rec.Use != PhaseUse::Excluded)
            for (int s = 0; s <= CurveSteps; ++s) {
                const double f = PhaseFwhm(g, phase.Rec, g.From2T + s * step);
                lo = std::min(lo, f);
                hi = std::max(hi, f);
            }
    if (hi < lo)
        return;
    if (lo == hi)
        lo = 0;
    const double d = (hi - lo) / 8;
    hi += 4 * d;
    lo = std::max(0.0, lo - d);
    if (hi <= lo)
        hi = lo + 0.1;
    const double sx = box.width() / (g.To2T - g.From2T);
    const double sy = box.height() / (hi - lo);
    // The lowest FWHM ends above the x axis, which reaches out beyond the y axis.
    surface.PlotTextOut({box.left() - 60 * em, box.bottom() - 30 * em}, Format(lo, "0.000"),
                        text.AnchoredAt(Qt::AlignRight | Qt::AlignBottom));
    surface.PlotTextOut({box.left() - 60 * em, box.top()}, Format(hi, "0.000"),
                        text.AnchoredAt(Qt::AlignRight | Qt::AlignTop));
    double legend = box.top() + 30 * em;
    for (int i = 0; i <= model.LastPhase(); ++i) {
        const WPFPhase& phase = model.Phases[i];
        if (phase.Rec.Use == PhaseUse::Excluded)
            continue;
        const QColor color = ToQColor(ColorRef(phase.Rec.Pen));
        std::vector<QPointF> curve;
        for (int s = 0; s <= CurveSteps; ++s) {
            const double t = g.From2T + s * step;
            curve.emplace_back(box.left() + (t - g.From2T) * sx, box.bottom() - (PhaseFwhm(g, phase.Rec, t) - lo) * sy);
        }
        surface.PlotPolyline(curve, Pen{color, 2});
        if (legend < box.bottom() - TextRow * em) {
            surface.PlotLine({box.left() + 60 * em, legend + 105 * em}, {box.left() + 360 * em, legend + 105 * em},
                             Pen{color, 2});
            const QString note = i < int(data.LegendNotes.size()) ? data.LegendNotes[i] : QString();
            surface.PlotTextOut({box.left() + 420 * em, legend},
                                note.isEmpty() ? phase.Model.Name : phase.Model.Name + " [" + note + "]", text);
        }
        legend += TextRow * em;
    }
}

} // namespace

std::optional<int> RHistoryIterationAt(const QRectF& box, int count, Medium medium, double x)
{
    const int k = static_cast<int>(std::lround((x - box.left()) / IterationStep(box, count, medium)));
    return k >= 0 && k < count ? std::optional(k + 1) : std::nullopt;
}

QRectF WholeFitGraphBox(QSizeF size, double textScale)
{
    return QRectF(QPointF(900 * textScale, 450 * textScale),
                  QPointF(size.width() - 300 * textScale, size.height() - 360 * textScale));
}

std::vector<WeightEntry> WeightEntries(const WPFModel& model)
{
    std::vector<WeightEntry> entries;
    for (int i = model.LastPhase(); i >= 0; --i) {
        const WPFPhaseRec& r = model.Phases[i].Rec;
        if (r.Use == PhaseUse::Excluded || r.NoQuant || r.WtFraction == 0 ||
            (r.IsStandard && !model.Global.StdOfMixture))
            continue;
        entries.push_back({model.Phases[i].Model.Name, r.WtFraction, ToQColor(ColorRef(r.Pen))});
    }
    if (model.Global.AmorphFraction != 0)
        entries.push_back({Str::OthersAmorphous, model.Global.AmorphFraction, ToQColor(Colors::DarkGrey)});
    for (int k = 0; k < model.OverlayPhases.Count(); ++k) {
        const OverlayPhaseRec& o = model.OverlayPhases[k];
        if (o.WtFraction > 0 && o.PatternScale.Flag && ScanCount() >= k + 2)
            entries.push_back(
                {QFileInfo(PatternRecs(k + 2).FileName).completeBaseName(), o.WtFraction, ToQColor(ColorRef(o.Pen))});
    }
    return entries;
}

void DrawWholeFitGraph(Surface& surface, const QRectF& box, WholeFitGraph graph, const WholeFitGraphData& data)
{
    switch (graph) {
    case WholeFitGraph::RHistory:
        DrawRHistory(surface, box, data);
        break;
    case WholeFitGraph::Pies:
    case WholeFitGraph::Bars:
        DrawWeights(surface, box, graph == WholeFitGraph::Pies, data);
        break;
    case WholeFitGraph::Fwhm:
        DrawFwhm(surface, box, data);
        break;
    }
}

} // namespace kelo
