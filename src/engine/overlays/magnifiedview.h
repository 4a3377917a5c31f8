#pragma once

// The picture of the magnifier. Drawing it leaves the view and its history alone.

#include "engine/model/plotstate.h"

#include <optional>

namespace kelo {

class Surface;

/// What lies in the magnifier's box; nothing when that is less than 20 steps or 20 counts.
std::optional<ViewRange> MagnifyRange();
/// The layers of the zoom pane over that range, or only the ground.
void DrawMagnifiedView(Surface& surface);

} // namespace kelo
