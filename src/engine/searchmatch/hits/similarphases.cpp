#include "engine/searchmatch/hits/similarphases.h"

#include "engine/core/resultlists.h"
#include "engine/model/refdatabases.h"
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
    SortHitList(PhaseIdList, HitSortColumn = SortBy::Fom, TieMode::Number);
    FomColumnOn = true;
    return true;
}

/// The hit itself is always among those retrieved.
bool FoundOthers()
{
    return PhaseIdList.Count() > 1;
}

} // namespace

bool CanFindSimilar(const CardEntry& hit, Similarity kind)
{
    return kind != Similarity::Pearson || (hit.Summary.System != CardSystem::None && hit.Summary.Atoms >= 1);
}

bool RunSimilarSearch(CardEntry hit, Similarity kind, int db)
{
    FomColumnOn = false;
    ClearPhaseList();
    RefDbOptions.CurrentRefDB = db;
    CurrentCard = hit;
    switch (kind) {
    case Similarity::Chemistry:
    case Similarity::Elements:
        ResetChemFilter();
        ChemFilterFromCard(kind == Similarity::Chemistry ? SameAs::Chemistry : SameAs::Elements, hit.Chemistry);
        return SearchByCell(ChemistryTest::Elements) && FoundOthers();
    case Similarity::Pearson:
        PearsonFilterFromCard(hit.Summary);
        return SearchByTop3(SummaryTest::UnitCell) && FoundOthers();
    default:
        return FindSimilarByLines(hit, static_cast<Closeness>(kind));
    }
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
    return FindMineralGroup(hit.MineralGroup - 1);
}

} // namespace kelo
