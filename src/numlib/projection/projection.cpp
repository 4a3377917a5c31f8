/*
 * Turns a scan into an outline on the screen. Counts are first clipped and cut in the unrotated
 * model, then each remaining point is rotated, magnified by its depth, shifted to the box's centre
 * and scaled to pixels. Cutting before rotating keeps the sides of the box simple limits on x.
 */
#include "numlib/projection/projection.h"

#include "numlib/maths/scalar.h"

#include <optional>

namespace kelo {

using Scalar::Truncate;

Matrix3 MulMatrix(const Matrix3& a, const Matrix3& b)
{
    // Must start at zero, since the loops add to it.
    Matrix3 product{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int k = 0; k < 3; ++k)
                product[row][column] += a[row][k] * b[k][column];
    return product;
}

Point3D Rotate3D(const Matrix3& rotation, Point3D point, float perspective)
{
    const auto along = [point](const std::array<float, 3>& row) {
        return Truncate(double(row[0]) * point.X + double(row[1]) * point.Y + double(row[2]) * point.Z);
    };
    // The depth comes first because the magnification of x and y depends on it. With perspective
    // 0.0005 a depth of 400 magnifies by 1 / (1 - 0.2) = 1.25.
    const int depth = along(rotation[2]);
    const double magnification = float(1 / (1 - double(depth) * perspective));
    return {Truncate(along(rotation[0]) * magnification), Truncate(along(rotation[1]) * magnification), depth};
}

std::vector<Point3D> Calc3D(const Frame3DRec& frame, const Matrix3& rotation, std::span<const int> counts)
{
    // Indices count from 1, so this range keeps counts[index - 1] within the span.
    const int first = std::max(frame.FirstIndex, 1);
    const int last = std::min(frame.LastIndex, static_cast<int>(counts.size()));
    if (first > last)
        return {};

    // A half height of 0 falls back to the parallel projection instead of dividing by zero.
    const bool inPerspective = frame.Perspective && frame.HalfHeight != 0;
    const float perspective = inPerspective ? frame.PerspectiveDepth / float(frame.HalfHeight) : 0;
    struct Spot {
        double X = 0;
        double Count = 0;
    };
    const auto project = [&](Spot spot) {
        // Rows grow downwards, so a higher count gives a smaller y.
        const double y = double(frame.BaseY) - frame.HalfHeight - (spot.Count - frame.CountFloor) * frame.ScaleY;
        const Point3D seen = Rotate3D(rotation, {Truncate(spot.X), Truncate(y), frame.Depth}, perspective);
        return Point3D{Truncate((double(seen.X) + frame.CenterX) / frame.PixelTwipsX),
                       Truncate((double(seen.Y) + frame.CenterY) / frame.PixelTwipsY), seen.Z};
    };

    // The points just outside the view reach its edges, where the curve between them and their neighbours is cut.
    const double left = -frame.HalfWidth;
    const double right = frame.HalfWidth;
    const auto at = [](Spot from, Spot to, double x) {
        // Callers pass points strictly on either side of x, so the divisor is never 0. From count
        // 100 at -1010 to 200 at -990, the cut at -1000 has count 150.
        return Spot{x, from.Count + (x - from.X) / (to.X - from.X) * (to.Count - from.Count)};
    };
    const double ceiling = Truncate(frame.CountTop / double(frame.CountDivisor));
    std::vector<Spot> curve;
    std::optional<Spot> previous;
    for (int index = first; index <= last; ++index) {
        const Spot spot{double(index) * frame.StepX + frame.OriginX - frame.HalfWidth,
                        std::min(std::max(double(counts[index - 1]), double(frame.CountFloor)), ceiling)};
        // Strict comparisons leave a point exactly on the edge to be added once, as itself.
        if (previous && previous->X < left && spot.X > left)
            curve.push_back(at(*previous, spot, left));
        if (spot.X > right) {
            if (previous && previous->X < right)
                curve.push_back(at(*previous, spot, right));
            // Stopping at the first point beyond the right edge relies on x growing with the
            // index.
            break;
        }
        if (spot.X >= left)
            curve.push_back(spot);
        // Points left of the view are remembered too, or the cut at the left edge would have no
        // start.
        previous = spot;
    }
    if (curve.empty())
        return {};

    std::vector<Point3D> outline{project({curve.front().X, double(frame.CountFloor)})};
    for (const Spot& spot : curve)
        outline.push_back(project(spot));
    // Ends on the base line below the last point, which may be a cut rather than a measured one.
    outline.push_back(project({curve.back().X, double(frame.CountFloor)}));
    return outline;
}

} // namespace kelo
