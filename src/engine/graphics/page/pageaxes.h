#pragma once

// The axes of a panel on a page, by the print set-up.

#include "engine/graphics/plot/plot.h"

namespace kelo {

struct XAxisParts {
    bool Scale = true; // ticks and their labels
    bool Title = false;
    bool Line = false;  // for a panel without a frame
    bool Small = false; // of an inset or a report: the labels have at most 8 points
};

/// Below the plot's box.
void DrawXAxis(const Plot& plot, const XAxisParts& parts, XUnit unit = PlotState.XAxisUnit);

/// The ticks and labels of the intensity axis at the left and, if chosen, of one in percent at the right.
/// Returns the width of the widest label.
double DrawIntensityAxis(const Plot& plot);

/// The titles of those axes, outside labels of that width.
void DrawIntensityTitle(const Plot& plot, double labelWidth);

} // namespace kelo
