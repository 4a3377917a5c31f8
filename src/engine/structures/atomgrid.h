// The atom grid of the structure window: its columns and texts, and the edits of the atoms that it makes.
#pragma once

#include "engine/core/table.h"
#include "engine/model/structure.h"
#include "engine/structures/atomcolumns.h"
#include "engine/structures/symmetry/operators.h"

#include <vector>

namespace kelo {

/// The ESD of the parameter of a grid column: occupancy, x, y, z, B and the six anisotropic values; null for the
/// columns of the atom's identity and site.
float* ParameterEsd(AtomRec& atom, int column);

/// Nine columns for isotropic atoms, fifteen with anisotropic values.
int AtomGridColumns(const StructRec& header);

/// The rows of the atoms. `asRead`: the B values are those taken over with the structure, and a B that is not given
/// shows as stored rather than as the default with "*".
Table AtomGridTable(const Structure& structure, bool asRead);

/// Column 8 of the grid with the distances from one atom (NearestDistanceTexts) in place of the B values, under the
/// heading " d(A)"; the grid is left as it is when the distances are not one a row.
void ShowDistanceColumn(Table& grid, const QStringList& distances);

/// "(?)" for an atom that is excluded or whose positions are not known, else the multiplicity.
QString MultiplicityText(const AtomRec& atom);
QString BisoText(const StructRec& header, const AtomRec& atom, bool asRead);

/// Takes a typed cell of atom `row`: a label that names an element gives it and, for a short one, a neutral scattering
/// factor, and one that names none leaves the atom's element and scattering factor as they were; a number goes to the
/// parameter of its column if it lies within its range. A changed coordinate renews the multiplicity from `ops`. False
/// when nothing changed.
bool TypeAtomCell(Structure& structure, const SymmetryOps& ops, int row, int column, const QString& text);

/// The multiplicity of an atom from its position, which also includes an excluded atom again; nothing without
/// operators of the structure's group.
void UpdateMultiplicity(Structure& structure, const SymmetryOps& ops, int row);

/// The common fractions of the fraction menu: 0, 1/2, 1/3, 2/3, 1/4, 3/4, 1/8, 3/8, 5/8, 7/8, 1/6 and 5/6.
float MenuFraction(int index);

/// Puts fraction `index` of the menu into a cell of columns 4 to 14. With `ctrl`, 0 becomes 1, and in a coordinate
/// column any other value becomes negative.
bool PutFraction(Structure& structure, const SymmetryOps& ops, int row, int column, int index, bool ctrl);

/// A double click on the site column: with `thisAtom` (or a single atom) the atom is excluded or included again;
/// otherwise every excluded atom is included.
void ToggleExcluded(Structure& structure, int row, bool thisAtom);

enum class InsertMode { AfterCurrent, AtEnd, FromClipboard };

/// Inserts an atom and returns its row: a copy of the atom before it at the origin with the default B, hydrogen in an
/// empty structure, or the atom of the clipboard (atom 0). 0 at MaxAtoms atoms, or with an empty clipboard.
int InsertAtom(Structure& structure, const SymmetryOps& ops, int currentRow, InsertMode mode);

/// Removes the atoms `first` to `last` (in either order) and keeps the first of them in the clipboard. Returns the
/// row to select, 0 when none is left.
int RemoveAtoms(Structure& structure, int first, int last);

/// The scattering-factor entries that the atom may take, in the order of the table: those of the element that its
/// label begins with or, when the table has none, of its own entry's element.
std::vector<int> SpeciesChoices(const AtomRec& atom);

/// Gives atom `row` the scattering-factor entry `entry` and its charge; unless `oneAtomOnly`, so does every other atom
/// that had the old entry of this one. False when nothing changed.
bool ChooseSpecies(Structure& structure, int row, int entry, bool oneAtomOnly);

/// Takes a typed Delta-f' (`second` false) or Delta-f'' of the element of atom `row`, which every atom of that element
/// takes: refused when its magnitude (for Delta-f'', the value itself, which may not be negative) reaches half the
/// atomic number, or when it differs from the atom's by 0.001 or less. False when refused.
bool TypeAnomalous(Structure& structure, int row, bool second, float value);

/// Exchanges the atom with the one below (+1) or above (-1); the row that it moved to, or 0 at the end of the list.
int MoveAtom(Structure& structure, int row, int direction);

} // namespace kelo
