#include "gui/refdb/retrieval/cardlistcontent.h"

#include "engine/core/clipboard.h"
#include "engine/core/commands/cards.h"
#include "engine/core/registration.h"
#include "engine/model/mainlayout.h"
#include "engine/model/refdatabases.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/workspace/retrieval/cardlist.h"
#include "engine/workspace/retrieval/cardtable.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/refdb/carddrag.h"

#include <QKeyEvent>

namespace kelo {
namespace {

bool RunKey(TableView& list, const QKeyEvent& key)
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        return CopyRowOnKey(list, key);
    HandOverCards(list.SelectedRows());
    return true;
}

const Registration registration{
    [] { RegisterSideList(SideList::Cards, [] { return CardListContent(CardListPlace::SideList); }); }};

} // namespace

ListContent CardListContent(CardListPlace place)
{
    return {.Fill = [place] { return TabulateCards(place); },
            .Follows = Changed::Hits | Changed::Appearance,
            .CurrentRow = [] { return PhaseIdIndex; },
            .MultiSelect = true,
            .OnSelect =
                [](int entry) {
                    SelectHit(entry);
                    Command::TakeCardCell(entry);
                },
            .OnDoubleClick = OpenCardEntry,
            .OnDrag = DragListedCard,
            .OnDelete = [](const QList<int>& rows) { EraseListedCards(rows); },
            .OnHeaderClick = [place](int column) { SortCardsByColumn(place, column); },
            .OnKey = RunKey};
}

void DragListedCard(int entry, const QList<int>& rows)
{
    if (SearchContext == CardListOwner::None && PhaseIdList[entry].LineCount > 0)
        DragCard(PhaseIdList[entry], {}, ListedCards(PhaseIdList, rows));
}

bool CopyRowOnKey(TableView& list, const QKeyEvent& key)
{
    const bool copies = key.matches(QKeySequence::Copy) && list.SelectedRow() > 0;
    if (copies)
        ClipText(list.Shown().Row(list.SelectedRow()).Cells.value(0));
    return copies;
}

} // namespace kelo
