#pragma once

// The atom selected on the atoms page, which the controls beside the grid show and edit.

namespace kelo {

/// The row of the selected atom, 0 for none. A structure that is shown anew, or one that lost the chosen atom, has
/// its first atom selected, as the grid shows it.
int& CurrentAtom();

/// Ends an edit of the atoms: the structure is locked and changed, and its pattern recalculated when instant
/// recalculation is on.
void AtomsEdited();

} // namespace kelo
