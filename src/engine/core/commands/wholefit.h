#pragma once

// Whole pattern fitting, as the folders below its window ask it.

#include "engine/core/command.h"

namespace kelo::Command {

// Handled by the fitting window.

/// The display options of the fitting window (WPFDisplay) while it is open; 0 while it is closed, when the main plot
/// shows nothing of the fit but its calculated pattern.
inline Query<int> WPFDisplayFlags{"WPFDisplayFlags"};

} // namespace kelo::Command
