#pragma once

// The projection of stacked scans in the 3D view. Model space is in twips: x to the right, y downwards, z towards
// the viewer.

#include <array>
#include <span>
#include <vector>

namespace kelo {

using Matrix3 = std::array<std::array<float, 3>, 3>; // [row][column]

struct Point3D {
    int X = 0;
    int Y = 0;
    int Z = 0;

    bool operator==(const Point3D&) const = default;
};

/// How one scan lies in the plot box.
struct Frame3DRec {
    bool Perspective = false;
    float PerspectiveDepth = 0; // over HalfHeight, this is 1 / the distance of the eye
    int HalfWidth = 0;          // of the box, twips
    int HalfHeight = 0;
    int CenterX = 0; // of the box on the surface, twips
    int CenterY = 0;
    float PixelTwipsX = 1; // twips per device pixel
    float PixelTwipsY = 1;

    int Depth = 0;      // z of the scan's plane
    int FirstIndex = 0; // the points in view, counted from 1
    int LastIndex = 0;
    int OriginX = 0;    // x of point 0, before the box is centred
    int BaseY = 0;      // y of CountFloor, likewise
    float StepX = 0;    // twips per point
    float ScaleY = 0;   // twips per count
    int CountFloor = 0; // counts are clipped to CountFloor .. CountTop / CountDivisor
    int CountTop = 0;
    float CountDivisor = 1; // the scale factor of an overlaid scan
};

/// The product a b.
Matrix3 MulMatrix(const Matrix3& a, const Matrix3& b);

/// Rotates a point, then divides x and y by 1 - z * perspective; 0 gives a parallel projection.
Point3D Rotate3D(const Matrix3& rotation, Point3D point, float perspective);

/// The outline of a scan in device pixels (Z stays the rotated depth): the left end of its base line, its points
/// in view, and the right end. The curve is cut where it leaves the sides of the box, at x = -HalfWidth and
/// +HalfWidth. `counts` starts with point 1. Empty when no point is in view.
std::vector<Point3D> Calc3D(const Frame3DRec& frame, const Matrix3& rotation, std::span<const int> counts);

} // namespace kelo
