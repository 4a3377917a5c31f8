#pragma once

// The last steps of a simulated pattern: its scale and its counting noise.

#include <functional>
#include <span>
#include <vector>

namespace kelo {

/// Draws a number from 0 to 1.
using UniformSource = std::function<double()>;

/// The curve as counts, scaled so that the largest is `target`; fractions are dropped.
std::vector<int> ScalePattern(std::span<const float> curve, int target);

/// Scales the curve so that its top is target * factor, if the factor is below 1 or the top above the target.
void ScalePowder(std::span<float> curve, int target, double factor);

/// Adds `offset` to each value, then uniform noise `amplitude` standard deviations wide. None ends below 1.
void PoissonNoise(std::span<float> curve, int offset, double amplitude, const UniformSource& random);

} // namespace kelo
