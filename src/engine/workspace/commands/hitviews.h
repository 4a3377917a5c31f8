#pragma once

// Searching from the main window, and the two places that show the hits.

#include "engine/searchmatch/searchmatch.h"

namespace kelo {

/// Searches with the current parameters and shows the hits. A search of the databases first deals with the
/// background, and takes its focus from the view.
void RunQuickSM(SMMode mode = SMMode::Databases);

/// The results window; with Ctrl held, the side list. The hits that the user leaves checked become reference overlays,
/// and count in the listing of frequent hits.
void ViewSMHits();

/// Shows the hits in the side list.
void ListSMHits();

} // namespace kelo
