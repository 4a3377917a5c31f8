#pragma once

// What the layers that draw curves share.

#include "engine/graphics/plot/plot.h"
#include "engine/services/view/visiblepoints.h"
#include "numlib/plot/curve.h"

#include <vector>

namespace kelo {

using Curve = std::vector<QPointF>;

/// The points of a scan that a plot shows, with one more on each side.
std::optional<PointInterval> VisiblePoints(const PlotMap& map, const Pattern& scan);

/// The values at these points; fewer, or none, where the list ends early.
std::span<const int> CountsOf(const CountArray& counts, PointInterval points);

/// For values that begin at `firstAngle` of the plot's axis and lie `step` degrees apart.
CurveFrame FrameAt(const Plot& plot, double firstAngle, double step);
/// For values that begin at a point of a scan.
CurveFrame ScanFrame(const Plot& plot, const Pattern& scan, int firstPoint);

/// The points, cut off a little beyond the plot so that no device meets a position it cannot hold.
Curve ToCurve(const Plot& plot, std::span<const PlotPoint> points);

/// The curve, over the area between it and the row `base`.
void DrawFilledCurve(const Plot& plot, const Curve& curve, double base, const Pen& pen, const Fill& fill);

/// The row that lies `level` (0 to 1) of the plot's height below its top.
double LevelRow(const Plot& plot, double level);

/// The zero line of a difference.
void PlotBaseLine(const Plot& plot, double row);

/// How a difference curve of that many points is filled.
Fill DiffAreaFill(const Plot& plot, int points);

} // namespace kelo
