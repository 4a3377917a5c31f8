#pragma once

// Showing a reference card.

#include "engine/core/command.h"
#include "engine/model/cards.h"

namespace kelo::Command {

/// Makes it the current card and shows it in the card window, which is modal when another modal window is open.
inline Action<const CardEntry&> ShowCard{"ShowCard"};
/// The same for the reference overlay of that number, which may be a d-I list without a card.
inline Action<int> ShowCardOfOverlay{"ShowCardOfOverlay"};

/// Prints the card as the card window does. Answers whether it was printed.
inline Query<bool, const CardEntry&> PrintPDFCard{"PrintPDFCard"};
/// Draws the card's lines over the pattern, until another card's replace them or ClearHitLines removes them.
inline Action<const CardEntry&> CalcRefLines{"CalcRefLines"};
inline Action<> ClearHitLines{"ClearHitLines"};
/// The reflection calculator, while it is open, takes the cell of that entry of the card list and calculates.
inline Action<int> TakeCardCell{"TakeCardCell"};

} // namespace kelo::Command
