#pragma once

// The lines of the one card that the user is looking at, which the zoom pane draws over the pattern. Whatever changes
// them notifies Changed::View.

#include "engine/model/cards.h"
#include "engine/model/overlays.h"

#include <optional>

namespace kelo {

struct CardLines {
    OverlayRec Sticks;
    bool HasIntensities = true; ///< The reflections of a cell have none.
};

const std::optional<CardLines>& ShownCardLines();

/// Shows the card's lines in place of those shown. The card gets their number and, if it has no scale yet and the user
/// prefers that, one that fits the pattern. A card that cannot be read shows nothing.
void CalcRefLines(CardEntry& card);

/// The same for the selected entry of PhaseIdList, if there is one.
void CalcHitLines();

void ClearHitLines();

} // namespace kelo
