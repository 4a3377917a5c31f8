#include "engine/searchmatch/hitanalysis.h"

#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/progress.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/cardsort.h"
#include "engine/searchmatch/cardrules.h"
#include "engine/searchmatch/cardsources.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/hitlist.h"
#include "engine/searchmatch/searchinput.h"
#include "engine/searchmatch/strings.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr int LastGroup = 26;
constexpr int Ungrouped = LastGroup + 1; // for a hit without a group that needs a sign

/// One result for each hit of the list, in its order; one without matched lines does not fit at all. Nothing when
/// stopped.
std::optional<std::vector<Sm::Hit>> JudgeHits(std::span<const CardEntry> hits = SMHits.Items())
{
    const Progress progress(Str::AnalyzingHitList);
    Sm::Options options = SearchOptions(SMParams);
    options.Focus.clear();
    options.ExcludeDuplicates = options.ExcludeIsotypes = false;
    options.FomCutoff = Sm::WorstFom;
    options.MaxHits = static_cast<int>(hits.size());

    SMParamsRec params = SMParams;
    params.UseChemFilter = HitsFilteredByChemistry();
    const ListedCardSource cards(hits, CardRules(params));
    const auto result = Sm::FullSM(SearchPattern(), cards, options, UpdateProgress);
    if (!result)
        return std::nullopt;
    std::vector<Sm::Hit> judged(cards.Count());
    for (const Sm::Hit& hit : result->Hits)
        judged[hit.Card] = hit;
    return judged;
}

/// Cards of one phase: named alike, or of one compound in one space group (or crystal system, where a group is not
/// known). Polymorphs, such as anatase and rutile, are phases of their own.
bool IsSamePhase(const CardEntry& one, const CardEntry& other, const CardRules& rules)
{
    const Sm::CardStanding a = rules.StandingOf(one);
    const Sm::CardStanding b = rules.StandingOf(other);
    if (a.Name != 0 && a.Name == b.Name)
        return true;
    if (!a.IsSameCompound(b))
        return false;
    if (one.Summary.SGNumber != 0 && other.Summary.SGNumber != 0)
        return one.Summary.SGNumber == other.Summary.SGNumber;
    return one.Summary.System == other.Summary.System;
}

/// With duplicate phases excluded, of believed cards of one phase only the best is believed.
void BelieveEachPhaseOnce(std::vector<Sm::Hit>& judged, std::span<const CardEntry> hits)
{
    if (!SMParams.ExcludeDuplicates)
        return;
    const CardRules rules(SMParams);
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < judged.size(); ++i) {
        if (judged[i].Believed)
            order.push_back(i);
    }
    std::ranges::stable_sort(order, {}, [&](std::size_t i) { return judged[i].Fom; });
    std::vector<std::size_t> phases;
    for (const std::size_t i : order) {
        const bool seen =
            std::ranges::any_of(phases, [&](std::size_t phase) { return IsSamePhase(hits[phase], hits[i], rules); });
        judged[i].Believed = !seen;
        if (!seen)
            phases.push_back(i);
    }
}

/// The intensity scale of the card's lines where they stand in the current pattern.
float ScaleAtOwnLines(const CardEntry& card)
{
    return EstimateCardScale(ReadCardLines(card), card.MaxIntensity);
}

/// The hit's figure of merit on the current pattern, with the match when `whole`. A hit of the pattern before has no
/// adjustments of this pattern to keep: it takes the whole match, and one that fits no peak here stands at its own
/// lines, at the scale they have in this pattern. Either way it is a hit of this pattern now.
void TakeFom(CardEntry& hit, const Sm::Hit& match, bool whole)
{
    if (match.MatchedLines > 0 && (whole || hit.IsKept())) {
        TakeMatch(hit, match);
    } else if (hit.IsKept()) {
        hit.Shift2T = 0;
        hit.DRatio = 1;
        hit.IScale = ScaleAtOwnLines(hit);
    }
    hit.Fom = match.Fom;
    hit.KeptFrom.clear();
}

/// The lines of a hit kept from the pattern before end where that pattern ended: they are read again for this one.
void StoreKeptHitsLines()
{
    for (CardEntry& hit : SMHits) {
        if (hit.IsKept())
            StoreHitLines(hit);
    }
}

