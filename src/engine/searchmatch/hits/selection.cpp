/*
 * Carries out selecting, opening and erasing for PhaseIdList and SMHits. Cards are shown through
 * ShowCardOnce, which keeps the number of the last one in LastCardShown so that selecting the same
 * entry again does not reopen it. Erasing sets that number to 0, because the same number may then
 * stand for another card.
 */
#include "engine/searchmatch/hits/selection.h"

#include "engine/core/changes.h"
#include "engine/core/commands/cards.h"
#include "engine/core/commands/later.h"
#include "engine/core/keystate.h"
#include "engine/core/resultlists.h"
#include "engine/core/windows.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/hits/cardlines.h"

namespace kelo {
namespace {

bool MainWindowHasLists()
{
    return SearchContext == CardListOwner::None;
}

// False lets the caller go on to show the card instead. CurrentCard is set before the command
// runs.
bool OpensStructure(const CardEntry& card)
{
    if (!CtrlDown() || !card.Id.HasStructure())
        return false;
    CurrentCard = card;
    return Command::ShowCardStructure();
}

/// `card` is a copy, since the card window may change the list that it came from.
void ShowCardOnce(int entry, CardEntry card)
{
    // The exchange comes first so that the number is stored in either case. After entry 3, another
    // 3 does nothing while the card window is open; a 4, or a closed window, shows the card.
    if (std::exchange(LastCardShown, entry) != entry || !FormOpen(WindowId::xCard))
        Command::ShowCard(CurrentCard = std::move(card));
}

} // namespace

void SelectHit(int entry)
{
    PhaseIdIndex = entry;
    CalcHitLines();
    if (FormOpen(WindowId::xCard) && MainWindowHasLists())
        ShowCardOnce(entry, PhaseIdList[entry]);
}

void ShowHitCard(int entry)
{
    // No entry has the number 0, so the card is shown even if it was the last one.
    LastCardShown = 0;
    ShowCardOnce(entry, PhaseIdList[entry]);
}

void OpenCardEntry(int entry)
{
    if (MainWindowHasLists() && OpensStructure(PhaseIdList[entry]))
        return;
    if (MainWindowHasLists() && AltDown())
        LoadOverlayCard(PhaseIdList[entry]);
    else
        ShowCardOnce(entry, PhaseIdList[entry]);
}

void EraseHits(std::span<const int> entries)
{
    const int countBefore = PhaseIdList.Count();
    // Goes from the end, so that the numbers still to be tested stay valid: of 2 and 4, entry 4
    // goes first and 2 keeps its place. Duplicates and the order in `entries` make no difference.
    // A lone entry goes even if it is not named.
    for (int entry = countBefore; entry > 0; --entry) {
        if (countBefore == 1 || std::ranges::count(entries, entry) > 0)
            PhaseIdList.Remove(entry);
    }
    LastCardShown = 0;
    // An empty list must leave here, since std::clamp below needs an upper bound of at least 1.
    if (PhaseIdList.Empty()) {
        ClearHitLines();
        return ClearPhaseList();
    }
    // The entry that takes the place of the selection, in the list, the plot and an open card window alike.
    SelectHit(std::clamp(PhaseIdIndex, 1, PhaseIdList.Count()));
    Notify(Changed::Hits);
}

CardEntry* SelectedHit()
{
    return SMHits.Has(SMHitIndex) ? &SMHits[SMHitIndex] : nullptr;
}

void SelectSMHit(int hit)
{
    CurrentCard = SMHits[hit];
    SMHitIndex = hit;
    Notify(Changed::Card);
}

void OpenHit()
{
    const CardEntry* hit = SelectedHit();
    if (hit && MainWindowHasLists() && AltDown())
        OverlayHit(SMHitIndex);
    else if (hit && !OpensStructure(*hit))
        ShowCardOnce(SMHitIndex, *hit);
}

void ShowSideHit(int hit)
{
    SelectSMHit(hit);
    // Relies on SelectSMHit having just made the hit the current card.
    CalcRefLines(CurrentCard);
    if (FormOpen(WindowId::xCard))
        ShowCardOnce(hit, SMHits[hit]);
}

void EraseSideHit()
{
    LastCardShown = 0;
    if (SMHits.Count() < 2) {
        ClearHitLines();
        ClearHitLists();
    } else if (SelectedHit()) {
        SMHits.Remove(SMHitIndex);
        // After the removal the same number is the next hit's. If the last went, say 4 of 4, the
        // new last, 3, is shown.
        ShowSideHit(std::min(SMHitIndex, SMHits.Count()));
        Notify(Changed::Hits);
    }
}

} // namespace kelo
