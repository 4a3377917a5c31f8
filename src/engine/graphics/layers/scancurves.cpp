/*
 * Draws the scans as curves, fills and point marks, together with the comparison and difference
 * curves of the current pattern. Every curve takes the same path: VisiblePoints gives the interval
 * in view, a frame holds scale and offset, and the calculated points pass through ToCurve to the
 * target. DrawScans first has all curves worked out by ShareOut and then draws them in the order
 * of their numbers. Comparisons follow directly on scan 1, so they lie over the current pattern
 * but under the overlaid scans.
 */
#include "engine/graphics/layers/scancurves.h"

#include "engine/graphics/plot/curves.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/surface/crew.h"
#include "numlib/plot/markers.h"

namespace kelo {
namespace {

// Fills, wide lines and point marks are for curves in which they can still be made out.
constexpr int MostMarkedPoints = 1001;
constexpr int MostWidePoints = 2001;

bool CanBeFilled(const Plot& plot, PointInterval points)
{
    // Last - First is one less than the number of points, so a screen fills curves of up to 4002
    // points and paper up to 8002.
    return points.Last - points.First <= (plot.Target.Kind() == Medium::Paper ? 8001 : 4001);
}

// TraceWidth 0 to 2 gives widths 1 to 3. Another value, or more than 2001 points, gives 1.
int ScanLineWidth(PointInterval points)
{
    const bool wide = points.Count() <= MostWidePoints && Prefs.TraceWidth >= 0 && Prefs.TraceWidth <= 2;
    return wide ? Prefs.TraceWidth + 1 : 1;
}

Pen ScanPen(const Plot& plot, int scan, int screenWidth)
{
    Pen pen = plot.PenOf(plot.Ink.ScanColor(scan), PrintPen::Scan, screenWidth);
    // Set after PenOf, so the scan's own line style holds on each medium.
    pen.Style = PatternRecs(scan).CurveLineStyle;
    return pen;
}

Fill ScanFill(const Plot& plot, const Pattern& scan, PointInterval points)
{
    if (!CanBeFilled(plot, points))
        return Fill::None();
    // A scan that hides those behind it on the screen does so on a page too.
    const bool hides = scan.FillColor == DisplayColors.Palette[PlotColor::PatternBackground];
    // A fill in the display's background colour becomes the background of the medium at hand,
    // which may be another colour on a page.
    return {hides ? plot.Ink[PlotColor::PatternBackground] : plot.Ink.Own(scan.FillColor), scan.CurveFillStyle};
}

CurveFrame FrameOf(const Plot& plot, int number, PointInterval points, int offset)
{
    const Pattern& scan = PatternRecs(number);
    CurveFrame frame = ScanFrame(plot, scan, points.First);
    // The current pattern is drawn unscaled, whatever its ScanScale holds; only overlaid scans
    // take their factor.
    frame.Factor = number > 1 ? scan.ScanScale : 1;
    frame.Offset = offset;
    return frame;
}

// Must be true whenever DrawScans draws a comparison, since DrawScan then leaves scan 1 without a
// fill.
bool HasComparison()
{
    return !ComparisonCounts.empty() || UndoState == UndoStage::Pending;
}

void DrawDataPoints(const Plot& plot, CurveFrame frame, std::span<const int> counts)
{
    constexpr double Radius = 30;
    // The frame is a copy, so the curve's own column width stays as it was.
    frame.ColumnWidth = 0;
    const Pen pen{plot.Ink[PlotColor::DataPoints]};
    for (const PlotPoint& point : Calc2D(frame, counts)) {
        if (plot.Box().contains(point.X, point.Y))
            plot.Target.PlotPolygon(ToCurve(plot, CalcDots(point, Radius)), pen, Fill::None());
    }
}

/// A curve over the points of the current pattern. It takes over that pattern's fill.
void DrawComparison(const Plot& plot, const CountArray& counts, bool isDifference)
{
    // The interval comes from the current pattern, so `counts` must run point for point with it.
    const auto points = VisiblePoints(plot.Map, CurrentScan);
    if (!points)
        return;
    // A difference is measured from its own base line, so the pattern's offset must not lift it.
    CurveFrame frame = FrameOf(plot, 1, *points, isDifference ? 0 : plot.ScanYOffset(1));
    if (isDifference) {
        frame.Rows.Origin = LevelRow(plot, PlotState.DiffBaseline);
        PlotBaseLine(plot, frame.Rows.Origin);
    } else {
        // The shift was set as a share of the zoom pane's height.
        const bool rescaled = plot.Ink.OnPage() && ZoomBoxSize.height() > 0;
        // A shift of 50 in a zoom pane 500 high becomes 100 in a page's box 1000 high. While the
        // pane has no height the shift is taken as it is, which avoids a division by zero.
        frame.Rows.Origin -= PlotState.ComparisonShift * (rescaled ? plot.Box().height() / ZoomBoxSize.height() : 1);
    }

    Pen pen = ScanPen(plot, 1, ScanLineWidth(*points));
    pen.Color = plot.Ink[PlotColor::Derived];
    // Without colour, a curve that is not shifted could not be told from the pattern beneath it,
    // so it is dotted.
    if (!plot.Ink.FullColor() && PlotState.ComparisonShift == 0)
        pen.Style = LineStyle::Dot;
    DrawFilledCurve(plot, ToCurve(plot, Calc2D(frame, CountsOf(counts, *points))), CalcRows(frame.Rows, frame.Offset),
                    pen, ScanFill(plot, CurrentScan, *points));
}

Curve ScanCurve(const Plot& plot, int scan, PointInterval points, int offset)
{
    const Pattern& pattern = PatternRecs(scan);
    return ToCurve(plot, Calc2D(FrameOf(plot, scan, points, offset), CountsOf(pattern.Counts, points)));
}

/// The curves of the scans, worked out side by side before any is drawn: each depends on its scan and the plot alone.
/// A scan that is not drawn, or whose curve is not, has none.
template <class Offset>
std::vector<Curve> ScanCurves(const Plot& plot, std::span<const int> scans, Offset offsetOf)
{
    std::vector<Curve> curves(scans.size());
    // Each task writes only the element with its own index, and the vector has its full size
    // beforehand, so no lock is needed. `offsetOf` is called from the tasks too and must only
    // read.
    ShareOut(scans.size(), [&](std::size_t i) {
        const auto points = VisiblePoints(plot.Map, PatternRecs(scans[i]));
        // Has to agree with DrawScan: above MostMarkedPoints the marks are off there, so the curve
        // is needed even when DotsMode is Only.
        if (points && (points->Count() > MostMarkedPoints || PlotState.DotsMode != DotsKind::Only))
            curves[i] = ScanCurve(plot, scans[i], *points, offsetOf(scans[i]));
    });
    return curves;
}

void DrawScanOutline(const Plot& plot, int scan, const Curve& curve)
{
    plot.Target.PlotPolyline(curve, ScanPen(plot, scan, 1));
}

// `curve` has to be made with plot.ScanYOffset(scan), because the fill's base and the point marks
// are worked out here with that offset.
void DrawScan(const Plot& plot, int scan, const Curve& curve)
{
    const Pattern& pattern = PatternRecs(scan);
    const auto points = VisiblePoints(plot.Map, pattern);
    if (!points)
        return;
    const CurveFrame frame = FrameOf(plot, scan, *points, plot.ScanYOffset(scan));
    const std::span<const int> counts = CountsOf(pattern.Counts, *points);
    // With 1002 points or more the marks give way to the plain curve, even if only dots were asked
    // for; otherwise the scan would vanish.
    const DotsKind dots = points->Count() <= MostMarkedPoints ? PlotState.DotsMode : DotsKind::Off;

    if (dots != DotsKind::Only) {
        const Fill fill = scan == 1 && HasComparison() ? Fill::None() : ScanFill(plot, pattern, *points);
        DrawFilledCurve(plot, curve, plot.Map.YOf(frame.Offset), ScanPen(plot, scan, ScanLineWidth(*points)), fill);
    }
    if (dots != DotsKind::Off)
        DrawDataPoints(plot, frame, counts);
}

} // namespace

// The order matters: a skipped scan stays out even on its own page, and a page of one scan ignores
// what the zoom pane has chosen.
bool ShowsScan(const Plot& plot, int scan)
{
    if (scan == plot.Options.SkippedScan)
        return false;
    if (plot.Options.PageScan != 0)
        return scan == plot.Options.PageScan;
    return ScanShownInZoomPane(scan);
}

void DrawScanOutline(const Plot& plot, int scan)
{
    const Pattern& pattern = PatternRecs(scan);
    if (const auto points = VisiblePoints(plot.Map, pattern))
        DrawScanOutline(plot, scan, ScanCurve(plot, scan, *points, pattern.CountOffset));
}

void DrawScanOutlines(const Plot& plot, std::span<const int> scans)
{
    const std::vector<Curve> curves = ScanCurves(plot, scans, [](int scan) { return PatternRecs(scan).CountOffset; });
    for (std::size_t i = 0; i < scans.size(); ++i)
        DrawScanOutline(plot, scans[i], curves[i]);
}

void DrawScan(const Plot& plot, int scan)
{
    const auto points = VisiblePoints(plot.Map, PatternRecs(scan));
    DrawScan(plot, scan, points ? ScanCurve(plot, scan, *points, plot.ScanYOffset(scan)) : Curve());
}

void DrawScans(const Plot& plot)
{
    std::vector<int> shown;
    for (int scan = 1; scan <= ScanCount(); ++scan) {
        if (ShowsScan(plot, scan))
            shown.push_back(scan);
    }
    const std::vector<Curve> curves = ScanCurves(plot, shown, [&plot](int scan) { return plot.ScanYOffset(scan); });
    // Lives to the end of the function and so spans every curve drawn below.
    const CurveBatch batch(plot.Target);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int scan = shown[i];
        DrawScan(plot, scan, curves[i]);
        // Tied to scan 1: a plot that does not show the current pattern has no comparison either.
        // This curve and the pending one below can both appear.
        if (scan == 1 && !ComparisonCounts.empty())
            DrawComparison(plot, ComparisonCounts, false);
        if (scan == 1 && UndoState == UndoStage::Pending)
            DrawComparison(plot, UndoCounts, UndoIsDifference);
    }
}

void DrawDifferenceCurve(const Plot& plot)
{
    const auto points = VisiblePoints(plot.Map, CurrentScan);
    if (!points || UndoCounts.empty())
        return;
    std::span<const int> minuend = CountsOf(WorkCounts, *points);
    std::span<const int> subtrahend = CountsOf(UndoCounts, *points);
    // Swaps the two views, not the counts. Where the pattern has 120 and its undo copy 100, the
    // difference turns from 20 to -20.
    if (PlotState.ReverseDifference)
        std::swap(minuend, subtrahend);

    const double zeroLine = LevelRow(plot, PlotState.DiffBaseline);
    const auto difference = Calc0D(ScanFrame(plot, CurrentScan, points->First), zeroLine, minuend, subtrahend);
    PlotBaseLine(plot, zeroLine);
    DrawFilledCurve(plot, ToCurve(plot, difference), zeroLine,
                    plot.PenOf(plot.Ink[PlotColor::Difference], PrintPen::Scan), DiffAreaFill(plot, points->Count()));
}

} // namespace kelo
