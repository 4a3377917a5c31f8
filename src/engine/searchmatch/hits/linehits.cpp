/*
 * Sorts, tabulates, trims, clears and saves the hits in PhaseIdList for two places that share the
 * list but have a sort key each. Choosing a column and trimming by chemistry both end in
 * ListLineHits, which sorts again, selects the first entry and notifies. The text reports are
 * built from the window's table, so they have its columns and its sort key.
 */
#include "engine/searchmatch/hits/linehits.h"

#include "engine/core/changes.h"
#include "engine/core/commands/hitlists.h"
#include "engine/core/messages.h"
#include "engine/core/resultlists.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/cardtests.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/hits/cardlines.h"
#include "engine/searchmatch/hits/hittable.h"
#include "engine/searchmatch/hits/strings.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/textreports.h"
#include "platform/paths.h"

namespace kelo {
namespace {

// A code's place is its column, from 0: "c#" stands at 5, which HitNumberColumn repeats. "cs" has
// to stay last, since the side list drops the last code.
const QStringList ColumnCodes{"id", "cf", "fm", "i%", "nl", "c#", "qm", "ds",
                              "rr", "sg", "aa", "bb", "cc", "zz", "dx", "cs"};

// Gives a reference, so that SortLineHits can store a new key through it. A window key of 0 means
// not chosen yet and becomes the figure of merit, whichever place asks.
int& SortKeyOf(LineHitPlace place)
{
    if (SMView.SortKey == 0)
        SMView.SortKey = SortBy::Fom;
    return place == LineHitPlace::Window ? SMView.SortKey : HitSortColumn;
}

} // namespace

void ListLineHits(LineHitPlace place)
{
    SortHitList(PhaseIdList, SortKeyOf(place), TieMode::Fom);
    // Selects entry 1, or 0 for none when the list is empty.
    PhaseIdIndex = std::min(1, PhaseIdList.Count());
    Notify(Changed::Hits);
}

void SortLineHits(LineHitPlace place, int column)
{
    SortKeyOf(place) = FieldCodeIndex(ColumnCodes.value(column), SortKeyOf(place));
    ListLineHits(place);
}

namespace {

Table TabulateLineHits(LineHitPlace place, const NumberedList<CardEntry>& hits)
{
    const QStringList codes = place == LineHitPlace::Window ? ColumnCodes : ColumnCodes.first(ColumnCodes.size() - 1);
    Table table = TabulateColumns(hits.Items(), codes);
    table.Title = Str::SMHitListing;
    // The count is that of the hits passed in, so a report of the pattern's own hits does not show
    // the length of the whole list.
    table.Columns.front().Caption = hits.Empty() ? Str::PhaseId : SortKeyCaption(hits.Count(), SortKeyOf(place));
    return table;
}

} // namespace

Table TabulateLineHits(LineHitPlace place)
{
    return TabulateLineHits(place, PhaseIdList);
}

void TrimLineHitsByChemistry()
{
    OfferElementsOf(PhaseIdList.Items());
    // The order matters: nothing is removed unless the dialog is accepted and the filter passes
    // its check, and the list is sorted again only if a hit went.
    if (Command::ShowChemTrimming() && CheckChemFilter(IfBlank::Report) &&
        PhaseIdList.RemoveIf([](const CardEntry& hit) { return !ChemFilterOK(hit); }) > 0)
        ListLineHits(LineHitPlace::Window);
}

void ClearLineHits()
{
    if (!PhaseIdList.Empty() && AskProceed(Str::EraseExistingHits)) {
        ClearHitLines();
        ClearPhaseList();
    }
}

bool SaveGSM(const QString& path)
{
    return IsXmlFile(path) ? SaveOwnHits(path, HitBlock::CardList)
                           : SaveListReport(path, TabulateLineHits(LineHitPlace::Window));
}

bool SaveLineHits(const QString& path)
{
    return SaveOwnHits(path, HitBlock::CardList);
}

bool FileOwnLineHits(const QString& plf, const QString& gsm)
{
    const NumberedList<CardEntry> own = OwnEntries(PhaseIdList);
    if (own.Empty())
        return false;
    // A hit file that fails does not stop the report: that is still written, and the result is
    // then false. An empty path counts as done.
    const bool filed = plf.isEmpty() || FileOwnHits(plf, HitBlock::CardList);
    return (gsm.isEmpty() || SaveListReport(gsm, TabulateLineHits(LineHitPlace::Window, own))) && filed;
}

} // namespace kelo
