#include "numlib/projection/projection.h"

#include "numlib/maths/scalar.h"

namespace kelo {

using Scalar::Truncate;

Matrix3 MulMatrix(const Matrix3& a, const Matrix3& b)
{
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
    const int depth = along(rotation[2]);
    const double magnification = float(1 / (1 - double(depth) * perspective));
    return {Truncate(along(rotation[0]) * magnification), Truncate(along(rotation[1]) * magnification), depth};
}

std::vector<Point3D> Calc3D(const Frame3DRec& frame, const Matrix3& rotation, std::span<const int> counts)
{
    const int first = std::max(frame.FirstIndex, 1);
    const int last = std::min(frame.LastIndex, static_cast<int>(counts.size()));
    if (first > last)
        return {};

    const bool inPerspective = frame.Perspective && frame.HalfHeight != 0;
    const float perspective = inPerspective ? frame.PerspectiveDepth / float(frame.HalfHeight) : 0;
    const auto project = [&](int index, int count) {
        const double x = double(index) * frame.StepX + frame.OriginX - frame.HalfWidth;
        const double y = double(frame.BaseY) - frame.HalfHeight - (double(count) - frame.CountFloor) * frame.ScaleY;
        const Point3D seen = Rotate3D(rotation, {Truncate(x), Truncate(y), frame.Depth}, perspective);
        return Point3D{Truncate((double(seen.X) + frame.CenterX) / frame.PixelTwipsX),
                       Truncate((double(seen.Y) + frame.CenterY) / frame.PixelTwipsY), seen.Z};
    };

    const int ceiling = Truncate(frame.CountTop / double(frame.CountDivisor));
    std::vector<Point3D> outline{project(first, frame.CountFloor)};
    for (int index = first; index <= last; ++index)
        outline.push_back(project(index, std::min(std::max(counts[index - 1], frame.CountFloor), ceiling)));
    outline.push_back(project(last, frame.CountFloor));
    return outline;
}

} // namespace kelo
