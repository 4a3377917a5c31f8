/*
 * Checks the mass, density, atom count and absorption that CalcCellContents derives from a
 * structure, and the absorption that FormulaMAC derives from a formula. The structures are built
 * in memory, mostly by CubicStructure, which finds the space group through EntryOf and then needs
 * the volume calculated from the cell lengths. The fixture loads the space group and atom tables
 * first, since both the helpers and the expected values read them. Many expectations are computed
 * from the Element table itself, so they follow its numbers.
 */
#include "engine/model/plotstate.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/cellmass.h"
#include "engine/structures/massabsorption.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/metric.h"

#include <QScopedValueRollback>
#include <gtest/gtest.h>

namespace kelo {
namespace {

int EntryOf(const QString& symbol, const QString& setting = {})
{
    // Entries count from 1, which leaves 0 for a pair that is not found. Symbol and setting must
    // both match: "R-3c" alone does not find the entry on hexagonal axes.
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry)
        if (SpaceGroupTable[entry].Symbol == symbol && SpaceGroupTable[entry].SettingText == setting)
            return entry;
    return 0;
}

// Each pair is an atomic number and the number of such atoms in the whole cell. The symbol has to
// be that of a cubic group, as one length serves all three edges.
Structure CubicStructure(const QString& symbol, float a, std::initializer_list<std::pair<int, int>> atoms)
{
    Structure structure;
    SetSpaceGroup(structure.Cell, EntryOf(symbol));
    structure.Cell.Lengths = {a, a, a};
    // Has to follow the lengths, from which the volume is calculated.
    CalcVolume(structure.Cell);
    for (const auto& [element, multiplicity] : atoms) {
        AtomRec atom;
        atom.AtomicNumber = element;
        atom.Multiplicity = multiplicity;
        structure.Atoms.Add(atom);
    }
    return structure;
}

class CellContentsTest : public testing::Test {
protected:
    // Runs before each test; a failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_FALSE(LoadSGTables(true));
        ASSERT_TRUE(LoadAtomData());
    }
};

TEST_F(CellContentsTest, RockSalt)
{
    const Structure salt = CubicStructure("Fm-3m", 5.6402F, {{11, 4}, {17, 4}});
    EXPECT_NEAR(salt.Cell.Volume, 179.4, 0.05);
    const CellContents contents = CalcCellContents(salt, 0, false, false);
    // Four formula units weigh about 233.8 atomic mass units; times 1.6605 over 179.4 cubic
    // angstroms that is 2.163 g/cm3.
    EXPECT_NEAR(contents.Density, 2.163, 0.001);
    EXPECT_EQ(contents.Atoms, 8);
    EXPECT_EQ(contents.HeaviestElement, 17);
    // The mean of the two coefficients weighted by mass. Both elements occur four times, so the
    // multiplicity cancels out. Index 0 matches the wavelength index passed above.
    const float mac = (Element[11].Weight * Element[11].MAC[0] + Element[17].Weight * Element[17].MAC[0]) /
                      (Element[11].Weight + Element[17].Weight);
    EXPECT_NEAR(contents.MassAbsorption, mac, 1e-3);
    EXPECT_EQ(CalcCellContents(salt, 7, false, false).MassAbsorption, 0) << "the user's wavelength has no tables";
}

TEST_F(CellContentsTest, HydrogenWeighsButCountsOnlyWhenAsked)
{
    Structure ice = CubicStructure("Pm-3m", 4, {{1, 2}, {8, 1}});
    const CellContents without = CalcCellContents(ice, 0, false, false);
    EXPECT_EQ(without.Atoms, 1);
    EXPECT_NEAR(without.Mass, 2 * Element[1].Weight + Element[8].Weight, 1e-4);
    EXPECT_EQ(CalcCellContents(ice, 0, false, true).Atoms, 3);
    // Atoms counts from 1, so this is the oxygen: of three atoms the two hydrogens remain.
    ice.Atoms[2].Excluded = true;
    EXPECT_EQ(CalcCellContents(ice, 0, false, true).Atoms, 2) << "an excluded atom is not in the cell";
}

