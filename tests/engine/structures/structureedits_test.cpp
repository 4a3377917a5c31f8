#include "engine/structures/elementsymbols.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/teststructures.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

Structure Charged(Structure s, const std::vector<std::pair<int, int>>& elementsAndCharges)
{
    for (int i = 1; i <= s.AtomCount(); ++i) {
        AtomRec& atom = s.Atoms[i];
        std::tie(atom.AtomicNumber, atom.Charge) = elementsAndCharges.at(std::size_t(i) - 1);
        AssignScatFactors(atom);
    }
    return s;
}

QString SpeciesOf(const AtomRec& atom)
{
    return ScatFactorTable[atom.ScatIndex].Species.trimmed();
}

TEST(AtomListEdits, NeutralizeTheAtomsOfMetalsOrOfAll)
{
    ASSERT_FALSE(LoadSGTables(true));
    Structure salt = Charged(RockSalt(), {{11, 1}, {17, -1}});
    ASSERT_EQ(SpeciesOf(salt.Atoms[2]), "Cl-1");
    EXPECT_FALSE(NeutralizeMetals(salt)) << "chlorine forms anions";
    EXPECT_EQ(salt.Atoms[1].Charge, 1);
    EXPECT_TRUE(NeutralizeAllAtoms(salt));
    EXPECT_EQ(salt.Atoms[2].Charge, 0);
    EXPECT_EQ(SpeciesOf(salt.Atoms[2]), "Cl");
    EXPECT_FALSE(NeutralizeAllAtoms(salt));

    Structure alloy = Charged(RockSalt(), {{29, 2}, {79, 1}});
    EXPECT_TRUE(NeutralizeMetals(alloy));
    EXPECT_EQ(alloy.Atoms[1].Charge, 0);
    EXPECT_EQ(SpeciesOf(alloy.Atoms[1]), "Cu");
}

TEST(AtomListEdits, ResetTheIsotropicBsAndRemoveHydrogen)
{
    ASSERT_FALSE(LoadSGTables(true));
    Structure s = Charged(RockSalt(), {{11, 0}, {1, 0}});
    s.Atoms.Add(s.Atoms[1]);
    s.Atoms[3].Label = "Na2";
    s.Header.DefaultB = 0.7F;
    for (AtomRec& atom : s.Atoms.Items())
        atom.Biso = 1.5F;
    s.Header.ThermalKind = ThermalKind::UAniso;
    s.Atoms[3].Aniso = {0.01F, 0.01F, 0.01F, 0, 0, 0};
    EXPECT_TRUE(ResetBisoToDefault(s));
    EXPECT_FALSE(s.Atoms[1].BisoGiven);
    EXPECT_EQ(s.Atoms[1].Biso, 0.7F);
    EXPECT_EQ(s.Atoms[3].Biso, 1.5F) << "an atom with anisotropic values keeps its B";
    s.Header.ThermalKind = ThermalKind::Biso;
    EXPECT_TRUE(ResetBisoToDefault(s));
    EXPECT_EQ(s.Atoms[3].Biso, 0.7F);
    EXPECT_FALSE(ResetBisoToDefault(s));

    EXPECT_TRUE(RemoveHydrogenAtoms(s));
    ASSERT_EQ(s.AtomCount(), 2);
    EXPECT_EQ(s.Atoms[1].Label, "Na");
    EXPECT_EQ(s.Atoms[2].Label, "Na2");
    EXPECT_FALSE(RemoveHydrogenAtoms(s));
}

TEST(AtomListEdits, MakeTheFormulaFromTheAtoms)
{
    ASSERT_FALSE(LoadSGTables(true));
    Structure salt = Charged(RockSalt(), {{11, 0}, {17, 0}});
    salt.Formula = "typed";
    StructureChanged(salt);
    ASSERT_EQ(salt.Formula, "typed");
    MakeFormulaFromAtoms(salt);
    EXPECT_TRUE(salt.Formula.contains("Na") && salt.Formula.contains("Cl")) << qPrintable(salt.Formula);
    EXPECT_TRUE(FormulaFromAtoms) << "the formula now follows the atoms";
    FormulaFromAtoms = false;
}

TEST(CellEsds, FollowTheTiesOfTheCrystalSystem)
{
    struct Case {
        CrystalSystem System;
        int Index;
        std::array<float, 6> Expected;
    };
    const Case cases[] = {
        {CrystalSystem::Cubic, 0, {0.002F, 0.002F, 0.002F, 0, 0, 0}},
        {CrystalSystem::Tetragonal, 0, {0.002F, 0.002F, 0, 0, 0, 0}},
        {CrystalSystem::Tetragonal, 2, {0, 0, 0.002F, 0, 0, 0}},
        {CrystalSystem::Rhombohedral, 3, {0, 0, 0, 0.002F, 0.002F, 0.002F}},
        {CrystalSystem::Monoclinic, 4, {0, 0, 0, 0, 0.002F, 0}},
    };
    for (const Case& c : cases) {
        Structure s;
        s.Cell.CrystalSystem = c.System;
        EXPECT_TRUE(TypeCellEsd(s, c.Index, 0.002));
        EXPECT_EQ((std::array<float, 6>{s.Cell.Esd[0], s.Cell.Esd[1], s.Cell.Esd[2], s.Cell.Esd[3], s.Cell.Esd[4],
                                        s.Cell.Esd[5]}),
                  c.Expected)
            << int(c.System) << " " << c.Index;
        EXPECT_FALSE(TypeCellEsd(s, c.Index, 0.002)) << "the same value again changes nothing";
    }
    Structure s;
    s.Cell.CrystalSystem = CrystalSystem::Triclinic;
    EXPECT_TRUE(TypeCellEsd(s, 1, 0.1));
    EXPECT_EQ(s.Cell.Esd[1], 0.1F);
    EXPECT_TRUE(TypeCellEsd(s, 1, 0.15));
    EXPECT_EQ(s.Cell.Esd[1], 0) << "more than 0.1 is no ESD";
    TypeCellEsd(s, 5, 0.01);
    s.Cell.Esd[6] = 0.5F; // the zero offset's is not the cell's
    ClearCellEsds(s);
    EXPECT_EQ(s.Cell.Esd[5], 0);
    EXPECT_EQ(s.Cell.Esd[6], 0.5F);
}

