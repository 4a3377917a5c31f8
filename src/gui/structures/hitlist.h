#pragma once

// The structure database's list at the side of the structure window: the database window fills it and answers its
// clicks; the structure window only widens itself to show it and narrows itself again.

#include "gui/kit/lists/listcontent.h"

namespace kelo {

/// The rows of the list and what its clicks do, from the structure database window.
void SetStructureHitList(ListContent content);

/// Shows the list, widening the window to the width it had when the list was last shown (by 420 pixels at first), or
/// hides it and gives the window back its narrow width. Shown while the window has no atoms, the first structure opens.
void FlipHitList(bool show);
bool HitListShown();

} // namespace kelo
