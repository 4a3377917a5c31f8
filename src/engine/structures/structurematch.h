// Comparing two versions of a structure atom by atom: the atoms are paired by position, and every parameter that
// differs by more than its tolerance is named.
#pragma once

#include "engine/model/structure.h"

#include <array>
#include <vector>

namespace kelo {

/// One step of wrapping into the cell: a negative value gains 1, one of 1 or more loses 1; -b itself becomes b,
/// so that a coordinate and its negative compare equal.
float WrapFraction(float a, float b);

/// A parameter of the compared structure's atom that differs: its row in that structure and its grid column
/// (2 the element or its charge, 4 occupancy, 5 to 7 x, y, z, 8 B, 9 to 14 the anisotropic values).
struct ChangedCell {
    int Row = 0;
    int Column = 0;

    bool operator==(const ChangedCell&) const = default;
};

enum class Likeness { Different, Identical, Changed };

struct StructureComparison {
    Likeness Verdict = Likeness::Different;
    std::vector<ChangedCell> Cells;    // with Changed only
    std::array<bool, 6> CellChanged{}; // a, b, c, alpha, beta, gamma; with Changed only
    bool GroupChanged = false;         // another space group or setting; with Changed only
};

/// For each atom of `current`, the atom of `other` at the nearest position (1-based; 0 for none), each atom of
/// `other` taken once; one of the same element and charge within 0.1 before any other. Both hold the same number of
/// atoms.
std::vector<int> MatchAtoms(const Structure& current, const Structure& other);

/// Compares `other` (the kept copy) with `current`. Different when the atom counts differ or no pair of atoms lies
/// within 0.1 of each other.
StructureComparison CompareStructures(const Structure& current, const Structure& other);

} // namespace kelo
