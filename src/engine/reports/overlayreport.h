#pragma once

// The printed list of the reference overlays, shown or not.

#include "engine/reports/page/tablereport.h"

namespace kelo {

TableReport OverlayListPages();
bool PrintOverlayList();

} // namespace kelo
