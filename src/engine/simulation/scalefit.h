#pragma once

#include "engine/model/pattern.h"

#include <optional>

namespace kelo {

/// Fits the scales of the shown overlays and the zero shift to the current pattern over the range of SimSettings, hides
/// the phases that do not contribute, and gives the others their weight fractions. Returns the calculated pattern, or
/// nothing when no fit is possible.
std::optional<CountArray> FitOverlayScales();

} // namespace kelo
