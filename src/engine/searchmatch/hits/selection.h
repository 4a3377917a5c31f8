#pragma once

// What selecting, opening and erasing an entry does, whichever window shows the list. Entries are numbered from 1.

#include "engine/model/cards.h"

#include <span>

namespace kelo {

// The card list, PhaseIdList.

/// Shows the entry's lines, and its card if the card window is open.
void SelectHit(int entry);

void ShowHitCard(int entry);

/// A double click: shows the card; with Alt overlays it, and with Ctrl opens its crystal structure.
void OpenCardEntry(int entry);

void EraseHits(std::span<const int> entries);

// The hits, SMHits.

/// Null when none is selected.
CardEntry* SelectedHit();

/// Makes the hit the selected one and the current card. Notifies Changed::Card.
void SelectSMHit(int hit);

/// As OpenCardEntry, for the selected hit.
void OpenHit();

/// As SelectHit, for the hits in the main window.
void ShowSideHit(int hit);

/// Erases the selected hit, and shows the one that takes its place.
void EraseSideHit();

} // namespace kelo
