/*
 * Scales a computed curve by its largest value and puts noise on it, value by value. Neither
 * scaling divides when Top finds nothing above 0.
 */
#include "numlib/simulate/scaling.h"

#include "numlib/maths/scalar.h"

namespace kelo {

namespace {

// Starts at 0, so an empty or wholly negative curve gives 0.
double Top(std::span<const float> curve)
{
    float top = 0;
    for (const float value : curve)
        top = std::max(top, value);
    return top;
}

} // namespace

std::vector<int> ScalePattern(std::span<const float> curve, int target)
{
    std::vector<int> counts(curve.size());
    if (const double top = Top(curve); top > 0)
        std::ranges::transform(curve, counts.begin(),
                               [=](double value) { return Scalar::Truncate(value * target / top); });
    return counts;
}

void ScalePowder(std::span<float> curve, int target, double factor)
{
    const double top = Top(curve);
    if (top > 0 && (factor < 1 || target < top))
        for (float& value : curve)
            value = float(value * factor * target / top);
}

void PoissonNoise(std::span<float> curve, int offset, double amplitude, const UniformSource& random)
{
    for (float& value : curve) {
        // Held at 0 to keep the root real. A value of 90 with offset 10 and amplitude 2 ends
        // between 90 and 110.
        const double mean = std::max(0.0, double(value) + offset);
        value = float(std::max(1.0, mean + std::sqrt(mean) * amplitude * (random() - 0.5)));
    }
}

} // namespace kelo
