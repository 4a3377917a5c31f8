/*
 * Draws the whole-pattern fit held in ShownWholeFit over the current pattern, in layers that the
 * display flags switch on and off. WholeFitLayerShown and DrawWholeFitLayer first ask
 * FitsCurrentScan, because the curves are computed on the fit's own grid of points. Phase names,
 * colours and weights come from CurrentWPFModel while the ticks come from ShownWholeFit, so
 * PhaseShown is asked before a phase number is carried from one to the other. For ribbons,
 * WholeFitRibbonPhases gives the phases, and DrawWholeFitRibbon and WholeFitPhaseLabel then serve
 * one phase at a time.
 */
#include "engine/graphics/layers/wholefitlayer.h"

#include "engine/core/commands/wholefit.h"
#include "engine/core/quantities/formats.h"
#include "engine/graphics/layers/strings.h"
#include "engine/graphics/plot/curves.h"
#include "engine/model/background.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/wholefit/fitlayers.h"
#include "numlib/maths/scalar.h"
#include "platform/numbertext.h"
#include "platform/restext.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr int BackgroundSegments = 150; // of the view's width

/// The fit shown was calculated for the points of the current pattern.
bool FitsCurrentScan()
{
    const ShownFit& fit = ShownWholeFit;
    // An empty fit fails at once. The comparison is exact, so a scan with even a slightly
    // different start or step hides the whole layer.
    return fit.Points > 0 && fit.Points == CurrentScan.NumPoints() && fit.Start == double(CurrentScan.StartAngle) &&
           fit.Step == double(CurrentScan.StepSize);
}

// The model must still have as many phases as the fit was stored with, otherwise its ticks could
// be paired with the wrong entries. The range test comes before the lookup that it protects.
bool PhaseShown(int phase)
{
    const WPFModel& model = CurrentWPFModel;
    return ShownWholeFit.Phases == model.Phases.Count() && phase >= 0 && phase <= model.LastPhase() &&
           model.Phases[phase].Rec.Use != PhaseUse::Excluded;
}

/// The label of a marker, of the items that the display options ask: the phase's name, "=" and the intensity in
/// percent of the phase's strongest, the indices, and the phase's number in front.
QString MarkerLabel(int phase, const WPFTick& tick, double strongest, int flags)
{
    QString text;
    if (flags & WPFDisplay::PhaseLabels) {
        text = CurrentWPFModel.Phases[phase].Model.Name.trimmed();
        if (RefDbOptions.StickLabelChars > 0)
            text = text.left(RefDbOptions.StickLabelChars);
    }
    // The equals sign only parts the intensity from a name in front of it. A tick of 200 against a
    // strongest of 800 is formatted as 25; DrawTicks asks for no label when the strongest is zero,
    // so the division holds.
    if (flags & WPFDisplay::IntensityLabels)
        text += (text.isEmpty() ? QString() : QStringLiteral("=")) +
                FormatCounts(static_cast<float>(100 * tick.Intensity / strongest));
    if (flags & WPFDisplay::HklLabels)
        text += MillerText({tick.Hkl[0], tick.Hkl[1], tick.Hkl[2]});
    if (flags & WPFDisplay::NumberLabels)
        text = "(" + QString::number(phase + 1) + ")" + text;
    return text;
}

void DrawTicks(Plot& plot, int flags)
{
    constexpr double Crowded = 150; // twips: a label this near the last one of its phase is left out
    const PlotMap& map = plot.Map;
    const ViewRange& view = map.View();
    const double offset = plot.ScanYOffset(1);
    const bool row = (flags & WPFDisplay::TickRow) != 0;
    for (const WPFPhaseTicks& phase : ShownWholeFit.Ticks) {
        if (!PhaseShown(phase.Phase))
            continue;
        const Pen pen = plot.PenOf(WholeFitPhaseColor(plot, phase.Phase), PrintPen::Marker, Prefs.StickWidth + 1);
        const TextStyle style{.Face = plot.FontOf(RefDbOptions.StickFontSize),
                              .Color = pen.Color,
                              .Angle = RefDbOptions.VerticalStickLabels ? 90.0 : 0.0};
        double strongest = 0;
        for (const WPFTick& tick : phase.Ticks)
            strongest = std::max(strongest, tick.Intensity);
        // StickLabelCut is a percentage: a cut of 5 with a strongest tick of 800 gives 40, and
        // weaker ticks keep their mark but get no label.
        const double threshold = strongest * RefDbOptions.StickLabelCut / 100;
        QPointF last;
        for (const WPFTick& tick : phase.Ticks) {
            const double angle = map.Shown(CurrentScan, tick.TwoTheta);
            // Leaving the loop here relies on the ticks of a phase standing in rising order of
            // angle.
            if (angle > view.ViewTo)
                break;
            const double top = tick.Top + offset;
            if (angle < view.ViewFrom || top <= view.ViewLo)
                continue;
            QPointF peak = map.MarkTop(angle, top);
            // In a row the marks share one height, so from the second label on only the horizontal
            // distance decides whether a label is crowded.
            if (row) {
                peak.setY(plot.ShortStickTop(Prefs.StickScale));
                plot.Target.PlotVLine(peak.x(), plot.Box().bottom(), peak.y(), pen);
            } else {
                plot.Target.PlotVLine(peak.x(), map.YOf(std::max<double>(tick.Base + offset, view.ViewLo)), peak.y(),
                                      pen);
            }
            if (strongest <= 0 || tick.Intensity < threshold)
                continue;
            if (peak.x() <= last.x() + Crowded && std::abs(peak.y() - last.y()) < Crowded)
                continue;
            // Distances are measured from the last label accepted, not from the last mark, so a
            // dense run still gets a new label as soon as there is room.
            last = peak;
            plot.Labels.Add({peak, MarkerLabel(phase.Phase, tick, strongest, flags), style, 60 * plot.Scale.Y});
        }
    }
}

