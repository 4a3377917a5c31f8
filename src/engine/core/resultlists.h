#pragma once

// Emptying the lists of reference patterns. The side list closes when it shows the emptied one.

namespace kelo {

void ClearOverlays();
void ClearPhaseList();
void ClearHitLists();
/// The phase list and the hits, each only if it has entries.
void ClearResultLists();

} // namespace kelo
