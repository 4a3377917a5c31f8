/*
 * Shows the entries of Refl in two ways: as sticks with labels that rise from the bottom of the
 * box, and as circles in a band at its top. CalibSet.ReflKind steers both, as it decides whether
 * there are sticks, which labels they get, and whether the band shows deviations around zero or
 * line widths around their middle. Circles, width curve and caption all take their scale from
 * CurrentBandScale, so the figure in the caption matches what is drawn.
 */
#include "engine/graphics/layers/reflectionmarks.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/graphics/layers/strings.h"
#include "engine/graphics/plot/curves.h"
#include "engine/model/calibration.h"
#include "engine/model/instrument.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/calibration.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {
namespace {

constexpr double FullStrength = 10000; // of a simulated reflection

bool IsWidthCurve()
{
    return CalibSet.ReflKind == ReflContent::WidthCurve;
}

/// The entries of a simulated pattern hold their d-spacing in DeltaTwoTheta.
bool IsSimulated()
{
    // Relies on the order of ReflContent: Structure and all kinds after it count as simulated.
    return CalibSet.ReflKind >= ReflContent::Structure;
}

// Calibration reflections have marks only while OverlayCount is 0, the points of a width curve
// have none, and other kinds always do.
bool HasMarks()
{
    return CalibSet.ReflKind == ReflContent::Calibration ? OverlayCount() == 0 : !IsWidthCurve();
}

/// The band shows the values within Range of Centre.
struct BandScale {
    double Centre = 0; // degrees
    // Half the band's height, in degrees. CurrentBandScale keeps it above 0, because BandRows
    // divides by it.
    double Range = 0;
};

BandScale CurrentBandScale()
{
    if (IsWidthCurve()) {
        // Entry 0 holds the middle and the spread of the widths.
        return {Refl[0].DeltaTwoTheta, 2 * std::max(Refl[0].Weight - PlotState.DeviationZoom * 0.005, 0.01)};
    }
    // Each step of DeviationZoom takes 0.05 degrees off the window: 0.3 at zoom 3 leaves 0.15.
    // Below about 0.05 the range drops to 0.02, and below zero to 0.01. The limit of 0.0499 lets a
    // 0.05 that rounding has made slightly smaller pass as it is.
    const auto range = static_cast<float>(CalibSet.ErrorWindow - PlotState.DeviationZoom * 0.05);
    return {0, range < 0 ? 0.01 : range < 0.0499 ? 0.02 : range};
}

// PlotScale is the percentage of the box that the whole band takes: 30 in a box 400 high gives a
// band of 120 and 60 here.
double HalfBand(const Plot& plot)
{
    return CalibSet.PlotScale / 200.0 * plot.Box().height();
}

/// The rows of the band, by degrees from its centre.
RowScale BandRows(const Plot& plot)
{
    const BandScale scale = CurrentBandScale();
    const double perDegree = HalfBand(plot) / scale.Range;
    // The origin is the row of the value 0. With half a band of 60 and a range of 0.15, a degree
    // takes 400 rows; a centre of 0.1 then puts the origin 40 rows below the middle, which brings
    // a width of 0.1 onto the middle.
    return {ScaleMode::Linear, perDegree, plot.Box().top() + HalfBand(plot) + perDegree * scale.Centre};
}

void DrawDeviations(const Plot& plot, const QRectF& band)
{
    const Pen pen = plot.PenOf(plot.Ink[PlotColor::Pattern], PrintPen::Scan);
    const RowScale rows = BandRows(plot);
    for (const ReflRec& reflection : Refl) {
        const auto x = ReflectionX(plot.Map, reflection);
        const double y = CalcRows(rows, reflection.DeltaTwoTheta);
        // A point on or beyond the band's edge is left out rather than moved to the edge, where it
        // would pass for a value at the limit.
        if (!x || reflection.State == ReflState::Unmatched || y <= band.top() || y >= band.bottom())
            continue;
        const bool used = reflection.State == ReflState::Used;
        // In full colour a rejected width is dark grey, not the red that ResultMarkFill gives a
        // rejected deviation.
        const bool grey = IsWidthCurve() && !used && plot.Ink.FullColor();
        plot.Target.PlotCircle({*x, y}, plot.MarkerRadius(), pen,
                               grey ? Fill{Qt::darkGray} : ResultMarkFill(used, plot.Ink.FullColor()));
    }
}

void DrawWidthCurve(const Plot& plot, const QRectF& band)
{
    constexpr int Segments = 200;
    // The curve covers only the angles that the view and the current pattern have in common.
    const double from = std::max<double>(plot.Map.View().ViewFrom, CurrentScan.StartAngle);
    const double to = std::min<double>(plot.Map.View().ViewTo, CurrentScan.EndAngle);
    const RowScale rows = BandRows(plot);

    Curve curve;
    // Both ends count, so 200 segments take 201 points.
    for (int i = 0; i <= Segments; ++i) {
        const double angle = std::lerp(from, to, double(i) / Segments);
        const double width = ProfileWidthAt(InstrumentProfiles[0], float(angle));
        // Unlike the circles, the curve is clamped, and runs along the band's edge where a width
        // is out of range.
        curve.emplace_back(plot.Map.XOf(angle), std::clamp(CalcRows(rows, width), band.top(), band.bottom()));
    }
    plot.Target.PlotPolyline(curve, plot.PenOf(plot.Ink[PlotColor::BackgroundCurve], PrintPen::Calibration));
}

void WriteBandCaption(const Plot& plot)
{
    // It takes the side that the legend leaves free.
    const bool right = PrintLayout.AnnotateFlags[PrintItem::LeftAligned];
    const TextStyle style{plot.FontOf(PrintLayout.PrintFontSize[PrintFont::OverlayID]), plot.Ink[PlotColor::Foreground],
                          right ? Qt::AlignRight : Qt::AlignLeft};
    // On paper it stands lower in a graph of full size, and higher in a small one.
    const double drop = plot.Target.Kind() != Medium::Paper ? 30 : plot.Scale.Y < 1 ? 15 : 60;
    const QPointF at = right ? plot.Box().topRight() + QPointF(-60, drop) : plot.Box().topLeft() + QPointF(60, drop);
    plot.Target.PlotTextOut(at, DeviationCaption(), style);
}

} // namespace

