#pragma once

// A unit cell, with its symmetry and the options of indexing and cell refinement.
// The values of all these enums are stored in files.

#include <array>

namespace kelo {

enum class CrystalSystem {
    Cubic = 0,
    Rhombohedral = 1,
    Hexagonal = 2,
    Tetragonal = 3,
    Orthorhombic = 4,
    Monoclinic = 5,
    Triclinic = 6,
    Unknown = 7, // only as the last choice of a list
};

enum class LaueClass {
    None = 0,              // not set; acts as Triclinic
    Triclinic = 1,         // -1
    MonoclinicB = 2,       // 2/m, unique axis b
    MonoclinicC = 3,       // 2/m, unique axis c
    Orthorhombic = 4,      // mmm
    TetragonalLow = 5,     // 4/m
    TetragonalHigh = 6,    // 4/mmm
    CubicLow = 7,          // m-3
    CubicHigh = 8,         // m-3m
    RhombohedralLow = 9,   // -3, rhombohedral axes
    RhombohedralHigh = 10, // -3m, rhombohedral axes
    TrigonalLow = 11,      // -3, hexagonal axes
    Trigonal3m1 = 12,      // -3m1
    HexagonalLow = 13,     // 6/m
    HexagonalHigh = 14,    // 6/mmm
    Trigonal31m = 15,      // -31m
    MonoclinicA = 16,      // 2/m, unique axis a
};

/// Element 0 is the lattice centring, elements 1 to 12 the zones and rows: see conditions.h.
using ReflConditionCodes = std::array<int, 13>;

enum class IndexingDepth { Rapid = 0, Routine = 1, Extensive = 2, Exhaustive = 3 };

/// The bits of CellRec::Weighting.
constexpr int WeightByIntensity = 1;
constexpr int WeightByAngle = 2;

struct CellRec {
    /// Geometry. CalcVolume derives the last three from the first three.
    kelo::CrystalSystem CrystalSystem = kelo::CrystalSystem::Cubic;
    std::array<float, 3> Lengths{5, 5, 5};   // a, b, c; angstrom
    std::array<float, 3> Angles{90, 90, 90}; // alpha, beta, gamma; degrees; 0 counts as 90
    std::array<float, 3> RecipSq{};          // a*^2, b*^2, c*^2
    std::array<float, 3> RecipCross{};       // 2a*b* cos gamma*, 2a*c* cos beta*, 2b*c* cos alpha*
    float Volume = 0;                        // cubic angstrom

    /// Symmetry. With an axis setting, the class and the conditions are those of the standard setting.
    int SpaceGroup = 0;  // entry of the space-group table, 0 for none
    int SGCount = 0;     // size of that table
    int Centring = 0;    // position in the centring list of the crystal system
    int AxisSetting = 0; // the code by which SwapABC reaches the standard setting
    LaueClass LaueCode = LaueClass::None;
    ReflConditionCodes ReflConditions{};

    /// Reflections
    bool CellValid = false;  // reflections have been generated
    bool MergeLines = false; // reflections of equal d make one line
    int MaxLines = 0;
    int LineCount = 0;
    float TwoThetaLo = 0; // degrees
    float TwoThetaHi = 0; // degrees

    /// Refinement
    bool AutoGraft = false; // copy the Miller indices to the peaks
    bool RefineZero = false;
    bool RefineDisplacement = false;
    int Weighting = WeightByIntensity;
    float ZeroOffset = 0;             // degrees 2-theta
    float Displacement = 0;           // degrees: the shift that it causes at 2-theta 0
    std::array<float, 3> EsdFactor{}; // per axis, turns the ESD of a cross term into that of the angle
    std::array<float, 8> Esd{};       // of a, b, c, alpha, beta, gamma, zero offset and displacement

    /// Indexing
    int MaxCell = 25; // longest edge, angstrom
    IndexingDepth Depth = IndexingDepth::Rapid;
    int FomCutoff = 60;
    float ErrWindow = 0.3F; // degrees 2-theta
    /// Cubic, hexagonal, tetragonal, orthorhombic, monoclinic, triclinic
    std::array<bool, 6> SystemOn{true, true, true, false, false, false};
    int Unmatched = 0; // reflections without an observed line
    int Unindexed = 0; // observed lines without a reflection
    int Fom = 0;       // figure of merit fm
    int FN = 0;        // Smith-Snyder figure of merit F(N)

    bool operator==(const CellRec&) const = default;
};

} // namespace kelo
