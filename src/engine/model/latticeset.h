// Lattice constants from a few indexed peaks: the options and the table of peaks.
#pragma once

#include <array>

namespace kelo {

constexpr int LatticeRows = 6;

/// One peak of the table, with the constants that it gave. Lengths are angstrom, angles degrees 2-theta.
struct LatticeRowRec {
    bool Direct = false;   // its own indices fixed a constant
    float TwoTheta = 0;    // observed; 0 for an empty row
    float TwoThetaVar = 0; // square degrees; 0 when unknown
    float H = 0;           // whole Miller indices
    float K = 0;
    float L = 0;
    float A = 0; // 0 for none
    float B = 0;
    float C = 0;
    float AVar = 0;
    float BVar = 0;
    float CVar = 0;
    bool Typed = false; // the user typed its 2-theta, which no peak gave; not stored

    bool operator==(const LatticeRowRec&) const = default;
};

struct LatticeRec {
    int CellType = 0; // cubic, hexagonal, tetragonal, orthorhombic, monoclinic, triclinic
    bool UseInternal = false;
    bool HideEsd = true;
    bool HigherOrders = true; // a multiple of an earlier peak's indices is taken too
    float StdD = 0;           // Angstrom, of the internal standard's line; 0 = none
    float StdObs = 0;         // degrees, observed 2-theta of that line; 0 = not found
    float StdVar = 0;         // square degrees
    float ErrWindow = 1;      // degrees 2-theta
    float Alpha = 90;         // degrees
    float Beta = 90;
    float Gamma = 90;
    std::array<LatticeRowRec, LatticeRows> Rows{};

    bool operator==(const LatticeRec&) const = default;
};

extern LatticeRec LatticeSet;

} // namespace kelo
