// Repairing single points that the detector got wrong.
#pragma once

#include "engine/model/pattern.h"
#include "engine/model/peaks.h"

#include <span>

namespace kelo {

/// Replaces each spike, as the peak search finds them, by the mean of its neighbours. Returns how many there were.
int RepairSpikes(Pattern& scan, PeakHeaderRec& header, std::span<const int> background = {});

/// Fills in the points without counts whose neighbours have plenty, unless the scan has many such points.
int RepairDropOuts(Pattern& scan);

/// Both, for the current pattern. Returns the number of repaired points.
int RemoveSpikes();

} // namespace kelo
