/*
 * Tests the comparison of a current structure with a clone of it, which first pairs their atoms
 * and then marks the parameters that differ. MatchAtoms gives the row in the clone for each
 * current atom, so the order of the atoms does not count, and CompareStructures turns the pairs
 * into a verdict of identical, changed or different. Marks are given as row and column of the
 * clone, while cell constants and the space group are reported apart from them. Atom numbers count
 * from 1 throughout.
 */
#include "engine/structures/atomcolumns.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structurematch.h"
#include "support/shareddata.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Three sites well apart, without element or cell, so pairing can rest on the positions alone.
// Tests that need elements or a cell add them.
Structure ThreeAtoms()
{
    Structure structure;
    for (const std::array<float, 3>& xyz :
         {std::array<float, 3>{0.1F, 0.2F, 0.3F}, {0.5F, 0.5F, 0}, {0.25F, 0.8F, 0.6F}}) {
        AtomRec atom;
        atom.Xyz = xyz;
        atom.Biso = 1;
        structure.Atoms.Add(atom);
    }
    return structure;
}

// The value moves by at most one cell: 2.5 becomes 1.5, not 0.5. The second argument matters too,
// as -0.25 gives 0.25 beside 0.25 but 0.75 beside 0.5. And 0.9995 beside 0.0005 stays, although
// the two are close across the cell edge.
TEST(StructureMatch, WrapFractionTakesOneStep)
{
    const std::vector<std::array<float, 3>> cases{{-0.25F, 0.25F, 0.25F},      {-0.25F, 0.5F, 0.75F}, {1.25F, 0, 0.25F},
                                                  {0.9995F, 0.0005F, 0.9995F}, {2.5F, 0, 1.5F},       {0.4F, 0, 0.4F}};
    for (const auto& [a, b, wrapped] : cases)
        EXPECT_FLOAT_EQ(WrapFraction(a, b), wrapped) << a << " " << b;
}

