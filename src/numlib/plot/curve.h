#pragma once

// The points by which equally spaced values are drawn.

#include "numlib/plot/rows.h"

#include <span>
#include <vector>

namespace kelo {

struct PlotPoint {
    double X = 0;
    double Y = 0;

    bool operator==(const PlotPoint&) const = default;
};

struct CurveFrame {
    double FirstX = 0;      // of the first value
    double StepX = 1;       // between values; above 0
    double ColumnWidth = 0; // the finest detail that the device shows; 0 keeps every point
    RowScale Rows;
    double Factor = 1; // the count drawn is Factor * value + Offset
    double Offset = 0;
};

/// The curve through the values. Of those that share a column only the lowest and the highest are kept: the cost of
/// drawing follows the pixels, not the points, and no spike is lost.
std::vector<PlotPoint> Calc2D(const CurveFrame& frame, std::span<const int> values);
std::vector<PlotPoint> Calc2D(const CurveFrame& frame, std::span<const double> values);

/// The curve of a - b, each as the frame's scale measures it, about a zero line at the row `zeroLine`.
std::vector<PlotPoint> Calc0D(CurveFrame frame, double zeroLine, std::span<const int> a, std::span<const int> b);

/// The whole-numbered points of a thumbnail of `width` by `height`, without those that repeat within a column. They
/// stay within the box: counts below 0 lie on its bottom edge, and any above `largestCount` on its top edge.
std::vector<PlotPoint> CalcIcon(int width, int height, int largestCount, std::span<const int> counts);

} // namespace kelo
