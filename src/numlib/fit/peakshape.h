#pragma once

// The two profile functions, of t = k x^2 at the distance x from the centre:
//
//   pseudo-Voigt   (1 - m) exp(-t ln 2) + m / (1 + t)     m is the Lorentzian fraction
//   Pearson VII    (1 + t)^-m                             m is the exponent
//
// A skewness s multiplies k by 1 + s above the centre and by 1 - s below it.

#include "numlib/fit/fitrecords.h"

#include <cmath>
#include <numbers>

namespace kelo {

struct PeakShape {
    ProfileShape Kind = ProfileShape::PseudoVoigt;
    double M = 0.5;
    double Skewness = 0;
};

/// The k that gives a full width at half maximum.
double WidthCoefficient(const PeakShape& shape, double fwhm);

// The functions below are evaluated at every point of every profile of a fit, so they are defined here, where
// the fits that call them can inline them.

namespace PeakShapeDetail {

inline constexpr double Ln2 = 0.6931;      // to the digits with which stored profiles were fitted
inline constexpr double GaussianEnds = 50; // beyond this t it is below 1e-15; most of a profile's points lie there

inline double Gaussian(double t)
{
    return t < GaussianEnds ? std::exp(-Ln2 * t) : 0;
}

inline double Side(double x)
{
    return x > 0 ? 1 : -1;
}

} // namespace PeakShapeDetail

/// The value of a profile of width coefficient k.
inline double CalcIPC(const PeakShape& shape, double x, double height, double k)
{
    using namespace PeakShapeDetail;
    const double t = k * (1 + Side(x) * shape.Skewness) * x * x;
    if (shape.Kind == ProfileShape::PearsonVII)
        return height * std::pow(1 + t, -shape.M);
    return height * ((1 - shape.M) * Gaussian(t) + shape.M / (1 + t));
}

/// A profile of height 1 and its partial derivatives.
struct ShapeSlopes {
    double Value = 0;
    double ByX = 0;
    double ByLogK = 0;
    double ByM = 0; // at constant k
    double BySkewness = 0;
};

inline ShapeSlopes CalcShapeSlopes(const PeakShape& shape, double x, double k)
{
    using namespace PeakShapeDetail;
    const double sideK = k * (1 + Side(x) * shape.Skewness);
    const double t = sideK * x * x;
    const double lorentzian = 1 / (1 + t);

    ShapeSlopes slopes;
    double byT = 0;
    if (shape.Kind == ProfileShape::PearsonVII) {
        const double logarithm = std::log(lorentzian);
        slopes.Value = std::exp(shape.M * logarithm);
        slopes.ByM = slopes.Value * logarithm;
        byT = -shape.M * slopes.Value * lorentzian;
    } else {
        const double gaussian = Gaussian(t);
        slopes.Value = (1 - shape.M) * gaussian + shape.M * lorentzian;
        slopes.ByM = lorentzian - gaussian;
        byT = -(1 - shape.M) * Ln2 * gaussian - shape.M * lorentzian * lorentzian;
    }
    slopes.ByX = byT * 2 * sideK * x;
    slopes.ByLogK = byT * t;
    slopes.BySkewness = byT * Side(x) * k * x * x;
    return slopes;
}

/// The derivative of ln k by m, at constant width.
inline double WidthCoefficientSlope(const PeakShape& shape)
{
    if (shape.Kind != ProfileShape::PearsonVII)
        return 0;
    const double root = std::exp2(1 / shape.M);
    return -std::numbers::ln2 * root / ((root - 1) * shape.M * shape.M);
}

} // namespace kelo
