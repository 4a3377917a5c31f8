// The symmetry-equivalent positions of a point, the ties of special positions, tenfold scaling and supercells.
#pragma once

#include "engine/core/table.h"
#include "engine/structures/symmetry/operators.h"

#include <QString>

#include <vector>

namespace kelo {

/// The most positions of one point: the general position of any group fits.
constexpr int MostPositions = 193;
/// The most sites of a unit-cell listing.
constexpr int MostCellSites = 32000;

/// Brings a coordinate into the cell: below -0.0001 or above 0.9999 it is wrapped, so that a value just below 1
/// becomes one just below 0.
void WrapToCell(FracXyz& p);

/// The distinct positions of a point, in the entry's own axes and in the order of generation: the orbit under the
/// operators, the centring translations and, for a centric group, the inversion, each wrapped and taken once within
/// 0.0005 (differences taken directly, not modulo 1). Throws Error beyond MostPositions.
std::vector<FracXyz> EquivPositions(const SymmetryOps& ops, const FracXyz& xyz);

/// Their number: an atom's multiplicity.
int CountEquivPositions(const SymmetryOps& ops, const FracXyz& xyz);

/// The rows of the list of a point's equivalent positions: "#", the number as "000", then for each axis the first
/// five characters of the coordinate's text and the coordinate with four decimals.
Table PositionTable(const SymmetryOps& ops, const FracXyz& xyz, bool fractions);

/// Two atoms of one element of which the second, brought into the cell, lies within 0.0005 on a position equivalent
/// to the first: a symmetry copy that the list should not hold. Atoms are numbered from 1; one pair for each
/// equivalent position that matches. Atoms at exactly the same coordinates are not counted.
struct SymmetryCopy {
    int First = 0;
    int Second = 0;
};
std::vector<SymmetryCopy> DetectSymmetryAtoms(const Structure& structure, const SymmetryOps& ops);

/// The sets of two or more atoms of any elements that stand on one site: at the same coordinates, or at positions
/// that the group makes one, brought into the cell and compared within 0.0005. Atoms are numbered from 1, each in one
/// set at most; atoms without a multiplicity or left out of the calculation are in none.
std::vector<std::vector<int>> AtomsSharingSites(const Structure& structure, const SymmetryOps& ops);

/// One site of a unit-cell listing.
struct CellSite {
    FracXyz Xyz{};
    int Atom = 0; // the atom of the structure it comes from
};

/// Every position of every atom whose multiplicity is above 0, atom by atom; at most MostCellSites.
std::vector<CellSite> CellSites(const Structure& structure, const SymmetryOps& ops);

/// How an atom's coordinates may move without leaving its site. X: 0 fixed, 1 free. Y: 0 fixed, 2 free, 1 y = x +
/// OffY, -1 y = -x + OffY, -2 y = 2x + OffY. Z: 0 fixed, 3 free, 1 z = x + OffZ, 2 z = y + OffZ, -1 z = -x + OffZ,
/// -2 z = -y + OffZ.
struct SiteTies {
    int X = 0;
    int Y = 0;
    int Z = 0;
    float OffY = 0;
    float OffZ = 0;

    bool operator==(const SiteTies&) const = default;
};

SiteTies SiteConstraints(const SymmetryOps& ops, CrystalSystem system, const AtomRec& atom);

/// Multiplies every coordinate by 10 to the power (+1 or -1) and renews the multiplicities, which stay as they are
/// without operators. False, with nothing changed, when a coordinate would reach 10 or fall below 0.00001 in magnitude.
bool ScaleCoordinates(Structure& structure, const SymmetryOps& ops, int power);

/// The same for the anisotropic parameters of the atoms that have them; their Biso follows.
bool ScaleAnisoParams(Structure& structure, int power);

/// The multipliers of a text such as "2x2x1", "2,2,2" or "2 2 2"; nullopt when one lies outside 1 to 99
/// (`invalid` set) or all are 1.
struct SupercellSize {
    int Na = 1;
    int Nb = 1;
    int Nc = 1;
};
std::optional<SupercellSize> ParseSupercellSize(const QString& text, bool& invalid);

/// Replaces the structure by a P1 structure of na x nb x nc cells. Anisotropic values are carried into the
/// supercell's axes and Z grows with the cell. Returns false when it had to stop at MaxAtoms atoms.
/// `note` receives the text "<2x2x2> Supercell of <5.43x5.43x5.43>".
bool BuildSupercell(Structure& structure, const SymmetryOps& ops, const SupercellSize& size, QString& note,
                    const QString& typed);

} // namespace kelo
