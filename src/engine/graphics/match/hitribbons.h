#pragma once

// The ribbons under the zoom pane of the search/match results: a row of short marks for each checked hit.

#include "engine/graphics/match/hitsticks.h"

namespace kelo {

/// The width of the marks in pixels, less one: 0 to 2.
inline int SMMarkerWidth = 0;

/// The height that all ribbons need.
double RibbonsHeight();

/// Fills the surface, across which the view runs.
void DrawHitRibbons(Surface& surface);

/// 0 when that row has no ribbon.
int HitAtBandRow(double y);

/// The hit's stick nearest to `x`, if it is less than five pixels away.
std::optional<Stick> HitStickNear(const PlotMap& map, const CardEntry& hit, double x);

} // namespace kelo
