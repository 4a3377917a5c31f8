#pragma once

// The hits of SMHits and their lines.

#include "engine/model/pattern.h"
#include "engine/model/searchmatch.h"

#include <functional>

namespace kelo {

constexpr int MaxHitLines = 200;

/// The number of the card in SMHits; 0 when it is not listed.
int FindHit(const CardEntry& card);

/// Appends a card that has been read, with its lines and, if it has none, a colour. Refuses with HitListFull when there
/// is no room.
bool AddHit(CardEntry card);
void HitListFull();

/// Removes hits and keeps the order of the others; SMHitIndex stays within the list. Returns whether any went.
bool CompactHits(const std::function<bool(const CardEntry&)>& unwanted);

/// Reads the card's lines into it: at most MaxHitLines, and none beyond the end of the pattern.
void StoreHitLines(CardEntry& card);

/// The hit's lines inside the pattern, with its offset and ratio applied to their TwoTheta.
std::vector<LineRec> HitLines(const CardEntry& hit);

/// The angles of those that a search looks at, and that reach half a percent of the pattern's greatest peak.
std::vector<float> HitLinePositions(const CardEntry& hit);

/// Takes the hits' peaks out of `counts`, a copy of the current pattern's. Background and overlapping peaks stay.
void SubtractHitLines(std::span<const CardEntry> hits, CountArray& counts);

} // namespace kelo
