/*
 * Checks small structure helpers: the text line of a cell, the net charge, excluded regions, the
 * merging of atoms on shared sites and the transformation of reflection indices. Most tests fill
 * their records by hand; only the P-1 merge loads the space group tables, as it needs real
 * symmetry operations. MergeSameSites and the region functions change what they are given, so
 * later checks in a test build on earlier calls.
 */
#include "engine/structures/geometry/splitatoms.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "engine/structures/support/teststructures.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(CellLineText, FillsWhatTheSystemFixes)
{
    // Only a and alpha are stored; the other edges and angles are repeated from them.
    CellRec cubic{.CrystalSystem = CrystalSystem::Rhombohedral, .Lengths{5.431F, 0, 0}, .Angles{90, 0, 0}};
    EXPECT_EQ(CellLineText(cubic), "CELL: 5.431 x 5.431 x 5.431 <90.0 x 90.0 x 90.0>");
    CellRec hexagonal{.CrystalSystem = CrystalSystem::Hexagonal, .Lengths{3, 3, 5}, .Angles{90, 0, 0}};
    EXPECT_EQ(CellLineText(hexagonal), "CELL: 3.0 x 3.0 x 5.0 <90.0 x 90.0 x 120.0>");
    // Without a crystal system nothing is filled in, and the zero angles are printed as stored.
    CellRec none{.Lengths{3, 3, 5}, .Angles{0, 0, 0}};
    EXPECT_EQ(CellLineText(none), "CELL: 3.0 x 3.0 x 5.0 <0.0 x 0.0 x 0.0>");
}

TEST(NetCharge, SmallSumsAreNone)
{
    Structure s;
    for (int charge : {1, -1}) {
        AtomRec& a = s.Atoms.Add();
        a.Charge = charge;
        a.Multiplicity = 4;
    }
    EXPECT_EQ(NetCharge(s), 0);
    // The sum is charge x multiplicity x occupancy: 4 x 1.002 - 4 = 0.008 counts as none, while
    // 1.125 below gives 4.5 - 4 = 0.5.
    s.Atoms[1].Occupancy = 1.002F;
    EXPECT_EQ(NetCharge(s), 0);
    s.Atoms[1].Occupancy = 1.125F;
    EXPECT_FLOAT_EQ(NetCharge(s), 0.5F);
}

TEST(ExcludedRegions, PairsInsideOrNarrowAreSkipped)
{
    std::array<ExclRegionRec, ExclRegionCount> regions{};
    // 15 to 18 lies inside 10 to 20, and 30 to 30.5 is too narrow. The result is still true
    // because one pair was added.
    EXPECT_TRUE(AddExcludedRegions("10 20 15 18 30 30.5", 5, 80, regions));
    EXPECT_EQ(regions[0], (ExclRegionRec{10, 20}));
    EXPECT_EQ(regions[1], (ExclRegionRec{}));
    EXPECT_FALSE(ExcludeViewRange(12, 18, 5, 80, regions));
    EXPECT_TRUE(ExcludeViewRange(40, 50, 5, 80, regions));
    EXPECT_EQ(regions[1], (ExclRegionRec{40, 50}));
    EXPECT_EQ(IntensityScaleOf("50"), 50);
    EXPECT_EQ(IntensityScaleOf("0.5"), 0);
    EXPECT_EQ(IntensityScaleOf("x"), 0);
}

