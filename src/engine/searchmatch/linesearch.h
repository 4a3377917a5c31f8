#pragma once

// Searches that start from a list of lines instead of a pattern. They add their hits to PhaseIdList, notify
// Changed::Hits, show their progress, stop on ESC and report their own errors.

#include "numlib/lines/linerec.h"

#include <QString>

#include <span>

namespace kelo {

/// Matches PeakList against the main database, as SMView says. A card that is listed already takes the new match
/// only when that is better. Returns why it matched no card where it can say: it had no card to weigh.
QString DoLineSM();

enum class Closeness { Close, Closer, Closest };

/// Finds the cards of the current retrieval database whose lines are like these, whatever the size of their cell
/// within 10, 4 or 1 per cent. Returns whether it added any; then every listed card carries this search's figure of
/// merit, and one that the search did not score UnscoredFom.
bool IsoSearch(Closeness closeness, std::span<const LineRec> lines);

} // namespace kelo
