#pragma once

// The two profile functions, of t = k x^2 at the distance x from the centre:
//
//   pseudo-Voigt   (1 - m) exp(-t ln 2) + m / (1 + t)     m is the Lorentzian fraction
//   Pearson VII    (1 + t)^-m                             m is the exponent
//
// A skewness s multiplies k by 1 + s above the centre and by 1 - s below it.

#include "numlib/fit/fitrecords.h"

namespace kelo {

struct PeakShape {
    ProfileShape Kind = ProfileShape::PseudoVoigt;
    double M = 0.5;
    double Skewness = 0;
};

/// The k that gives a full width at half maximum.
double WidthCoefficient(const PeakShape& shape, double fwhm);

/// The value of a profile of width coefficient k.
double CalcIPC(const PeakShape& shape, double x, double height, double k);

/// A profile of height 1 and its partial derivatives.
struct ShapeSlopes {
    double Value = 0;
    double ByX = 0;
    double ByLogK = 0;
    double ByM = 0; // at constant k
    double BySkewness = 0;
};

ShapeSlopes CalcShapeSlopes(const PeakShape& shape, double x, double k);

/// The derivative of ln k by m, at constant width.
double WidthCoefficientSlope(const PeakShape& shape);

} // namespace kelo
