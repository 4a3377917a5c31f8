// The result graphs of a whole pattern refinement.

#include "engine/reports/wholefit/wholefitgraphs.h"

#include "engine/core/quantities/linewidth.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/colorref.h"
#include "engine/model/colortables.h"
#include "engine/model/instrument.h"
#include "engine/model/scans.h"
#include "engine/reports/wholefit/reporttexts.h"
#include "engine/reports/wholefit/strings.h"
#include "engine/surface/typeface.h"
#include "engine/wholefit/sizestrain.h"
#include "engine/wholefit/wholefit.h"
#include "platform/numbertext.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelo {
namespace {

// Draws the result graphs of a whole pattern refinement on a Surface, in twips, and answers the
// questions a window asks about a drawn graph, such as which iteration, legend row or pie lies
// under a point. DrawWholeFitGraph picks the drawing function; each takes its frame and the
// WholeFitGraphData and keeps no state between calls. The hit tests repeat the layout of the
// drawing through shared helpers and constants: IterationStep, WeightEntries, TextRow and
// PieAspect. A change to one side has to reach the other, or clicks miss what is shown. Colours
// and the instrument's FWHM curve come from program-wide settings, read at the time of drawing.
constexpr double Tick = 90;     // twips
constexpr double TextRow = 210; // twips
// The FWHM axis is found from the same samples that are drawn, 51 points for 50 steps. Were the
// two counts to differ, a drawn curve could pass the range found for it.
constexpr int CurveSteps = 50;

// Paper gets black whatever the display colours are; other media follow the graph's foreground
// colour.
QColor InkOf(const Surface& surface)
{
    return surface.Kind() == Medium::Paper ? Qt::black : GraphForeColor();
}

/// The lettering of the graphs, at the size that the screen's or the page's text has.
TextStyle TextOf(const Surface& surface, const WholeFitGraphData& data)
{
    TextStyle text{.Color = InkOf(surface)};
    // Lettering is scaled here, once. Distances that depend on it are multiplied by TextScale
    // where they are used.
    text.Face.Points *= data.TextScale;
    return text;
}

/// The distance between the points of two iterations in the R graph: room for ten more, at least 40 on the screen.
double IterationStep(const QRectF& box, int count, Medium medium)
{
    // With 12 iterations on the screen the span is max(22, 40) = 40 points, so the step is a 39th
    // of the width; with 35 it is 45 points and a 44th. The span is never below 20, which keeps
    // the divisor above zero.
    const int span = std::max(count + 10, medium == Medium::Screen ? 40 : 20);
    return box.width() / (span - 1);
}

// Takes a fraction, not a percentage: 0.123 with the mask "#0.0" gives "12.3%".
QString Percent(double fraction, const char* mask)
{
    return Format(100 * fraction, mask) + "%";
}

// Both axes overshoot the corner where they meet by Tick, which does not grow with the text scale.
void DrawAxes(Surface& surface, const QRectF& box, const Pen& pen)
{
    surface.PlotHLine(box.bottom(), box.left() - Tick, box.right(), pen);
    surface.PlotVLine(box.left(), box.bottom() + Tick, box.top(), pen);
}

// Places the parts in an order that matters: the round labels set the vertical scale, the scale
// sets the line of the expected R, and the place of that line's label decides where the last R is
// written.
void DrawRHistory(Surface& surface, const QRectF& box, const WholeFitGraphData& data)
{
    const TextStyle text = TextOf(surface, data);
    const double em = data.TextScale; // distances from text grow with it
    DrawAxes(surface, box, Pen{text.Color});
    const auto& h = data.RHistory;
    QString caption = Str::WpfIterations;
    // A printed page says how the refinement ended elsewhere.
    if (h.size() > 1 && data.Converged && surface.Kind() != Medium::Paper)
        caption += QStringLiteral("  -->  ") + QString(*data.Converged ? Str::WpfConverged : Str::WpfHalted);
    // A caption wider than the graph and its margins takes smaller letters, and keeps inside them.
    const double left = box.left() - 800 * em, right = box.right() + 250 * em;
    // Only the caption's copy of the style shrinks; the other labels keep the usual size. The
    // width is measured again below, because the centring needs the reduced one.
    TextStyle captionStyle = text;
    if (const double width = PlotTextWidth(caption, text.Face); width > right - left)
        captionStyle.Face.Points *= (right - left) / width;
    const double half = PlotTextWidth(caption, captionStyle.Face) / 2;
    // std::clamp needs a lower bound that is not above the upper. A caption as wide as its room
    // could break that by rounding, hence the max.
    const double middle =
        std::clamp(data.CaptionCentre.value_or(box.center().x()), left + half, std::max(left + half, right - half));
    surface.PlotTextCentered({middle, box.bottom() + 60 * em}, caption, captionStyle);
    // Everything further down reads the first and last entries, so an empty history has to leave
    // here, with the axes, the caption and a bare "R=%" drawn.
    if (h.empty()) {
        surface.PlotTextOut({box.left() - 150 * em, box.top() - 210 * em}, "R=%", text);
        return;
    }
    const int n = int(h.size());
    const double sx = IterationStep(box, n, surface.Kind());
    double rmax = 0;
    for (const auto& [round, r] : h)
        rmax = std::max(rmax, r);
    // A history of nothing but zeros would otherwise divide by zero in the vertical scale.
    if (rmax <= 0)
        rmax = 1;
    // The R over the graph heads its scale: the first iteration's, where the curve starts. The refined model's R
    // stands at the curve's end.
    surface.PlotTextOut({box.left() - 150 * em, box.top() - 210 * em}, "R=" + Percent(h.front().second, "#0.0"), text);

    // The first iteration of every later round gets a dotted line with a label of the round's first R at its top,
    // one row lower for each round; the curve keeps below these labels.
    std::vector<int> roundStarts;
    // Starting from the first entry's round leaves the first round without a label. Rounds 1, 1,
    // 2, 2, 3 give the indexes 2 and 4.
    for (int k = 0, lastRound = h.front().first; k < n; ++k)
        if (h[k].first > lastRound) {
            lastRound = h[k].first;
            roundStarts.push_back(k);
        }
    const double rowHeight = PlotTextHeight(text.Face);
    // A row is at least as high as the measured text plus a small gap, so that labels of
    // neighbouring rounds do not overlap with a tall typeface.
    const double roundRow = std::max(180 * em, rowHeight + 20 * em);
    // Twips for an R of 1. The highest R takes 85% of the frame, or 70% when it is 20% or less:
    // with a frame 2000 high and a highest R of 0.25 the scale is 6800, and an R of 0.10 stands
    // 680 above the axis.
    double sy = (rmax <= 0.2 ? 0.7 : 0.85) * box.height() / rmax;
    if (!roundStarts.empty()) {
        // The foot of the lowest label. With a frame top at 450, text 200 high, a scale of 1 and
        // three labels, the rows are 220 apart and end at 450 + 60 + 440 + 200 = 1150.
        const double labelsEnd =
            box.top() + (TextRow - 150) * em + roundRow * double(roundStarts.size() - 1) + rowHeight;
        // The highest point then stays 150 scaled twips below the labels. If they leave no height
        // at all, the scale becomes 0 and the curve lies flat on the axis instead of turning
        // upside down.
        sy = std::min(sy, std::max(0.0, box.bottom() - labelsEnd - 150 * em) / rmax);
    }
    // Counts iterations from 0 at the left edge, and y falls as R rises, since the surface's y
    // runs downwards.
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
    // Stands in for the label of the expected R when there is none, so that the label of the last
    // R still keeps a row above the axis.
    double ye = box.bottom();
    // An expected R at or above the first one is left out. One that is shown lies below the
    // highest R and so inside the frame.
    if (data.ExpectedR > 0 && data.ExpectedR < h.front().second) {
        const double y = at(0, data.ExpectedR).y();
        const bool light = WindowColors.GraphFade && WindowColors.GraphFadeColor2 != Colors::White;
        surface.PlotHLine(y, box.left(), xe, Pen{ToQColor(light ? Colors::LightGreen : Colors::Green)});
        // While the last R is above the expected one, this label goes beside its line, but at
        // least a row above the axis; otherwise it goes above the line. That leaves the other side
        // free for the last R.
        ye = lastR > data.ExpectedR ? std::min(y - 30 * em, box.bottom() - TextRow * em) : y - 300 * em;
        surface.PlotTextOut({xe + 60 * em, ye}, "E=" + Percent(data.ExpectedR, "#0.0#"), text);
    }
    std::vector<QPointF> curve;
    for (int k = 0; k < n; ++k)
        curve.push_back(at(k, h[k].second));
    const QColor red = ToQColor(WindowColors.GraphFade ? Colors::LightMagenta : Colors::LightRed);
    surface.PlotPolyline(curve, Pen{red, 2});
    // A pixel, or two while the points are few enough to stand apart.
    const double radius = surface.DotSize() * (n - 1 <= 50 ? 2 : 1);
    for (const QPointF& point : curve)
        surface.PlotCircle(point, radius, Pen{red}, Fill{red});
    const QPointF last = curve.back();
    // Above the expected R, the label ends at least one row over the "E=" label. At or below it,
    // the label goes next to the last point, held a row above the axis.
    const double lastTop = lastR > data.ExpectedR ? std::min(last.y() - 150 * em, ye - TextRow * em)
                                                  : std::min(last.y() - 30 * em, box.bottom() - TextRow * em);
    surface.PlotTextOut({last.x() + 60 * em, lastTop}, "R=" + Percent(lastR, "#0.0#"), text);
}

constexpr double LegendBox = 150;  // twips: the colour box of a legend row
constexpr double LegendText = 225; // twips from the area's edge
// The width that answers a click: the colour box begins 30 in and is 150 wide, so 30 remain on its
// other side too.
constexpr double LegendColumn = 210;
constexpr double SmallestSlice = 0.005; // of the weights: every entry gets a slice that shows
// Each slice reaches this far into the next one, which starts at the true boundary and is drawn
// over it, so no gap shows between them.
constexpr double SliceOverlap = 0.01;   // radians
constexpr double FullCircleSnap = 0.03; // radians
constexpr double PieRim = 210;          // twips: the depth of the tilted pie's edge
constexpr double ArcStep = 0.05;        // radians between the points of an arc
constexpr double FwhmDot = 30;          // twips: the radius of an individual FWHM

/// The points of an arc of the tilted ellipse from angle `a` to `b` (radians, anticlockwise from the right).
std::vector<QPointF> EllipseArc(QPointF centre, double r, double a, double b)
{
    std::vector<QPointF> points;
    // A quarter turn of 1.571 radians takes 32 steps and so 33 points. Very short arcs still get
    // two steps.
    const int steps = std::max(2, static_cast<int>(std::ceil((b - a) / ArcStep)));
    for (int s = 0; s <= steps; ++s) {
        const double t = a + (b - a) * s / steps;
        // The sine is subtracted because y runs downwards; that is what makes the angles run
        // anticlockwise on the surface.
        points.emplace_back(centre.x() + r * std::cos(t), centre.y() - PieAspect * r * std::sin(t));
    }
    return points;
}

/// A legend row from the area's corner: the colour box and the entry's text.
void DrawLegendRow(Surface& surface, const WeightEntry& e, const Pen& outline, const TextStyle& text, QPointF corner,
                   double y, double em)
{
    surface.PlotRect(QRectF(corner.x() + 30 * em, y, LegendBox * em, LegendBox * em), outline, Fill{e.Color});
    surface.PlotTextOut({corner.x() + LegendText * em, y - 15 * em}, e.Text, text);
}

// Draws the slices one after another from the right, each with its legend row, then the rim.
// Expects entries with a positive sum, which DrawWeights ensures.
void DrawPie(Surface& surface, const QRectF& box, const std::vector<WeightEntry>& entries, double sum,
             const WholeFitGraphData& data, const Pen& outline, const TextStyle& text)
{
    const double em = data.TextScale;
    // Only the screen shows the pie where the user dragged it; other media draw it in its home
    // place.
    const PieGeometry pie =
        WholeFitPie(box, surface.Size(), surface.Kind() == Medium::Screen ? data.PieShift : QPointF());
    const double r = pie.Radius;
    // Dividing by the sum fills the circle even when the weights do not add up to 1.
    const double perWeight = 2 * std::numbers::pi / sum;
    double a = 0.00001, y = data.Corner.y() + 30 * em;
    for (const WeightEntry& e : entries) {
        const double w = std::max(e.Fraction, SmallestSlice);
        // Weights of 0.6 and 0.4: the first slice ends at 3.78 and the second starts at 3.77. The
        // second would end at 6.29, which is past 2 pi less the snap, and is closed at 2 pi.
        double end = a + std::abs(w) * perWeight + SliceOverlap;
        // The snap also holds back an end beyond the full circle, which the overlap and the raised
        // small slices can cause.
        if (end > 2 * std::numbers::pi - FullCircleSnap)
            end = 2 * std::numbers::pi;
        // A polygon from the centre would show a radius line across a pie of one entry, so that
        // one is drawn as a whole ellipse.
        if (entries.size() == 1 && end == 2 * std::numbers::pi) {
            surface.PlotEllipse(QRectF(pie.Centre.x() - r, pie.Centre.y() - PieAspect * r, 2 * r, 2 * PieAspect * r),
                                outline, Fill{e.Color});
        } else {
            std::vector<QPointF> slice{pie.Centre};
            for (const QPointF& point : EllipseArc(pie.Centre, r, a, end))
                slice.push_back(point);
            surface.PlotPolygon(slice, outline, Fill{e.Color});
        }
        DrawLegendRow(surface, e, outline, text, data.Corner, y, em);
        a = end - SliceOverlap;
        y += TextRow * em;
    }
    const double label = PlotTextWidth("Wt%", text.Face);
    surface.PlotTextOut({box.right() - label + 90 * em, box.bottom() + 60 * em}, "Wt%", text);
    // The rim of the tilted pie.
    const QPointF rim = pie.Centre + QPointF(0, PieRim * em);
    // From pi to 2 pi is the lower half, the edge nearest the viewer; the two vertical lines join
    // its ends to the top.
    surface.PlotPolyline(EllipseArc(rim, r, std::numbers::pi, 2 * std::numbers::pi), outline);
    for (const double x : {pie.Centre.x() - r, pie.Centre.x() + r})
        surface.PlotVLine(x, pie.Centre.y(), rim.y() + surface.DotSize(), outline);
}

void DrawBars(Surface& surface, const QRectF& box, const std::vector<WeightEntry>& entries, double largest,
              const WholeFitGraphData& data, const Pen& outline, const TextStyle& text)
{
    const double em = data.TextScale;
    surface.PlotHLine(box.bottom(), box.left(), box.right(), Pen{text.Color});
    surface.PlotTextCentered({box.center().x(), box.bottom() + 60 * em}, "Wt%", text);
    const int n = static_cast<int>(entries.size());
    // The gaps between the bars share 15% of the width, and one more gap stays free at each side.
    // With 4 bars in 6000 twips the gaps are 300 and the bars (5400 - 900) / 4 = 1125 wide. A
    // single bar gets 900 at each side.
    const double gap = n > 1 ? std::floor(std::round(0.15 * box.width()) / (n - 1)) : 900;
    const double left = box.left() + gap, right = box.right() - gap;
    const double width = std::floor(((right - left) - gap * (n - 1)) / n);
    // Room kept above the tallest bar for the legend, growing with the entries up to 8 rows: 4
    // entries keep 5 rows, or 900 twips at a scale of 1.
    const int rows = std::min(n + 1, 8);
    const double scale = (box.height() - 180 * em * rows) / largest;
    double x = left, y = data.Corner.y() + 30 * em;
    for (const WeightEntry& e : entries) {
        // A negative fraction gives a top below the axis; the min and max below order the corners
        // so that the rectangle hangs down from the axis.
        const double top = std::round(box.bottom() - scale * e.Fraction);
        surface.PlotRect(
            QRectF(QPointF(x, std::min(top, box.bottom())), QPointF(x + width, std::max(top, box.bottom()))), outline,
            Fill{e.Color});
        DrawLegendRow(surface, e, outline, text, data.Corner, y, em);
        // The percentage needs a bar wide enough to stand over; narrower bars have it only in the
        // legend.
        if (width > 300 * em)
            surface.PlotTextCentered({x + width / 2, std::min(top, box.bottom()) - 195 * em},
                                     Percent(e.Fraction, "#0.0"), text);
        x += width + gap;
        y += TextRow * em;
    }
}

void DrawWeights(Surface& surface, const QRectF& box, bool pies, const WholeFitGraphData& data)
{
    const std::vector<WeightEntry> entries = WeightEntries(data.Model);
    if (entries.empty())
        return;
    double sum = 0, largest = 0;
    for (const WeightEntry& e : entries) {
        // Negative fractions count by size here, but cannot become the largest. Past the check
        // below, both numbers are positive and can be divided by.
        sum += std::abs(e.Fraction);
        largest = std::max(largest, e.Fraction);
    }
    if (largest <= 0)
        return;
    const TextStyle text = TextOf(surface, data);
    // On a faded ground the outlines are light grey.
    const Pen outline{WindowColors.GraphFade && surface.Kind() != Medium::Paper ? ToQColor(Colors::LightGrey)
                                                                                : text.Color};
    if (pies)
        DrawPie(surface, box, entries, sum, data, outline, text);
    else
        DrawBars(surface, box, entries, largest, data, outline, text);
}

/// The individual widths of a phase that has them in the fitted range, by rising 2-theta, as far as they are well
/// determined: the 2-theta and the FWHM (degrees).
std::vector<QPointF> IndividualFwhms(const WPFModel& model, const WPFData* data, int phase)
{
    std::vector<QPointF> points;
    if (!data || !model.Phases[phase].Rec.WidthMode)
        return points;
    double last = -1;
    for (const PhaseReflection& line : PhaseReflections(model, *data, {}, phase)) {
        // A negative variance would make the root a NaN, which passes every comparison below
        // unnoticed.
        const double s = std::sqrt(std::max(0.0, line.FwhmVariance));
        const WPFGlobalRec& g = model.Global;
        // Drops widths with an ESD of 0.1 degrees or more, or of five times the width: an ESD of
        // 0.08 on a width of 0.015 goes, since 5 x 0.015 is 0.075. Only a kept line moves `last`,
        // so a dropped one does not block another at the same angle.
        if (s >= 0.1 || s >= 5 * line.Fwhm || line.TwoTheta <= last || line.TwoTheta < g.From2T ||
            line.TwoTheta > g.To2T)
            continue;
        last = line.TwoTheta;
        points.emplace_back(line.TwoTheta, line.Fwhm);
    }
    return points;
}

// Chooses between points and a curve for both the axis range and the drawing. It stays true when
// no width is well determined, and the phase then has only its legend row.
bool WithIndividualFwhms(const WPFModel& model, const WPFData* data, int phase)
{
    return data && model.Phases[phase].Rec.WidthMode;
}

/// The instrument's FWHM curve in use: none for the constant FWHM, which the graph shows as a dotted line.
bool InstrumentCurveShown()
{
    return FwhmCurveIndex != 0 && InstrumentProfiles.Has(FwhmCurveIndex);
}

void DrawFwhm(Surface& surface, const QRectF& box, const WholeFitGraphData& data)
{
    const WPFModel& model = data.Model;
    TextStyle text = TextOf(surface, data);
    // On the screen the graph has the colours of the pattern plot.
    if (surface.Kind() == Medium::Screen)
        text.Color = ToQColor(DisplayColors.Palette[PlotColor::Pattern]);
    const double em = data.TextScale;
    DrawAxes(surface, box, Pen{text.Color});
    const WPFGlobalRec& g = model.Global;
    surface.PlotTextCentered({box.center().x(), box.bottom() + 60 * em}, Str::TwoThetaTitle, text);
    const QString preset =
        InstrumentProfiles.Has(FwhmCurveIndex) ? InstrumentProfiles[FwhmCurveIndex].ProfileName.trimmed() : QString();
    surface.PlotTextOut({box.left() - 210 * em, box.top() - 210 * em}, QString(Str::Fwhm) + " <" + preset + ">", text);
    // A range also guarantees that To2T is above From2T and that hi is above lo, which the scales
    // below divide by. Without one the axes and titles stand alone.
    const auto range = FwhmGraphRange(model, data.Data);
    if (!range)
        return;
    const auto [lo, hi] = *range;
    const double step = (g.To2T - g.From2T) / CurveSteps;
    const double sx = box.width() / (g.To2T - g.From2T);
    const double sy = box.height() / (hi - lo);
    const auto at = [&](double t, double f) {
        return QPointF(box.left() + (t - g.From2T) * sx, box.bottom() - (f - lo) * sy);
    };
    // The lowest FWHM ends above the x axis, which reaches out beyond the y axis.
    surface.PlotTextOut({box.left() - 60 * em, box.bottom() - 30 * em}, Format(lo, "0.000"),
                        text.AnchoredAt(Qt::AlignRight | Qt::AlignBottom));
    surface.PlotTextOut({box.left() - 60 * em, box.top()}, Format(hi, "0.000"),
                        text.AnchoredAt(Qt::AlignRight | Qt::AlignTop));
    const auto curve = [&](const auto& fwhm) {
        std::vector<QPointF> points;
        for (int s = 0; s <= CurveSteps; ++s) {
            const double t = g.From2T + s * step;
            points.push_back(at(t, fwhm(t)));
        }
        return points;
    };
    if (InstrumentCurveShown())
        surface.PlotPolyline(curve([](double t) { return double(InstrumentFWHM(float(t))); }), Pen{text.Color, 2});
    else
        surface.PlotHLine(at(0, ConstantFWHM).y(), box.left(), box.right(), Pen{text.Color, 1, LineStyle::Dot});
    double legend = box.top() + 30 * em;
    for (int i = 0; i <= model.LastPhase(); ++i) {
        const WPFPhase& phase = model.Phases[i];
        if (phase.Rec.Use == PhaseUse::Excluded)
            continue;
        const QColor color = ToQColor(ColorRef(phase.Rec.Pen));
        // Rows that would pass the foot of the frame are left out, while the widths of their
        // phases are still drawn.
        if (legend < box.bottom() - TextRow * em) {
            // A row wider than the frame takes smaller letters, so that it ends inside it.
            const auto row = [&](double x, const QString& label) {
                TextStyle style = text.Colored(color);
                const double room = box.right() - x;
                if (const double width = PlotTextWidth(label, style.Face); width > room && room > 0)
                    style.Face.Points *= room / width;
                surface.PlotTextOut({x, legend}, label, style);
            };
            if (data.LineLegend) {
                surface.PlotLine({box.left() + 60 * em, legend + 105 * em}, {box.left() + 360 * em, legend + 105 * em},
                                 Pen{color, 2});
                row(box.left() + 420 * em, PhaseShortName(phase));
            } else {
                // Notes go by phase number, excluded phases counted too, and the list may be
                // shorter than the phases.
                const QString note = i < int(data.LegendNotes.size()) ? data.LegendNotes[i] : QString();
                row(box.left() + 60 * em,
                    note.isEmpty() ? PhaseShortName(phase) : PhaseShortName(phase) + " [" + note + "]");
            }
        }
        legend += TextRow * em;
        if (WithIndividualFwhms(model, data.Data, i)) {
            const Pen rim{ToQColor(DisplayColors.Palette[PlotColor::Pattern])};
            for (const QPointF& point : IndividualFwhms(model, data.Data, i))
                surface.PlotCircle(at(point.x(), point.y()), FwhmDot, rim, Fill{color});
        } else {
            surface.PlotPolyline(curve([&](double t) { return PhaseFwhm(g, phase.Rec, t); }), Pen{color, 2});
        }
    }
}

} // namespace

