#include "numlib/searchmatch/baseline.h"

#include "numlib/searchmatch/statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kelo::Sm {
namespace {

constexpr double MedianOfChiSquare = 0.455; // with one degree of freedom
constexpr double DynamicRange = 1e4;        // even a calculated pattern is trusted no further
constexpr int BlocksPerReach = 16;
constexpr double WholeCountRounding = 1.0 / 12; // the variance of rounding to whole counts

// The mean of the squared differences of `order` 2 or 4 over `lag` points at the `quiet` ones, each an estimate of
// the variance where the pattern is straight, less that of the covariances of points so many apart. Fourth
// differences are blind to a curved background too. A mean without its outliers: the median alone is too coarse for
// small whole counts.
double Roughness(std::span<const double> counts, std::span<const std::size_t> quiet, std::size_t lag, int order = 2)
{
    const std::size_t span = order / 2 * lag;
    std::vector<double> roughness;
    for (const std::size_t i : quiet) {
        if (i < span || i + span >= counts.size())
            continue;
        const double difference = order == 2 ? counts[i - lag] - 2 * counts[i] + counts[i + lag]
                                             : counts[i - span] - 4 * counts[i - lag] + 6 * counts[i] -
                                                   4 * counts[i + lag] + counts[i + span];
        roughness.push_back(Square(difference) / (order == 2 ? 6 : 70));
    }
    const double outlier = 12 * Quantile(roughness, 0.75) / (3 * MedianOfChiSquare);
    double sum = 0;
    for (const double value : roughness)
        sum += std::min(value, outlier);
    return roughness.empty() ? 0 : sum / static_cast<double>(roughness.size());
}

// Single points a few steps apart are independent where the noise is a detector's own. They lie no further apart than
// the reach of the correlation that is asked about, half a peak's width for the search, counted in whole steps within
// it, or their differences take a peak's curvature for noise: at a coarse step three steps span a whole peak, and weak
// peaks drown in the noise so found.
constexpr std::size_t FewSteps = 3;

// What one point's variance counts for in a sum over many: noise that a filter or a finer step than the measurement's
// own has spread over neighbours sums to more than the variance of single points says, at any step. With the
// covariance c(k) of points k apart, the fourth differences over k points estimate
// v - 1.6 c(k) + 0.8 c(2k) - 8/35 c(3k) + 1/35 c(4k), which gives the covariances from the lag at which the estimates
// stop growing, where the noise no longer correlates.
double NoiseInSums(std::span<const double> counts, std::span<const std::size_t> quiet, double correlation)
{
    const auto mostLag = static_cast<std::size_t>(std::max(correlation, 1.0));
    constexpr double Plateau = 1.1; // the growth over half a lag more that is mere estimation and curvature
    std::vector<double> rough(2 * std::max(mostLag, FewSteps) + 1);
    for (std::size_t lag = 1; lag < rough.size(); ++lag)
        rough[lag] = Roughness(counts, quiet, lag, 4);
    // The variance in sums, were the noise to correlate over fewer than `uncorrelated` points.
    const auto sumsWithin = [&](std::size_t uncorrelated) {
        if (uncorrelated <= 1)
            return Roughness(counts, quiet, std::min(mostLag, FewSteps));
        const double single = rough[uncorrelated];
        std::vector<double> covariance(4 * uncorrelated + 1);
        double sum = single;
        for (std::size_t lag = uncorrelated - 1; lag >= 1; --lag) {
            covariance[lag] = (single - rough[lag] + 0.8 * covariance[2 * lag] - 8.0 / 35 * covariance[3 * lag] +
                               1.0 / 35 * covariance[4 * lag]) /
                              1.6;
            sum += 2 * covariance[lag];
        }
        return std::max(sum, single);
    };
    for (std::size_t lag = 1; lag <= mostLag; ++lag) {
        if (rough[lag + (lag + 1) / 2] <= Plateau * rough[lag])
            return sumsWithin(lag);
    }
    // Where the estimates go on growing, correlation cannot be told from curvature within half a peak's width; what
    // counts is the growth within the core of the finest filter that looks for peaks, a third of a width. That reach
    // is taken between the whole lags about it, so that it spans as many degrees at any step.
    const double reach = std::max(0.7 * correlation, 1.0);
    const auto whole = static_cast<std::size_t>(reach);
    return whole + 1 < rough.size()
               ? std::lerp(sumsWithin(whole), sumsWithin(whole + 1), reach - static_cast<double>(whole))
               : sumsWithin(whole);
}

std::vector<double> BlockMeans(std::span<const double> values, std::size_t block)
{
    std::vector<double> means;
    for (std::size_t first = 0; first < values.size(); first += block) {
        const auto part = values.subspan(first, std::min(block, values.size() - first));
        means.push_back(std::accumulate(part.begin(), part.end(), 0.0) / static_cast<double>(part.size()));
    }
    return means;
}

std::vector<double> Interpolated(std::span<const double> means, std::size_t block, std::size_t count)
{
    std::vector<double> values(count, means.front());
    for (std::size_t i = 0; means.size() > 1 && i < count; ++i) {
        const double place = (static_cast<double>(i) + 0.5) / static_cast<double>(block) - 0.5;
        const auto left = std::min(static_cast<std::size_t>(std::max(place, 0.0)), means.size() - 2);
        values[i] = std::lerp(means[left], means[left + 1], place - static_cast<double>(left));
    }
    return values;
}

// Peak clipping with a shrinking window (Ryan et al., Nucl. Instrum. Methods B34 (1988) 396).
void ClipPeaks(std::vector<double>& level)
{
    const int count = static_cast<int>(level.size());
    for (int reach = BlocksPerReach; reach > 0; --reach) {
        const std::vector<double> before = level;
        for (int i = 1; i + 1 < count; ++i) {
            const int span = std::min({reach, i, count - 1 - i});
            level[i] = std::min(before[i], (before[i - span] + before[i + span]) / 2);
        }
    }
}

// The value at each point of the parabola that fits the points within `reach` of it, or of their mean where they are
// too few for one.
std::vector<double> LocalParabola(std::span<const double> values, int reach)
{
    const int count = static_cast<int>(values.size());
    std::vector<double> fitted(values.size());
    for (int i = 0; i < count; ++i) {
        double s[5] = {};
        double t[3] = {};
        for (int j = std::max(i - reach, 0); j <= std::min(i + reach, count - 1); ++j) {
            const double u = static_cast<double>(j - i) / reach;
            const double uu = u * u;
            s[0] += 1, s[1] += u, s[2] += uu, s[3] += uu * u, s[4] += uu * uu;
            t[0] += values[j], t[1] += u * values[j], t[2] += uu * values[j];
        }
        // Cramer's rule for the constant term of a + b u + c u^2.
        const double det = s[0] * (s[2] * s[4] - s[3] * s[3]) - s[1] * (s[1] * s[4] - s[2] * s[3]) +
                           s[2] * (s[1] * s[3] - s[2] * s[2]);
        const double a = t[0] * (s[2] * s[4] - s[3] * s[3]) - s[1] * (t[1] * s[4] - t[2] * s[3]) +
                         s[2] * (t[1] * s[3] - t[2] * s[2]);
        fitted[static_cast<std::size_t>(i)] =
            s[0] >= 5 && std::abs(det) > 1e-12 * s[0] * s[4] * s[2] ? a / det : t[0] / s[0];
    }
    return fitted;
}

// What clipping leaves of a hump of amorphous matter many peaks broad: it cuts a curved top down to its chords, by as
// much as the hump's curvature over the clipping's reach, and the rest looks like a few peaks wider than any line.
// A parabola fitted within the same reach follows such a curve, and stripping it of what stands above the fit, time
// and again, leaves the peaks out of it. Only a hump that stands clear of the fit's own noise and rises to a quarter of
// what rises highest above the clipped curve counts: clipping leaves far less of the bends of a measured background, of
// a clay's bands or of a broad peak, and nearly all such patterns keep their background as clipped.
constexpr int HumpStrippings = 8;
constexpr double HumpClearance = 3; // standard deviations of the mean over the fit's reach
constexpr double HumpShare = 0.25;  // of the highest rise above the clipped curve, in the means of blocks

void FollowHump(std::vector<double>& level, std::span<const double> means, std::span<const double> variances,
                std::size_t block)
{
    const double pointsInReach = static_cast<double>(block * (2 * BlocksPerReach + 1));
    std::vector<double> remainder(level.size());
    for (std::size_t i = 0; i < level.size(); ++i)
        remainder[i] = means[i] - level[i];
    const double tallest = std::ranges::max(remainder);
    if (!(tallest > 0))
        return;
    for (int pass = 0; pass < HumpStrippings; ++pass) {
        const std::vector<double> fitted = LocalParabola(remainder, BlocksPerReach);
        for (std::size_t i = 0; i < remainder.size(); ++i)
            remainder[i] = std::min(remainder[i], fitted[i]);
    }
    const std::vector<double> hump = LocalParabola(remainder, BlocksPerReach);
    std::vector<double> clear(level.size());
    for (std::size_t i = 0; i < level.size(); ++i)
        clear[i] = std::max(hump[i] - HumpClearance * std::sqrt(variances[i] / pointsInReach), 0.0);
    if (std::ranges::max(clear) < HumpShare * tallest)
        return;
    for (std::size_t i = 0; i < level.size(); ++i)
        level[i] += clear[i];
}

} // namespace

