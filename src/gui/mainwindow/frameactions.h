#pragma once

// The actions that a menu item shares with a button or a key, where they need more than one call of the engine.

#include "engine/core/windows.h"
#include "engine/model/mainlayout.h"
#include "engine/workspace/files/opencommands.h"
#include "gui/kit/controls/bound.h"

namespace kelo {

/// Asks before unsaved work is replaced.
void StepToPatternFile(FileStep step);

void ShowPrintSetup();
bool CanPrintPlot();

/// Closes a list window that is open. Otherwise its list goes to the side list if Ctrl is held, or else the window
/// opens in place of the other analysis windows.
void ToggleListWindow(WindowId window, SideList list);

/// The same for the lists of the overlaid scans and of the reference overlays.
void ToggleScanList();
void ToggleOverlayList();

/// Whether the card that is selected in the side list is drawn as a profile.
Bound<bool> ProfileOnSticks();

} // namespace kelo
