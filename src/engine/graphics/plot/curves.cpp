/*
 * Turns the values of a scan into curves on a plot. VisiblePoints finds which points are in view,
 * CountsOf fetches their values and ScanFrame places them on the axis. Points computed with such a
 * frame then pass through ToCurve, which cuts them to the plot, before DrawFilledCurve paints
 * them.
 */
#include "engine/graphics/plot/curves.h"

#include <cmath>

namespace kelo {

std::optional<PointInterval> VisiblePoints(const PlotMap& map, const Pattern& scan)
{
    // The view is in shifted angles and the scan in its own: with a shift of 0.5, a view from 20
    // to 30 asks for 19.5 to 29.5.
    return PointRange(scan, map.View().ViewFrom - map.ZeroShift(), map.View().ViewTo - map.ZeroShift());
}

std::span<const int> CountsOf(const CountArray& counts, PointInterval points)
{
    const int first = std::clamp(points.First, 0, counts.Count());
    // Last is included, hence the + 1. With 100 values, points 90 to 120 give the ten from 90 to
    // 99; an interval wholly past the end gives none. The span only refers to the array, which
    // must outlive it.
    const int end = std::clamp(points.Last + 1, first, counts.Count());
    return {counts.data() + first, counts.data() + end};
}

CurveFrame FrameAt(const Plot& plot, double firstAngle, double step)
{
    return {plot.Map.XOf(firstAngle), step * plot.Map.TwipsPerDegree(), plot.Target.Resolution(), plot.Map.Rows()};
}

CurveFrame ScanFrame(const Plot& plot, const Pattern& scan, int firstPoint)
{
    // Point 500 of a scan from 10 degrees in steps of 0.02 lies at 20 degrees, before Shown turns
    // that into the plot's angle.
    return FrameAt(plot, plot.Map.Shown(scan, scan.StartAngle + double(firstPoint) * scan.StepSize), scan.StepSize);
}

Curve ToCurve(const Plot& plot, std::span<const PlotPoint> points)
{
    // Not every program that shows an exported picture clips it, so there a curve ends on the frame.
    const bool exported = plot.Target.Kind() == Medium::Metafile;
    // Elsewhere the curve runs four dots past the frame, so its line along the limit stays out of
    // the plot.
    const double beyond = exported ? 0 : 4 * plot.Target.DotSize();
    const double top = plot.Box().top() - beyond;
    const double bottom = plot.Box().bottom() + beyond;

    Curve curve;
    curve.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PlotPoint& to = points[i];
        if (i > 0) {
            // A segment that crosses a limit is cut there, so that the part inside keeps its slope.
            const PlotPoint& from = points[i - 1];
            // The limits are taken in the order in which the segment meets them. From (0, -100) to
            // (10, 300) with limits 0 and 200, it is cut at X 2.5 and then 7.5.
            for (const double limit : from.Y < to.Y ? std::array{top, bottom} : std::array{bottom, top}) {
                // Only a segent with ends on different sides passes, so the two Y differ and the
                // division is sound.
                if ((from.Y < limit) != (to.Y < limit))
                    curve.emplace_back(std::lerp(from.X, to.X, (limit - from.Y) / (to.Y - from.Y)), limit);
            }
        }
        curve.emplace_back(to.X, std::clamp(to.Y, top, bottom));
    }
    if (exported) {
        for (QPointF& point : curve)
            point.setX(std::clamp(point.x(), plot.Box().left(), plot.Box().right()));
    }
    return curve;
}

void DrawFilledCurve(const Plot& plot, const Curve& curve, double base, const Pen& pen, const Fill& fill)
{
    // An empty curve has no first or last point to close the area with.
    if (fill.Visible() && !curve.empty()) {
        const double row = std::clamp(base, plot.Box().top(), plot.Box().bottom());
        Curve area = curve;
        area.emplace_back(curve.back().x(), row);
        area.emplace_back(curve.front().x(), row);
        // The area has no outline, so its closing edges stay unseen; the pen draws just the curve,
        // on top.
        plot.Target.PlotPolygon(area, Pen::None(), fill);
    }
    plot.Target.PlotPolyline(curve, pen);
}

double LevelRow(const Plot& plot, double level)
{
    return plot.Box().top() + level * plot.Box().height();
}

void PlotBaseLine(const Plot& plot, double row)
{
    plot.Target.PlotHLine(row, plot.Box().left(), plot.Box().right(), {Qt::darkGray, 1, LineStyle::DashDot});
}

Fill DiffAreaFill(const Plot& plot, int points)
{
    // 1000 points are left unfilled on a screen but filled on paper, which stops at 7999.
    const int mostPoints = plot.Target.Kind() == Medium::Paper ? 7999 : 999;
    if (points > mostPoints)
        return Fill::None();
    return {plot.Ink.Own(PlotState.DifferenceFillColor), PlotState.DifferenceFillStyle};
}

} // namespace kelo
