#pragma once

// The hits against the counts of the current pattern.

#include "engine/model/cards.h"
#include "engine/model/pattern.h"

namespace kelo {

/// The counts without the `simulated` ones or, when there are none, without the peaks of the checked hits.
CountArray ResidualPattern(std::span<const int> simulated = {});

/// Corrects the pattern's angles so that its peaks lie on the hit's lines. The former counts become the undo copy.
/// Tells the user when that cannot be done.
bool CalibrateWithHit(const CardEntry& hit);

} // namespace kelo
