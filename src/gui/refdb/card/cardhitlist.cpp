/*
 * Turns the hits in PhaseIdList into a table and passes the user's actions on it back to the
 * engine. Rows keep the order of PhaseIdList, so the row numbers that the table reports serve as
 * entry numbers for loading overlays and for the current row. Sorting restates the count and sort
 * key in the status line, and so does erasing as long as hits remain. The last two functions carry
 * column widths between a list and RefDbOptions.
 */
#include "gui/refdb/card/cardhitlist.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/status.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/hits/hitadding.h"
#include "engine/searchmatch/hits/hittable.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/surface/twips.h"
#include "gui/refdb/card/strings.h"
#include "gui/refdb/retrieval/cardlistcontent.h"
#include "platform/convert.h"

namespace kelo {
namespace {

/// The widths, in twips, of the first two columns.
std::array<int*, 2> StoredWidths()
{
    // Column 0 belongs to element 0 and column 1 to element 2. Pointers let the same pairing serve
    // both loading and saving.
    return {&RefDbOptions.CardPaneWidths[0], &RefDbOptions.CardPaneWidths[2]};
}

Table FillHitList()
{
    Table table{
        .Columns = {{Str::PhaseId, Align::Left}, {Str::ChemicalFormula, Align::Left}, {Str::PdfNumber, Align::Centre}}};
    for (const CardEntry& card : PhaseIdList) {
        TableRow& row = table.AddRow({card.Name.trimmed(), card.Formula.trimmed(), CardPDFNum(card)});
        if (CardClasses.ColorHits)
            row.Color = ToQColor(HitClassColor(card));
    }
    return table;
}

void ShowSortNote()
{
    ShowStatus(Status::Plain, SortKeyCaption(PhaseIdList.Count(), HitSortColumn));
}

void SortByColumn(int column)
{
    // Sorting gives the cards new entry numbers, so the remembered one no longer tells which card
    // is shown.
    LastCardShown = 0;
    SortAccepted(FieldCodeIndex(std::array{"id", "cf", "c#"}.at(column), HitSortColumn), TieMode::Number);
    ShowSortNote();
}

void EraseRows(const QList<int>& rows)
{
    EraseHits({rows.constData(), size_t(rows.size())});
    // With no hits left there is no entry for PhaseIdIndex to name.
    if (PhaseIdList.Empty())
        return;
    // The selection has moved to a card that the window may not show yet, and the count has changed.
    if (LastCardShown != PhaseIdIndex)
        ShowHitCard(PhaseIdIndex);
    ShowSortNote();
}

} // namespace

TableView& CardHitList()
{
    const auto overlay = [](int entry) { LoadOverlayCard(PhaseIdList[entry]); };
    return ListView("qList", {.Fill = FillHitList,
                              .Follows = Changed::Hits,
                              .CurrentRow = [] { return PhaseIdIndex; },
                              .MultiSelect = true,
                              .OnSelect = SelectHit,
                              .OnDoubleClick = overlay,
                              .OnEnter = overlay,
                              .OnDrag = DragListedCard,
                              .OnDelete = EraseRows,
                              .OnHeaderClick = SortByColumn,
                              .OnKey = CopyRowOnKey})
        .KeepColumnWidths();
}

void RestoreColWidths(TableView& list)
{
    list.Shown();
    for (int column = 0; const int* width : StoredWidths())
        list.SetColumnTwips(column++, *width);
}

void SaveColWidths(const TableView& list)
{
    // Qt reports pixels; twips are stored, the unit that SetColumnTwips takes back.
    for (int column = 0; int* width : StoredWidths())
        *width = ToInt(ToTwips(list.columnWidth(column++)));
}

} // namespace kelo
