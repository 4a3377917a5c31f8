/*
 * Checks single steps up or down of cell values and atom parameters. The cell and March functions
 * return the new value, or nothing when no step is possible, whereas StepAtomParameter changes the
 * structure in place and returns whether the step counts. One step may change more than the chosen
 * value: coordinates tied by the site follow it, and atoms on the same position exchange
 * occupancy.
 */
#include "engine/structures/sitesteps.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Atoms are numbered from 1, so the atom added here is the one the tests address as 1.
Structure OneAtom(std::array<float, 3> xyz, float occupancy = 1, float biso = 0.5F)
{
    Structure structure;
    AtomRec atom;
    atom.Xyz = xyz;
    atom.Occupancy = occupancy;
    atom.Biso = biso;
    structure.Atoms.Add(atom);
    return structure;
}

// Three different numbers leave each coordinate free; equal numbers would tie them.
const SiteTies Free{.X = 1, .Y = 2, .Z = 3};

TEST(SiteSteps, CellValuesStayWithinTheirBounds)
{
    // A step past a limit ends on it: 2.001 - 0.002 would be 1.999 and becomes 2. From the limit
    // itself there is no step, so the result is empty and not an unchanged 2.
    EXPECT_EQ(StepCellEdge(2.001F, StepKey::Down, 0.002F), 2);
    EXPECT_EQ(StepCellEdge(2, StepKey::Down, 0.002F), std::nullopt);
    EXPECT_EQ(StepCellEdge(999.999F, StepKey::Up, 0.002F), 1000);
    EXPECT_EQ(StepCellAngle(169.99F, StepKey::Up, 0.02F), 170);
    EXPECT_EQ(StepCellAngle(90, StepKey::None, 0.02F), std::nullopt);
    // The March coefficient moves by 0.005 and is not cut to a round number: 1.899 goes to 1.904
    // and 0.102 to 0.097, but from 1.904 there is no further step up.
    EXPECT_NEAR(*StepMarchCoefficient(1.899F, StepKey::Up), 1.904, 1e-6);
    EXPECT_EQ(StepMarchCoefficient(1.904F, StepKey::Up), std::nullopt);
    EXPECT_NEAR(*StepMarchCoefficient(0.102F, StepKey::Down), 0.097, 1e-6);
}

TEST(SiteSteps, CoordinatesWrapToZeroAndOccupanciesStayWithinTwo)
{
    const StepIncrements steps = DefaultStepIncrements;
    Structure structure = OneAtom({0.9995F, -0.9995F, 0.5F}, 1.998F);
    // A step of 0.001 takes 0.9995 to 1.0005, which becomes exactly 0 and not the remainder
    // 0.0005. The same holds below -1.
    EXPECT_TRUE(StepAtomParameter(structure, 1, FirstCoordinateColumn, StepKey::Up, steps, Free));
    EXPECT_TRUE(StepAtomParameter(structure, 1, FirstCoordinateColumn + 1, StepKey::Down, steps, Free));
    EXPECT_EQ(structure.Atoms[1].Xyz, (std::array<float, 3>{0, 0, 0.5F}));
    EXPECT_TRUE(StepAtomParameter(structure, 1, OccupancyColumn, StepKey::Up, steps, Free));
    EXPECT_EQ(structure.Atoms[1].Occupancy, 2);
    // Occupancy at its limit refuses the step, unlike Biso further down, where the step is
    // accepted though the value stays 10.
    EXPECT_FALSE(StepAtomParameter(structure, 1, OccupancyColumn, StepKey::Up, steps, Free));
    structure.Atoms[1].Occupancy = 0.003F;
    EXPECT_TRUE(StepAtomParameter(structure, 1, OccupancyColumn, StepKey::Down, steps, Free));
    EXPECT_EQ(structure.Atoms[1].Occupancy, 0);
    structure.Atoms[1].Biso = 10;
    EXPECT_TRUE(StepAtomParameter(structure, 1, BisoColumn, StepKey::Up, steps, Free)) << "a limit still counts";
    EXPECT_EQ(structure.Atoms[1].Biso, 10);
    EXPECT_FALSE(StepAtomParameter(structure, 1, FirstAnisoColumn, StepKey::Up, steps, Free));
}

TEST(SiteSteps, AtomsOnOneSiteShareTheirOccupancy)
{
    Structure structure = OneAtom({0.1F, 0.2F, 0.3F}, 0.5F);
    structure.Atoms.Add(structure.Atoms[1]);
    structure.Atoms.Add(OneAtom({0.1F, 0.2F, 0.31F}, 0.5F).Atoms[1]);
    // The first two atoms coincide, so one gains the 0.005 that the other loses and their sum
    // stays 1. The third differs by 0.01 in z and is left alone.
    EXPECT_TRUE(StepAtomParameter(structure, 1, OccupancyColumn, StepKey::Up, DefaultStepIncrements, Free));
    EXPECT_FLOAT_EQ(structure.Atoms[1].Occupancy, 0.505F);
    EXPECT_FLOAT_EQ(structure.Atoms[2].Occupancy, 0.495F);
    EXPECT_FLOAT_EQ(structure.Atoms[3].Occupancy, 0.5F);
}

