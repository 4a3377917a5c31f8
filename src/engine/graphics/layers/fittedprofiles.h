#pragma once

// The results of profile fitting: the profiles, their sum, their background, and what the sum leaves unexplained.

#include "engine/graphics/plot/plot.h"
#include "numlib/fit/fitrecords.h"

#include <functional>
#include <optional>

namespace kelo {

/// The top of a profile of a scan whose curve is lifted by `offset` counts; none when it is out of view.
std::optional<QPointF> ProfileMarkerAt(const PlotMap& map, const FitProfileRec& profile, int offset = 0);

/// The fit of the current pattern and, in a series of tilts, those that the overlaid scans keep.
void DrawFittedProfiles(Plot& plot);

/// The parabolas through the peak tops of a series of tilts.
void DrawPeakTopParabolas(Plot& plot);

using ProfileFilter = std::function<bool(const FitProfileRec&)>;

/// Asterisks over the peaks that were fitted, for the graph of a report. Without a filter, over all of them.
void DrawProfileStars(const Plot& plot, const ProfileFilter& starred);

/// The largest count of the current pattern within two points of a data angle.
int MaxCountsNear(double angle);

} // namespace kelo
