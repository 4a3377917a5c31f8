#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelo::Sm {

// Values at equal steps of 2-theta.
struct Curve {
    double Start = 0; // degrees
    double Step = 1;
    std::vector<double> Values;

    int Count() const { return static_cast<int>(Values.size()); }
    double Angle(double index) const { return Start + Step * index; }
    double End() const { return Angle(Count() - 1); }

    // The nearest point, which is an end point for an angle outside.
    int Index(double twoTheta) const
    {
        return static_cast<int>(std::clamp((twoTheta - Start) / Step + 0.5, 0.0, Count() - 1.0));
    }
    double Nearest(double twoTheta) const { return Values[Index(twoTheta)]; }

    // Cubic interpolation (Catmull-Rom), which keeps the top of a peak that is only a few points wide.
    double At(double twoTheta) const
    {
        const double place = std::clamp((twoTheta - Start) / Step, 0.0, Count() - 1.0);
        const int left = static_cast<int>(place);
        const double t = place - left;
        const auto value = [&](int offset) { return Values[std::clamp(left + offset, 0, Count() - 1)]; };
        const double a = value(-1), b = value(0), c = value(1), d = value(2);
        return b + t / 2 * (c - a + t * (2 * a - 5 * b + 4 * c - d + t * (3 * (b - c) + d - a)));
    }
};

} // namespace kelo::Sm
