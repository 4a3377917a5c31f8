/*
 * Checks the changes of axes and origin that describe the same crystal in another way. SwapSetting
 * permutes the axes and ConvertRhombohedralCell goes between a rhombohedral cell and the two
 * hexagonal ones; both rewrite a Structure in place, so the tests keep a copy of the original or
 * compare with values worked out by hand. Space group entries are looked up by symbol and setting
 * text in a table that the fixture loads first. Going back must restore the first values, except
 * for anisotropic displacements, which the rhombohedral cell drops.
 */
#include "engine/structures/axissettings.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/metric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kelo {
namespace {

int EntryOf(const QString& symbol, const QString& setting)
{
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry)
        if (SpaceGroupTable[entry].Symbol == symbol && SpaceGroupTable[entry].SettingText == setting)
            return entry;
    return 0;
}

// Fields other than the position and the displacements keep the defaults of AtomRec, so such an
// atom has no ESDs unless the test sets them.
AtomRec AtomAt(std::array<float, 3> xyz, std::array<float, 6> aniso = {})
{
    AtomRec atom;
    atom.Xyz = xyz;
    atom.Aniso = aniso;
    return atom;
}

void ExpectNear(const std::array<float, 3>& actual, const std::array<float, 3>& expected, float tolerance)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
}

class AxisSettings : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
};

TEST_F(AxisSettings, PermutingAxesMovesCellCoordinatesAndDisplacementsAndIsUndone)
{
    Structure structure;
    structure.Cell.Lengths = {3, 4, 5};
    structure.Cell.Angles = {80, 85, 95};
    structure.Cell.Esd = {0.001F, 0.002F, 0.003F, 0.01F, 0.02F, 0.03F, 0.5F, 0.6F};
    structure.Atoms.Add(AtomAt({0.1F, 0.2F, 0.3F}, {1, 2, 3, 0.4F, 0.5F, 0.6F}));
    structure.Atoms.Add(AtomAt({0.4F, 0.5F, 0.6F}, {0, 2, 3, 0.4F, 0.5F, 0.6F}));
    const Structure original = structure;

    // Code 1 makes b the new a, c the new b and a the new c, so the lengths 3, 4, 5 turn into 4,
    // 5, 3.
    SwapSetting(structure, 1, true);
    EXPECT_EQ(structure.Cell.Lengths, (std::array<float, 3>{4, 5, 3}));
    EXPECT_EQ(structure.Cell.Angles, (std::array<float, 3>{85, 95, 80}));
    EXPECT_EQ(structure.Cell.Esd, (std::array<float, 8>{0.002F, 0.003F, 0.001F, 0.02F, 0.03F, 0.01F, 0.5F, 0.6F}))
        << "the uncertainties with their edges and angles";
    EXPECT_EQ(structure.Atoms[1].Xyz, (std::array<float, 3>{0.2F, 0.3F, 0.1F}));
    // The order is 11, 22, 33, 12, 13, 23. The new axes 1, 2, 3 are the old 2, 3, 1, so the new 12
    // is the old 23 (0.6), the new 13 the old 12 (0.4) and the new 23 the old 13 (0.5).
    EXPECT_EQ(structure.Atoms[1].Aniso, (std::array<float, 6>{2, 3, 1, 0.6F, 0.4F, 0.5F}));
    EXPECT_EQ(structure.Atoms[2].Aniso, original.Atoms[2].Aniso) << "a zero diagonal keeps its values";
    EXPECT_EQ(structure.Cell.AxisSetting, -1);

    SwapSetting(structure, -1, true);
    // Set by hand, so the comparison says nothing about the axis setting that the second swap
    // leaves.
    structure.Cell.AxisSetting = 0;
    EXPECT_EQ(structure, original);
}

