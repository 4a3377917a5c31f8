/*
 * Fills PhaseIdList with cards that resemble a hit, by matching lines, by retrieving through a
 * chemistry or Pearson filter, or by mineral group. RunSimilarSearch empties the list and sets the
 * database before AppendSimilarCards picks the route, while a direct call to the latter adds to
 * what is listed.
 */
#include "engine/searchmatch/hits/similarphases.h"

#include "engine/core/resultlists.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/indexscans.h"
#include "engine/searchmatch/hits/hitfilters.h"
#include "engine/searchmatch/linesearch.h"

namespace kelo {
namespace {

bool FindSimilarByLines(const CardEntry& hit, Closeness closeness)
{
    if (hit.Lines.empty() || !IsoSearch(closeness, hit.Lines))
        return false;
    // Reached only when the search added a card; otherwise the order, the sort key and FomColumnOn
    // stay as they were. The assignment also makes the figure of merit the side list's key.
    SortHitList(PhaseIdList, HitSortColumn = SortBy::Fom, TieMode::Number);
    FomColumnOn = true;
    return true;
}

} // namespace

bool CanFindSimilar(const CardEntry& hit, Similarity kind)
{
    return kind != Similarity::Pearson || (hit.Summary.System != CardSystem::None && hit.Summary.Atoms >= 1);
}

bool AppendSimilarCards(const CardEntry& card, Similarity kind)
{
    switch (kind) {
    case Similarity::Chemistry:
    case Similarity::Elements:
        ResetChemFilter();
        ChemFilterFromCard(kind == Similarity::Chemistry ? SameAs::Chemistry : SameAs::Elements, card.Chemistry);
        return SearchByCell(ChemistryTest::Elements);
    case Similarity::Pearson:
        PearsonFilterFromCard(card.Summary);
        return SearchByTop3(SummaryTest::UnitCell);
    default:
        // The cast needs both enumerations to stay in step: Close, Closer and Closest are 0, 1 and
        // 2 in each.
        return FindSimilarByLines(card, static_cast<Closeness>(kind));
    }
}

// `hit` is a copy, so it outlives the clearing of PhaseIdList, which may be where it came from.
bool RunSimilarSearch(CardEntry hit, Similarity kind, int db)
{
    FomColumnOn = false;
    ClearPhaseList();
    // Must come before the search, as IsoSearch takes its database from here.
    RefDbOptions.CurrentRefDB = db;
    CurrentCard = hit;
    // A retrieval by chemistry or symbol finds the hit itself, where the database holds it: only another card counts.
    const auto other = [&hit](const CardEntry& card) { return !SameCard(hit.Id, hit.Db, card); };
    return AppendSimilarCards(hit, kind) && (kind < Similarity::Chemistry || std::ranges::any_of(PhaseIdList, other));
}

bool InMineralGroup(const CardEntry& hit)
{
    return hit.MineralGroup > 1;
}

bool FindGroupOfMineral(CardEntry hit)
{
    HitSortColumn = SortBy::Name;
    FomColumnOn = false;
    ClearPhaseList();
    // The field is one above the number that is searched for: 2, the lowest that InMineralGroup
    // accepts, looks up group 1.
    return FindMineralGroup(hit.MineralGroup - 1);
}

} // namespace kelo
