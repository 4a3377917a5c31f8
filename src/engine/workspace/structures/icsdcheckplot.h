// The check of the calculated ICSD patterns, as the main plot shows it while it runs.
#pragma once

namespace kelo {

struct IcsdCheckedEntry;

/// When an entry's card is taken up: the card becomes the current card and the only reference overlay, and its lines'
/// pattern the current pattern. When the entry has been calculated again: its pattern is the simulated curve beside
/// the card's.
void ShowCheckedEntry(const IcsdCheckedEntry& entry);

} // namespace kelo