/// A new figure of merit for hit `only`, or for all with 0.
void RecalculateFomOf(int only)
{
    Guarded("sm4", [only] {
        StoreKeptHitsLines();
        const auto judged = SMHits.Empty() ? std::nullopt : JudgeHits();
        if (!judged)
            return;
        for (int number = 1; number <= SMHits.Count(); ++number)
            if (only == 0 || number == only)
                TakeFom(SMHits[number], (*judged)[number - 1], false);
        Notify(Changed::Hits);
    });
}

void TakeJudgement(CardEntry& hit, const Sm::Hit& judged)
{
    TakeFom(hit, judged, true);
    SetGroup(hit, judged.Group);
    SetVerdict(hit, judged.Believed || (hit.Checked && hit.CheckedByUser));
}

/// Keeps the selected hit selected through a change of the list.
void KeepingSelection(const std::function<void()>& change)
{
    const std::optional selected = SMHits.Has(SMHitIndex) ? std::optional(SMHits[SMHitIndex]) : std::nullopt;
    change();
    SMHitIndex = selected ? FindHit(*selected) : 0;
    Notify(Changed::Hits);
}

void RestoreGroup(int group)
{
    HiddenHits.RemoveIf([group](const CardEntry& hit) {
        if (GroupOf(hit) != group || SMHits.Count() >= MaxSMHits)
            return false;
        if (FindHit(hit) == 0)
            SMHits.Add(hit);
        return true;
    });
}

void HideGroup(int group)
{
    for (int number = SMHits.Count(), kept = SMHitIndex; number > 0; --number) {
        if (number != kept && GroupOf(SMHits[number]) == group && !SMHits[number].Checked) {
            HiddenHits.Add(std::move(SMHits[number]));
            SMHits.Remove(number);
        }
    }
}

} // namespace

void AnalyzeHits()
{
    Guarded("sm3", [] {
        StoreKeptHitsLines();
        auto judged = SMHits.Empty() ? std::nullopt : JudgeHits();
        if (!judged)
            return;
        BelieveEachPhaseOnce(*judged, SMHits.Items());
        KeepingSelection([&] {
            for (int number = 1; number <= SMHits.Count(); ++number)
                TakeJudgement(SMHits[number], (*judged)[number - 1]);
            HiddenHits.Clear(); // their groups are no more
            SMState.SMSortKey = SortBy::MostLikely;
            SortHitList(SMHits, SMState.SMSortKey, TieMode::Fom);
        });
    });
}

void RecalculateFom()
{
    RecalculateFomOf(SMHitIndex);
}

void MatchKeptHit(int hit)
{
    if (SMHits.Has(hit) && SMHits[hit].IsKept())
        RecalculateFomOf(hit);
}

std::vector<float> ScalesInPattern(std::span<const CardEntry> cards)
{
    std::vector<float> scales(cards.size());
    const auto judged = cards.empty() ? std::nullopt : JudgeHits(cards);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        CardEntry card = cards[i];
        if (judged && (*judged)[i].MatchedLines > 0)
            TakeMatch(card, (*judged)[i]);
        else
            card.IScale = ScaleAtOwnLines(card);
        scales[i] = card.IScale;
    }
    return scales;
}

bool TrimHitGroup()
{
    const int group = SMHits.Has(SMHitIndex) ? GroupOf(SMHits[SMHitIndex]) : 0;
    if (group == 0)
        return false;
    const int countBefore = SMHits.Count();
    const bool isTrimmed = std::ranges::count(HiddenHits, group, GroupOf) > 0;
    KeepingSelection([&] { isTrimmed ? RestoreGroup(group) : HideGroup(group); });
    return SMHits.Count() != countBefore;
}

int GroupOf(const CardEntry& hit)
{
    return std::abs(hit.Group) <= LastGroup ? std::abs(hit.Group) : 0;
}

void SetGroup(CardEntry& hit, int group)
{
    hit.Group = group <= LastGroup ? group : 0;
}

void SetVerdict(CardEntry& hit, bool believed)
{
    const int group = GroupOf(hit);
    hit.Checked = believed;
    hit.Group = believed ? group : -(group > 0 ? group : Ungrouped);
}

} // namespace kelo
