#pragma once

#include "engine/model/cards.h"

class QMimeData;

namespace kelo {

/// Drags a card out of a list, until the user drops it. It becomes CurrentCard, and the dragged text is its number.
/// A MIME type in `source` tells a drop target which list it comes from.
void DragCard(const CardEntry& card, const QString& source = {});

/// Whether a drag carries the card that DragCard dragged.
bool IsCardDrag(const QMimeData& data);

} // namespace kelo
