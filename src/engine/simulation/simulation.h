#pragma once

// Patterns simulated from the reference overlays, or from the search/match hits, by SimSettings.

#include "engine/model/pattern.h"
#include "engine/model/simsettings.h"

#include <optional>

namespace kelo {

constexpr int MostSimulatedPhases = 16; // of a search/match

/// Simulates the shown overlays as a new current pattern, or as a derived pattern beside the current one, which may be
/// fitted to it. Tells the user of a failure, which leaves the pattern as it was.
bool DISimulate(SimulationMode mode);

/// The new scan that DISimulate would install, over the range of SimSettings.
Pattern SimulateNewScan();

/// Puts the sum of the checked hits, and perhaps of the overlays, in ComparisonCounts; empties it when that view is
/// off.
void SimulateSearchHits();

/// Takes the range from the overlays' lines when AutoRange is on, else from the current pattern.
void SetSimRange();
/// Takes the range from the overlays' lines when asked to or when no pattern is loaded, else from the current pattern.
void SetSimRange(bool fromLines);
/// Names the new scan after the selected overlay.
void SetSimNames();
/// For a task macro that simulates a list of cards: adds the space group and the cell of the current card to the title.
void AddCellToSimTitle();

int SimPointCount();
/// Refuses too many points with a message.
bool CheckPointCount();

} // namespace kelo