// Reverses the placing of DrawRHistory, so it needs the frame, count and medium of the drawing. In
// a frame from 900, 3900 wide, with 12 iterations on the screen, the step is 100: x = 1240 gives
// 3.4, rounds to index 3 and returns iteration 4. A count of 0 returns nothing.
std::optional<int> RHistoryIterationAt(const QRectF& box, int count, Medium medium, double x)
{
    const int k = static_cast<int>(std::lround((x - box.left()) / IterationStep(box, count, medium)));
    return k >= 0 && k < count ? std::optional(k + 1) : std::nullopt;
}

// The margins hold what is written outside the frame: scale labels at the left, titles above,
// captions below. A pane of 6000 by 4000 at scale 1 has a frame of 4800 by 3190. It starts from
// the pane's own origin, so a pane placed elsewhere has to translate it.
QRectF WholeFitGraphBox(QSizeF size, double textScale)
{
    return QRectF(QPointF(900 * textScale, 450 * textScale),
                  QPointF(size.width() - 300 * textScale, size.height() - 360 * textScale));
}

QString PhaseShortName(const WPFPhase& phase)
{
    constexpr int LongName = 32, Kept = 25;
    QString n = phase.Model.Name;
    const QString& f = phase.Model.Formula;
    if (!n.isEmpty() && phase.Model.Header.MineralEntry) {
        // The earliest of the marks decides: "Quartz, low - syn" becomes "Quartz".
        qsizetype cut = n.size();
        for (const QString& mark : {QStringLiteral(","), QStringLiteral(" -")})
            if (const qsizetype k = n.indexOf(mark); k >= 0)
                cut = std::min(cut, k);
        n = n.left(cut);
    } else if (!f.isEmpty() && (f.size() < n.size() || f.size() < LongName)) {
        n = f;
    }
    // A name of 32 characters stays whole; one of 33 shrinks to 28, dots included.
    return n.size() > LongName ? n.left(Kept) + "..." : n;
}

