#pragma once

// The background curve of the current pattern, and the points that define it.

#include "engine/graphics/plot/plot.h"

#include <optional>

namespace kelo {

/// The middle of the circle of a background point, by its number; none when it is out of view.
std::optional<QPointF> BackgroundPointAt(const PlotMap& map, int number);

void DrawBackgroundCurve(const Plot& plot);

/// The curve with its points.
void DrawBackground(const Plot& plot);

} // namespace kelo
