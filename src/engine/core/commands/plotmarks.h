#pragma once

// What the view services ask of the windows that show the plot.

#include "engine/core/command.h"

namespace kelo::Command {

/// Makes the overlaid scan, or the reference overlay, of that number blink once in the zoom pane.
inline Action<int> FlashScan{"FlashScan"};
inline Action<int> FlashOverlay{"FlashOverlay"};
/// Leaves that reference overlay out of the zoom pane, until it is called with 0.
inline Action<int> HoldOverlayBack{"HoldOverlayBack"};

/// Erase the active overlaid scan, and the selected reference overlay.
inline Action<> EraseOver{"EraseOver"};
inline Action<> EraseSticks{"EraseSticks"};

/// Whether the zoom pane shows the lines of the selected entry of the phase list.
inline Query<bool> CardLinesShown{"CardLinesShown"};
/// Gives those lines a new height, in percent.
inline Action<int> ShowStickScale{"ShowStickScale"};

} // namespace kelo::Command