std::optional<double> ReflectionX(const PlotMap& map, const ReflRec& reflection)
{
    const float angle = ReflTwoTheta(reflection);
    if (angle < map.View().ViewFrom || angle > map.View().ViewTo)
        return {};
    return map.XOf(angle);
}

// Cell lines get their indices or nothing. Of the other kinds only simulated reflections have
// labels, and of these only the ones that reach StickLabelCut percent: a strength of 2500 is 25 %.
QString ReflLabel(int number)
{
    const ReflRec& reflection = Refl[number];
    if (CalibSet.ReflKind == ReflContent::CellLines)
        return PlotState.CalcLineLabels ? MillerText(reflection.Hkl()) : QString();

    const auto percent = static_cast<float>(reflection.Strength * 100 / FullStrength);
    if (!IsSimulated() || percent < float(RefDbOptions.StickLabelCut))
        return {};
    const int items = PlotState.SimLabelFlags;
    QString text = items & SimLabel::Intensity ? FormatCounts(percent) + '%' : QString();
    if (items & SimLabel::Hkl)
        text += MillerText(reflection.Hkl());
    // Builds the label from its end: intensity and indices are there first, then the d-spacing and
    // last the number go in front, as in number:d/intensity and indices.
    const auto putInFront = [&text](const QString& item, QChar separator) {
        text = text.isEmpty() ? item : item + separator + text;
    };
    if (items & SimLabel::DSpacing)
        putInFront(FormatDSpacing(reflection.DeltaTwoTheta), '/');
    if (items & SimLabel::Number)
        putInFront(NumText(number), ':');
    return text;
}

void DrawReflectionMarks(Plot& plot)
{
    if (!HasMarks())
        return;
    const Pen pen = plot.PenOf(plot.Ink[PlotColor::Reflections], PrintPen::Marker, Prefs.StickWidth + 1);
    const TextStyle style{.Face = plot.FontOf(RefDbOptions.StickFontSize),
                          .Color = pen.Color,
                          .Angle = RefDbOptions.VerticalStickLabels ? 90.0 : 0.0};
    const bool scaled = IsSimulated() && !(PlotState.SimLabelFlags & SimLabel::EqualHeights);
    // A reflection of full strength reaches SimScale times the pattern's maximum. With a scale of
    // 1 and a maximum of 5000, a strength of 2000 stands 1000 counts high.
    const double countsPerStrength = double(PlotState.SimScale) * CurrentScan.MaxCount / FullStrength;

    for (int number = 1; number <= Refl.Count(); ++number) {
        const auto x = ReflectionX(plot.Map, Refl[number]);
        if (!x || Refl[number].State == ReflState::UnindexedPeak)
            continue;
        const double row =
            scaled ? plot.Map.YOf(Refl[number].Strength * countsPerStrength) : plot.ShortStickTop(Prefs.StickScale);
        // A large SimScale can carry a stick past the box. The clamped top also places the label,
        // which so stays with its stick.
        const QPointF top(*x, std::clamp(row, plot.Box().top(), plot.Box().bottom()));
        plot.Target.PlotVLine(*x, plot.Box().bottom(), top.y(), pen);
        plot.Labels.Add({top, ReflLabel(number), style, 60 * plot.Scale.Y});
    }
}

// DrawDeviationBand makes none of these checks itself, so they have to be made before it is
// called.
bool DeviationBandShown(const PlotMap& map)
{
    return !Refl.Empty() && CalibSet.MatchCount != 0 && PlotState.ShowLayers.Reflections && !ScanOutsideView(map);
}

QString DeviationCaption()
{
    const QString scale = ResTextSub(Str::VerticalScale, FormatNum(CurrentBandScale().Range, 3));
    const bool fitted = CalibSet.ReflKind == ReflContent::WidthCurve || CalibrationFitted();
    return fitted ? FitEsdLine() + ", " + scale : scale;
}

// Built on the same HalfBand as BandRows, so that the strip and the scale of its values stay in
// step.
QRectF DeviationBandBox(const Plot& plot)
{
    return {plot.Box().topLeft(), QSizeF(plot.Box().width(), 2 * HalfBand(plot))};
}

void DrawDeviationBand(const Plot& plot)
{
    const QRectF band = DeviationBandBox(plot);
    // The middle stands for zero only when deviations are shown; for widths it is their middle
    // value, and gets no base line.
    if (!IsWidthCurve())
        PlotBaseLine(plot, band.center().y());
    plot.Target.PlotHLine(band.bottom(), band.left(), band.right(), {Qt::darkGray});
    if (plot.Ink.OnPage())
        WriteBandCaption(plot);
    DrawDeviations(plot, band);
    // Comes after the circles, so the curve lies over them.
    if (IsWidthCurve())
        DrawWidthCurve(plot, band);
}

Fill ResultMarkFill(bool used, bool colored)
{
    if (colored)
        return {used ? Qt::green : Qt::red};
    return used ? Fill{Qt::darkGray} : Fill::None();
}

} // namespace kelo
