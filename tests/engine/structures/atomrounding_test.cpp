/*
 * Checks rounding the values of one atom column by one decimal, and taking that back. Each test
 * builds a structure, reads the symmetry operations of its space group and hands both to the
 * calls, since a coordinate may only move as its site allows. One AtomRounding goes through all
 * calls of a test: a rounding fills it and UndoRounding uses it up, so the order of the calls
 * matters.
 */
#include "engine/structures/atomcolumns.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/atomrounding.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "engine/structures/symmetry/positions.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// The coordinate columns follow one another, so X + 1 is y and X + 2 is z.
constexpr int X = FirstCoordinateColumn;

class AtomRoundingTest : public testing::Test {
protected:
    // The two loaders report in opposite ways: false from LoadSGTables and true from LoadAtomData
    // let a test go on.
    void SetUp() override
    {
        ASSERT_FALSE(LoadSGTables(true));
        ASSERT_TRUE(LoadAtomData());
    }
};

TEST_F(AtomRoundingTest, OneDecimalFewerAndBack)
{
    Structure s = MakeStructure("P1 (1)", {5, 6, 7, 90, 90, 90},
                                {{"O", {0.1234F, 0.2F, 0.3F}, 0.5F}, {"O", {0.5F, 0.25F, 0.3F}, 0.5F}});
    s.Header.ShowFractions = false;
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    AtomRounding undo;
    // The row with the most decimals sets the step for both rows: 0.1234 has four, so the column
    // goes to three and 0.5 stays as it is.
    RoundingOutcome outcome = RoundOneDecimalFewer(s, ops, 1, 2, X, undo);
    EXPECT_TRUE(outcome.Changed);
    EXPECT_FALSE(outcome.Refused);
    EXPECT_FLOAT_EQ(s.Atoms[1].Xyz[0], 0.123F);
    EXPECT_FLOAT_EQ(s.Atoms[2].Xyz[0], 0.5F);
    EXPECT_TRUE(RoundOneDecimalFewer(s, ops, 1, 2, X, undo).Changed) << "0.123 to 0.12";
    EXPECT_FLOAT_EQ(s.Atoms[1].Xyz[0], 0.12F);

    EXPECT_FALSE(UndoRounding(s, ops, 1, 2, X + 1, undo)) << "the last rounding was of x";
    EXPECT_TRUE(UndoRounding(s, ops, 1, 2, X, undo));
    EXPECT_FLOAT_EQ(s.Atoms[1].Xyz[0], 0.123F) << "the last rounding taken back";
    EXPECT_FALSE(UndoRounding(s, ops, 1, 2, X, undo)) << "once";

    // y shows one decimal at most (0.2 and 0.25 are two), z one: z stays.
    EXPECT_FALSE(RoundOneDecimalFewer(s, ops, 1, 2, X + 2, undo).Changed);
    EXPECT_FALSE(UndoRounding(s, ops, 1, 2, X, undo)) << "a new rounding forgets the older one";
    // Only the rows asked for.
    s.Atoms[2].Xyz[1] = 0.2567F;
    // Row 1 lies outside the range, so its 0.2 stays while 0.2567 becomes 0.257.
    EXPECT_TRUE(RoundOneDecimalFewer(s, ops, 2, 2, X + 1, undo).Changed);
    EXPECT_FLOAT_EQ(s.Atoms[1].Xyz[1], 0.2F);
    EXPECT_FLOAT_EQ(s.Atoms[2].Xyz[1], 0.257F);
}

TEST_F(AtomRoundingTest, OtherColumnsAndTheSites)
{
    Structure s = MakeStructure("Fm-3m (225)", {5.64F, 5.64F, 5.64F, 90, 90, 90},
                                {{"O", {0.3864F, 0.3864F, 0.3864F}, 0.4567F}, {"O", {0.04F, 0.25F, 0.25F}, 0.5F}});
    s.Header.ShowFractions = false;
    s.Atoms[1].Occupancy = 0.875F;
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    // Taken before the rounding, to show that moving x, y and z together leaves the atom on its
    // site.
    const int onDiagonal = s.Atoms[1].Multiplicity;
    AtomRounding undo;
    // On x, x, x the rounded x takes y and z along.
    EXPECT_TRUE(RoundOneDecimalFewer(s, ops, 1, 1, X, undo).Changed);
    EXPECT_EQ(s.Atoms[1].Xyz, (std::array<float, 3>{0.386F, 0.386F, 0.386F}));
    EXPECT_EQ(s.Atoms[1].Multiplicity, onDiagonal);
    EXPECT_TRUE(UndoRounding(s, ops, 1, 1, X, undo));
    EXPECT_EQ(s.Atoms[1].Xyz, (std::array<float, 3>{0.3864F, 0.3864F, 0.3864F}));

    // 0.04 would become 0, which puts the atom on another site: it keeps its x.
    const RoundingOutcome outcome = RoundOneDecimalFewer(s, ops, 2, 2, X, undo);
    EXPECT_TRUE(outcome.Refused);
    EXPECT_FALSE(outcome.Changed);
    EXPECT_FLOAT_EQ(s.Atoms[2].Xyz[0], 0.04F);

    EXPECT_TRUE(RoundOneDecimalFewer(s, ops, 1, 2, BisoColumn, undo).Changed);
    EXPECT_FLOAT_EQ(s.Atoms[1].Biso, 0.5F) << "shown as 0.46, so rounded to one decimal";
    // The three decimals of 0.875 become two, and the half is rounded up to 0.88.
    EXPECT_TRUE(RoundOneDecimalFewer(s, ops, 1, 2, OccupancyColumn, undo).Changed);
    EXPECT_FLOAT_EQ(s.Atoms[1].Occupancy, 0.88F);
    EXPECT_FALSE(RoundOneDecimalFewer(s, ops, 1, 2, FirstAnisoColumn, undo).Changed) << "no such column shown";
}

} // namespace
} // namespace kelo
