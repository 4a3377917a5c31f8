#pragma once

#include "engine/model/cards.h"

namespace kelo {

/// Drags a card out of a list, until the user drops it. It becomes CurrentCard, and the dragged text is its number.
void DragCard(const CardEntry& card);

} // namespace kelo
