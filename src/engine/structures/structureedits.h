// The edits of the current structure that the structure window makes, each followed by what depends on it and by
// one notice of the change.
#pragma once

#include "engine/model/structure.h"
#include "engine/structures/axissettings.h"
#include "engine/structures/cellrules.h"

namespace kelo {

/// The structure window's lock: set by every edit of the structure shown, cleared when another one is shown. While it
/// is set, other windows do not replace the structure unasked.
inline bool StructureLocked = false;

/// Counts the structures shown anew, so that a view can tell another structure from an edit of the one it showed.
inline int StructuresShown = 0;

/// Whether another window may put its structure in: the lock is off, the structure has no atoms, or `force`.
bool StructureNotLocked(bool force = false);

/// Whether the structure shown may be replaced; asks "Current Structure to be Erased - Proceed?" while it is locked.
bool MayReplaceStructure();

/// The volume, the cell contents, the header's figures and a formula that was not typed, after any change; then
/// Changed::Structure.
void StructureChanged(Structure& structure);

/// Shows another structure: it becomes the current one, unlocked, from `path` (empty for none), with the cell that
/// the steps return to, no calculated pattern and its operators loaded, and counted; then StructureChanged.
void ShowNewStructure(Structure structure, const QString& path);

/// How the cell boxes show the structure's cell.
CellFields StructureCellFields(const Structure& structure);

/// Takes a typed edge (0 to 2) of 2 to below 1000 angstrom or angle (3 to 5) of 10 to 170 degrees; a text that is no
/// such value, or the value stored, leaves the cell as it was, and false is returned.
bool TypeCellValue(Structure& structure, int index, const QString& text);

/// Stores an edge (0 to 2) or an angle (3 to 5), with those that the crystal system ties to it, and clears its ESD.
/// With b(i,j) that are to follow the cell, they are rescaled to the new one.
void SetCellConstant(Structure& structure, int index, float value);

/// After the cell changed from `before` by other means than these: b(i,j) that are to follow the cell are rescaled to
/// the new one.
void FollowCellWithBetas(Structure& structure, CellRec before);

/// Gives the cell the edges and angles of `shown`, as Alt with Left or Right goes back to the cell that was shown;
/// b(i,j) that are to follow the cell are rescaled as for a typed value. False when the cell has them already.
bool RestoreCellConstants(Structure& structure, const CellRec& shown);

/// A new structure in the place of this one: no atoms, texts or database numbers, Z 1, no density, no overall B,
/// scale 1 and no preferred orientation. The cell, the space group and the calculation options stay.
Structure EmptiedStructure(const Structure& structure);

/// Gives the structure a space group of the table and its crystal system; a cell of another system (or rhombohedral
/// lattice on other axes) takes the ties of the new one. The atoms take their multiplicities in it.
void ChooseSpaceGroup(Structure& structure, int entry);

/// Permutes the axes of the structure (1 to 5) and keeps the result as its own description.
void PermuteAxes(Structure& structure, int code);

/// Whether the structure's group is a rhombohedral one, described on rhombohedral or hexagonal axes.
bool HasRhombohedralCells(const Structure& structure);

/// Moves the structure to another description of its rhombohedral group, and its atoms to their multiplicities there.
void ChangeRhombohedralCell(Structure& structure, RhombohedralCell to);

/// Moves the structure to the group's other origin, with the atoms shifted by the origin shift or left where they
/// are. False when the group has one origin.
bool FlipOrigin(Structure& structure, bool moveAtoms);

/// Takes a typed ESD of an edge (0 to 2) or an angle (3 to 5); one outside 0 to 0.1 counts as 0. The edges or angles
/// that the crystal system ties to this one take it too. False when it was already stored.
bool TypeCellEsd(Structure& structure, int index, double esd);

/// The ESDs of the six cell constants become 0.
void ClearCellEsds(Structure& structure);

// The bulk edits of the atom list; each answers whether it changed anything.

/// Makes the atoms of a structure without anions neutral, with the scattering factors of neutral atoms.
bool NeutralizeMetals(Structure& structure);

/// Makes every atom neutral, with the scattering factor of the neutral atom.
bool NeutralizeAllAtoms(Structure& structure);

/// Gives every atom without anisotropic values (every atom, when the structure has none) the default B.
bool ResetBisoToDefault(Structure& structure);
/// The atoms whose B was not given follow a new default B; those with a B of their own keep it.
bool FollowDefaultB(Structure& structure);

/// Removes the hydrogen atoms, and those whose element is not known; the others keep their order.
bool RemoveHydrogenAtoms(Structure& structure);

/// The formula from the cell contents; it then follows the atoms.
void MakeFormulaFromAtoms(Structure& structure);

} // namespace kelo
