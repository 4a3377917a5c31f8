/*
 * Maps counts to rows in two steps, first through the axis mode and then through a linear scale,
 * and maps rows back by undoing these in reverse order.
 */
#include "numlib/plot/rows.h"

#include <algorithm>
#include <cmath>

namespace kelo {

double ScaledCount(ScaleMode mode, double count)
{
    switch (mode) {
    case ScaleMode::SquareRoot:
        return std::copysign(std::sqrt(std::abs(count)), count);
    case ScaleMode::Logarithmic:
        return std::copysign(std::log10(std::max(std::abs(count), 1.0)), count);
    default:
        return count;
    }
}

double UnscaledCount(ScaleMode mode, double scaled)
{
    switch (mode) {
    case ScaleMode::SquareRoot:
        // Squaring this way keeps the sign: -3 gives -9.
        return scaled * std::abs(scaled);
    case ScaleMode::Logarithmic:
        return std::pow(10, scaled);
    default:
        return scaled;
    }
}

RowScale CalcPScale(double plotTop, double plotHeight, ScaleMode mode, double base, double top)
{
    const double low = ScaledCount(mode, base);
    const double range = ScaledCount(mode, top) - low;
    const double perUnit = range > 0 ? std::max(plotHeight - 2 * RowMargin, 1.0) / range : 0;
    // Origin is the row of scaled value 0, not of the base. Linear counts 20 to 120 in a height of
    // 1030 from row 0 give PerUnit 10 and Origin 1215, so 20 lands on row 1015 and 120 on row 15.
    return {mode, perUnit, plotTop + plotHeight - RowMargin + perUnit * low};
}

double CalcRows(const RowScale& scale, double count)
{
    return scale.Origin - scale.PerUnit * ScaledCount(scale.Mode, count);
}

double CountAtRow(const RowScale& scale, double row)
{
    return scale.PerUnit == 0 ? 0 : UnscaledCount(scale.Mode, (scale.Origin - row) / scale.PerUnit);
}

} // namespace kelo
