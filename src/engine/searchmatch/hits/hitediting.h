#pragma once

// What the user does to the list SMHits and to its hits. All of these notify Changed::Hits, unless said otherwise.

#include "engine/model/cards.h"
#include "engine/services/view/step.h"

#include <chrono>
#include <functional>

namespace kelo {

/// Sorts the list by SMState.SMSortKey, and selects the hit that was number `selection`; with 0, the first.
void ListHits(int selection = 0);

/// Sorts the list by another key. The selected hit stays selected.
void SortHits(int key);

/// A click on the hit's check box.
void CheckHit(int hit, bool checked);

/// Switches the checks of the hits that are good enough to be highlighted, and takes all others off.
void FlipChecksByFOM();

enum class WhichChecks { UsersOwn, All };
void FlipChecks(WhichChecks which);

/// Empties the hit lists for a search that starts a new one, and takes the overlays that were kept from another pattern
/// with them: the phases of that pattern are not to be found on this one by being there already.
void ClearHitsForNewSearch();

/// Returns whether any went.
bool RemoveHits(const std::function<bool(const CardEntry&)>& unwanted);

enum class Erasing { Selected, Unchecked };

/// A checked hit is erased only when all are checked; otherwise the unchecked ones go instead. With Ctrl held the
/// selected hit is also put on the exclusion list.
void EraseHit(Erasing which);

/// The hit's place in the colour table follows.
void SetHitColor(int hit, ColorRef color);

enum class HitAdjustment { Height, Offset, DRatio };

/// One step of a tool that has been held for so long, on the selected hit. Notifies Changed::Card alone, which is
/// enough to move the lines.
StepResult StepHitAdjustment(HitAdjustment what, StepWay way, std::chrono::milliseconds held);

void ResetHitAdjustment(HitAdjustment what);

} // namespace kelo