TEST_F(AxisSettings, RhombohedralAndHexagonalCellsHoldTheSameStructure)
{
    const int rhombohedral = EntryOf("R-3c", "rhombohedral");
    ASSERT_GT(rhombohedral, 0);
    Structure structure;
    SetSpaceGroup(structure.Cell, rhombohedral);
    structure.Cell.Lengths = {5, 5, 5};
    structure.Cell.Angles = {60, 60, 60};
    // Two formula units must become six, because the hexagonal cell has three times the volume of
    // the rhombohedral one.
    structure.Header.FormulaUnits = 2;
    structure.Atoms.Add(AtomAt({0.1F, 0.1F, 0.1F}));
    structure.Atoms.Add(AtomAt({0.25F, 0.75F, 0.5F}));
    const Structure original = structure;

    EXPECT_EQ(CellDescriptionOf(rhombohedral), RhombohedralCell::Rhombohedral);
    ConvertRhombohedralCell(structure, RhombohedralCell::Obverse);
    EXPECT_EQ(structure.Cell.SpaceGroup, rhombohedral + 1);
    EXPECT_EQ(CellDescriptionOf(structure.Cell.SpaceGroup), RhombohedralCell::Obverse);
    EXPECT_EQ(structure.Cell.CrystalSystem, CrystalSystem::Hexagonal);
    EXPECT_NEAR(structure.Cell.Lengths[0], 5, 1e-4);
    // With a = 5 and alpha = 60 degrees, c is 5 sqrt(3 (1 + 2 * 0.5)) = 5 sqrt(6), the root of
    // 150, and the hexagonal a is 5 sqrt(2 (1 - 0.5)) = 5.
    EXPECT_NEAR(structure.Cell.Lengths[2], std::sqrt(150.0), 1e-4);
    EXPECT_EQ(structure.Cell.Angles, (std::array<float, 3>{90, 90, 120}));
    EXPECT_EQ(structure.Header.FormulaUnits, 6);
    // A point x, x, x lies on the threefold axis, which is c of the hexagonal cell, so only z is
    // left.
    ExpectNear(structure.Atoms[1].Xyz, {0, 0, 0.1F}, 1e-6F);

    for (const RhombohedralCell hexagonal : {RhombohedralCell::Obverse, RhombohedralCell::Reverse}) {
        // The first pass asks for the obverse cell that the structure already has, which must
        // change nothing; the second starts from the rhombohedral cell.
        ConvertRhombohedralCell(structure, hexagonal);
        EXPECT_EQ(structure.Cell.SpaceGroup, rhombohedral + static_cast<int>(hexagonal));
        ConvertRhombohedralCell(structure, RhombohedralCell::Rhombohedral);
        EXPECT_EQ(structure.Cell.SpaceGroup, rhombohedral);
        EXPECT_EQ(structure.Header.FormulaUnits, 2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(structure.Cell.Lengths[i], 5, 1e-4);
            EXPECT_NEAR(structure.Cell.Angles[i], 60, 1e-3);
        }
        // Atom 2 lies off the threefold axis, so its coordinates would differ if the way back took
        // the obverse cell for the reverse one.
        for (int atom = 1; atom <= 2; ++atom)
            ExpectNear(structure.Atoms[atom].Xyz, original.Atoms[atom].Xyz, 1e-6F);
    }
}

TEST_F(AxisSettings, CorundumOnRhombohedralAxes)
{
    Structure corundum;
    SetSpaceGroup(corundum.Cell, EntryOf("R-3c", "hex. obverse"));
    corundum.Cell.Lengths = {4.7589F, 4.7589F, 12.991F};
    corundum.Cell.Angles = {90, 90, 120};
    corundum.Header.FormulaUnits = 6;
    ConvertRhombohedralCell(corundum, RhombohedralCell::Rhombohedral);
    // By hand, a = sqrt(3 * 4.7589^2 + 12.991^2) / 3 = 15.385 / 3 = 5.1284 and alpha = 2
    // asin(4.7589 / (2 * 5.1284)) = 55.287 degrees.
    EXPECT_NEAR(corundum.Cell.Lengths[0], 5.1284, 5e-4);
    EXPECT_NEAR(corundum.Cell.Angles[0], 55.287, 5e-3);
    EXPECT_EQ(corundum.Header.FormulaUnits, 2);
}

