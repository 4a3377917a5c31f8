#pragma once

// Thinning the hit list. Each filter removes the hits that fail it, and returns whether any went.

#include "engine/model/cards.h"
#include "engine/searchmatch/chemistry.h"

namespace kelo {

/// Before a list is trimmed: sets the colour filter to what its cards have.
void OfferColorsOf(std::span<const CardEntry> cards);

// These first let the user set the filter, and do nothing when that is cancelled.
bool TrimByChemistry();
bool TrimByStoichiometry();
bool TrimByCell();
bool TrimByCategory();
bool TrimByCardData();

// These remove the others that are like the selected hit.
bool TrimSameChemistry();
bool TrimSameName();

enum class KeptClasses { CommonAndIntermediate, Common };

/// Deleted cards, crystal data and the user's own entries count as uncommon.
bool TrimByClass(KeptClasses kept);

bool TrimByPreset(ElementSet set);
bool TrimByFilterFile(const QString& name);

/// Sets RangeFilter to the crystal system, the lattice and the number of atoms of a card.
void PearsonFilterFromCard(const CardSummary& card);

} // namespace kelo
