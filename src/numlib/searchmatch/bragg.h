#pragma once

// Bragg's law in the units of the search: degrees 2-theta and Å.

#include "numlib/maths/scalar.h"

#include <cmath>
#include <numbers>

namespace kelo::Sm {

constexpr double ThetaPerDegree = std::numbers::pi / 360; // radians of theta in a degree of 2-theta

/// Å; the search's tolerances are founded on patterns of copper radiation.
constexpr double CopperWavelength = 1.5406;

// 180 for a spacing that the wavelength cannot reach.
inline double BraggAngle(double d, double wavelength)
{
    return Scalar::TwoThetaOfSine(wavelength / (2 * d));
}

inline double BraggSpacing(double twoTheta, double wavelength)
{
    return wavelength / (2 * std::sin(twoTheta * ThetaPerDegree));
}

// How far a line moves per unit of ln d.
inline double Dispersion(double twoTheta)
{
    return -std::tan(twoTheta * ThetaPerDegree) / ThetaPerDegree;
}

} // namespace kelo::Sm
