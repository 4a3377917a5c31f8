// Atoms split over one site merged back into one, rescaled b(i,j) after a change of the cell, and Miller indices
// transformed by a symmetry operator.
#pragma once

#include "engine/model/structure.h"
#include "engine/structures/symmetry/operators.h"
#include "numlib/lines/linerec.h"

#include <span>

namespace kelo {

/// Atoms on the same site (with `near`, closer than 0.5 angstrom, at their midpoint) become the one of the most
/// electrons, which takes over the electrons that the others put in the cell in its occupancy; at a midpoint its
/// multiplicity is renewed by the operators (kept without them). Returns whether atoms were removed.
bool MergeSameSites(Structure& structure, const SymmetryOps& ops, bool near);

/// Of each atom (from 1; element 0 empty), the atoms whose positions in the cell lie nearer to its own than split
/// atoms of one site lie (0.5 angstrom), once for each such position: its own copies as the group makes them and the
/// atom itself among them. Atoms without a multiplicity or left out of the calculation have none and are in none.
std::vector<std::vector<int>> AtomsNearSites(const Structure& structure, const SymmetryOps& ops);

/// Multiplies the b(i,j) of every anisotropic atom by what the change of the reciprocal cell makes of them.
void RescaleBetaIJ(const std::array<float, 3>& oldRecipSq, const CellRec& cell, std::span<AtomRec> atoms);

/// h' = R^t h, and the phase shift h.t of the operator's translation.
struct TransformedHkl {
    Miller Hkl;
    double Phase = 0;
};
TransformedHkl TransformHKL(const SymOpRec& op, Miller hkl);

} // namespace kelo
