/*
 * Converts angles to point indices and derives a scan's end angle and largest count.
 */
#include "engine/model/pattern.h"

#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {

int Pattern::PointAt(double angle) const
{
    if (StepSize <= 0)
        return 0;
    constexpr int farOutside = 1'000'000'000;
    // With start 10 and step 0.02, 10.039 gives 1.95 + 0.1, floored to 2.
    return ClampToInt(std::floor((angle - StartAngle) / StepSize + 0.1), -farOutside, farOutside);
}

void Pattern::UpdateExtent()
{
    // An empty scan ends at its start angle.
    EndAngle = AngleAt(std::max(NumPoints() - 1, 0));
    MaxCount = Counts.empty() ? 0 : std::ranges::max(Counts);
}

} // namespace kelo
