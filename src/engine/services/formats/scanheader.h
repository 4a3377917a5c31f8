// All about a scan but its points, as work files and macro results hold it.
#pragma once

#include "engine/model/pattern.h"

namespace kelo {

class Codec;

void XferPatternRec(Codec& c, PatternRec& scan);

/// Counts of a scan, or of a curve over its points: an `i32` number of them and an `i32` each.
void XferCounts(Codec& c, CountArray& counts);

} // namespace kelo
