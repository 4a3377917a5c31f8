// What the editing of peaks and of background points have in common.
#pragma once

#include "engine/services/view/step.h"

#include <optional>

namespace kelo {

/// The counts two pixels higher (Primary) or lower in the zoom pane; none at its edge.
std::optional<int> NudgedCounts(int counts, StepWay way);

/// The distance of two angles in steps of the current pattern, to a hundredth, so that whole steps are exact.
double StepsBetween(float angle, float otherAngle);

} // namespace kelo
