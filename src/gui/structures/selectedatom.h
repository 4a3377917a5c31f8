#pragma once

// The atom selected on the atoms page, which the controls beside the grid show and edit.

namespace kelo {

/// The row of the selected atom, 0 for none. A structure that is shown anew, or one that lost the chosen atom, has
/// its first atom selected, as the grid shows it.
int& CurrentAtom();

/// Ends an edit of the atoms: the structure is locked and changed, and its pattern recalculated when instant
/// recalculation is on.
void AtomsEdited();

/// Column 8 of the grid shows the shortest distances from atom `atom` to the others in place of the B values, until a
/// cell of the grid is entered or another structure is shown; it stays as it was when no atom lies within 4 angstrom.
void ShowAtomDistances(int atom);

} // namespace kelo
