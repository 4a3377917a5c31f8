#pragma once

// Second thoughts about the hits in SMHits. All of these notify Changed::Hits when they change them.

#include "engine/model/cards.h"

namespace kelo {

/// Finds the hits that together explain the pattern best, checks them, and sorts the list by "Most-Likely". Every hit
/// gets a new figure of merit, match and group. With duplicate phases excluded, one card of a phase is checked, the
/// best. What the user has checked stays checked.
void AnalyzeHits();

/// A new figure of merit for the selected hit or, with none selected, for all. A hit kept from the pattern loaded
/// before takes its whole match on the current pattern and becomes one of its hits.
void RecalculateFom();

/// Where the hit is kept from the pattern loaded before, it takes its match on the current pattern as RecalculateFom
/// gives it: the user takes it for one of this pattern's phases.
void MatchKeptHit(int hit);

/// The intensity scale that each of the cards has in the current pattern.
std::vector<float> ScalesInPattern(std::span<const CardEntry> cards);

/// Moves the unchecked other members of the selected hit's similarity group to HiddenHits or, when some are there
/// already, brings those back. The hit stays selected. Returns whether the list changed.
bool TrimHitGroup();

/// 1 to 26; 0 for a hit that is in no group.
int GroupOf(const CardEntry& hit);
/// Groups beyond the alphabet are not kept.
void SetGroup(CardEntry& hit, int group);

/// Checks a believed hit. Any other is marked, by the sign of its group, to be sorted after all believed ones.
void SetVerdict(CardEntry& hit, bool believed);

} // namespace kelo
