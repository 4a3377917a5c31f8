/*
 * Holds the captions and tips of the palettes, each text paired with a resource number that is
 * used once here. Being constexpr, they have internal linkage, so several source files can include
 * them without clashing.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText LongCrosshairTip{559, "Show Long Crosshair or Coordinates"};
// Shared by the help buttons of the three palettes.
constexpr ResText PaletteHelpTip{40536, "Help on These Buttons"};

// Heads the tool box's lattice menu, where it is itself an item that opens help. The eight
// captions after it are the choices.
constexpr ResText BravaisLattice{450, "Bravais Lattice:"};
constexpr ResText PrimitiveCubic{40537, "Primitive Cubic"};
constexpr ResText FaceCenterCubic{40538, "Face-Center Cubic"};
constexpr ResText BodyCenterCubic{40539, "Body-Center Cubic"};
constexpr ResText TetragonalP4{40540, "Tetragonal (P4)"};
constexpr ResText TetragonalI4{40541, "Tetragonal (I4)"};
constexpr ResText HexagonalP3{40542, "Hexagonal (P3)"};
constexpr ResText HexagonalR3{40543, "Hexagonal (R3)"};
constexpr ResText MultipleOrders{40544, "Multiple Orders"};

// In these tips L stands for the primary button and R for the secondary one. The handlers tell
// them apart by StepWay, so a change to either side must be matched in the other.
constexpr ResText ViewZeroShiftTip{40545, "Reset 2T(0) and Offset, or Flip This Panel's Side (Ctrl: L/R>Shift 2T(0))"};
constexpr ResText ViewMarkerSizeTip{40546, "L/R>Size of Line Markers (Ctrl=Reset)"};
constexpr ResText ViewStackingTip{40547, "L/R>Spread or Close up Overlaid Scans (Ctrl=Reset)"};
constexpr ResText ViewAutoScaleTip{40548, "Auto Scale (Shift: L/R>Lift or Lower the Pattern, Ctrl=Reset)"};
constexpr ResText ViewIntensityTip{40549, "L>Stretch | R>Compress Intensities"};
constexpr ResText ViewZoomTip{40550, "L>Zoom In | R>Zoom Out"};
constexpr ResText ViewScrollTip{40551, "L/R>Scroll (Shift=by Page)"};
constexpr ResText ViewBackTip{40552, "L>Previous Zoom (Shift=Full Range) | R>Display Range Dialog"};
constexpr ResText ViewSpeedTip{40553, "Speed of Held Buttons: L>Faster | R>Slower"};

// The tips from here on belong to the stick palette, in the order of its buttons 0 to 7.
constexpr ResText StickStepTip{40554, "L>Next | R>Previous PDF Overlay"};
constexpr ResText StickDRatioTip{40555, "L>Raise | R>Lower d/d(0) (Ctrl=Reset)"};
constexpr ResText StickShiftTip{40556, "L/R>Shift the Overlay in 2-Theta (Ctrl=Reset)"};
constexpr ResText StickIntensityTip{40557, "L/R>Scale the Overlay's Intensities (Shift=c/a, Ctrl=Reset)"};
constexpr ResText StickTackTip{40558, "Keep Shown when not Selected: L>This Overlay | R>All"};
constexpr ResText StickColorTip{40559, "L>Overlay Color | R>Hide while Held"};
constexpr ResText StickCardTip{40560, "L>Show the Overlay's Card | R>With the Hit List"};
constexpr ResText StickEraseTip{40561, "L>Remove This Overlay | R>Remove All"};

} // namespace kelo::Str
