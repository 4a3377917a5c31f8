#pragma once

// Searches for the cards that resemble a hit. Each replaces PhaseIdList, and returns whether it found any.

#include "engine/model/cards.h"

namespace kelo {

/// The numbers are the places in the menu.
enum class Similarity { Close, Closer, Closest, Chemistry = 4, Elements, Pearson };

bool CanFindSimilar(const CardEntry& hit, Similarity kind);

/// Unlike the others, keeps the cards that are listed. `card` has its lines.
bool AppendSimilarCards(const CardEntry& card, Similarity kind);
/// `db` becomes the database of retrievals.
bool RunSimilarSearch(CardEntry hit, Similarity kind, int db);

bool InMineralGroup(const CardEntry& hit);
bool FindGroupOfMineral(CardEntry hit);

} // namespace kelo
