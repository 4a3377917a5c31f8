/*
 * Moves cards both ways between PhaseIdList and SMHits. On the way in, cards are filtered, given
 * their hit frequency and appended; ListHits then sorts the list and selects the first new one. On
 * the way out, a hit is matched before it is copied, and the accepted list is sorted with its
 * selection carried along. Positions in both lists count from 1, and 0 stands for no entry.
 */
#include "engine/searchmatch/hits/hitadding.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/status.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/cardsort.h"
#include "engine/searchmatch/files/cardlistings.h"
#include "engine/searchmatch/hitanalysis.h"
#include "engine/searchmatch/hitlist.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/searchmatch/hits/hitstate.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/searchmatch/hits/strings.h"

namespace kelo {
namespace {

// A figure of merit below 1, or at UnscoredFom and above, makes the card unscored, and its scale,
// d ratio, offset and colour go back to neutral with it. A card with Fom 0 thus enters with scale
// and ratio 1 and offset 0.
CardEntry AsHit(CardEntry card, std::span<const FrequentHit> frequent)
{
    const auto found = std::ranges::find(frequent, card.Id.Key(), [](const FrequentHit& hit) { return hit.Id.Key(); });
    card.HitFrequency = found == frequent.end() ? 0 : found->Count;
    if (card.Fom < 1 || card.Fom >= UnscoredFom) {
        card.Fom = UnscoredFom;
        card.IScale = card.DRatio = 1;
        card.Shift2T = 0;
        card.ListColor = 0;
    }
    return card;
}

/// Returns how many of the cards were left out for the exclusion list.
int AppendCards(ListedCards which)
{
    // A list of one card skips the exclusions, so a card that stands alone is added even when it
    // is excluded.
    const bool excluding = SMParams.ApplyExclusions && PhaseIdList.Count() > 1;
    const std::vector<CardId> excluded = excluding ? ReadExclusions() : std::vector<CardId>();
    const std::vector<FrequentHit> frequent = ReadHitFrequencies();
    int leftOut = 0;
    for (const CardEntry& card : PhaseIdList) {
        if ((which != ListedCards::All && !card.Mark) || FindHit(card) != 0)
            continue;
        if (std::ranges::count(excluded, card.Id.Key(), &CardId::Key) > 0) {
            ++leftOut;
            continue;
        }
        if (!AddHit(AsHit(card, frequent)))
            break;
        if (SMHits.Count() == MaxSMHits) {
            HitListFull();
            break;
        }
    }
    return leftOut;
}

int EntryOf(const CardEntry& card)
{
    const auto found =
        std::ranges::find_if(PhaseIdList, [&](const CardEntry& entry) { return SameCard(card.Id, card.Db, entry); });
    return found == PhaseIdList.end() ? 0 : static_cast<int>(found - PhaseIdList.begin()) + 1;
}

} // namespace

void AddHits(ListedCards which)
{
    if (SMHits.Count() >= MaxSMHits)
        return HitListFull();
    const int countBefore = SMHits.Count();
    ShowBusy(Status::Plain, Str::AddingHits);
    int excluded = 0;
    // Cards appended before a failure stay in the list, so the change in count, not the outcome of
    // this call, decides whether to save and list.
    Guarded("add", [which, &excluded] { excluded = AppendCards(which); });
    ShowIdle();
    if (SMHits.Count() != countBefore) {
        SaveHitState();
        // New hits stand at the end until this sorts them: with 12 hits before, number 13 is the
        // first new one.
        ListHits(countBefore + 1);
    }
    if (excluded > 0)
        ShowStatus(Status::Logged, ResTextNum(Str::ExcludedCardsNotAdded, excluded));
}

void AddHitOfEntry(int entry)
{
    // Replaces the marks of the whole list. A number outside the list leaves nothing marked, and
    // nothing is added.
    for (int number = 1; number <= PhaseIdList.Count(); ++number)
        PhaseIdList[number].Mark = number == entry;
    AddHits(ListedCards::Marked);
}

bool AcceptHit()
{
    if (!SelectedHit())
        return false;
    if (EntryOf(*SelectedHit()) > 0) {
        ShowStatus(Status::Logged, ResTextSub(Str::AlreadyOnList, CardPDFNum(*SelectedHit())));
        return false;
    }
    MatchKeptHit(SMHitIndex); // identified by the user on the pattern shown
    PhaseIdList.Add(*SelectedHit());
    PhaseIdIndex = PhaseIdList.Count();
    SortAccepted(HitSortColumn);
    return true;
}

void AcceptAllHits()
{
    PhaseIdList.Assign(SMHits);
    PhaseIdIndex = std::min(PhaseIdList.Count(), 1);
    HitSortColumn = SMState.SMSortKey;
    FomColumnOn = true;
    Notify(Changed::Hits);
}

void SortAccepted(int key, TieMode tie)
{
    // Held as a copy because sorting moves the entries; the index is then looked up again by card.
    const CardEntry selected = PhaseIdList.Has(PhaseIdIndex) ? PhaseIdList[PhaseIdIndex] : CardEntry();
    SortHitList(PhaseIdList, HitSortColumn = key, tie);
    PhaseIdIndex = EntryOf(selected);
    Notify(Changed::Hits);
}

} // namespace kelo
