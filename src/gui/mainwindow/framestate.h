#pragma once

// What the main window's menus and bars share: the busy lock, and which of the bars are shown.

#include "engine/model/mainlayout.h"

namespace kelo {

/// Unlike MainLayout, this lasts only as long as the window.
struct FrameStateRec {
    bool Locked = false; ///< By Command::FlipControls.
    bool OverlayBarHidden = false;
    bool PaletteHidden = false;
    bool LabelBoxHidden = false; ///< Until the markers change.
    bool MenuAlone = false;      ///< A submenu has popped up by itself, so that its first item must say what it is.
};
inline FrameStateRec FrameState;

bool FrameUnlocked();

/// A pattern is loaded, and no job has locked the window.
bool CanWorkOnPattern();

/// Overlaid scans, or reference overlays.
bool HasAnyOverlay();

/// MainLayout.OverlayBarAlign, but at the bottom when there are no two panes to stand between.
OverlayBarPlace OverlayBarMode();

bool OverlayBarShown();
bool OverlayPaletteShown();
bool LabelBoxShown();

/// Whether the label box lies in the upper corner of the zoom pane, and not under its ruler.
bool LabelBoxOnPlot();

/// The editing toolbar has a place in the overlay bar while one half of that is not needed.
bool ToolboxInOverlayBar();

/// Switches a flag of MainLayout or FrameState, and has the window laid out anew.
void FlipLayout(bool& flag);

/// The margins go, taking the overlay palette with them, or come back with it.
void FlipMarginless();

} // namespace kelo
