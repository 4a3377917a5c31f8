#pragma once

// Where the ticks of an axis stand.

#include <cstdint>

namespace kelo {

struct AngleSteps {
    double Major = 0; // between labelled ticks
    double Minor = 0;
};

/// The steps of an angle axis that spans `range` degrees.
AngleSteps TickMark(double range);

struct CountTicks {
    int Count = 0;          // about as many steps as the axis holds
    std::int64_t First = 0; // the last multiple of Step that is not above the low end
    std::int64_t Step = 1;
};

/// The whole-numbered ticks of an axis from `low` to `high`, `length` long, on which they should stand `minSpacing`
/// apart. `density` asks for more (above 0) or fewer; an axis in percent starts from a finer division.
CountTicks ScaleTick(double length, double minSpacing, bool percent, double low, double high, int density);

} // namespace kelo
