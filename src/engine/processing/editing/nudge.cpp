/*
 * Converts between counts, pixels and steps for the peak and background editors, using the zoom
 * pane's scale and the current scan's step size.
 */
#include "engine/processing/editing/nudge.h"

#include "engine/model/scans.h"
#include "engine/services/view/panes.h"

#include <algorithm>
#include <cmath>

namespace kelo {

std::optional<int> NudgedCounts(int counts, StepWay way)
{
    // At least one count, or a low view would never move.
    const int y = IntensityToY(counts);
    if (way == StepWay::Primary && y > 0)
        return std::max(ScaleIntensity(y - 2 * PanePixel), counts + 1);
    // Without counts > 0 the clamp's upper bound would fall below its lower one.
    if (way == StepWay::Secondary && y < ZoomBoxSize.height() && counts > 0)
        return std::clamp(ScaleIntensity(y + 2 * PanePixel), 0, counts - 1);
    return {};
}

double StepsBetween(float angle, float otherAngle)
{
    // At steps of 0.02, 30.00 and 30.04 give exactly 2.
    return std::round(100.0 * std::abs(angle - otherAngle) / CurrentScan.StepSize) / 100;
}

} // namespace kelo
