/*
 * Finds how far a peak reaches by walking outward from its centre point until the counts stop
 * falling. FindPeakWindow runs FindPeakEdge once to the left and once to the right, then turns the
 * two distances into angles. The walk stops at the end of the scan.
 */
#include "engine/processing/peaks/peakwindow.h"

#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr double SteadyShare = 0.05; // of the lowest count, within which a steady edge goes on

} // namespace

PeakEdge FindPeakEdge(const Pattern& scan, int centre, int reach, int direction, EdgeRule rule)
{
    const int centreCount = scan.Counts[centre];
    // Where no point passes the test below, this start stands, with the centre's own count as
    // base.
    PeakEdge edge{ToInt(reach / 5.0 + 1), centreCount};
    int lowest = centreCount;
    for (int k = edge.Distance; k <= reach && scan.Counts.Has(centre + direction * k); ++k) {
        const int count = scan.Counts[centre + direction * k];
        const int base = rule == EdgeRule::Steady ? lowest : edge.Base;
        const double tolerance = rule == EdgeRule::Steady ? SteadyShare * base : std::sqrt(std::max(base, 0));
        // From a base of 100, Creeping accepts 109 and then 118, since its base moves along;
        // Steady stays at 100 and refuses 105.
        if (count < base + tolerance)
            edge = {k, count};
        lowest = std::min(lowest, count);
        if (k > reach / 2 + 1 && count > centreCount)
            break; // a higher neighbour
    }
    return edge;
}

PeakWindow FindPeakWindow(const Pattern& scan, float centre, float span)
{
    const int last = scan.NumPoints() - 1;
    const int point = std::clamp(scan.PointAt(centre) - 1, 0, last);
    const int reach = ToInt(span / scan.StepSize + 5);
    const PeakEdge left = FindPeakEdge(scan, point, reach, -1, EdgeRule::Creeping);
    const PeakEdge right = FindPeakEdge(scan, point, reach, 1, EdgeRule::Creeping);

    // One point more than the edge is taken, held within the scan.
    PeakWindow window{scan.AngleAt(std::max(point - left.Distance - 1, 0)),
                      scan.AngleAt(std::min(point + right.Distance + 1, last)), left.Base, right.Base};
    for (int i = std::max(point - 2, 0); i <= std::min(point + 2, last); ++i)
        window.Top = std::max(window.Top, scan.Counts[i]);
    return window;
}

} // namespace kelo
