#pragma once

// What the main window's panes and palettes ask of other windows.

#include "engine/core/command.h"

namespace kelo::Command {

/// Has the open card window show its list of hits, and hide it.
inline Action<> ShowCardHitList{"ShowCardHitList"};
inline Action<> HideCardHitList{"HideCardHitList"};

} // namespace kelo::Command
