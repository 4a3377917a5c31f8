#include "engine/processing/background/backgroundsampling.h"

#include "platform/convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

namespace kelo {

namespace {

using Points = NumberedList<BackgroundPoint>;

constexpr int AveragedPoints = 5;
constexpr int NarrowestWindow = 9; // data points
constexpr float HighestThreshold = 99;
constexpr int MaxInnerPoints = MaxBackgroundPoints - 2;

/// The part of a scan that is sampled.
class SampledRange {
public:
    SampledRange(const Pattern& scan, float from, float to)
        : m_scan(scan), m_from(from), m_to(to), m_first(std::clamp(scan.PointAt(from), 0, scan.NumPoints()))
    {
        const int end = std::clamp(scan.PointAt(to) + 1, m_first, scan.NumPoints());
        m_counts = std::span(scan.Counts).subspan(m_first, end - m_first);
        const std::vector<bool> unmeasured = UnmeasuredPoints(scan);
        m_unmeasured.assign(unmeasured.begin() + m_first, unmeasured.begin() + end);
    }

    int Size() const { return CountOf(m_counts); }

    /// Follows a broad hump: four times, every count is lowered to the mean over some three degrees around it.
    Points Amorphous(float threshold) const
    {
        const int wide = ToInt(1.5 / m_scan.StepSize + 1);
        const int oneDegree = ToInt(1 / m_scan.StepSize + 1);
        const bool highStart = 2.0 * m_counts.front() > m_scan.MaxCount;
        const int edge = highStart ? wide : 2 * wide + 1;
        const int atEdge = highStart ? ToInt(wide / 3.0 + 1) : oneDegree;

        std::vector<int> floor = Bridged(m_counts);
        std::vector<double> sums(floor.size() + 1);
        for (int pass = 0; pass < 4; ++pass) {
            std::inclusive_scan(floor.begin(), floor.end(), sums.begin() + 1, std::plus(), 0.0);
            const double first = floor.front(), last = floor.back(); // stand in for what lies outside
            const auto sumBefore = [&](int i) {
                return i < 0 ? i * first : sums[std::min(i, Size())] + std::max(i - Size(), 0) * last;
            };
            for (int i = 0; i < Size(); ++i) {
                const int half = std::min(i, Size() - 1 - i) < edge ? atEdge : wide;
                floor[i] = std::min(floor[i], ToInt((sumBefore(i + half + 1) - sumBefore(i - half)) / (2 * half + 1)));
            }
        }

        Points points;
        const int spacing = std::max(oneDegree, Size() / (MaxInnerPoints + 1) + 1);
        for (int i = spacing; i < Size() - 1; i += spacing)
            points.Add(PointAt(i, floor[i]));
        return WithEndPoints(points, threshold);
    }

    /// The lowest place of each window, unless it lies more than `threshold` deviations above the previous one.
    Points Minima(int window, float threshold) const
    {
        Points points;
        int blockedUpTo = -1;
        int limit = m_scan.MaxCount;
        for (int start = window / 2; start < Size() - window - 2; start += window) {
            // A lowest point in a gap of the measurement would hold every minimum after it to the noise of 0 counts,
            // and leave the rest of the range without points.
            int lowest = -1; // the first of the lowest measured counts
            for (int i = start; i <= start + window; ++i)
                if (!m_unmeasured[i] && (lowest < 0 || m_counts[i] < m_counts[lowest]))
                    lowest = i;
            if (lowest < 0)
                continue;
            const int level = MeanFrom(lowest - AveragedPoints / 2);
            if (lowest > blockedUpTo && level < limit) {
                points.Add(PointAt(lowest, level));
                limit = NoiseLimit(level, threshold);
                blockedUpTo = lowest + window;
            }
        }
        return points;
    }

    Points WithEndPoints(Points points, float threshold) const
    {
        // The range may begin on a peak, whose counts are no background: the start stands no further above both the
        // low counts that it averages and the point after it than their noise allows. Either alone would lower a
        // start where the background falls steeply from it; the second lowest count stands for the low ones, as the
        // first count is often lower than the rest.
        int start = MeanFrom(0);
        if (!points.Empty()) {
            std::array<int, AveragedPoints> first{};
            std::ranges::copy(m_counts.first(AveragedPoints), first.begin());
            std::ranges::nth_element(first, first.begin() + 1);
            start = std::min(start, std::max(NoiseLimit(first[1], threshold), NoiseLimit(points[1].Counts, threshold)));
        }
        points.Insert(1, {.TwoTheta = m_from, .Counts = start});
        if (points.Count() > 1 && m_to - 1 <= points.Last().TwoTheta)
            points.Remove(points.Count());
        // The range may end on a peak.
        const int level = std::min(MeanFrom(Size() - AveragedPoints), NoiseLimit(points.Last().Counts, threshold));
        points.Add({.TwoTheta = m_to, .Counts = level});
        return points;
    }

private:
    /// The counts with each gap in the measurement bridged by the line between the counts on either side: averages
    /// over a gap would take its zeros for a floor.
    std::vector<int> Bridged(std::span<const int> counts) const
    {
        std::vector<int> bridged(counts.begin(), counts.end());
        const int size = CountOf(counts);
        for (int first = 0; first < size; ++first) {
            if (!m_unmeasured[first])
                continue;
            int last = first;
            while (last + 1 < size && m_unmeasured[last + 1])
                ++last;
            const int before = first > 0 ? counts[first - 1] : -1;
            const int after = last + 1 < size ? counts[last + 1] : -1;
            if (before >= 0 || after >= 0) {
                const double left = before >= 0 ? before : after;
                const double right = after >= 0 ? after : before;
                for (int i = first; i <= last; ++i)
                    bridged[i] = ToInt(std::lerp(left, right, double(i - first + 1) / (last - first + 2)));
            }
            first = last;
        }
        return bridged;
    }

