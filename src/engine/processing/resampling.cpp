/*
 * Reads counts between points by linear interpolation, scales values to a chosen maximum and
 * counts the points of a range.
 */
#include "engine/processing/resampling.h"

#include "platform/convert.h"

namespace kelo {

int PointValueAt(std::span<const int> counts, double position)
{
    constexpr double Tolerance = 0.01;
    const int last = CountOf(counts) - 1;
    const int point = ClampToInt(std::floor(position + Tolerance), 0, last);
    const double fraction = position - point;
    // Position 4.995 gives point 5 and a fraction of -0.005, so point 5 is returned as it is.
    if (point == last || !(fraction > Tolerance))
        return counts[point];
    // The difference is taken in double, since that of two large ints could overflow.
    return ToInt(counts[point] + fraction * (double(counts[point + 1]) - counts[point]));
}

double ScaleFactorTo(std::span<const double> values, int largest)
{
    const double top = values.empty() ? 0 : std::ranges::max(values);
    return top > 0 ? largest / top : 0;
}

CountArray ScaledTo(std::span<const double> values, int largest)
{
    const double factor = ScaleFactorTo(values, largest);
    CountArray counts(values.size());
    std::ranges::transform(values, counts.begin(), [factor](double value) { return ClampToInt(factor * value, 0); });
    return counts;
}

int PointsInRange(double from, double to, double step)
{
    // The 0.1 absorbs rounding in the division: 10 to 20 at 0.02 gives 501 points, even if the
    // quotient falls just under 500.
    return ClampToInt(std::floor((to - from) / step + 0.1) + 1);
}

} // namespace kelo