/// The background that the amorphous profiles stand on at a point: the model's polynomial, or the pattern's curve.
double BackgroundAtPoint(int point)
{
    const ShownFit& fit = ShownWholeFit;
    // The polynomial needs the fit's whole range, not the view's: 1001 points from 10 degrees at a
    // step of 0.02 end at 30.
    if (fit.Global.BackPoly)
        return PolynomialBackgroundAt(fit.Global, fit.Start, fit.Start + (fit.Points - 1) * fit.Step,
                                      fit.Start + point * fit.Step);
    return BackgroundCurve.Has(point) ? BackgroundCurve[point] : 0;
}

/// Profile `profile` from its centre outwards over the points in view, each side up to its first point that rounds
/// to no count.
void DrawAmorphousProfile(const Plot& plot, int profile, PointInterval points)
{
    const ShownFit& fit = ShownWholeFit;
    const double centre = fit.Global.AmorphParam[profile * AmorphParamsEach].Value;
    // Adding 0.1 keeps a centre on a grid point from truncating to the point before it: 1499.9999
    // becomes 1500.0999 and then 1500. The clamp starts a profile centred outside the view at the
    // nearer edge.
    const int middle = std::clamp(Scalar::Truncate((centre - fit.Start) / fit.Step + 0.1), points.First, points.Last);
    const auto reaches = [&](int point) {
        return Scalar::Nearest(AmorphousProfileAt(fit.Global, profile, fit.Start + point * fit.Step)) != 0;
    };
    int last = middle;
    while (last < points.Last && reaches(last))
        ++last;
    int first = middle;
    while (first > points.First && reaches(first - 1))
        --first;
    // The right-hand walk ends on the first point without counts, but the left-hand one stops a
    // point earlier because it tests first - 1. This step takes that point in, so both flanks come
    // down to the background.
    if (first > points.First)
        --first;
    std::vector<double> counts;
    counts.reserve(static_cast<std::size_t>(last - first) + 1);
    for (int point = first; point <= last; ++point)
        counts.push_back(Scalar::Nearest(AmorphousProfileAt(fit.Global, profile, fit.Start + point * fit.Step)) +
                         BackgroundAtPoint(point));
    // counts[0] belongs to the point first, so the frame has to start there too.
    CurveFrame frame = ScanFrame(plot, CurrentScan, first);
    frame.Offset = plot.ScanYOffset(1);
    plot.Target.PlotPolyline(ToCurve(plot, Calc2D(frame, counts)),
                             plot.PenOf(plot.Ink[PlotColor::PeakMarkers], PrintPen::Scan));
}

void DrawAmorphousProfiles(const Plot& plot)
{
    const auto points = VisiblePoints(plot.Map, CurrentScan);
    if (!points)
        return;
    const PointInterval inside{std::max(points->First, 0), std::min(points->Last, ShownWholeFit.Points - 1)};
    // An empty interval must stop here, since std::clamp in DrawAmorphousProfile needs First to be
    // no greater than Last.
    if (inside.Count() < 1)
        return;
    for (int profile = 0; profile < AmorphProfileCount; ++profile)
        if (ShownWholeFit.Global.AmorphShape[profile] != AmorphKind::Off)
            DrawAmorphousProfile(plot, profile, inside);
}

