#pragma once

#include "engine/model/cards.h"

#include <QList>
#include <QMimeData>

#include <vector>

namespace kelo {

/// A drag of cards out of a list: the cards of the rows that were selected, in list order.
class CardDragData : public QMimeData {
public:
    CardDragData(const CardEntry& card, std::vector<CardEntry> selected);

    const std::vector<CardEntry> Cards;
};

/// Drags a card out of a list, until the user drops it. It becomes CurrentCard, and the dragged text is its number.
/// A MIME type in `source` tells a drop target which list it comes from. `selected` are the cards of the list's
/// selected rows, which go along; without them the card goes alone.
void DragCard(const CardEntry& card, const QString& source = {}, std::vector<CardEntry> selected = {});

/// The cards of those rows of a list of cards.
std::vector<CardEntry> ListedCards(const NumberedList<CardEntry>& list, const QList<int>& rows);

/// Whether a drag carries the card that DragCard dragged.
bool IsCardDrag(const QMimeData& data);
/// The cards that a drag of DragCard carries; none for any other drag.
std::vector<CardEntry> DraggedCards(const QMimeData& data);

} // namespace kelo