std::vector<double> MovingMean(std::span<const double> values, int reach)
{
    const int count = static_cast<int>(values.size());
    std::vector<double> sums(values.size() + 1);
    std::partial_sum(values.begin(), values.end(), sums.begin() + 1);
    std::vector<double> means(values.size());
    for (int i = 0; i < count; ++i) {
        const int from = std::max(i - reach, 0);
        const int to = std::min(i + reach + 1, count);
        means[i] = (sums[to] - sums[from]) / (to - from);
    }
    return means;
}

std::vector<double> NoiseVariance(std::span<const double> counts, double correlation)
{
    // The quiet points are chosen by a level that spans the noise's correlation, or their own noise chooses them.
    const int reach = std::max(6, static_cast<int>(std::lround(1.5 * correlation)));
    const std::vector<double> level = MovingMean(counts, reach);
    const double lowLevel = Quantile(level, 0.4);
    const double tiny = Square(std::max(std::ranges::max(counts), 1e-9) / DynamicRange);

    std::vector<std::size_t> quiet;
    double quietLevel = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (level[i] <= lowLevel) {
            quiet.push_back(i);
            quietLevel += level[i];
        }
    }
    quietLevel /= std::max<double>(static_cast<double>(quiet.size()), 1);
    const double floor = NoiseInSums(counts, quiet, correlation);

    // Counting noise grows with the counts. Where the background is gone, the gain cannot be told and is taken as 1,
    // as for counts; but where its points hold less noise than rounding to whole counts leaves, they are intensities
    // scaled down and flattened to whole levels, whose noise is that rounding's, not their counts'.
    const bool hasBackground = Square(quietLevel) > floor;
    const bool flattened = !hasBackground && floor < WholeCountRounding;
    const double gain = hasBackground ? floor / quietLevel : flattened ? 0 : 1;
    const double least = flattened ? WholeCountRounding : floor;
    std::vector<double> variance = MovingMean(counts, 1);
    for (std::size_t i = 0; i < variance.size(); ++i)
        variance[i] = std::max(least + gain * std::max(std::max(variance[i], level[i]) - quietLevel, 0.0), tiny);
    return variance;
}

std::vector<double> Background(std::span<const double> counts, std::span<const double> variance, int reach)
{
    const auto block = static_cast<std::size_t>(std::max(reach / BlocksPerReach, 1));
    const std::vector<double> means = BlockMeans(counts, block);
    const std::vector<double> variances = BlockMeans(variance, block);
    std::vector<double> level = means;
    ClipPeaks(level);

    // Clipping follows the troughs of the noise. Lift the curve to the middle of the blocks that hold no peak.
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<double> excess(level.size());
        for (std::size_t i = 0; i < level.size(); ++i) {
            const double noise = std::sqrt(variances[i] / static_cast<double>(block));
            const double above = means[i] - level[i];
            excess[i] = above < 3 * noise ? above : 0;
        }
        const std::vector<double> lift = MovingMean(MovingMean(excess, BlocksPerReach / 2), BlocksPerReach / 4);
        for (std::size_t i = 0; i < level.size(); ++i)
            level[i] += lift[i];
    }
    FollowHump(level, means, variances, block);
    return Interpolated(level, block, counts.size());
}

} // namespace kelo::Sm
