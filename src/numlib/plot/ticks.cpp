/*
 * Chooses tick steps for two kinds of axis: angles take theirs from a fixed table, while counts
 * start from a power of ten that is divided, then halved or doubled until the ticks fit the
 * length.
 */
#include "numlib/plot/ticks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelo {

AngleSteps TickMark(double range)
{
    struct Band {
        double From;
        AngleSteps Steps;
    };
    constexpr std::array<Band, 9> Bands{{{400, {90, 10}},
                                         {200, {45, 5}},
                                         {100, {10, 5}},
                                         {40, {10, 2}},
                                         {20, {5, 1}},
                                         {5, {1, 0.5}},
                                         {2, {0.5, 0.1}},
                                         {0.5, {0.1, 0.05}},
                                         {0.15, {0.05, 0.01}}}};
    constexpr double Slack = 1e-5; // a range is the difference of two single-precision angles
    // The bands descend, so the first match is the widest one that the range reaches.
    const auto band = std::ranges::find_if(Bands, [range](const Band& each) { return range + Slack >= each.From; });
    return band == Bands.end() ? AngleSteps{0.01, 0.005} : band->Steps;
}

CountTicks ScaleTick(double length, double minSpacing, bool percent, double low, double high, int density)
{
    constexpr int MostTicks = 10;
    constexpr int FewestTicks = 3;
    // Ticks are whole numbers: beyond this their arithmetic is no longer exact.
    constexpr double Widest = 1e15;
    constexpr int MostDensity = 1000;
    const double range = high - low;
    // Written as negations so that NaN is turned away as well.
    if (!(range > 0) || !(range <= Widest) || !(std::abs(low) <= Widest))
        return {};
    // The 0.1 moves ranges from about 795 up to the next decade: 800 gives 1000, 700 gives 100.
    const auto decade = std::llround(std::pow(10, std::floor(std::log10(std::max(range, 1.0)) + 0.1)));
    const int division = std::clamp(density, -MostDensity, MostDensity) + (percent ? 10 : 2);
    std::int64_t step = std::max<std::int64_t>(1, decade / std::max(division, 1));
    // Capped before the cast, as a wide range with a small step could exceed an int.
    int count = std::max(1, static_cast<int>(std::min(range / static_cast<double>(step), 1e9)));
    if (count < FewestTicks && step > 1) {
        step /= 2;
        count = 2 * count + 2;
    }
    // For range 1000, length 3000, spacing 400 and density 0, the step 500 with count 2 has just
    // become 250 with count 6; 500 apart is enough, so the loop does not run.
    while (count > MostTicks || std::floor(length / count) < minSpacing) {
        step *= 2;
        count = count / 2 + 1;
        // Too few ticks end the search even if the spacing is still too small.
        if (count < FewestTicks)
            break;
    }
    step = std::clamp<std::int64_t>(step, 1, std::max<std::int64_t>(1, static_cast<std::int64_t>(range)));
    // Rounds down below zero too: low -30 with step 250 starts at -250.
    return {count, static_cast<std::int64_t>(std::floor(low / static_cast<double>(step))) * step, step};
}

} // namespace kelo
