#pragma once

// Cards on their way between the card list, which holds the accepted phases, and the hit list.

#include "engine/refdb/cardsort.h"
#include "engine/refdb/overlaystore.h"

namespace kelo {

/// Adds cards of PhaseIdList to the hits, selects the first of them and saves the hit state. It passes over those that
/// are hits already and, when the list offers several cards, the excluded ones.
void AddHits(ListedCards which);

/// The same for one entry of PhaseIdList.
void AddHitOfEntry(int entry);

/// Copies the selected hit to PhaseIdList, unless it is there, which the status line says. Returns whether it did.
bool AcceptHit();

/// Replaces PhaseIdList by the hits.
void AcceptAllHits();

/// Sorts PhaseIdList by another key, cards that tie on it by `tie`. The selected card stays selected.
void SortAccepted(int key, TieMode tie = TieMode::Fom);

} // namespace kelo