TEST(SplitAtoms, TheHeavierAtomTakesTheElectrons)
{
    Structure s;
    s.Cell.Lengths = {5, 5, 5};
    const auto add = [&s](int z, int charge, float occupancy, FracXyz xyz) {
        AtomRec& a = s.Atoms.Add();
        a.AtomicNumber = z;
        a.Charge = charge;
        a.Occupancy = occupancy;
        a.Xyz = xyz;
    };
    add(8, -2, 0.5F, {0.1F, 0.1F, 0.1F});
    add(9, -1, 0.5F, {0.1F, 0.1F, 0.1F});
    add(26, 3, 1, {0.5F, 0.5F, 0.5F});
    add(26, 2, 0.5F, {0.5F, 0.5F, 0.58F}); // 0.4 angstrom away
    // Without the last flag only coinciding atoms merge. O2- and F- both have 10 electrons, so the
    // first is kept with 0.5 + 0.5 x 10 / 10 = 1.
    ASSERT_TRUE(MergeSameSites(s, {}, false));
    ASSERT_EQ(s.AtomCount(), 3);
    EXPECT_EQ(s.Atoms[1].AtomicNumber, 8);
    EXPECT_FLOAT_EQ(s.Atoms[1].Occupancy, 1.0F);
    ASSERT_TRUE(MergeSameSites(s, {}, true));
    ASSERT_EQ(s.AtomCount(), 2);
    // The merged atom sits at the plain midpoint of 0.5 and 0.58, not weighted by electrons.
    EXPECT_FLOAT_EQ(s.Atoms[2].Xyz[2], 0.54F);
    // Fe2+ at half occupancy brings 12 electrons and Fe3+ has 23, so the occupancy may rise above
    // 1.
    EXPECT_FLOAT_EQ(s.Atoms[2].Occupancy, 1 + 12.0F / 23);
}

TEST(SplitAtoms, KeepTheElectronsOfTheCellWhereTheirSitesDiffer)
{
    ASSERT_FALSE(LoadSGTables(true));
    // Sodium on the centre of symmetry of P-1, once in the cell, and 0.12 angstrom beside it on a general position,
    // twice: 0.6 + 2 x 0.2 = 1 sodium in the cell, which the midpoint, a general position, holds at half occupancy.
    Structure s = MakeStructure("P-1 (2)", {5, 5, 5, 90, 90, 90}, {{"Na", {0, 0, 0}}, {"Na", {0.02F, 0.01F, 0.01F}}});
    for (AtomRec& atom : s.Atoms)
        atom.AtomicNumber = 11;
    s.Atoms[1].Occupancy = 0.6F;
    s.Atoms[2].Occupancy = 0.2F;
    ASSERT_EQ(s.Atoms[1].Multiplicity, 1);
    ASSERT_EQ(s.Atoms[2].Multiplicity, 2);
    // Merging works in place, so the second half needs this untouched copy.
    const Structure before = s;
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    ASSERT_TRUE(MergeSameSites(s, ops, true));
    ASSERT_EQ(s.AtomCount(), 1);
    EXPECT_EQ(s.Atoms[1].Xyz, (FracXyz{0.01F, 0.005F, 0.005F}));
    EXPECT_EQ(s.Atoms[1].Multiplicity, 2);
    EXPECT_FLOAT_EQ(s.Atoms[1].Occupancy, 0.5F);

    // An atom without a multiplicity yet: each counts once, and the keeper's multiplicity stays.
    s = before;
    s.Atoms[2].Multiplicity = 0;
    ASSERT_TRUE(MergeSameSites(s, ops, true));
    EXPECT_EQ(s.Atoms[1].Multiplicity, 1);
    EXPECT_FLOAT_EQ(s.Atoms[1].Occupancy, 0.8F);
}

TEST(TransformHKL, TransposeAndPhase)
{
    // In each row the first two numbers are the translation as numerator and denominator, the
    // other three the factors of x, y and z.
    SymOpRec op{{{1, 2, 0, -1, 0}, {0, 0, 1, 0, 0}, {1, 4, 0, 0, 1}}}; // -y+1/2, x, z+1/4
    const TransformedHkl t = TransformHKL(op, {1, 2, 3});
    // The indices are multiplied by the transposed matrix: 1 x (0, -1, 0) + 2 x (1, 0, 0) + 3 x
    // (0, 0, 1). Untransposed it would be -2, 1, 3.
    EXPECT_EQ(t.Hkl, (Miller{2, -1, 3}));
    // The phase is 1 x 1/2 + 3 x 1/4 in whole turns, and is not reduced below 1.
    EXPECT_DOUBLE_EQ(t.Phase, 0.5 + 0.75);
}

} // namespace
} // namespace kelo
