#include "engine/processing/peaks/peakwindow.h"

#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

struct Edge {
    int Distance; // points from the centre
    int Base;
};

/// The farthest point whose count is, within the noise, as low as any before it.
Edge FindEdge(const Pattern& scan, int centre, int reach, int direction)
{
    const int centreCount = scan.Counts[centre];
    Edge edge{ToInt(reach / 5.0 + 1), centreCount};
    for (int k = edge.Distance; k <= reach && scan.Counts.Has(centre + direction * k); ++k) {
        const int count = scan.Counts[centre + direction * k];
        if (count < edge.Base + std::sqrt(std::max(edge.Base, 0)))
            edge = {k, count};
        if (k > reach / 2 + 1 && count > centreCount)
            break; // a higher neighbour
    }
    return edge;
}

} // namespace

PeakWindow FindPeakWindow(const Pattern& scan, float centre, float span)
{
    const int last = scan.NumPoints() - 1;
    const int point = std::clamp(scan.PointAt(centre) - 1, 0, last);
    const int reach = ToInt(span / scan.StepSize + 5);
    const Edge left = FindEdge(scan, point, reach, -1);
    const Edge right = FindEdge(scan, point, reach, 1);

    PeakWindow window{scan.AngleAt(std::max(point - left.Distance - 1, 0)),
                      scan.AngleAt(std::min(point + right.Distance + 1, last)), left.Base, right.Base};
    for (int i = std::max(point - 2, 0); i <= std::min(point + 2, last); ++i)
        window.Top = std::max(window.Top, scan.Counts[i]);
    return window;
}

} // namespace kelo
