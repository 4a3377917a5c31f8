#pragma once

// Emptying the lists of reference patterns. The side list closes when it shows the emptied one.

namespace kelo {

enum class SideList;

/// Closes the side list if it shows that list.
void HideSideList(SideList list);

void ClearOverlays();
void ClearPhaseList();
void ClearHitLists();

} // namespace kelo
