#pragma once

#include "engine/model/prefs.h"

namespace kelo {

/// Expresses the margins, offsets and gaps of a print layout in another unit.
void ConvertPageLengths(PrintLayoutRec& layout, PageUnit from, PageUnit to);

} // namespace kelo