TEST(AtomListEdits, BetasFollowTheCellWhenAsked)
{
    ASSERT_FALSE(LoadSGTables(true));
    Structure s = RockSalt();
    s.Header.ThermalKind = ThermalKind::Beta;
    s.Atoms[1].Aniso = {0.004F, 0.004F, 0.004F, 0, 0, 0};
    s.Header.UpdateBetas = false;
    TypeCellValue(s, 0, "5.0");
    EXPECT_FLOAT_EQ(s.Atoms[1].Aniso[0], 0.004F);
    s.Header.UpdateBetas = true;
    TypeCellValue(s, 0, "10.0");
    EXPECT_NEAR(s.Atoms[1].Aniso[0], 0.001F, 1e-6) << "b(i,j) go with 1/a^2";
    EXPECT_EQ(s.Atoms[2].Aniso[0], 0) << "an isotropic atom stays so";
}

TEST(AtomListEdits, RestoringTheShownCellTakesTheBetasBack)
{
    ASSERT_FALSE(LoadSGTables(true));
    Structure s = RockSalt();
    s.Header.ThermalKind = ThermalKind::Beta;
    s.Header.UpdateBetas = true;
    s.Atoms[1].Aniso = {0.004F, 0.004F, 0.004F, 0, 0, 0};
    const CellRec shown = s.Cell;
    EXPECT_FALSE(RestoreCellConstants(s, shown)) << "the cell is the one shown";
    TypeCellValue(s, 0, "6.0");
    ASSERT_NE(s.Atoms[1].Aniso[0], 0.004F);
    EXPECT_TRUE(RestoreCellConstants(s, shown));
    EXPECT_EQ(s.Cell.Lengths, shown.Lengths);
    EXPECT_NEAR(s.Atoms[1].Aniso[0], 0.004F, 1e-7) << "the b(i,j) go back with the cell";
    EXPECT_NEAR(s.Cell.Volume, 179.43F, 0.01F);
}

TEST(AtomListEdits, AnEmptiedStructureKeepsItsCellAndOptions)
{
    ASSERT_FALSE(LoadSGTables(true));
    Structure s = RockSalt();
    s.Name = "Halite";
    s.Formula = "NaCl";
    s.Reference = "Somewhere";
    s.Notes = "a note";
    s.Editorial = "edited";
    s.Header.IcsdCode = 1234;
    s.Header.GcsNumber = 56;
    s.Header.FormulaUnits = 4;
    s.Header.Density = 2.16F;
    s.Header.OverallB = 0.3F;
    s.Header.ScaleFactor = 2;
    s.Header.OrientationCorr = true;
    s.Header.OrientVector1 = {0, 0, 1};
    s.Header.OrientCoeff1 = 0.8F;
    s.Header.TwoThetaTo = 120;
    const Structure empty = EmptiedStructure(s);
    EXPECT_EQ(empty.AtomCount(), 0);
    EXPECT_TRUE(empty.Name.isEmpty() && empty.Formula.isEmpty() && empty.Reference.isEmpty() && empty.Notes.isEmpty() &&
                empty.Editorial.isEmpty());
    EXPECT_EQ(empty.Header.IcsdCode, 0);
    EXPECT_EQ(empty.Header.GcsNumber, 0);
    EXPECT_EQ(empty.Header.FormulaUnits, 1);
    EXPECT_EQ(empty.Header.Density, 0);
    EXPECT_EQ(empty.Header.OverallB, 0);
    EXPECT_EQ(empty.Header.ScaleFactor, 1);
    EXPECT_FALSE(empty.Header.OrientationCorr);
    EXPECT_EQ(empty.Header.OrientVector1, (std::array<int, 3>{}));
    EXPECT_EQ(empty.Header.OrientCoeff1, 1);
    EXPECT_EQ(empty.Header.TwoThetaTo, 120) << "a calculation option";
    EXPECT_EQ(empty.Cell, s.Cell);

    ClearStructureTexts(s);
    EXPECT_TRUE(s.Name.isEmpty() && s.Formula.isEmpty() && s.Reference.isEmpty() && s.Notes.isEmpty() &&
                s.Editorial.isEmpty());
    EXPECT_EQ(s.AtomCount(), 2) << "only the texts go";
}

} // namespace
} // namespace kelo
