/*
 * Texts for the frame of the main window, its divider and its plot controls, each a constant with
 * a number.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The frame
constexpr ResText SaveBeforeExit{613, "Save the Current Work before Exit?"};
constexpr ResText DividerTip{558, "Drag to Resize, DblClick to Widen or Narrow"};
constexpr ResText CurveScaleTip{40747, "Vertical Scale of the Curve Plot"};
constexpr ResText FlipAxesTip{628, "L>Y-Axis Type (Ctrl+Y) | R>Show or Hide Y-Axis"};

} // namespace kelo::Str
