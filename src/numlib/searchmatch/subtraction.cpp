/*
 * Models a phase as broadened peaks on the pattern's own grid, then caps the measured net counts
 * by that model. Without a net pattern the result is all zeros, one for each point.
 */
#include "numlib/searchmatch/subtraction.h"

#include "numlib/searchmatch/bragg.h"

#include <algorithm>

namespace kelo::Sm {
namespace {

constexpr double HeightAllowance = 1.6;
constexpr double WidthAllowance = 1.4;
constexpr double TailReach = 15; // widths

void Add(Curve& curve, const Peak& peak)
{
    const int last = curve.Index(peak.TwoTheta + TailReach * peak.Width);
    for (int i = curve.Index(peak.TwoTheta - TailReach * peak.Width); i <= last; ++i)
        curve.Values[i] += peak.At(curve.Angle(i));
}

} // namespace

std::vector<double> ShareOfPhase(const Pattern& pattern, std::span<const Stick> sticks)
{
    Curve share{pattern.Counts.Start, pattern.Counts.Step, std::vector<double>(pattern.Counts.Values.size())};
    const std::optional<NetPattern> net = NetPatternOf(pattern);
    if (!net)
        return share.Values;

    // With a highest net count of 1000, a stick of height 0.5 may claim up to 800 counts at its
    // top.
    const double tallest = HeightAllowance * std::ranges::max(net->Counts.Values);
    for (const Stick& stick : sticks) {
        const double width = WidthAllowance * net->Widths.At(stick.TwoTheta);
        Add(share, {stick.TwoTheta, stick.Height * tallest, width});
        // The second wavelength reflects from the same spacing at a slightly higher angle, so each
        // line gets a weaker twin there.
        if (pattern.Wavelength2 > pattern.Wavelength) {
            const double twin = BraggAngle(BraggSpacing(stick.TwoTheta, pattern.Wavelength), pattern.Wavelength2);
            Add(share, {twin, Alpha2Share * stick.Height * tallest, width});
        }
    }
    // Where the model allows 800, net counts of 900 give 800, 500 give 500 and negative ones 0.
    for (int i = 0; i < share.Count(); ++i)
        share.Values[i] = std::clamp(net->Counts.Values[i], 0.0, std::max(share.Values[i], 0.0));
    return share.Values;
}

} // namespace kelo::Sm
