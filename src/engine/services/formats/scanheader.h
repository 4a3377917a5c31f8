// All about a scan but its points, as work files and macro results hold it.
#pragma once

#include "engine/model/pattern.h"

namespace kelo {

class Codec;

void XferPatternRec(Codec& c, PatternRec& scan);

} // namespace kelo
