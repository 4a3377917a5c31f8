#pragma once

// The background curve of the current pattern, and the points that define it.

#include "engine/graphics/plot/plot.h"

#include <optional>

namespace kelo {

/// The middle of the circle of a background point, by its number, over a pattern lifted by `offset` counts; none
/// when it is out of view.
std::optional<QPointF> BackgroundPointAt(const PlotMap& map, int number, int offset = 0);

void DrawBackgroundCurve(const Plot& plot);

/// The curve with its points.
void DrawBackground(const Plot& plot);

} // namespace kelo