    static int NoiseLimit(int level, float threshold)
    {
        level = std::max(level, 4);
        return ClampToInt(threshold * std::sqrt(level) + level);
    }

    /// Of the measured counts among them, or else of those measured nearest to them, unless none is.
    int MeanFrom(int start) const
    {
        double sum = 0;
        int measured = 0;
        for (int i = start; i < start + AveragedPoints; ++i) {
            if (!m_unmeasured[i]) {
                sum += m_counts[i];
                ++measured;
            }
        }
        if (measured == 0) {
            // A gap at an end of the range: the counts measured nearest to it stand for its level.
            const int step = start < Size() / 2 ? 1 : -1;
            for (int i = step > 0 ? start + AveragedPoints : start - 1;
                 i >= 0 && i < Size() && measured < AveragedPoints; i += step) {
                if (!m_unmeasured[i]) {
                    sum += m_counts[i];
                    ++measured;
                }
            }
        }
        if (measured == 0) {
            const auto counts = m_counts.subspan(start, AveragedPoints);
            return ToInt(std::accumulate(counts.begin(), counts.end(), 0.0) / AveragedPoints);
        }
        return ToInt(sum / measured);
    }

    BackgroundPoint PointAt(int i, int counts) const
    {
        return {.TwoTheta = m_scan.AngleAt(m_first + i), .Counts = counts};
    }

    const Pattern& m_scan;
    float m_from;
    float m_to;
    int m_first;
    std::span<const int> m_counts;
    std::vector<bool> m_unmeasured; // at the points of m_counts
};

} // namespace

std::vector<bool> UnmeasuredPoints(const Pattern& scan)
{
    // Counting noise takes a mean of 16 counts to 0 at about one point in ten million.
    constexpr int LeastCountBeside = 16;
    // A measurement has few gaps: zeros in as many places as the spike removal takes for too many drop-outs are
    // counts, as those of a pattern net of its background, where the noise takes half the floor to 0.
    constexpr int ManyRuns = 50;
    const int n = scan.NumPoints();
    std::vector<std::pair<int, int>> runs; // first and last point of each run of zeros
    for (int first = 0; first < n; ++first) {
        if (scan.Counts[first] >= 1)
            continue;
        int last = first;
        while (last + 1 < n && scan.Counts[last + 1] < 1)
            ++last;
        runs.emplace_back(first, last);
        first = last;
    }
    std::vector<bool> unmeasured(n);
    if (CountOf(runs) >= std::min(ManyRuns, n / 10))
        return unmeasured;
    for (const auto& [first, last] : runs) {
        const bool opens = first > 0 && scan.Counts[first - 1] >= LeastCountBeside;
        const bool closes = last < n - 1 && scan.Counts[last + 1] >= LeastCountBeside;
        // A run at an end is bounded by the counts on its other side.
        if ((opens || first == 0) && (closes || last == n - 1) && (opens || closes))
            std::fill(unmeasured.begin() + first, unmeasured.begin() + last + 1, true);
    }
    return unmeasured;
}

Points FindBackgroundPoints(BackSetRec& settings, const Pattern& scan, float from, float to)
{
    const SampledRange range(scan, from, to);
    if (range.Size() < AveragedPoints)
        return {};
    if (settings.SamplingWidth <= 0)
        return range.Amorphous(BackSetRec().ThresholdSigma);

    float& threshold = settings.ThresholdSigma;
    if (settings.AutoThreshold)
        threshold = float(settings.SamplingWidth + 1);
    int window = std::max(ToInt(float(settings.SamplingWidth) / scan.StepSize / 2), NarrowestWindow);
    const int wanted = std::max(ToInt((range.Size() - 1) / (5.0 * window)), 5);

    for (bool crowded = false;;) {
        Points points = range.Minima(window, threshold);
        if (points.Count() >= MaxInnerPoints) {
            window *= 2;
            crowded = true;
            continue;
        }
        points = range.WithEndPoints(points, threshold);
        const bool exhausted = threshold >= HighestThreshold && window <= NarrowestWindow;
        if (!settings.AutoThreshold || points.Count() >= wanted || crowded || exhausted)
            return points;
        threshold = std::min(threshold + 1, HighestThreshold);
        if (threshold > 6 && window > NarrowestWindow)
            window = ToInt(window / 2.0);
    }
}

} // namespace kelo
