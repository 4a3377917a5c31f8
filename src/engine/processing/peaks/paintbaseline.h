// The straight base line under the peak in a range of points.
#pragma once

#include "engine/services/view/visiblepoints.h"

#include <span>

namespace kelo {

struct PaintBaseLine {
    double Intercept = 0; // counts at point 0
    double Slope = 0;     // counts per point
    PointInterval Peak;   // the points between the innermost ones on the line, with a margin

    float At(int point) const { return float(Intercept + Slope * point); }
};

/// Through the points of the outer thirds of the range, as far as they do not rise to the peak.
PaintBaseLine FitBaseLine(std::span<const int> counts, PointInterval range);

} // namespace kelo