TEST_F(CellContentsTest, DeuteriumWeighsAndAbsorbsAsItsOwnRowAndCountsAsHydrogen)
{
    // Heavy ice, as a structure file with D atoms brings it; deuterium's entry lies past bismuth's in the table.
    const Structure ice = CubicStructure("Pm-3m", 4, {{Deuterium, 2}, {8, 1}});
    const float mass = 2 * Element[Deuterium].Weight + Element[8].Weight;
    const float mac =
        (2 * Element[Deuterium].Weight * Element[Deuterium].MAC[0] + Element[8].Weight * Element[8].MAC[0]) / mass;
    // With a coefficient of 0 the comparison below could not tell whether deuterium was absorbed
    // at all.
    ASSERT_GT(Element[Deuterium].MAC[0], 0);
    // Deuterium's index must not be taken for a heavy element's, with or without extrapolation,
    // nor may it become the heaviest element: oxygen stays that.
    for (const bool extrapolate : {false, true}) {
        const CellContents contents = CalcCellContents(ice, 0, extrapolate, false);
        EXPECT_NEAR(contents.Mass, mass, 1e-4);
        EXPECT_NEAR(contents.MassAbsorption, mac, 1e-4) << "extrapolated " << extrapolate;
        EXPECT_EQ(contents.Atoms, 1);
        EXPECT_EQ(contents.HeaviestElement, 8);
    }
    EXPECT_EQ(CalcCellContents(ice, 0, false, true).Atoms, 3);
}

TEST_F(CellContentsTest, AFormulaWithDeuteriumAbsorbsAsTheStructureOfItDoes)
{
    // FormulaMAC takes no wavelength index, so the shared anode is set to the 0 that
    // CalcCellContents receives. The rollback restores it when the test ends, even after a failed
    // assertion.
    const QScopedValueRollback anode(PlotState.AnodeIndex, 0);
    const Structure ice = CubicStructure("Pm-3m", 4, {{Deuterium, 2}, {8, 1}});
    const float mac = CalcCellContents(ice, 0, false, false).MassAbsorption;
    ASSERT_GT(mac, 0);
    EXPECT_NEAR(FormulaMAC("D2 O"), mac, 1e-3 * mac);
    EXPECT_EQ(FormulaMAC("U O2"), 0) << "beyond the tables";
    // Absorbed as silicon and oxygen alone, a mistyped silicate would pass for a compound that it is not.
    for (const char* typo : {"SiQ2O4", "Mg2SiO4!Hh2O"})
        EXPECT_EQ(FormulaMAC(typo), 0) << typo;
    // The correct spelling shows that the typing errors, and not the "!", gave the zeros above.
    EXPECT_GT(FormulaMAC("Mg2SiO4!H2O"), 0);
}

TEST_F(CellContentsTest, ElementsBeyondBismuthTakeItsAbsorptionOnlyWhenExtrapolated)
{
    const Structure uranium = CubicStructure("Im-3m", 3.5F, {{92, 2}});
    EXPECT_EQ(CalcCellContents(uranium, 0, false, false).MassAbsorption, 0);
    // Bismuth's coefficient is scaled by atomic number, for uranium by 92 / 83, about 1.11.
    EXPECT_NEAR(CalcCellContents(uranium, 0, true, false).MassAbsorption, Element[83].MAC[0] * 92 / 83.0, 1e-2);
}

TEST_F(CellContentsTest, RhombohedralCellsOnHexagonalAxesCountThePrimitiveCell)
{
    Structure structure;
    SetSpaceGroup(structure.Cell, EntryOf("R-3c", "hex. obverse"));
    structure.Cell.Lengths = {4.76F, 4.76F, 13};
    structure.Cell.Angles = {90, 90, 120};
    CalcVolume(structure.Cell);
    AtomRec atom;
    atom.AtomicNumber = 8;
    atom.Multiplicity = 18;
    structure.Atoms.Add(atom);
    // The hexagonal cell holds three primitive cells, so its 18 oxygens count as 18 / 3 = 6.
    EXPECT_EQ(CalcCellContents(structure, 0, false, false).Atoms, 6);
    structure.Cell.SpaceGroup = 0;
    EXPECT_EQ(CalcCellContents(structure, 0, false, false).Density, 0) << "no space group, no contents";
}

TEST_F(CellContentsTest, ImplausibleDensities)
{
    // The limits depend on the heaviest element: 0.4 passes for hydrogen but not for carbon, and
    // 19 passes for uranium while 11 is already too much for iron.
    EXPECT_FALSE(ImplausibleDensity(0.4F, 1));
    EXPECT_TRUE(ImplausibleDensity(0.4F, 6));
    EXPECT_TRUE(ImplausibleDensity(0.9F, 11));
    EXPECT_TRUE(ImplausibleDensity(11, 26));
    EXPECT_FALSE(ImplausibleDensity(19, 92));
    EXPECT_TRUE(ImplausibleDensity(31, 92));
}

} // namespace
} // namespace kelo