TEST(StructureMatch, AnUnchangedCopyIsIdenticalEvenInAnotherOrder)
{
    const Structure current = ThreeAtoms();
    EXPECT_EQ(CompareStructures(current, current).Verdict, Likeness::Identical);
    Structure reordered;
    for (const int i : {3, 1, 2})
        reordered.Atoms.Add(current.Atoms[i]);
    // Position 0 is unused, so the index is the number of the current atom. Atoms 3, 1, 2 were
    // added in this order, hence current atom 1 is in row 2, atom 2 in row 3 and atom 3 in row 1.
    EXPECT_EQ(MatchAtoms(current, reordered), (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(CompareStructures(current, reordered).Verdict, Likeness::Identical);
}

TEST(StructureMatch, OnlyTheParametersBeyondTheirToleranceAreMarked)
{
    const Structure current = ThreeAtoms();
    Structure clone;
    // The clone's rows 1, 2 and 3 hold the current atoms 2, 3 and 1.
    for (const int i : {2, 3, 1})
        clone.Atoms.Add(current.Atoms[i]);
    clone.Atoms[3].Xyz[0] += 0.002F;   // current atom 1, in row 3 of the clone
    clone.Atoms[1].Biso = 1.04F;       // within 0.05
    clone.Atoms[2].Biso = 1.06F;       // beyond
    clone.Atoms[2].Occupancy = 0.995F; // within 0.01
    const StructureComparison comparison = CompareStructures(current, clone);
    EXPECT_EQ(comparison.Verdict, Likeness::Changed);
    // The marks come in the order of the current atoms but name the clone's rows: atom 1 in row 3
    // comes before atom 3 in row 2. The B that is 0.04 off and the occupancy that is 0.005 off
    // leave no mark.
    EXPECT_EQ(comparison.Cells, (std::vector<ChangedCell>{{3, FirstCoordinateColumn}, {2, BisoColumn}}));
}

TEST(StructureMatch, AnIsotypeIsNoCopy)
{
    // The same sites of other atoms in another cell, as potassium chloride beside rock salt.
    Structure current = ThreeAtoms();
    current.Atoms[1].AtomicNumber = 11;
    current.Cell.Lengths = {5.6402F, 5.6402F, 5.6402F};
    current.Cell.Angles = {90, 90, 90};
    Structure clone = current;
    clone.Atoms[1].AtomicNumber = 19;
    clone.Cell.Lengths = {6.2931F, 6.2931F, 6.2931F};
    // Pairing still finds the partners by their sites. The other element is one mark in the
    // species column, and the three edges are reported as changed, not the angles.
    StructureComparison comparison = CompareStructures(current, clone);
    EXPECT_EQ(comparison.Verdict, Likeness::Changed);
    EXPECT_EQ(comparison.Cells, (std::vector<ChangedCell>{{1, SpeciesColumn}}));
    EXPECT_EQ(comparison.CellChanged, (std::array<bool, 6>{true, true, true, false, false, false}));
    // An ion of the same element differs as well; an angle beyond a thousandth of a degree too.
    clone = current;
    // The charge belongs to the species, so it is marked in the same column as another element
    // would be.
    clone.Atoms[1].Charge = 1;
    clone.Cell.Angles[1] = 90.01F;
    comparison = CompareStructures(current, clone);
    EXPECT_EQ(comparison.Cells, (std::vector<ChangedCell>{{1, SpeciesColumn}}));
    EXPECT_EQ(comparison.CellChanged, (std::array<bool, 6>{false, false, false, false, true, false}));
    EXPECT_FALSE(comparison.GroupChanged);
    // The same atoms and cell in another space group.
    clone = current;
    clone.Cell.SpaceGroup = current.Cell.SpaceGroup + 1;
    comparison = CompareStructures(current, clone);
    // The group alone makes the verdict Changed, although no atom has a mark. Code that looked
    // only at the marked cells would take this for an identical copy.
    EXPECT_EQ(comparison.Verdict, Likeness::Changed);
    EXPECT_TRUE(comparison.GroupChanged);
    EXPECT_TRUE(comparison.Cells.empty());
}

TEST(StructureMatch, CoordinatesAreNotComparedAcrossTheCellEdge)
{
    Structure current = ThreeAtoms();
    Structure clone = current;
    // Across the cell edge the two z values are 0.001 apart, as plain numbers 0.999. The atoms are
    // still paired, but the coordinate is compared as a plain number and marked.
    current.Atoms[2].Xyz[2] = 0.9995F;
    clone.Atoms[2].Xyz[2] = 0.0005F;
    const StructureComparison comparison = CompareStructures(current, clone);
    EXPECT_EQ(comparison.Cells, (std::vector<ChangedCell>{{2, FirstCoordinateColumn + 2}}));
}

TEST(StructureMatch, AnisotropicValuesCountOnlyWhenBothHaveTheSameKind)
{
    Structure current = ThreeAtoms();
    current.Header.ThermalKind = ThermalKind::UAniso;
    current.Atoms[1].Aniso = {0.01F, 0.01F, 0.01F, 0, 0, 0};
    Structure clone = current;
    // The current value is 0 and this one 0.001, enough for a mark in the fifth anisotropic
    // column.
    clone.Atoms[1].Aniso[4] = 0.001F;
    EXPECT_EQ(CompareStructures(current, clone).Cells, (std::vector<ChangedCell>{{1, FirstAnisoColumn + 4}}));
    // The numbers of two kinds are not comparable, so the same difference is passed over and the
    // verdict becomes Identical.
    clone.Header.ThermalKind = ThermalKind::BAniso;
    EXPECT_EQ(CompareStructures(current, clone).Verdict, Likeness::Identical);
}

TEST(StructureMatch, StructuresApartAreDifferent)
{
    const Structure current = ThreeAtoms();
    Structure fewer = current;
    fewer.Atoms.Remove(3);
    // A different number of atoms rules out a copy, even though the two that are left match
    // exactly.
    EXPECT_EQ(CompareStructures(current, fewer).Verdict, Likeness::Different);
    Structure moved = current;
    // Shifting all atoms by 0.3 along z leaves them too far from their partners. The verdict is
    // then Different with no marks, as there are no pairs to compare.
    for (AtomRec& atom : moved.Atoms)
        atom.Xyz[2] += 0.3F;
    EXPECT_EQ(CompareStructures(current, moved).Verdict, Likeness::Different);
    EXPECT_TRUE(CompareStructures(current, moved).Cells.empty());
}

TEST(StructureMatch, AtomsThatShareASiteKeepTheirOwnPartners)
{
    // Iron and aluminium share two sites, as in brownmillerite, and one oxygen stands beside them.
    Structure current;
    // Each call adds an atom to current, numbered in the order of the calls. On both shared sites
    // the occupancies of iron and aluminium add up to 0.76 + 0.24 = 1.
    const auto add = [&current](int element, std::array<float, 3> xyz, float occupancy) {
        AtomRec& atom = current.Atoms.Add();
        atom.AtomicNumber = element;
        atom.Xyz = xyz;
        atom.Occupancy = occupancy;
        atom.Biso = 0.5F;
    };
    add(26, {0, 0, 0}, 0.76F);
    add(26, {0.9283F, 0.25F, 0.9533F}, 0.24F);
    add(13, {0, 0, 0}, 0.24F);
    add(13, {0.9283F, 0.25F, 0.9533F}, 0.76F);
    add(8, {0.25F, 0.99F, 0.25F}, 1);
    Structure reordered;
    for (const int i : {4, 3, 5, 2, 1})
        reordered.Atoms.Add(current.Atoms[i]);
    // Position alone could pair iron atom 1 with the aluminium in row 2, which has the same
    // coordinates. Its partner has to be the iron in row 5.
    EXPECT_EQ(MatchAtoms(current, reordered), (std::vector<int>{0, 5, 4, 2, 1, 3}));
    EXPECT_EQ(CompareStructures(current, reordered).Verdict, Likeness::Identical);
    // An atom moved off the site it shares is marked for that alone, not for the element of its neighbour.
    reordered.Atoms[5].Xyz[0] = 0.004F; // current atom 1
    EXPECT_EQ(CompareStructures(current, reordered).Cells, (std::vector<ChangedCell>{{5, FirstCoordinateColumn}}));
}

TEST(StructureMatch, EveryMeasuredStructureInAnotherOrderIsItsCopy)
{
    SKIP_WITHOUT_SHARED_DATA();
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    for (const QString& name : QDir(SharedData("structures")).entryList({"*.cif"}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        const Structure current = ReadCif(SharedData("structures/" + name), StructRec{}).Value;
        Structure reversed = current;
        reversed.Atoms.Clear();
        // Reversing sends atom i to row n + 1 - i, so current atom 1 ends up in the last row,
        // where the shift below is applied and its mark expected.
        for (int i = current.AtomCount(); i >= 1; --i)
            reversed.Atoms.Add(current.Atoms[i]);
        EXPECT_EQ(CompareStructures(current, reversed).Verdict, Likeness::Identical);
        // One shift of 0.01 has to give exactly one mark, also in structures with many atoms or
        // shared sites, where a wrong pair would add more.
        reversed.Atoms[current.AtomCount()].Xyz[0] += 0.01F; // current atom 1
        EXPECT_EQ(CompareStructures(current, reversed).Cells,
                  (std::vector<ChangedCell>{{current.AtomCount(), FirstCoordinateColumn}}));
    }
}

} // namespace
} // namespace kelo