void DrawBackgroundCurve(const Plot& plot)
{
    const ShownFit& fit = ShownWholeFit;
    const ViewRange& view = plot.Map.View();
    const double shift = plot.Map.Shown(CurrentScan, 0); // from a data angle to the axis
    const double last = fit.Start + (fit.Points - 1) * fit.Step;
    // Never finer than the data: a view of 30 degrees is drawn in steps of 0.2, but a view of 1
    // degree would give 0.0067, and a scan step of 0.02 is used instead.
    const double step = std::max<double>((view.ViewTo - view.ViewFrom) / BackgroundSegments, fit.Step);
    const double offset = plot.ScanYOffset(1);
    std::vector<PlotPoint> points;
    // The half step of slack keeps the last point when rounding carries the angle just past
    // ViewTo, and the clamp below puts that point on the edge.
    for (double angle = view.ViewFrom; angle <= view.ViewTo + step / 2; angle += step) {
        const double shown = std::min<double>(angle, view.ViewTo);
        // The polynomial is evaluated at the data angle, so the shift comes off here, while XOf
        // takes the shown angle.
        const double counts = Scalar::Nearest(PolynomialBackgroundAt(fit.Global, fit.Start, last, shown - shift));
        points.push_back({plot.Map.XOf(shown), plot.Map.YOf(counts + offset)});
    }
    plot.Target.PlotPolyline(ToCurve(plot, points), plot.PenOf(plot.Ink[PlotColor::BackgroundCurve], PrintPen::Scan));
}

} // namespace

// The phase is looked up with no range test, so the callers here ask PhaseShown first.
QColor WholeFitPhaseColor(const Plot& plot, int phase)
{
    // On grey paper the one grey of the reference lines.
    if (plot.Ink.GreyScale())
        return plot.Ink[PlotColor::ZoomBox];
    return plot.Ink.Own(static_cast<ColorRef>(CurrentWPFModel.Phases[phase].Rec.Pen));
}

std::vector<int> WholeFitRibbonPhases()
{
    std::vector<int> phases;
    // Asks for the marks alone, so a fit that shows just its background or its profiles gives no
    // ribbons.
    if (!WholeFitLayerShown(true))
        return phases;
    for (const WPFPhaseTicks& phase : ShownWholeFit.Ticks)
        if (PhaseShown(phase.Phase) && !phase.Ticks.empty())
            phases.push_back(phase.Phase);
    return phases;
}

void DrawWholeFitRibbon(const Plot& plot, int phase)
{
    const auto found = std::ranges::find(ShownWholeFit.Ticks, phase, &WPFPhaseTicks::Phase);
    if (found == ShownWholeFit.Ticks.end() || !PhaseShown(phase))
        return;
    double strongest = 0;
    for (const WPFTick& tick : found->Ticks)
        strongest = std::max(strongest, tick.Top - tick.Base);
    if (strongest <= 0)
        return;
    const PlotMap& map = plot.Map;
    const Pen pen = plot.PenOf(WholeFitPhaseColor(plot, phase), PrintPen::Marker, Prefs.StickWidth + 1);
    for (const WPFTick& tick : found->Ticks) {
        const double angle = map.Shown(CurrentScan, tick.TwoTheta);
        if (!map.Holds(angle))
            continue;
        // Heights count from each tick's own base, which puts all marks on a flat foot: with a
        // strongest height of 500 and a MaxCount of 2000, a tick from 100 to 350 is drawn to 1000.
        const double counts = (tick.Top - tick.Base) / strongest * CurrentScan.MaxCount;
        const QPointF top = map.MarkTop(angle, counts);
        plot.Target.PlotVLine(top.x(), plot.Box().bottom(), top.y(), pen);
    }
}

QString WholeFitPhaseLabel(int phase)
{
    if (!PhaseShown(phase))
        return {};
    const WPFPhase& shown = CurrentWPFModel.Phases[phase];
    const QString name = shown.Model.Name.trimmed();
    if (shown.Rec.WtFraction <= 0)
        return name;
    return name + " " + GetResText(Str::WtPctLabel) + FormatNum(100 * double(shown.Rec.WtFraction), 2);
}

bool WholeFitLayerShown(bool marksOnly)
{
    const int flags = Command::WPFDisplayFlags();
    if (flags == 0 || !FitsCurrentScan())
        return false;
    const bool marks = ShownWholeFit.HasTicks() && (flags & WPFDisplay::ReflectionMarkers) != 0;
    if (marksOnly)
        return marks;
    // DrawWholeFitLayer repeats these conditions; change both together, or a plot is told of a
    // layer that does not get drawn.
    return marks || ShowsBackgroundCurve(ShownWholeFit.Global, flags) ||
           ShowsAmorphousProfiles(ShownWholeFit.Global, flags);
}

void DrawWholeFitLayer(Plot& plot)
{
    if (ScanOutsideView(plot.Map) || !FitsCurrentScan())
        return;
    const int flags = Command::WPFDisplayFlags();
    if (ShownWholeFit.HasTicks() && (flags & WPFDisplay::ReflectionMarkers) != 0)
        DrawTicks(plot, flags);
    if (ShowsAmorphousProfiles(ShownWholeFit.Global, flags))
        DrawAmorphousProfiles(plot);
    if (ShowsBackgroundCurve(ShownWholeFit.Global, flags))
        DrawBackgroundCurve(plot);
}

} // namespace kelo
