#include "engine/core/folders.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/geometry/bonds.h"
#include "engine/structures/geometry/radii.h"
#include "engine/structures/support/teststructures.h"
#include "platform/files.h"
#include "support/shareddata.h"

#include <gtest/gtest.h>

#include <map>

namespace kelo {
namespace {

class Bonds : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
};

BondTables BondsOf(Structure s, bool angles = true)
{
    s.Header.BondAngles = angles;
    return ListBonds(s, CalcBonds(s, ReadSymmetryOps(s.Cell.SpaceGroup)), angles);
}

TEST_F(Bonds, SiliconIsTetrahedral)
{
    for (bool origin2 : {false, true}) {
        const BondTables t = BondsOf(Silicon(origin2));
        ASSERT_EQ(t.Distances.RowCount(), 4);
        for (const TableRow& row : t.Distances.Rows)
            EXPECT_EQ(row.Cells[3], "2.3516");
        EXPECT_EQ(t.Distances.Rows[3].Cells[0].trimmed(), "4");
        EXPECT_EQ(t.Distances.Rows[3].Cells[4], "2.3516"); // the mean of the group
        ASSERT_EQ(t.Angles.RowCount(), 6);
        for (const TableRow& row : t.Angles.Rows)
            EXPECT_EQ(row.Cells[4], "109.47");
    }
}

TEST_F(Bonds, RockSaltIsOctahedralWithOnlyStraightAnglesListed)
{
    const BondTables t = BondsOf(RockSalt());
    ASSERT_EQ(t.Distances.RowCount(), 12);
    for (const TableRow& row : t.Distances.Rows)
        EXPECT_EQ(row.Cells[3], "2.8201");
    ASSERT_EQ(t.Angles.RowCount(), 6);
    for (const TableRow& row : t.Angles.Rows)
        EXPECT_EQ(row.Cells[4], "180.00");
}

TEST_F(Bonds, OnePairOnceWithPyramidPairingAndIonsOnly)
{
    Structure s = RockSalt();
    s.Header.PyramidPairing = true;
    EXPECT_EQ(CalcBonds(s, ReadSymmetryOps(s.Cell.SpaceGroup)).size(), 6u); // Na to Cl only
    s = RockSalt();
    s.Atoms[1].Charge = 1;
    s.Atoms[2].Charge = 1;
    s.Header.IonicBondsOnly = true;
    EXPECT_TRUE(CalcBonds(s, ReadSymmetryOps(s.Cell.SpaceGroup)).empty());
    s.Atoms[2].Charge = -1;
    EXPECT_EQ(CalcBonds(s, ReadSymmetryOps(s.Cell.SpaceGroup)).size(), 12u);
}

TEST_F(Bonds, ReachEveryNeighbourWithinTheWindowHoweverFarTheCellsLie)
{
    // A cubic P1 cell of 2.5 angstrom: 6 neighbours at a, 12 at a sqrt(2), 8 at a sqrt(3) and 6 at 2a, two cells away.
    Structure s = MakeStructure("P1 (1)", {2.5F, 2.5F, 2.5F, 90, 90, 90}, {{"Cu", {0, 0, 0}}});
    s.Header.BondLimits[1] = 5.2F;
    std::map<QString, int> shells;
    for (const TableRow& row : BondsOf(s, false).Distances.Rows)
        ++shells[row.Cells[3]];
    EXPECT_EQ(shells, (std::map<QString, int>{{"2.5000", 6}, {"3.5355", 12}, {"4.3301", 8}, {"5.0000", 6}}));

    // A centre whose coordinates lie cells away from the cell, as a file may give them, has its own neighbours.
    s = RockSalt();
    s.Atoms[2].Xyz = {0.5F, 2.5F, -1.5F};
    const BondTables t = BondsOf(s, false);
    ASSERT_EQ(t.Distances.RowCount(), 12);
    for (const TableRow& row : t.Distances.Rows)
        EXPECT_EQ(row.Cells[3], "2.8201");
}

TEST_F(Bonds, AnOxygenOfGlaseriteGivenOutsideTheCellMeetsItsPotassium)
{
    if (!HasSharedData())
        GTEST_SKIP() << "no shared data";
    Structure s = ReadCif(SharedData("structures/aphthitalite.cif"), StructRec{}).Value;
    ASSERT_EQ(s.Atoms[6].Label, "O2");
    ASSERT_LT(s.Atoms[6].Xyz[1], -0.8F); // y = -0.8073
    // Two potassium atoms K3 lie within 3 angstrom of it, both at 2.8537 by hand from the coordinates of the file.
    std::vector<float> potassium;
    for (const BondRec& bond : CalcBonds(s, ReadSymmetryOps(s.Cell.SpaceGroup)))
        if (bond.CentreAtom == 6 && bond.NeighbourAtom == 3)
            potassium.push_back(bond.Distance);
    ASSERT_EQ(potassium.size(), 2u);
    for (float d : potassium)
        EXPECT_NEAR(d, 2.8537F, 0.0005F);
}

TEST_F(Bonds, TheGridShowsTheNearestDistanceFromOneAtomToEachAtom)
{
    if (!HasSharedData())
        GTEST_SKIP() << "no shared data";
    // Brucite: by hand, Mg-Mg is a, Mg-O sqrt(a^2/3 + (z c)^2) = 2.1003 and Mg-H with z(H) 2.6811.
    Structure s = ReadCif(SharedData("structures/brucite.cif"), StructRec{}).Value;
    ASSERT_EQ(s.AtomCount(), 3);
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    EXPECT_EQ(NearestDistanceTexts(s, ops, 1), (QStringList{"3.15", "2.1", "2.681"}));
    Table grid = AtomGridTable(s, false);
    ShowDistanceColumn(grid, NearestDistanceTexts(s, ops, 1));
    EXPECT_EQ(grid.Columns[BisoColumn].Caption, " d(A)");
    EXPECT_EQ(grid.Row(2).Cells[BisoColumn], " 2.1");

    // An atom without an image within 4 angstrom of the one chosen, itself included in a cell of 10 angstrom.
    s = MakeStructure("P1 (1)", {10, 10, 10, 90, 90, 90},
                      {{"Na", {0, 0, 0}}, {"Cl", {0.5F, 0.5F, 0.5F}}, {"Cl", {0.2F, 0, 0}}});
    const SymmetryOps p1 = ReadSymmetryOps(s.Cell.SpaceGroup);
    EXPECT_EQ(NearestDistanceTexts(s, p1, 1), (QStringList{">4.0", ">4.0", "2.0"}));
    grid = AtomGridTable(s, false);
    ShowDistanceColumn(grid, NearestDistanceTexts(s, p1, 1));
    EXPECT_EQ(grid.Row(1).Cells[BisoColumn], " >4.0");
    EXPECT_TRUE(NearestDistanceTexts(s, p1, 2).isEmpty()) << "none within 4 angstrom: the grid keeps its B values";
}

TEST_F(Bonds, ShorterThanTheRadiiAllowAreMarked)
{
    Structure s = Silicon();
    EXPECT_FALSE(BondsOf(s, false).AnyShort);
    s.Cell.Lengths = {3, 3, 3};
    s.Header.BondLimits[1] = 1.5F;
    const BondTables t = BondsOf(s, false);
    ASSERT_EQ(t.Distances.RowCount(), 4);
    EXPECT_TRUE(t.AnyShort); // 1.30 < 0.9 x 2 x 1.11
    EXPECT_TRUE(t.Distances.Rows[0].CellColors.contains(3));
}

TEST(Radii, TheShippedTablesHaveEverySpeciesAndElement)
{
    RadiiTable.Clear();
    ReadRadiiBin();
    EXPECT_GT(RadiiTable.Count(), 200);
    EXPECT_NEAR(SpeciesRadius("Si"), 1.11, 0.005) << "an atom: its covalent radius";
    // Ions: their effective ionic radii, whose sums are the distances of ionic crystals (Na-Cl 2.82 in rock salt,
    // Mg-O 2.11 in periclase, Fe(III)-O 1.95 to 2.12 in hematite).
    const std::vector<std::tuple<const char*, const char*, double>> pairs{
        {"Na+1", "Cl-1", 2.82}, {"Mg+2", "O -2", 2.11}, {"Fe+3", "O -2", 2.03}};
    for (const auto& [cation, anion, distance] : pairs)
        EXPECT_NEAR(SpeciesRadius(cation) + SpeciesRadius(anion), distance, 0.04) << cation << anion;
    EXPECT_NEAR(SpeciesRadius("Al+3"), 0.535, 0.0005);
    const ViewRadii view = ReadRadiiText();
    EXPECT_NEAR(ViewRadius(view, 14, 0), 1.11, 0.005);
    EXPECT_NEAR(ViewRadius(view, 8, -2), 1.40, 0.005) << "an ion is drawn with its ionic radius";
    EXPECT_NEAR(ViewRadius(view, 0, 0), ViewRadius(view, 1, 0), 1e-6);
}

TEST(Radii, UserRadiiAreSavedAfterTheTable)
{
    RadiiTable.Clear();
    RadiiTable.Add({"O -2", 1.40F, 0});
    RadiiTable.Add({"O", 0.66F, 0});
    SetUserRadius(2, 0.7F);
    SetUserRadius(1, 4.5F); // ignored
    EXPECT_FLOAT_EQ(SpeciesRadius("O -2"), 1.40F);
    EXPECT_FLOAT_EQ(SpeciesRadius("O   "), 0.7F);
    EXPECT_FLOAT_EQ(SpeciesRadius("Fe+3"), 1.0F);
    EXPECT_EQ(UserRadiusText(1), " ");
    WriteRadiiFile();
    const QByteArray bytes = ReadBytes(ProgFileName("rad"));
    EXPECT_EQ(bytes.size(), 2 + 4 + 2 * 8 + 6 + 2);

    RadiiTable.Clear();
    ReadRadiiBin();
    ASSERT_EQ(RadiiTable.Count(), 2);
    EXPECT_FLOAT_EQ(RadiiTable[2].UserRadius, 0.7F);
    SetUserRadius(2, 0.66F); // back to the standard radius
    EXPECT_EQ(RadiiTable[2].UserRadius, 0);
}

} // namespace
} // namespace kelo
