/*
 * Builds the curve by adding one peak after another to a zeroed array, so that overlapping lines
 * sum, then lifts the points still at 0. A step or full scale not above 0 skips every line and
 * leaves the curve flat at 1.
 */
#include "numlib/plot/lineprofile.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kelo {

std::vector<int> ProfileFromLines(const LinePlotFrame& frame, std::span<const ProfileLine> lines, double fwhm)
{
    constexpr double FullScaleCounts = 10000;
    constexpr double HalfHeightFactor = 1.6568; // 4 (sqrt(2) - 1)
    constexpr double ReachInWidths = 15;        // of a full-scale line; weaker ones end sooner
    constexpr double WeakestReach = 0.3;

    std::vector<int> curve(static_cast<std::size_t>(std::max(frame.PointCount, 0)));
    const bool usable = frame.Step > 0 && frame.FullScale > 0;
    const double width = static_cast<float>(2 * frame.Step) > static_cast<float>(fwhm) ? 5 * frame.Step : fwhm;
    // Half a width from the line, k * x * x is 0.4142, so fall is 1.4142 and its square 2: half
    // the height.
    const double k = HalfHeightFactor / (width * width);

    for (const ProfileLine& line : lines) {
        if (!usable || !(line.TwoTheta > frame.From && line.TwoTheta < frame.To))
            continue;
        const double share = std::max(line.Intensity, 1.0) / frame.FullScale;
        const double centre = std::floor((line.TwoTheta - frame.From) / frame.Step + 0.1);
        // With width 0.1 and step 0.02 this is 75 points at full scale, and 41 for shares up to
        // 0.3.
        const double reach = std::nearbyint(std::nearbyint(ReachInWidths * width / frame.Step) *
                                            std::sqrt(std::max(share, WeakestReach)));
        const double last = std::min(centre + reach, frame.PointCount - 1.0);
        for (double point = std::max(centre - reach, 0.0); point <= last; ++point) {
            const double x = frame.From + point * frame.Step - line.TwoTheta;
            const double fall = 1 + k * x * x;
            int& counts = curve[static_cast<std::size_t>(point)];
            const double sum = counts + std::nearbyint(FullScaleCounts * share / (fall * fall));
            // Summed as a double and capped, since strong overlapping lines could overflow an int.
            counts = static_cast<int>(std::min<double>(sum, INT_MAX));
        }
    }
    std::ranges::replace(curve, 0, 1);
    return curve;
}

} // namespace kelo
