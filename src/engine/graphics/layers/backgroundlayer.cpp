/*
 * Draws the background curve of the current pattern and a circle at each defining point in view,
 * both lifted by the offset of scan 1 so that they lie on the pattern.
 */
#include "engine/graphics/layers/backgroundlayer.h"

#include "engine/graphics/plot/curves.h"
#include "engine/model/background.h"
#include "engine/model/scans.h"

namespace kelo {

std::optional<QPointF> BackgroundPointAt(const PlotMap& map, int number, int offset)
{
    // The end points stand a little inside, so that the frame does not cut their circles in half.
    constexpr double Inset = 30;
    const BackgroundPoint& point = BackgroundPoints[number];
    const auto angle = static_cast<float>(map.Shown(CurrentScan, point.TwoTheta));
    const double counts = double(point.Counts) + offset;
    // No upper limit is tested: a point above the view still gets a place from MarkTop.
    if (counts < map.View().ViewLo || angle < map.View().ViewFrom || angle > map.View().ViewTo)
        return {};
    // Points are numbered from 1; the first moves right, the last left, and a single point counts
    // as the first.
    const double inset = number == 1 ? Inset : number == BackgroundPoints.Count() ? -Inset : 0;
    return map.MarkTop(angle, counts) + QPointF(inset, 0);
}

void DrawBackgroundCurve(const Plot& plot)
{
    const auto points = VisiblePoints(plot.Map, CurrentScan);
    // A curve of zeros alone, or an empty one, draws nothing.
    if (!points || std::ranges::all_of(BackgroundCurve, std::logical_not()))
        return;
    CurveFrame frame = ScanFrame(plot, CurrentScan, points->First);
    frame.Offset = plot.ScanYOffset(1);
    const auto curve = Calc2D(frame, CountsOf(BackgroundCurve, *points));
    plot.Target.PlotPolyline(ToCurve(plot, curve), plot.PenOf(plot.Ink[PlotColor::BackgroundCurve], PrintPen::Scan));
}

void DrawBackground(const Plot& plot)
{
    DrawBackgroundCurve(plot);

    const Fill fill{plot.Ink.ColorOutput() ? plot.Ink[PlotColor::BackgroundDots] : Qt::darkGray};
    const Pen pen = plot.PenOf(plot.Ink.OnPage() ? plot.Ink[PlotColor::Foreground] : fill.Color, PrintPen::Scan);
    for (int number = 1; number <= BackgroundPoints.Count(); ++number) {
        if (const auto centre = BackgroundPointAt(plot.Map, number, plot.ScanYOffset(1)))
            plot.Target.PlotCircle(*centre, plot.MarkerRadius(), pen, fill);
    }
}

} // namespace kelo
