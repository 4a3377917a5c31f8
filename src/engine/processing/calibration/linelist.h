// The lines of a reference overlay or of a hit, at the angles at which they fall in the current pattern.
#pragma once

#include "engine/model/overlays.h"

#include <span>
#include <vector>

namespace kelo {

/// The lines strictly inside a range, as the overlay shows them; an empty range stands for the current pattern's.
/// Element 0 has the angle of the strongest line, which may lie outside; 45 degrees when there is none.
NumberedList<LineRec> BuildLineList(const OverlayRec& overlay, float low = 0, float high = 0);

/// The lines of these overlays inside the current pattern, by rising angle, each with its overlay's number as Tag.
std::vector<LineRec> LinesOfOverlays(std::span<const int> overlays);

/// The lines strictly inside the current pattern, with the hit's shift and scale.
NumberedList<LineRec> HitLineList(const CardEntry& hit);

} // namespace kelo
