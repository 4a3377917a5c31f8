#pragma once

#include "gui/kit/layout.h"

namespace kelo {

/// The column `sTool`, whose buttons zoom, pan and scale the view for as long as they are held.
Item MatchViewTools();

} // namespace kelo
