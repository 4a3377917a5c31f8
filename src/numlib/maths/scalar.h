#pragma once

// Angles, and the conversions to whole numbers that kernels use. A kernel reports no errors, so these saturate,
// and NaN gives 0.

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace kelo::Scalar {

constexpr double Radian = std::numbers::pi / 180; // radians in a degree

constexpr double Square(double x)
{
    return x * x;
}

/// Theta in radians, of a 2-theta in degrees.
constexpr double Theta(double twoTheta)
{
    return twoTheta * Radian / 2;
}

/// The 2-theta in degrees whose theta has this sine; 180 for a sine that no angle has.
inline double TwoThetaOfSine(double sine)
{
    return std::abs(sine) < 1 ? 2 * std::asin(sine) / Radian : 180;
}

/// The logarithm of the gamma function of a positive argument. std::lgamma leaves the sign of the gamma function in a
/// variable that every thread shares; this leaves it to the call, so that the threads of a search may call it at once.
inline double LogGamma(double x)
{
    int sign = 0;
    return ::lgamma_r(x, &sign);
}

inline int Truncate(double x)
{
    return std::isnan(x) ? 0 : static_cast<int>(std::clamp<double>(x, -INT_MAX, INT_MAX));
}

/// Halves go to the even neighbour.
inline int Nearest(double x)
{
    return Truncate(std::nearbyint(x));
}

} // namespace kelo::Scalar
