// Structures with known answers, built in code.
#pragma once

#include "engine/model/structure.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/scattering.h"
#include "engine/structures/scatteringcurves.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/structures/symmetry/positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kelo {

inline int EntryNamed(const QString& name)
{
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry)
        if (SpaceGroupName(true, entry) == name)
            return entry;
    return 0;
}

/// The first entry of the scattering-factor table with this species.
inline int SpeciesIndex(const QString& species)
{
    const auto found = std::ranges::find(ScatFactorTable, species, &ScatFactorRec::Species);
    return found == ScatFactorTable.end() ? -1 : int(found - ScatFactorTable.begin());
}

struct TestAtom {
    QString Species;
    std::array<float, 3> Xyz;
    float Biso = 0;
};

/// A structure of a group entry; the multiplicities come from its operators.
inline Structure MakeStructure(const QString& group, std::array<float, 6> cell, const std::vector<TestAtom>& atoms)
{
    Structure s;
    SetSpaceGroup(s.Cell, EntryNamed(group));
    s.Cell.Lengths = {cell[0], cell[1], cell[2]};
    s.Cell.Angles = {cell[3], cell[4], cell[5]};
    s.Header.AnomalousCorr = false;
    s.Header.TwoThetaFrom = 5;
    s.Header.TwoThetaTo = 120;
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    for (const TestAtom& a : atoms) {
        AtomRec& atom = s.Atoms.Add();
        atom.Label = a.Species.left(2).trimmed();
        atom.ScatIndex = SpeciesIndex(a.Species);
        atom.Xyz = a.Xyz;
        atom.Biso = a.Biso;
        atom.BisoGiven = true;
        atom.Multiplicity = CountEquivPositions(ops, a.Xyz);
    }
    return s;
}

inline Structure Silicon(bool origin2 = false)
{
    const float at = origin2 ? 0.125F : 0;
    return MakeStructure(origin2 ? "Fd-3m (227) <origin 2>" : "Fd-3m (227) <origin 1>",
                         {5.4309F, 5.4309F, 5.4309F, 90, 90, 90}, {{"Si", {at, at, at}}});
}

inline Structure RockSalt()
{
    return MakeStructure("Fm-3m (225)", {5.6402F, 5.6402F, 5.6402F, 90, 90, 90},
                         {{"Na", {0, 0, 0}}, {"Cl", {0.5F, 0.5F, 0.5F}}});
}

/// Rock salt with the elements of its atoms known, named "Halite".
inline Structure Halite()
{
    Structure s = RockSalt();
    s.Atoms[1].AtomicNumber = 11;
    s.Atoms[2].AtomicNumber = 17;
    s.Name = "Halite";
    return s;
}

/// Gives a structure window's header a texture, a scale, an overall B and an RIR of the structure that it showed,
/// beside options of its own: Guinier geometry and no anomalous correction.
inline void GiveShownValuesAndOptions(StructRec& h)
{
    h.OrientationCorr = true;
    h.OrientVector1 = {0, 0, 1};
    h.OrientVector2 = {1, 1, 0};
    h.OrientCoeff1 = 0.7F;
    h.OrientCoeff2 = 1.3F;
    h.ScaleFactor = 2.5F;
    h.OverallB = 1.2F;
    h.RIR = 3.4F;
    h.GeometryKind = 2;
    h.AnomalousCorr = false;
}

/// What a structure taken in the window keeps of the header above: the options, and none of the values shown before.
inline void ExpectOptionsWithoutShownValues(const StructRec& read)
{
    EXPECT_FALSE(read.OrientationCorr);
    EXPECT_EQ(read.OrientVector1, (std::array<int, 3>{}));
    EXPECT_EQ(read.OrientVector2, (std::array<int, 3>{}));
    EXPECT_EQ(read.OrientCoeff1, 1);
    EXPECT_EQ(read.OrientCoeff2, 1);
    EXPECT_EQ(read.ScaleFactor, 1);
    EXPECT_EQ(read.OverallB, 0);
    EXPECT_EQ(read.RIR, 0);
    EXPECT_EQ(read.GeometryKind, 2) << "the options stay";
    EXPECT_FALSE(read.AnomalousCorr);
}

inline Structure Corundum()
{
    return MakeStructure("R-3c (167) <hex. obverse>", {4.7589F, 4.7589F, 12.991F, 90, 90, 120},
                         {{"Al", {0, 0, 0.35216F}, 0.3F}, {"O", {0.30624F, 0, 0.25F}, 0.3F}});
}

/// A structure's powder lines as intensity by spacing in thousandths of an angstrom, those of one spacing together;
/// the lines that a centring extinguishes are none. Two structures of the same atoms give the same map.
inline std::map<long, int> LinesBySpacing(const Structure& s)
{
    const CalcResult result =
        CalcPowderPattern(s, ReadSymmetryOps(s.Cell.SpaceGroup), {1.5406, 0}, {.Purpose = CalcPurpose::Quiet});
    std::map<long, int> byD;
    for (const LineRec& line : result.Lines.Items())
        if (line.Intensity > 0)
            byD[std::lround(line.D * 1000)] += line.Intensity;
    return byD;
}

/// Three curves added to the table in this order, each of 10 electrons at F(0) and 9 after.
struct AddedCurves {
    int Copper = 0;   // "Cu  "
    int Sodium = 0;   // "Na+1"
    int Chlorine = 0; // "Cl-1"
};

inline AddedCurves AddCopperSodiumChlorineCurves()
{
    std::array<float, 29> values{};
    values.fill(9);
    values[0] = 10;
    AddedCurves added;
    added.Copper = AddScatteringCurve("Cu", 0, values);
    added.Sodium = AddScatteringCurve("Na", 1, values);
    added.Chlorine = AddScatteringCurve("Cl", -1, values);
    return added;
}

} // namespace kelo