// The order of the entries is the order of the legend rows, and WeightLegendPenAt counts rows by
// it. Entries of zero weight are skipped, so a row number is not a phase number; `Pen` carries
// that.
std::vector<WeightEntry> WeightEntries(const WPFModel& model)
{
    std::vector<WeightEntry> entries;
    for (int i = model.LastPhase(); i >= 0; --i) {
        const WPFPhaseRec& r = model.Phases[i].Rec;
        if (r.Use == PhaseUse::Excluded || r.NoQuant || r.WtFraction == 0 ||
            (r.IsStandard && !model.Global.StdOfMixture))
            continue;
        entries.push_back({PhaseShortName(model.Phases[i]) + " = " + ParamText(model, 1, i), r.WtFraction,
                           ToQColor(ColorRef(r.Pen)), i});
    }
    if (model.Global.AmorphFraction != 0)
        entries.push_back({QString(Str::OthersAmorphous) + " = " + ParamText(model, 0, -1), model.Global.AmorphFraction,
                           ToQColor(ColorRef(WPFAmorphPen)), -1});
    for (int k = 0; k < model.OverlayPhases.Count(); ++k) {
        const OverlayPhaseRec& o = model.OverlayPhases[k];
        // Overlay k belongs to scan k + 2, and the count is checked before that scan's record is
        // read. The first overlay gets the pen -2.
        if (o.WtFraction != 0 && ScanCount() >= k + 2)
            entries.push_back({QFileInfo(PatternRecs(k + 2).FileName.trimmed()).completeBaseName() + " = " +
                                   ParamText(model, 1, -2 - k),
                               o.WtFraction, ToQColor(ColorRef(o.Pen)), -2 - k});
    }
    return entries;
}

