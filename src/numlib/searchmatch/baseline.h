#pragma once

// What a pattern would be without its peaks: the noise and the background.

#include <span>
#include <vector>

namespace kelo::Sm {

// The mean of the points within `reach` of each point.
std::vector<double> MovingMean(std::span<const double> values, int reach);

// The variance of each point as it counts in a sum over many, for noise that correlates over up to `correlation`
// points. It is measured, since the counts may have been scaled, smoothed or freed of their background.
std::vector<double> NoiseVariance(std::span<const double> counts, double correlation);

// The smooth curve through the noise between the peaks; nothing wider than twice `reach` points counts as a peak, and
// the curve follows an amorphous hump however broad.
std::vector<double> Background(std::span<const double> counts, std::span<const double> variance, int reach);

} // namespace kelo::Sm
