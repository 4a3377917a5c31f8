#pragma once

// Elementary functions, with the answers at their edges that the analyses rely on.

#include <span>

namespace kelo {

/// c[0] + c[1] x + ... + c[order] x^order.
float PolyValue(int order, float x, std::span<const float> c);

/// 0 for an argument of 0 or less.
float Log10(float x);

/// In radians. An argument beyond -1..1 counts as -1 or 1.
float ArcCos(float x);

/// The straight line through (x1, y1) and (x2, y2), at x.
inline double Interpolate(double x, double x1, double x2, double y1, double y2)
{
    return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

} // namespace kelo