std::optional<int> WeightLegendPenAt(const WPFModel& model, QPointF corner, double textScale, QPointF at)
{
    const double em = textScale;
    if (at.x() < corner.x() || at.x() >= corner.x() + LegendColumn * em)
        return std::nullopt;
    double top = corner.y();
    for (const WeightEntry& e : WeightEntries(model)) {
        // Rows follow each other every 210 scaled twips from the corner, as DrawLegendRow is
        // called. At scale 1, a point 300 below the corner is in the second row, which spans 210
        // to 420.
        if (at.y() > top && at.y() < top + TextRow * em)
            return e.Pen;
        top += TextRow * em;
    }
    return std::nullopt;
}

// Serves the drawing and the dragging alike. The shift returned is the one applied: with a home x
// of 3000 in an area 6000 wide, a shift of 5000 comes back as 3000.
PieGeometry WholeFitPie(const QRectF& box, QSizeF size, QPointF shift)
{
    const QPointF home{std::round(box.left() + 0.52 * box.width()), std::round(box.bottom() - 0.35 * box.height())};
    // The dragged pie keeps its centre inside the area.
    shift.setX(std::clamp(home.x() + shift.x(), 0.0, size.width()) - home.x());
    shift.setY(std::clamp(home.y() + shift.y(), 0.0, size.height()) - home.y());
    // The radius follows the height of the frame; in a frame taller than wide it keeps the pie inside the sides.
    return {home + shift, shift, std::round(std::min(0.55 * box.height(), 0.46 * box.width()))};
}

