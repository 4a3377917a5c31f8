// The mass of what the unit cell of a structure holds, with its atoms, density and mass absorption coefficient, and
// whether the density is plausible.
#pragma once

#include "engine/model/structure.h"

namespace kelo {

struct CellContents {
    float Mass = 0;           // g/mol of the whole cell
    float Atoms = 0;          // per primitive cell for a rhombohedral lattice on hexagonal axes
    float MassAbsorption = 0; // cm2/g; 0 where it is not known
    float Density = 0;        // g/cm3
    int HeaviestElement = 0;  // atomic number
};

/// Only atoms of positive multiplicity count, with their occupancy; hydrogen adds to the atoms only with
/// `countHydrogens`, to the mass always. `anode` 0 to 6 has absorption tables; for an element beyond bismuth the
/// coefficient is that of bismuth scaled by the atomic numbers with `extrapolate`, else unknown for the whole cell.
/// All zero without a volume, a space group or atoms.
CellContents CalcCellContents(const Structure& structure, int anode, bool extrapolate, bool countHydrogens);

/// Stores density, atoms and coefficient in the header.
void StoreCellContents(StructRec& header, const CellContents& contents);

/// A density that no solid of these elements has.
bool ImplausibleDensity(float density, int heaviestElement);

} // namespace kelo
