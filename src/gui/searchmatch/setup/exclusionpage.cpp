/*
 * Shows the excluded cards as a list and keeps track of the card that the selected row points at.
 * Selecting a row reads its card into the PointedCard, which right click, Space and the hint below
 * the list then show. The handlers hold the exclusions and the card by reference, so both must
 * outlive the page.
 */
#include "engine/core/commands/cards.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardreader.h"
#include "engine/searchmatch/hits/cardlines.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/searchmatch/setup/pages.h"
#include "gui/searchmatch/setup/strings.h"

#include <QKeyEvent>

namespace kelo {

// The old card is released first, so a missing number or a failed reading leaves no card and no
// lines of the previous one. The lines are calculated before the card is copied, so that m_card
// and CurrentCard both have them.
void PointedCard::ReadCardByNumber(const std::optional<CardId>& id)
{
    Release();
    CardEntry card;
    card.Id = id.value_or(CardId());
    if (id && ReadCard(card)) {
        CalcRefLines(card);
        m_card = CurrentCard = card;
    }
}

void PointedCard::Show() const
{
    if (m_card)
        Command::ShowCard(*m_card);
}

void PointedCard::Release()
{
    // Lines are cleared only if a card was held, so releasing twice does no extra work.
    if (std::exchange(m_card, std::nullopt))
        ClearHitLines();
}

// Replaces the right click and key handlers of the list it is given and leaves the rest. Space
// counts as handled even when there is no card to show.
ListContent PointedCard::ShownFrom(ListContent list)
{
    list.OnRightClick = [this](int, int) { Show(); };
    list.OnKey = [this](TableView&, const QKeyEvent& key) {
        if (key.key() == Qt::Key_Space)
            Show();
        return key.key() == Qt::Key_Space;
    };
    return list;
}

Item SearchExclusionPage(ExclusionList& exclusions, PointedCard& card)
{
    auto& list = ListView("pList", {}).WithoutHeader().EnabledIf([&] { return !exclusions.Entries().isEmpty(); });

    ListContent content;
    content.Fill = [&] {
        // An entry is split at its first tab only; any later tabs stay in the second column.
        Table table{{}, {{{}, Align::Left}, {{}, Align::Left}}, {}};
        for (const QString& entry : exclusions.Entries())
            table.AddRow({entry.section(u'\t', 0, 0), entry.section(u'\t', 1)});
        return table;
    };
    // Rows count from 1 and entries from 0, so row 1 reads entry 0.
    content.OnSelect = [&](int row) { card.ReadCardByNumber(ParseExclusion(exclusions.Entries().at(row - 1))); };
    // The select handler is copied because content is gone when the page is used. After the
    // removal and refill, the row now selected is read; without one, the card of the removed entry
    // must be released.
    content.OnDoubleClick = [&, select = content.OnSelect](int row) {
        exclusions.Remove(row);
        list.FillpList();
        if (const int next = list.SelectedRow())
            select(next);
        else
            card.Release();
    };
    // Of several selected rows only the first is removed, in the same way as by a double click.
    content.OnDelete = [remove = content.OnDoubleClick](const QList<int>& rows) { remove(rows.value(0)); };
    list.SetContent(card.ShownFrom(content));

    return Column{Check("Exclude", Str::ApplyExclusionList, SMParams.ApplyExclusions), Grow(list),
                  Label("Labels(8)", Str::ExclusionHint).OnClick([&] { card.Show(); })};
}

} // namespace kelo
