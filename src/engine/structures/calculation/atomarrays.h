// The atoms of a structure as the structure-factor sums read them: one array per value, their weights, their
// anisotropic displacements in the terms of the indices, the lattice translations that they repeat, and the kinds
// of atom that share a scattering and a temperature factor.
#pragma once

#include "engine/model/structure.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/structures/tablerecords.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace kelo {

/// The atoms as the inner loops read them, one array per value.
struct AtomArrays {
    std::vector<int> Number; // in the structure
    std::vector<double> X, Y, Z;
    std::vector<double> Weight; // multiplicity x occupancy / general multiplicity
    std::vector<const ScatFactorRec*> Factor;
    std::vector<double> FPrime, FDoublePrime;
    std::vector<double> Biso;
    std::vector<std::array<double, 6>> Beta; // of anisotropic atoms
    std::vector<bool> Anisotropic;
    // The atoms of one species and one isotropic displacement share their scattering factor and temperature factor,
    // which each reflection works out once for all of them.
    std::vector<std::size_t> Kind;
    std::vector<std::size_t> KindAtom;    // an atom of each kind
    std::vector<std::size_t> KindSpecies; // of each kind, the first kind of its species, which works out their f0
    std::vector<std::size_t> AnisotropicAtoms;
    std::size_t Padded = 0; // X, Y and Z hold this many, a multiple of PhaseBlock; the others stop at the atom count
};

/// The atoms that take part, with the weights and displacements of the structure's thermal settings; anisotropic
/// values that no displacement can have are noted in `result` and replaced as its flags say.
AtomArrays PrepareAtoms(const Structure& structure, const SymmetryOps& ops, CalcResult& result);

/// The lattice translations that the operators leave out but the atoms repeat; none where they form no group.
std::vector<FracXyz> RepeatedCentring(const AtomArrays& atoms, const SymmetryOps& ops);

/// One atom of each set that the translations repeat; nothing where the sets overlap.
std::optional<AtomArrays> OneOfEachRepeat(const AtomArrays& atoms, const std::vector<FracXyz>& translations);

/// Sorts the atoms into kinds of one species and one isotropic displacement.
void AssignKinds(AtomArrays& atoms);

} // namespace kelo
