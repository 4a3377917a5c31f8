/*
 * Carries cards from a list to a drop target. DragCard packs them as mime data and blocks until
 * the drop; the target unpacks them with DraggedCards.
 */
#include "gui/refdb/carddrag.h"

#include "engine/core/cardtexts/cardlabels.h"

#include <QApplication>
#include <QDrag>

namespace kelo {

CardDragData::CardDragData(const CardEntry& card, std::vector<CardEntry> selected)
    : Cards(selected.empty() ? std::vector{card} : std::move(selected))
{
    setText(PDFNumText(card.Id));
}

void DragCard(const CardEntry& card, const QString& source, std::vector<CardEntry> selected)
{
    // Set before exec, since IsCardDrag compares the dragged text with the number of CurrentCard
    // while the drag is under way.
    CurrentCard = card;
    auto* data = new CardDragData(card, std::move(selected));
    if (!source.isEmpty())
        data->setData(source, {});
    auto* drag = new QDrag(qApp);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

std::vector<CardEntry> ListedCards(const NumberedList<CardEntry>& list, const QList<int>& rows)
{
    std::vector<CardEntry> cards;
    for (const int row : rows)
        if (list.Has(row))
            cards.push_back(list[row]);
    return cards;
}

bool IsCardDrag(const QMimeData& data)
{
    return data.hasText() && data.text() == PDFNumText(CurrentCard.Id);
}

std::vector<CardEntry> DraggedCards(const QMimeData& data)
{
    // The full selection survives only in the object itself; a drag known just by its text yields
    // the single CurrentCard.
    if (const auto* cards = dynamic_cast<const CardDragData*>(&data))
        return cards->Cards;
    return IsCardDrag(data) ? std::vector{CurrentCard} : std::vector<CardEntry>{};
}

} // namespace kelo
