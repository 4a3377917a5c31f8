#pragma once

// The enlargements on a page: ranges that are magnified in place, and pictures in the picture.

#include "engine/graphics/page/graphpage.h"

namespace kelo {

void DrawRangeMarks(const GraphPage& page);
void DrawAnnotations(const GraphPage& page);

} // namespace kelo