// Tests the rectangle around the tilted top, so its corners count as well; the rim below does not.
bool OnPie(const PieGeometry& pie, QPointF at)
{
    return std::abs(at.x() - pie.Centre.x()) < pie.Radius &&
           std::abs(at.y() - pie.Centre.y()) < std::round(PieAspect * pie.Radius);
}

std::optional<std::pair<double, double>> FwhmGraphRange(const WPFModel& model, const WPFData* data)
{
    const WPFGlobalRec& g = model.Global;
    if (g.To2T <= g.From2T)
        return std::nullopt;
    // Start values that the first width replaces, as long as it lies between 0 and 99 degrees.
    double lo = 99, hi = 0;
    const auto widen = [&lo, &hi](double f) {
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    };
    const double step = (g.To2T - g.From2T) / CurveSteps;
    const auto overCurve = [&](const auto& fwhm) {
        for (int s = 0; s <= CurveSteps; ++s)
            widen(fwhm(g.From2T + s * step));
    };
    if (InstrumentCurveShown())
        overCurve([](double t) { return double(InstrumentFWHM(float(t))); });
    else
        widen(ConstantFWHM);
    for (int i = 0; i <= model.LastPhase(); ++i) {
        const WPFPhase& phase = model.Phases[i];
        if (phase.Rec.Use == PhaseUse::Excluded)
            continue;
        if (WithIndividualFwhms(model, data, i))
            for (const QPointF& point : IndividualFwhms(model, data, i))
                widen(point.y());
        else
            overCurve([&](double t) { return PhaseFwhm(g, phase.Rec, t); });
    }
    if (hi < lo)
        return std::nullopt;
    // A single width has no span to derive margins from, so the axis starts at 0.
    if (lo == hi)
        lo = 0;
    const double d = (hi - lo) / 8;
    // Half the span is added above, where the legend stands, and an eighth below: widths from 0.08
    // to 0.16 give an axis from 0.07 to 0.20. If all widths are 0 the span stays empty, and the
    // check below returns nothing.
    hi += 4 * d;
    lo = std::max(0.0, lo - d);
    if (hi <= lo)
        return std::nullopt;
    return std::pair{lo, hi};
}

// The frame has to be in the same coordinates as data.Corner, because the weight legends start
// from the corner and the bars and slices from the frame.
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
