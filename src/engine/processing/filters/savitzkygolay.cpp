/*
 * Applies a least-squares polynomial filter to one point at a time, as a weighted sum of the
 * counts around it. The constructor works out the weights once, and the other methods share them.
 */
#include "engine/processing/filters/savitzkygolay.h"

#include "numlib/signal/savitzkygolay.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {

SavitzkyGolay::SavitzkyGolay(int halfWidth, bool quartic, int derivative) : m_leftSign(derivative % 2 == 0 ? 1 : -1)
{
    halfWidth = std::clamp(halfWidth, 1, MaxFilterHalfWidth);
    m_weights = CalcSGC(halfWidth, halfWidth, derivative, quartic && halfWidth >= 4 ? 4 : 2);
    // Keeps the centre weight and those to its right: of 9 weights for half-width 4, 5 stay, from
    // which HalfWidth gets its 4.
    m_weights.erase(m_weights.begin(), m_weights.begin() + halfWidth);
}

float SavitzkyGolay::ValueAt(std::span<const int> counts, int point) const
{
    const int halfWidth = HalfWidth();
    const int* centre = counts.subspan(point - halfWidth, 2 * halfWidth + 1).data() + halfWidth;
    const float* weight = m_weights.data();
    float sum = 0;
    for (int k = 1; k <= halfWidth; ++k)
        sum += weight[k] * (float(centre[k]) + m_leftSign * float(centre[-k]));
    return sum + weight[0] * float(*centre);
}

int SavitzkyGolay::SmoothedAt(std::span<const int> counts, int point) const
{
    return ClampToInt(ValueAt(counts, point), 0);
}

float SavitzkyGolay::SpreadAt(std::span<const int> counts, int point) const
{
    const int halfWidth = HalfWidth();
    const int* centre = counts.subspan(point - halfWidth, 2 * halfWidth + 1).data() + halfWidth;
    const float* weight = m_weights.data();
    // A count's variance is the count itself, so each adds its weight squared times the count.
    // Five-point parabolic smoothing of a level 100 gives sqrt(48.6), about 7.0 instead of 10.
    double variance = double(weight[0]) * weight[0] * std::max(*centre, 0);
    for (int k = 1; k <= halfWidth; ++k)
        variance += double(weight[k]) * weight[k] * (std::max(centre[k], 0) + std::max(centre[-k], 0));
    return float(std::sqrt(variance));
}

int SavitzkyGolay::CurvatureAt(std::span<const int> counts, int point) const
{
    return ToInt(ValueAt(counts, point) * float(HalfWidth()));
}

} // namespace kelo
