// The one way from what a structure file says of its space group to the structure's entry of the space-group table,
// with the origin and axes that the file means, a complete cell and complete atoms.
#pragma once

#include "engine/structures/readstate.h"

namespace kelo {

/// Chooses the entry from the file's operators when it has them, else from its Hall symbol, else from SGSymbolIn (with
/// its origin or axes suffix, such as ":2" or ":H") and SGNumberIn, shifts the atoms where a setting needs it,
/// completes the cell and checks it against the crystal system. With `complete`, the atoms get their elements,
/// scattering factors and f', f'' first, and afterwards their displacement kind is checked, their multiplicities set,
/// and the density, Z and a missing formula follow from the cell contents. `preferOrigin2`: a group with two origins
/// and no origin named takes the second. Returns whether an entry was chosen. Throws Error.
bool InterpretSpaceGroup(Structure& structure, StructureReadState& state, bool complete, bool preferOrigin2);

/// The group as the file names it, for the messages that name it beside the group taken: its symbol, else its Hall
/// symbol, else "?".
QString NamedGroup(const StructureReadState& state);

/// The entry that a symbol typed or pasted for a structure names, as the symbol of a structure file would: with its
/// origin or axes suffix (":2", ":H"), a rhombohedral group on the axes of the structure's cell, a monoclinic one on
/// its unique axis; 0 for none.
int EntryOfGroupSymbol(const Structure& structure, const QString& symbol);

/// The table form of the group that a file's symbol names, without the origin, setting or axes that follow it:
/// "F d -3 m :2", "Fd-3m(2)" and "Fd-3mZ" give "Fd-3m".
QString KeyOfNamedGroup(const QString& symbol);

/// The normalised form of a Hermann-Mauguin symbol, as the table holds it: "P 1 21/c 1" gives "P21/c", "P 4(1) 2(1) 2"
/// "P41212", "F m -3 m" "Fm-3m".
QString MakeSGKey(const QString& symbol);

/// The first entry of the number (one of the same symbol when there is one), or without a number the first of the
/// symbol; 0 for none.
int FindSGRecord(const QString& key, int number);

/// The next entry of the same number and symbol, or `entry` when there is none.
int NextSGSetting(int entry);

/// Angstrom and degrees: CompleteCellConstants takes an a or an angle below these as missing.
constexpr float MissingEdgeBelow = 2;
constexpr float MissingAngleBelow = 5;

/// Fills missing lattice constants: b and c as a, angles of 0 as 90 or, for gamma on hexagonal axes, 120.
void CompleteCellConstants(CellRec& cell, CrystalSystem system);

/// Whether the constants fit the crystal system of the entry. Negative ESDs become 0.
bool CellAccordsWith(CellRec& cell, int entry);

} // namespace kelo
