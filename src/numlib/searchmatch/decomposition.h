#pragma once

// Takes a pattern without background and K-alpha-2 apart into peaks, shoulders included.

#include "numlib/searchmatch/curve.h"

#include <span>
#include <vector>

namespace kelo::Sm {

struct Peak {
    double TwoTheta = 0; // degrees
    double Height = 0;
    double Width = 0;        // full width at half height, degrees
    double Significance = 0; // the height in standard deviations of itself

    // In units that leave out the shape's constant factor.
    double Area() const { return Height * Width; }

    // Pearson VII with the exponent 1.5, which lies between the shapes that diffractometers give.
    static constexpr double Steepness = 2.3496; // 4 (2^(1/1.5) - 1)
    static double Shape(double widths)
    {
        const double base = 1 + Steepness * widths * widths;
        return 1 / (base * std::sqrt(base));
    }
    double At(double twoTheta) const { return Height * Shape((twoTheta - TwoTheta) / Width); }
};

// How the width of the peaks grows with the angle.
struct Resolution {
    double LowAngleWidth = 0.1; // degrees

    static double Growth(double twoTheta);
    double At(double twoTheta) const { return LowAngleWidth * Growth(twoTheta); }
};

// From the most prominent peaks.
Resolution EstimateResolution(const Curve& net, std::span<const double> variance);

// The peaks that stand `threshold` standard deviations above the noise, by rising angle.
std::vector<Peak> Decompose(const Curve& net, std::span<const double> variance, Resolution resolution,
                            double threshold);

} // namespace kelo::Sm
