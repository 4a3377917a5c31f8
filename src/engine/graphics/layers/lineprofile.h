#pragma once

// Reference lines drawn as the pattern that they would give.

#include "engine/graphics/layers/overlaysticks.h"
#include "engine/graphics/plot/curves.h"
#include "numlib/plot/lineprofile.h"

namespace kelo {

/// The profile of the lines across a plot, each as wide as ConstantFWHM, with its maximum at the row `top`.
/// `fullScale` is the intensity that stands for 100 %. Empty when no line is in view.
Curve ScaleCurvePoints(const Plot& plot, std::span<const ProfileLine> lines, double fullScale, double step, double top);

/// The profile through the sticks of an overlay.
void DrawOverlayProfile(const Plot& plot, const OverlayRec& overlay, const std::vector<Stick>& sticks, const Pen& pen);

} // namespace kelo
