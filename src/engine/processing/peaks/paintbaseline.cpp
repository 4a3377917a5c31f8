/*
 * Fits a straight line by least squares through points gathered from both ends of a range. The
 * gathering stops where the counts climb, and the fit is repeated without points that stand too
 * far above it. The points that remain also tell where the peak begins and ends.
 */
#include "engine/processing/peaks/paintbaseline.h"

#include "engine/processing/leastsquares.h"
#include "numlib/maths/scalar.h"

namespace kelo {

namespace {

constexpr int PeakMargin = 3; // points
constexpr std::size_t FewestBasePoints = 6;
constexpr double SmallestTolerance = 5; // counts

/// Walks inwards from one end until the counts rise three standard deviations above their running level.
void CollectBasePoints(std::span<const int> counts, int end, int direction, int reach, std::vector<int>& points)
{
    points.push_back(end);
    double level = std::max(counts[end], 0);
    for (int distance = 1; distance <= reach; ++distance) {
        const int count = counts[end + direction * distance];
        // From a level of 100, a count above 130 ends the walk, one below 110 moves the level
        // halfway towards it, and one between is kept without moving it. From 0 the first positive
        // count ends it.
        if (count > level + 3 * std::sqrt(level))
            return;
        points.push_back(end + direction * distance);
        if (count < level + std::sqrt(level))
            level = std::max(std::trunc((count + level) / 2), 0.0);
    }
}

} // namespace

PaintBaseLine FitBaseLine(std::span<const int> counts, PointInterval range)
{
    const int third = (range.Count() - 1) / 3;
    std::vector<int> points;
    CollectBasePoints(counts, range.First, 1, third, points);
    CollectBasePoints(counts, range.Last, -1, third, points);

    PaintBaseLine line{.Peak = range};
    const auto excess = [&](int point) { return counts[point] - line.Intercept - line.Slope * point; };
    // Each further pass has lost at least one point, so the loop ends.
    for (bool removed = true; removed;) {
        NormalEquations equations(2);
        for (const int point : points)
            equations.AddPolynomial(point - range.First, counts[point]);
        const auto fit = equations.GaussSolve();
        if (!fit)
            break;
        line.Slope = fit->Value[1];
        line.Intercept = fit->Value[0] - line.Slope * range.First;

        double squares = 0;
        for (const int point : points)
            squares += Scalar::Square(excess(point));
        const double tolerance = 1.8 * std::sqrt(squares / double(points.size()));
        removed = tolerance > SmallestTolerance && points.size() > FewestBasePoints &&
                  std::erase_if(points, [&](int point) { return excess(point) > tolerance; }) > 0;
    }

    for (const int point : points) {
        // If the innermost left point of a range from 100 to 160 is 118, the peak starts at 115. A
        // side without points keeps the range's own end.
        if (point <= range.First + third)
            line.Peak.First = std::max(line.Peak.First, point - PeakMargin);
        else
            line.Peak.Last = std::min(line.Peak.Last, point + PeakMargin);
    }
    return line;
}

} // namespace kelo
