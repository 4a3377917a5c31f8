#pragma once

// The lines of the card that is selected in a list.

#include "engine/graphics/plot/plot.h"

namespace kelo {

enum class CardMatch { Applied, Ignored };

/// As sticks or, if the user prefers that, as the pattern that they would give.
void DrawCardLines(const Plot& plot, CardMatch match = CardMatch::Applied);

} // namespace kelo