TEST_F(AxisSettings, HexagonalCellsTurnTheDisplacementTensorAndRhombohedralOnesDropIt)
{
    Structure structure;
    SetSpaceGroup(structure.Cell, EntryOf("R-3c", "hex. obverse"));
    structure.Cell.Lengths = {4.76F, 4.76F, 13};
    structure.Cell.Angles = {90, 90, 120};
    structure.Header.ThermalKind = ThermalKind::BAniso;
    // Unequal B11 and B22 make the turn visible: B11' = 1 - 0 + 0.001 = 1.001, while B22' and B12'
    // are both 1.
    structure.Atoms.Add(AtomAt({0.1F, 0.2F, 0.3F}, {1, 0.001F, 0.5F, 0, 0, 0}));
    structure.Atoms[1].AnisoEsd = {0.01F, 0.01F, 0.01F, 0, 0, 0};
    // On a threefold axis B11 = B22 = 2 B12, which the turn keeps.
    structure.Atoms.Add(AtomAt({0, 0, 0.35F}, {0.4F, 0.4F, 0.3F, 0.2F, 0, 0}));

    ConvertRhombohedralCell(structure, RhombohedralCell::Reverse);
    const auto& turned = structure.Atoms[1].Aniso;
    EXPECT_NEAR(turned[0], 1.001, 1e-5);
    EXPECT_NEAR(turned[1], 1, 1e-5);
    EXPECT_NEAR(turned[3], 1, 1e-5);
    EXPECT_NEAR(turned[2], 0.5, 1e-6);
    // B11' = B11 - 2 B12 + B22, B22' = B11, B12' = B11 - B12: the ESDs go with them.
    const auto& esd = structure.Atoms[1].AnisoEsd;
    // Errors add as squares: B11' takes 0.01 from B11 and 0.01 from B22, while B22' and B12' take
    // theirs from B11 alone, as B12 has none.
    EXPECT_NEAR(esd[0], 0.01 * std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(esd[1], 0.01, 1e-6);
    EXPECT_NEAR(esd[2], 0.01, 1e-6);
    EXPECT_NEAR(esd[3], 0.01, 1e-6);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(structure.Atoms[2].Aniso[k], (std::array<float, 6>{0.4F, 0.4F, 0.3F, 0.2F, 0, 0})[k], 1e-6);
    EXPECT_EQ(structure.Header.ThermalKind, ThermalKind::BAniso);
    EXPECT_FALSE(ConversionDropsAniso(RhombohedralCell::Obverse, RhombohedralCell::Reverse));

    EXPECT_TRUE(ConversionDropsAniso(RhombohedralCell::Reverse, RhombohedralCell::Rhombohedral));
    ConvertRhombohedralCell(structure, RhombohedralCell::Rhombohedral);
    EXPECT_EQ(structure.Header.ThermalKind, ThermalKind::Biso);
    EXPECT_TRUE(structure.Atoms[1].IsIsotropic());
}

TEST_F(AxisSettings, TheOtherCellOfARhombohedralLatticeCarriesTheUncertaintiesOfItsValues)
{
    const int rhombohedral = EntryOf("R-3c", "rhombohedral");
    Structure structure;
    SetSpaceGroup(structure.Cell, rhombohedral);
    structure.Cell.Lengths = {5, 5, 5};
    structure.Cell.Angles = {60, 60, 60};
    // The three equal edges count as one value with one error, and so do the angles; three
    // independent errors would give other results for a and c.
    structure.Cell.Esd = {0.1F, 0.1F, 0.1F, 0.2F, 0.2F, 0.2F, 0, 0};
    AtomRec atom = AtomAt({0.1F, 0.2F, 0.3F});
    atom.XyzEsd = {0.001F, 0.002F, 0.003F};
    structure.Atoms.Add(atom);
    structure.Atoms.Add(AtomAt({0.25F, 0.75F, 0.5F}));

    ConvertRhombohedralCell(structure, RhombohedralCell::Obverse);
    // By hand: a_h = a sqrt(2 (1 - cos alpha)) and c_h = a sqrt(3 (1 + 2 cos alpha)), with alpha in radians.
    const double perDegree = std::numbers::pi / 180;
    // The second term is the slope against alpha, with degrees turned into radians: 5 * 0.866 *
    // 0.01745 * 0.2 = 0.0151, which with 0.1 gives 0.1011.
    const double dA = std::hypot(1 * 0.1, 5 * std::sin(perDegree * 60) / 1 * perDegree * 0.2);
    const double dC =
        std::hypot(std::sqrt(6.0) * 0.1, 5 * 3 * std::sin(perDegree * 60) / std::sqrt(6.0) * perDegree * 0.2);
    EXPECT_NEAR(structure.Cell.Esd[0], dA, 1e-4);
    EXPECT_NEAR(structure.Cell.Esd[1], dA, 1e-4);
    EXPECT_NEAR(structure.Cell.Esd[2], dC, 1e-4);
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(structure.Cell.Esd[i], 0) << "the angles of hexagonal axes are fixed";
    // x_h = 2/3 x - 1/3 y - 1/3 z and so on, each error apart from the others.
    ExpectNear(structure.Atoms[1].XyzEsd,
               {float(std::sqrt(4.0 / 9 * 1e-6 + 1.0 / 9 * 4e-6 + 1.0 / 9 * 9e-6)),
                float(std::sqrt(1.0 / 9 * 1e-6 + 1.0 / 9 * 4e-6 + 4.0 / 9 * 9e-6)),
                float(std::sqrt(1.0 / 9 * 1e-6 + 1.0 / 9 * 4e-6 + 1.0 / 9 * 9e-6))},
               1e-7F);
    EXPECT_EQ(structure.Atoms[2].XyzEsd, (std::array<float, 3>{})) << "no ESD stays none";
}

TEST_F(AxisSettings, CorundumOnRhombohedralAxesHasTheUncertaintiesOfItsHexagonalCell)
{
    Structure corundum;
    SetSpaceGroup(corundum.Cell, EntryOf("R-3c", "hex. obverse"));
    corundum.Cell.Lengths = {4.7589F, 4.7589F, 12.991F};
    corundum.Cell.Angles = {90, 90, 120};
    corundum.Cell.Esd = {0.0005F, 0.0005F, 0.002F, 0, 0, 0, 0, 0};
    ConvertRhombohedralCell(corundum, RhombohedralCell::Rhombohedral);
    // By hand, from a_r = sqrt(3 a^2 + c^2) / 3 and alpha = 2 asin(a / (2 a_r)).
    for (int i = 0; i < 3; ++i) {
        // For the edge, the slopes a / 15.385 = 0.309 and c / (3 * 15.385) = 0.281 times 0.0005
        // and 0.002 are 0.000155 and 0.000563, together 0.000584.
        EXPECT_NEAR(corundum.Cell.Esd[i], 0.000584, 2e-6) << i;
        EXPECT_NEAR(corundum.Cell.Esd[i + 3], 0.00798, 2e-5) << i;
    }
}

TEST_F(AxisSettings, TheOtherOriginKeepsSymbolAndSetting)
{
    const int first = EntryOf("Fd-3m", "origin 1");
    const int second = EntryOf("Fd-3m", "origin 2");
    EXPECT_TRUE(HasSecondOrigin(first));
    EXPECT_EQ(OtherOriginEntry(first), second);
    EXPECT_EQ(OtherOriginEntry(second), first);
    // Each spelling of the symbol has its own pair of entries, and the partner must come from the
    // same spelling.
    EXPECT_EQ(OtherOriginEntry(EntryOf("Fd3m", "origin 1")), EntryOf("Fd3m", "origin 2"));
    const int pnma = EntryOf("Pnma", "");
    EXPECT_FALSE(HasSecondOrigin(pnma));
    EXPECT_EQ(OtherOriginEntry(pnma), std::nullopt);
}

TEST(AxisRemapping, AnAxisTakesThePlaceThatThePermutationGivesIt)
{
    // Rows: the code; columns: where x, y and z go.
    const int places[6][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
    // Codes 1 and 2 undo each other: code 1 sends x to the third place and code 2 sends the third
    // back to the first. Codes 3 to 5 exchange two axes and undo themselves.
    for (int code = 0; code <= 5; ++code)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(RemapAxis(code, axis), places[code][axis]) << code << ' ' << axis;
    EXPECT_EQ(RemapAxis(1, 3), 3) << "B stays B";
    EXPECT_EQ(RemapAxis(7, 1), 1) << "no permutation";
}

} // namespace
} // namespace kelo
