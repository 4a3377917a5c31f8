// The interatomic distances and bond angles of a structure, over all symmetry-equivalent positions and every cell
// that the distance window reaches.
#pragma once

#include "engine/core/table.h"
#include "engine/model/structure.h"
#include "engine/structures/symmetry/operators.h"

#include <functional>
#include <vector>

namespace kelo {

struct BondRec {
    int CentreAtom = 0;     // of the structure, from 1
    int NeighbourAtom = 0;  // of the structure, from 1
    float Distance = 0;     // angstrom
    FracXyz CentrePos{};    // as the centre atom has it
    FracXyz NeighbourPos{}; // the image that gives the distance; it may lie outside the cell
};

/// All bonds within the header's BondLimits (minimum and maximum, swapped when the wrong way round), unsorted;
/// with `atom` above 0 only those of that atom, between 0 and 4 angstrom and with neither IonicBondsOnly nor
/// PyramidPairing. `proceed` is asked after each operator; false ends the search with the bonds found so far.
std::vector<BondRec> CalcBonds(const Structure& structure, const SymmetryOps& ops, int atom = 0,
                               const std::function<bool()>& proceed = {});

/// The shortest distance from atom `atom` to each atom of the structure, to the nearest of its images within the
/// 4 angstrom of the one-atom search, with up to three decimals; ">4.0" for an atom without an image that near. Empty
/// when no atom lies that near.
QStringList NearestDistanceTexts(const Structure& structure, const SymmetryOps& ops, int atom);

/// The angle at the centre of `a` between the neighbours of `a` and `b`, degrees.
float BondAngle(const CellRec& cell, const BondRec& a, const BondRec& b);

/// Shorter than the radii of the two atoms allow, by the header's percentage.
bool IsShortBond(const Structure& structure, const BondRec& bond);

/// "Si1  (0.25,0.5,-0.125)".
QString BondSiteText(const AtomRec& atom, const FracXyz& position);

/// The distance list and the angle list, sorted by distance; the distances of a group within the averaging delta
/// get their mean on the group's last row, short bonds are coloured and reported through `anyShort`.
struct BondTables {
    Table Distances;
    Table Angles;
    bool AnyShort = false;
};
BondTables ListBonds(const Structure& structure, std::vector<BondRec> bonds, bool withAngles);

/// The two lists without rows, with their columns, as they stand before a search.
BondTables BondColumns();

} // namespace kelo
