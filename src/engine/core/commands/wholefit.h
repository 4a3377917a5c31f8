#pragma once

// Whole pattern fitting, as the folders below its window ask it.

#include "engine/core/command.h"

namespace kelo::Command {

// Handled by the fitting window.

/// The display options of the fitting window (WPFDisplay) while it is open; 0 while it is closed, when the main plot
/// shows nothing of the fit but its calculated pattern.
inline Query<int> WPFDisplayFlags{"WPFDisplayFlags"};

/// Whether the main plot shows the markers of the fit's reflections.
inline Query<bool> WPFMarkersShown{"WPFMarkersShown"};
/// Switches item `item` of the markers' labels: 0 the phase, 1 the intensity, 2 the indices, 3 the phase's number,
/// 4 the row along the bottom.
inline Action<int> WPFToggleLabel{"WPFToggleLabel"};

} // namespace kelo::Command
