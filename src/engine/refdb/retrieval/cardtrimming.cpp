/*
 * Thins PhaseIdList in two passes: TrimCards first records each card's test result in its Mark,
 * then CompactByMark removes one side in a single sweep. The public filters differ only in the
 * test that they hand to TrimCards. Because nothing is removed until all cards are marked, an
 * interrupted run costs no cards.
 */
#include "engine/refdb/retrieval/cardtrimming.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/cardtests.h"
#include "engine/refdb/index/cardindex.h"
#include "engine/refdb/retrieval/strings.h"
#include "engine/refdb/strings.h"

namespace kelo {
namespace {

bool HasTopLines(const CardEntry& card, const std::array<CodeWindow, 3>& windows)
{
    const std::optional<CardPlace> place = LocateCard(card.Id, card.Db);
    // A card that cannot be located counts as lacking the lines; SummaryFilter looks for such
    // cards beforehand so that they are not dropped for that reason.
    return place && Top3L16(place->Index->LineIndex()[place->Record], windows);
}

bool CompactByMark(TrimMode mode)
{
    // Of five cards with two marked, RemovePassing leaves three and KeepPassing leaves two.
    const bool markGoes = mode == TrimMode::RemovePassing;
    const int removed = PhaseIdList.RemoveIf([markGoes](const CardEntry& card) { return card.Mark == markGoes; });
    for (CardEntry& card : PhaseIdList)
        card.Mark = false;
    // Removal shifts the positions in the list, so an index into the old list no longer fits.
    if (removed > 0)
        PhaseIdIndex = 0;
    return removed > 0;
}

} // namespace

bool TrimCards(TrimMode mode, const std::function<bool(const CardEntry&)>& passes)
{
    Progress progress(Str::FilteringHitList);
    // Entries count from 1.
    for (int entry = 1; entry <= PhaseIdList.Count() && progress.Update(entry, PhaseIdList.Count()); ++entry)
        PhaseIdList[entry].Mark = passes(PhaseIdList[entry]);
    // After an interruption the later cards have not been tested, so their marks must not decide
    // what goes.
    return !progress.End() && CompactByMark(mode);
}

bool FilterListedCards(TrimMode mode, ChemistryTest test)
{
    return TrimCards(mode,
                     [test](const CardEntry& card) { return ChemistryTestOK(test, card.Chemistry, FormulaOf(card)); });
}

bool TrimByCardFilters(TrimMode mode, SummaryTest test)
{
    // A list with a card whose lines cannot be read keeps its cards.
    const auto passes = SummaryFilter(test, PhaseIdList.Items());
    return passes && TrimCards(mode, *passes);
}

std::optional<std::function<bool(const CardEntry&)>> SummaryFilter(SummaryTest test, std::span<const CardEntry> cards)
{
    // The whole span is checked before any test runs. While TopLinesOn is off no card counts as
    // unreadable, and none is looked up.
    const auto unreadable =
        std::ranges::find_if(cards, [](const CardEntry& card) { return TopLinesOn && !LocateCard(card.Id, card.Db); });
    if (unreadable != cards.end()) {
        ShowMsg(ResTextSub(Str::NotInIndex, CardPDFNum(*unreadable)));
        return std::nullopt;
    }
    const auto summaryOK = test == SummaryTest::UnitCell ? RangeFilterOK : MaskFilterOK;
    // The windows are prepared once and kept in the returned function, while TopLinesOn is read
    // again at each call. The summary is tested first, so the index is consulted only for cards
    // that pass it.
    return [summaryOK, windows = PrepareTopLines()](const CardEntry& card) {
        return summaryOK(card.Summary) && (!TopLinesOn || HasTopLines(card, windows));
    };
}

bool TrimByName(TrimMode mode, NamedCards named, const QString& name)
{
    const NameKey key(name);
    const auto hasName = [&key](const CardEntry& card) { return key.Matches(card.Name); };
    // Without the first check, KeepPassing with a name that no card has would empty the list. The
    // comparison turns the test round for Fail: a card without the name gives false == false and
    // passes.
    return std::ranges::any_of(PhaseIdList, hasName) &&
           TrimCards(mode, [&](const CardEntry& card) { return hasName(card) == (named == NamedCards::Pass); });
}

} // namespace kelo
