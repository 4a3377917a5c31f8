#include "numlib/signal/kalpha2.h"

#include "numlib/maths/scalar.h"
#include "numlib/vectorregisters.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kelo {

using namespace Scalar;

namespace {

// Outside these angles the doublet is not resolved, or its splitting is not linear.
constexpr double LowestParent = 10;
constexpr double HighestParent = 170;

// The count at `point` without its K-alpha-2, whose K-alpha-1 lies at the fractional index `source`.
// The points before `point` are stripped already.
double Stripped(std::span<const int> counts, std::size_t point, double source, double ratio)
{
    const std::size_t below = std::min(static_cast<std::size_t>(source), point - 1);
    const double fraction = source - double(below);
    const double rest = counts[point] - (1 - fraction) * counts[below] / ratio;
    // With a splitting of less than a step, the point is one of its own two sources.
    return below + 1 == point ? rest / (1 + fraction / ratio) : rest - fraction * counts[below + 1] / ratio;
}

// The points whose rests are summed before they are judged against their noise. Where a line spans few steps, the
// straight line between the two sources of a K-alpha-2 point misses the K-alpha-1 there, too high at one point and too
// low at the next: summed over a few neighbours the misses cancel, while the hole that counts without K-alpha-2 show
// beside a resolved line, which lies mostly at or below the background, stays.
constexpr std::size_t JudgedPoints = 3;

} // namespace

double CompanionAngle(double twoTheta, double wavelength, double otherWavelength)
{
    return TwoThetaOfSine(std::sin(Theta(twoTheta)) * otherWavelength / wavelength);
}

Ka2Strip PurgeKa2(const Doublet& doublet, double startAngle, double stepSize, std::span<int> counts,
                  std::span<const int> background)
{
    ReadyVectorRegisters();
    Ka2Strip strip{.First = counts.size()};
    if (!(stepSize > 0 && doublet.Splits()))
        return strip;
    const auto sourceOf = [&](std::size_t point) {
        const double angle = CompanionAngle(startAngle + double(point) * stepSize, doublet.KAlpha2, doublet.KAlpha1);
        return std::min((angle - startAngle) / stepSize, double(point));
    };

    std::size_t first = 1;
    while (first < counts.size() && !(sourceOf(first) >= 0))
        ++first;
    if (first >= counts.size())
        return strip;
    strip.First = first;
    const auto variance = [&](std::size_t point) {
        const int under = background.size() == counts.size() ? background[point] : 0;
        return std::max(double(counts[point]) + under, 1.0);
    };
    double rests = 0;
    double noise = 0;
    const auto judge = [&] {
        strip.Overdrawn += std::max(-rests - 3 * std::sqrt(noise), 0.0);
        rests = noise = 0;
    };

    // Before the scan the pattern is taken to be level, so that the recursion starts without ringing.
    for (int& count : counts.first(first))
        count = std::min(count, Nearest(count * doublet.Ratio / (1 + doublet.Ratio)));

    std::minstd_rand random; // always the same sequence: the result can be reproduced
    for (std::size_t point = first; point < counts.size(); ++point) {
        const double source = sourceOf(point);
        if (!(source >= 0))
            continue;
        const double rest = Stripped(counts, point, source, doublet.Ratio);
        rests += rest;
        noise += variance(point);
        if ((point - first) % JudgedPoints == JudgedPoints - 1)
            judge();
        if (counts[point] <= 0)
            continue;
        // A run of zeros would look like missing data to the peak search.
        const double share = double(random()) / std::minstd_rand::max();
        counts[point] = Nearest(rest >= 0 ? rest : share * std::max(counts[point - 1], 0));
        strip.Kept += counts[point];
    }

    judge();
    if (first < counts.size() / 10)
        std::ranges::fill(counts.first(first), counts[first]);
    return strip;
}

std::vector<bool> FindKa2Peaks(std::span<const PeakTop> peaks, const Doublet& doublet, double heightStep)
{
    // A twin stands at about half its line's height: from a twentieth of the line's height below half to three
    // twentieths above.
    constexpr double LeastShare = 0.45;
    constexpr double MostShare = 0.65;
    const auto twinHeight = [&](int line, int twin) {
        if (heightStep <= 0) {
            const int halfHeight = line / 2;
            return twin > Truncate(0.9 * halfHeight) && twin < Truncate(1.3 * halfHeight);
        }
        // Heights read to whole steps lie anywhere within half a step of what they read: a line of 6 % has its twin
        // at 2 % to 4 %, where the rule on the heights as they stand took none.
        const double slack = heightStep / 2;
        return twin + slack > LeastShare * (line - slack) && twin - slack < MostShare * (line + slack);
    };
    const double splitting = 2 / Radian * (doublet.KAlpha2 - doublet.KAlpha1) / doublet.KAlpha1;
    std::vector<bool> isKa2(peaks.size());
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        const PeakTop& parent = peaks[i];
        if (isKa2[i] || parent.TwoTheta < LowestParent || parent.TwoTheta > HighestParent)
            continue;
        const double split = splitting * std::tan(Theta(parent.TwoTheta));
        const double expected = parent.TwoTheta + split;
        for (std::size_t j = i + 1; j < peaks.size() && peaks[j].TwoTheta - expected <= split / 5; ++j) {
            if (!isKa2[j] && peaks[j].TwoTheta > expected - split / 4 &&
                twinHeight(parent.NetHeight, peaks[j].NetHeight)) {
                isKa2[j] = true;
                break;
            }
        }
    }
    return isKa2;
}

} // namespace kelo
