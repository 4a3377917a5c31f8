/*
 * Turns the counts around a top into a position and an area, by walking outwards from the top on
 * both sides at once. The caller first finds the two feet, may even out their levels, and fills an
 * outline with the background under the top; MeasurePeak then runs one Flank per side over that
 * outline. The flanks advance in step because each may borrow the other's counts where a
 * neighbouring peak covers its own. Apart from the flanks nothing keeps state between calls.
 */
#include "engine/processing/peaks/peakmeasure.h"

#include "engine/processing/leastsquares.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelo {

namespace {

constexpr int Left = -1;
constexpr int Right = 1;

/// How many points lie beyond `top` in that direction.
int Room(std::span<const int> counts, int top, int direction)
{
    return direction == Left ? top : CountOf(counts) - 1 - top;
}

PeakFoot FindFoot(std::span<const int> counts, int top, int direction, int average, int reach)
{
    const auto at = [&](int distance) { return counts[top + direction * distance]; };
    const int room = Room(counts, top, direction);
    int lowest = 0;
    // Among equal counts the farthest wins, so on a flat background the foot moves out as far as
    // the reach or the scan's end allows.
    for (int distance = 1; distance <= std::min(reach, room); ++distance)
        if (at(distance) <= at(lowest))
            lowest = distance;
    // No point within reach is as low as the top, or there is none on this side. The distance
    // stays 1, since callers divide by it.
    if (lowest == 0)
        return {float(at(0)), 1};

    double sum = 0;
    int measured = 0; // a count of 0 is a drop-out, and does not lower the level
    // Starting at 1 or later keeps the top out of the mean: a lowest point at 3 with an average of
    // 5 takes points 1 to 8.
    for (int distance = std::max(lowest - average, 1); distance <= std::min(lowest + average, room); ++distance) {
        sum += at(distance);
        measured += at(distance) != 0;
    }
    return {float(sum / std::max(measured, 1)), lowest};
}

/// One side of a peak, walked outwards from the top.
class Flank {
public:
    // Room limits the reach because a foot's distance of 1 may lie off the scan. The outline is
    // held by reference and must outlive the flank.
    Flank(std::span<const int> counts, const PeakOutline& peak, PeakFoot foot, int direction)
        : m_counts(counts), m_peak(peak), m_direction(direction),
          m_reach(std::min(foot.Distance, Room(counts, peak.Top, direction))),
          m_slope((foot.Level - float(peak.Background)) / float(foot.Distance)), m_minimum(counts[peak.Top])
    {
    }

    int Point() const { return m_peak.Top + m_direction * m_distance; }

    void Step()
    {
        constexpr double NeighbourSigmas = 6;
        // The distance grows even after an overlap, as Net needs it to mirror the other side and
        // to run the counts out.
        if (++m_distance > m_reach || m_overlapped)
            return;
        const int count = m_counts[Point()];
        if (m_distance > 2) {
            m_minimum = std::max(m_minimum, 1);
            // With a minimum of 100 and a scale of 1, a count above 160 marks a neighbour.
            m_overlapped = count > m_minimum + NeighbourSigmas * std::sqrt(m_peak.CountScale * m_minimum);
        }
        if (!m_overlapped && count != BaseLine())
            m_minimum = std::min(m_minimum, count);
    }

    /// The peak's own counts at this step. Under a neighbouring peak they mirror the other side, or else run out.
    int Net(const Flank& other)
    {
        if (m_distance > m_reach)
            return 0;
        if (!m_overlapped)
            return Measured();
        if (!other.m_overlapped && other.m_distance <= other.m_reach)
            return other.Measured();
        // Continues the mean fall from the top: 1000 at the top and a minimum of 400, overlapped
        // at distance 4, fall by 200 to 200. The lowered minimum is stored, so each call carries
        // the descent on, down to the base line.
        const double fall = double(m_counts[m_peak.Top] - m_minimum) / (m_distance - 1);
        m_minimum = std::max(ToInt(m_minimum - fall), BaseLine());
        return m_minimum - BaseLine();
    }

private:
    int BaseLine() const { return ToInt(m_peak.Background + double(m_distance) * m_slope); }
    int Measured() const { return m_counts[Point()] - BaseLine(); }

    std::span<const int> m_counts;
    const PeakOutline& m_peak;
    int m_direction;
    int m_reach;
    float m_slope; // of the base line, counts per point outwards
    int m_minimum;
    int m_distance = 0;
    bool m_overlapped = false; // the counts have begun to rise to a neighbouring peak
};

} // namespace

PeakFoot PeakLeftFoot(std::span<const int> counts, int top, int average, int reach)
{
    return FindFoot(counts, top, Left, average, reach);
}

