/*
 * Holds the tips, tool hints and mark labels of the plot tools, each as a number paired with its
 * English text. The tools return the hints from Hint(), and ZoomBandTool and OverviewTool send the
 * tips to the status bar.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Shown after a zoom that took effect, provided that the pattern pane is hidden or the view has a
// box in the overview.
constexpr ResText PanAndZoomTip{440, "Tip: you can use mouse wheel or right-drag to pan and zoom, spacebar to reset"};
// Shown on release of the mouse after a drag that panned the zoom pane.
constexpr ResText FasterPanTip{40568, "Tip: you can speed up pan and zoom with Shift key, pan only with Ctrl key"};

constexpr ResText PeakToolHint{503, "L-Click to Move or Add (Ctrl: Add Exactly), R-Click to Erase"};
constexpr ResText PaintToolHint{504, "L-Drag to Paint, L-Drag Over to Erase Existing Paint"};
constexpr ResText BackgroundToolHint{505, "L-Click to Add or Move (Ctrl: Move Adjacent Dots as well), R-Click to Erase"};
constexpr ResText DataToolHint{506, "L-Drag to Wipe out (Ctrl: Rescale), R-Drag Over to Restore, L/R-Click to Touch One Data Point"};
constexpr ResText ProfileToolHint{507, "L-Click to Move or Add, R-Click to Erase; Ctrl: Drag Up/Dn to Alter FWHM, Drag Left/Right to Skew"};
constexpr ResText Ka2ToolHint{508, "Click again to Toggle W(L) lines (Depress Ctrl-Key to See Marker Labels)"};
constexpr ResText CubicLatticeHint{436, "L/R-Click to Assign Different (hkl) to Mouse Pointer (Depress Ctrl-Key to See hkl Labels)"};
constexpr ResText AxialLatticeHint{437, "Press Key [A] to fix a-axis, [C] c-axis, [R] c/a ratio, [H] (hk0) only, [L] (00l) only (Ctrl: Show hkl Labels)"};

constexpr ResText Ka1MarkLabel{40569, "Ka1"};
constexpr ResText Ka2MarkLabel{40570, "Ka2"};
constexpr ResText KBeta{1264, "K-beta"};
constexpr ResText TungstenAlphaLabel{40571, "W(La1)"};
constexpr ResText TungstenBetaLabel{40572, "W(Lb1)"};

} // namespace kelo::Str
