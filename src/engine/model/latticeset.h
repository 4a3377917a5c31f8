// The options of finding lattice constants from a few indexed peaks.
#pragma once

#include <array>

namespace kelo {

struct LatticeRec {
    int CellType = 0; // cubic, hexagonal, tetragonal, orthorhombic, monoclinic, triclinic
    bool UseInternal = false;
    float StdD = 0; // Angstrom, of the internal standard's line; 0 = none
    bool HideEsd = true;
    bool HigherOrders = true;                      // a multiple of an earlier peak's indices is taken too
    float ErrWindow = 1;                           // degrees 2-theta
    std::array<std::array<float, 3>, 6> Indices{}; // h, k, l of the six peaks
};

extern LatticeRec LatticeSet;

} // namespace kelo