PeakFoot PeakRightFoot(std::span<const int> counts, int top, int average, int reach)
{
    return FindFoot(counts, top, Right, average, reach);
}

void LimitFootLevels(PeakFoot& left, PeakFoot& right, float countScale)
{
    const float noiseLevel = 20 * countScale;
    // Levels of 100 and 40 at scale 1 become 40 and 40, while 15 and 5 stay, being under 20.
    if (left.Level > 2 * right.Level && left.Level > noiseLevel)
        left.Level = right.Level;
    if (right.Level > 2 * left.Level && right.Level > noiseLevel)
        right.Level = left.Level;
}

float CountScaleOf(std::span<const int> counts, double seconds)
{
    // Where the counts are counted, the squared departure of a point from the mean of its two neighbours, divided by
    // 1.5 and by that mean, is a chi-square of one degree, whose median is 0.455.
    constexpr double MedianOfChiSquare = 0.455;
    constexpr double Departure = 1.5;
    constexpr double CountingAlone = 1.5;
    std::vector<double> scatter;
    scatter.reserve(counts.size());
    for (std::size_t i = 1; i + 1 < counts.size(); ++i) {
        const double mean = (double(counts[i - 1]) + counts[i + 1]) / 2;
        // Stretches without counts would divide by zero and tell nothing of the scatter.
        if (mean > 0)
            scatter.push_back((counts[i] - mean) * (counts[i] - mean) / Departure / mean);
    }
    if (scatter.empty())
        return float(1 / seconds);
    const auto middle = scatter.begin() + std::ptrdiff_t(scatter.size() / 2);
    std::ranges::nth_element(scatter, middle);
    const double scale = *middle / MedianOfChiSquare;
    // Multiplying by the seconds compares with counting alone: a rate over 10 seconds that
    // scatters by 0.1 gives 1, and so 0.1 is returned.
    return scale * seconds > CountingAlone ? float(scale) : float(1 / seconds);
}

int FootLineAtTop(PeakFoot left, PeakFoot right)
{
    // Each level is weighted by the other foot's distance, so the nearer foot counts more: level
    // 10 at 2 points and 40 at 4 give (2 * 40 + 4 * 10) / 6 = 20.
    return ToInt((double(left.Distance) * right.Level + double(right.Distance) * left.Level) /
                 (left.Distance + right.Distance));
}

PeakMeasures MeasurePeak(const Pattern& scan, const PeakOutline& peak, PeakLocator locator, int halfWidth)
{
    constexpr double FarthestVertex = 5; // points from the top
    const int centroidReach = locator == PeakLocator::Summit ? 2 : halfWidth;
    double area = scan.Counts[peak.Top] - peak.Background;
    double weight = area;
    double moment = 0; // about the top, in points

    std::array flanks{Flank(scan.Counts, peak, peak.Left, Left), Flank(scan.Counts, peak, peak.Right, Right)};
    for (int distance = 1; distance <= std::max(peak.Left.Distance, peak.Right.Distance); ++distance) {
        // Both flanks must step before either is asked for its net counts, since Net reads the
        // other's distance and overlap.
        for (Flank& flank : flanks)
            flank.Step();
        for (const int side : {0, 1}) {
            const double net = flanks[side].Net(flanks[1 - side]);
            area += net;
            // Negative net counts lower the area but stay out of the centroid, where they could
            // push it away from the peak.
            if (distance <= centroidReach && net > 0) {
                moment += net * (flanks[side].Point() - peak.Top);
                weight += net;
            }
        }
    }

    double offset = weight > 0 ? moment / weight : 0;
    if (locator == PeakLocator::Parabola) {
        offset = ParabolaVertex(scan.Counts, peak.Top, halfWidth).value_or(peak.Top) - peak.Top;
        // A vertex this far off comes from a nearly flat or lopsided fit, and the top itself is
        // the better place.
        if (std::abs(offset) >= FarthestVertex)
            offset = 0;
    }
    return {float(scan.StartAngle + (peak.Top + offset) * scan.StepSize), float(area)};
}

std::optional<double> ParabolaVertex(std::span<const int> counts, int top, int halfWidth)
{
    NormalEquations parabola(3);
    // Abscissas relative to the top keep the powers small; at the ends of the scan the window is
    // cut short.
    for (int i = std::max(top - halfWidth, 0); i <= std::min(top + halfWidth, CountOf(counts) - 1); ++i)
        parabola.AddPolynomial(i - top, counts[i]);
    const auto fit = parabola.GaussSolve();
    if (!fit || fit->Value[2] == 0)
        return std::nullopt;
    return top - fit->Value[1] / (2 * fit->Value[2]);
}

} // namespace kelo