TEST(SiteSteps, AStepStopsWhereAnAtomSharingTheSiteWouldLeaveZeroToTwo)
{
    // Iron and magnesium on one site: iron cannot take more than the magnesium there is.
    Structure structure = OneAtom({0.1F, 0.2F, 0.3F}, 0.998F);
    structure.Atoms.Add(OneAtom({0.1F, 0.2F, 0.3F}, 0.002F).Atoms[1]);
    // A full step of 0.005 would leave the partner at -0.003, so the step shrinks to the 0.002 it
    // has.
    EXPECT_TRUE(StepAtomParameter(structure, 1, OccupancyColumn, StepKey::Up, DefaultStepIncrements, Free));
    EXPECT_FLOAT_EQ(structure.Atoms[1].Occupancy, 1);
    EXPECT_NEAR(structure.Atoms[2].Occupancy, 0, 1e-6);
    EXPECT_FALSE(StepAtomParameter(structure, 1, OccupancyColumn, StepKey::Up, DefaultStepIncrements, Free));
    EXPECT_GE(structure.Atoms[2].Occupancy, 0) << "no negative occupancy";
    // Nor can it give its partner more than 2.
    structure.Atoms[1].Occupancy = 0.003F;
    structure.Atoms[2].Occupancy = 1.999F;
    // Here the partner has room for 0.001 before it reaches 2, so iron goes from 0.003 to 0.002
    // and not to 0.
    EXPECT_TRUE(StepAtomParameter(structure, 1, OccupancyColumn, StepKey::Down, DefaultStepIncrements, Free));
    EXPECT_NEAR(structure.Atoms[1].Occupancy, 0.002F, 1e-6);
    EXPECT_FLOAT_EQ(structure.Atoms[2].Occupancy, 2);
    EXPECT_FALSE(StepAtomParameter(structure, 1, OccupancyColumn, StepKey::Down, DefaultStepIncrements, Free));
}

TEST(SiteSteps, TiedCoordinatesFollow)
{
    Structure structure = OneAtom({0.1F, 0.1F, 0.2F});
    EXPECT_TRUE(StepAtomParameter(structure, 1, FirstCoordinateColumn, StepKey::Up, DefaultStepIncrements,
                                  {.X = 1, .Y = 1, .Z = 3}));
    EXPECT_FLOAT_EQ(structure.Atoms[1].Xyz[1], 0.101F);

    // Z carries the number of y, so z = y + 0.25. The tie works both ways: raising y to 0.101
    // gives z = 0.351, and lowering z again brings y back to 0.1.
    const SiteTies zFromY{.X = 0, .Y = 2, .Z = 2, .OffZ = 0.25F};
    structure = OneAtom({0, 0.1F, 0.35F});
    StepAtomParameter(structure, 1, FirstCoordinateColumn + 1, StepKey::Up, DefaultStepIncrements, zFromY);
    EXPECT_FLOAT_EQ(structure.Atoms[1].Xyz[2], 0.351F);
    StepAtomParameter(structure, 1, FirstCoordinateColumn + 2, StepKey::Down, DefaultStepIncrements, zFromY);
    EXPECT_FLOAT_EQ(structure.Atoms[1].Xyz[1], 0.1F);

    AtomRec diagonal;
    diagonal.Xyz = {0.3F, 0.2F, 0.2F};
    // The second argument is the index of the coordinate that leads, here z, so x and y take its
    // 0.2.
    TieFromCoordinate(diagonal, 2, {.X = 1, .Y = 1, .Z = 1});
    EXPECT_EQ(diagonal.Xyz, (std::array<float, 3>{0.2F, 0.2F, 0.2F}));
    AtomRec twice;
    twice.Xyz = {0.1F, 0, 0};
    // Negative numbers have meanings of their own: with x leading, -2 gives twice x and -1 gives
    // minus x. So y = 0.5 + 2 * 0.1 = 0.7 and z = 0.25 - 0.1 = 0.15.
    TieFromCoordinate(twice, 0, {.X = 1, .Y = -2, .Z = -1, .OffY = 0.5F, .OffZ = 0.25F});
    EXPECT_EQ(twice.Xyz, (std::array<float, 3>{0.1F, 0.7F, 0.15F}));
}

} // namespace
} // namespace kelo
