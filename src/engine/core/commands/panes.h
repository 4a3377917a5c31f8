#pragma once

// What the main window's panes and palettes ask of other windows.

#include "engine/core/command.h"

namespace kelo::Command {

/// Has the open card window show its list of hits.
inline Action<> ShowCardHitList{"ShowCardHitList"};

/// Shows one of the main window's submenus, by its object name, at the mouse.
inline Action<const QString&> ShowMainMenu{"ShowMainMenu"};

} // namespace kelo::Command
