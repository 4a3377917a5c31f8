/*
 * Sums the atoms of a unit cell into its mass, density, atom count and mass absorption, and tells
 * whether a density is plausible. The cell volume and the multiplicities must be set before
 * CalcCellContents runs. Its mass is summed first, because the absorption weights each element by
 * its share of that mass.
 */
#include "engine/structures/cellmass.h"

#include "engine/model/anodes.h"
#include "engine/model/elements.h"
#include "engine/structures/spacegroups.h"

#include <algorithm>
#include <cstdlib>

namespace kelo {

namespace {

constexpr float AvogadroPerCubicAngstrom = 0.6022570F; // g/cm3 of one g/mol in one cubic angstrom, inverted
constexpr int ObverseCentring = 6;
constexpr int ReverseCentring = 7;

bool Counts(const AtomRec& atom)
{
    return atom.AtomicNumber > 0 && atom.Multiplicity > 0 && !atom.Excluded;
}

float MassAbsorptionOf(const Structure& structure, int anode, bool extrapolate, float mass)
{
    float mac = 0;
    for (const AtomRec& atom : structure.Atoms) {
        if (!Counts(atom))
            continue;
        const int z = std::abs(atom.AtomicNumber);
        const bool beyond = BeyondBismuth(z);
        // One such element without extrapolation makes the result 0 for the whole cell, not a sum
        // that lacks it.
        if (beyond && !extrapolate)
            return 0;
        const int tabled = beyond ? Bismuth : z;
        float coefficient = Element[z].Weight * Element[tabled].MAC[anode];
        // Bismuth's coefficient grows in proportion to the atomic number: for uranium by 92/83,
        // about 1.11.
        if (beyond)
            coefficient = coefficient * static_cast<float>(z) / static_cast<float>(tabled);
        mac += static_cast<float>(atom.Multiplicity) * atom.Occupancy * coefficient / mass;
    }
    return mac;
}

} // namespace

CellContents CalcCellContents(const Structure& structure, int anode, bool extrapolate, bool countHydrogens)
{
    CellContents contents;
    const int entry = structure.Cell.SpaceGroup;
    if (structure.Cell.Volume <= 0 || entry < 1 || entry > SpaceGroupCount() || structure.AtomCount() == 0)
        return contents;
    for (const AtomRec& atom : structure.Atoms) {
        if (!Counts(atom))
            continue;
        const int z = std::abs(atom.AtomicNumber);
        const float n = static_cast<float>(atom.Multiplicity) * atom.Occupancy;
        // Hydrogen left out of the atom count still adds to the mass, and so to the density.
        if (!IsHydrogen(z) || countHydrogens)
            contents.Atoms += n;
        contents.Mass += n * Element[z].Weight;
        contents.HeaviestElement = std::max(contents.HeaviestElement, IsHydrogen(z) ? 1 : z);
    }
    if (contents.Mass > 0 && anode >= 0 && anode < UserAnode)
        contents.MassAbsorption = MassAbsorptionOf(structure, anode, extrapolate, contents.Mass);
    // Silicon's 224.7 g/mol in 160.2 cubic angstrom give 2.33 g/cm3.
    contents.Density = contents.Mass / structure.Cell.Volume / AvogadroPerCubicAngstrom;
    const int centring = SpaceGroupTable[entry].Conditions[0];
    // These centred cells hold three lattice points, so 30 atoms are stored as 10; mass and
    // density remain those of the full cell.
    if (centring == ObverseCentring || centring == ReverseCentring)
        contents.Atoms /= 3;
    return contents;
}

void StoreCellContents(StructRec& header, const CellContents& contents)
{
    header.Density = contents.Density;
    header.CellAtoms = contents.Atoms;
    header.MassAbsorption = contents.MassAbsorption;
}

bool ImplausibleDensity(float density, int heaviestElement)
{
    // A density of 0.8 is implausible with sodium (11) as the heaviest element, but not with
    // carbon (6).
    return (density < 0.5F && heaviestElement > 1) || (density < 1 && heaviestElement > 10) ||
           (density > 10 && heaviestElement < 30) || density > 30;
}

} // namespace kelo
