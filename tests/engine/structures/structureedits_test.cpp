/*
 * Exercises the edits that change a structure: charges, B values, formula, cell constants, space
 * group, origin and rhombohedral description. A test typically builds a small structure, applies
 * one edit and reads back both the fields that should change and those that should not. Many edits
 * return whether they changed something, so the same call repeated is expected to return false.
 * Moves to another origin or cell description are judged by the calculated powder lines, which
 * must come out the same. The space group tables have to be loaded before groups are looked up,
 * and CurrentStructure and FormulaFromAtoms are globals shared between tests, so tests reset them
 * at their end.
 */
#include "engine/structures/atomdata.h"
#include "engine/structures/axissettings.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/teststructures.h"
#include "engine/structures/symmetry/operators.h"
#include "platform/numberparse.h"
#include "support/shareddata.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

// Works on a copy, so the caller's structure keeps its atoms. The list needs at least one pair of
// atomic number and charge for each atom, in atom order; a shorter list makes at() throw.
Structure Charged(Structure s, const std::vector<std::pair<int, int>>& elementsAndCharges)
{
    // Atoms count from 1 but the list from 0, hence the i - 1 below: atom 2 takes
    // elementsAndCharges[1].
    for (int i = 1; i <= s.AtomCount(); ++i) {
        AtomRec& atom = s.Atoms[i];
        std::tie(atom.AtomicNumber, atom.Charge) = elementsAndCharges.at(std::size_t(i) - 1);
        // The scattering factor is chosen from the element and charge just set, so this has to
        // come after them. Without it SpeciesOf would still look up the species of the former
        // atom.
        AssignScatFactors(atom);
    }
    return s;
}

// Goes through the scattering factor index instead of the atomic number and charge. A test that
// reads "Cl" here after "Cl-1" therefore proves that the edit also assigned the scattering factor
// anew, not just that it zeroed the charge.
QString SpeciesOf(const AtomRec& atom)
{
    return ScatFactorTable[atom.ScatIndex].Species.trimmed();
}

TEST(AtomListEdits, NeutralizeTheAtomsOfMetalsOrOfAll)
{
    // The tables are ready when this returns false, the opposite of LoadAtomData, which returns
    // true on success.
    ASSERT_FALSE(LoadSGTables(true));
    Structure salt = Charged(RockSalt(), {{11, 1}, {17, -1}});
    ASSERT_EQ(SpeciesOf(salt.Atoms[2]), "Cl-1");
    // One element that forms anions is enough to refuse the whole structure: sodium keeps its
    // charge of 1 although it is a metal itself.
    EXPECT_FALSE(NeutralizeMetals(salt)) << "chlorine forms anions";
    EXPECT_EQ(salt.Atoms[1].Charge, 1);
    EXPECT_TRUE(NeutralizeAllAtoms(salt));
    EXPECT_EQ(salt.Atoms[2].Charge, 0);
    EXPECT_EQ(SpeciesOf(salt.Atoms[2]), "Cl");
    // With both charges already 0 there is nothing left to change, and the result says so.
    EXPECT_FALSE(NeutralizeAllAtoms(salt));

    // Copper with charge 2 and gold with charge 1: no atom here forms anions, so the metal edit
    // goes ahead.
    Structure alloy = Charged(RockSalt(), {{29, 2}, {79, 1}});
    EXPECT_TRUE(NeutralizeMetals(alloy));
    EXPECT_EQ(alloy.Atoms[1].Charge, 0);
    EXPECT_EQ(SpeciesOf(alloy.Atoms[1]), "Cu");
}

TEST(AtomListEdits, ResetTheIsotropicBsAndRemoveHydrogen)
{
    ASSERT_FALSE(LoadSGTables(true));
    // The second atom becomes hydrogen, element 1, for the removal at the end of the test. Until
    // then it goes through the B edits like the others.
    Structure s = Charged(RockSalt(), {{11, 0}, {1, 0}});
    s.Atoms.Add(s.Atoms[1]);
    s.Atoms[3].Label = "Na2";
    s.Header.DefaultB = 0.7F;
    for (AtomRec& atom : s.Atoms.Items())
        atom.Biso = 1.5F;
    // Anisotropic values protect an atom only while the structure's thermal kind uses them. Atom 3
    // has them and keeps 1.5, while atom 1 has none and falls back to the default of 0.7.
    s.Header.ThermalKind = ThermalKind::UAniso;
    s.Atoms[3].Aniso = {0.01F, 0.01F, 0.01F, 0, 0, 0};
    EXPECT_TRUE(ResetBisoToDefault(s));
    EXPECT_FALSE(s.Atoms[1].BisoGiven);
    EXPECT_EQ(s.Atoms[1].Biso, 0.7F);
    EXPECT_EQ(s.Atoms[3].Biso, 1.5F) << "an atom with anisotropic values keeps its B";
    // The anisotropic values of atom 3 are still stored, but under an isotropic kind they no
    // longer count, so now its B is reset too.
    s.Header.ThermalKind = ThermalKind::Biso;
    EXPECT_TRUE(ResetBisoToDefault(s));
    EXPECT_EQ(s.Atoms[3].Biso, 0.7F);
    EXPECT_FALSE(ResetBisoToDefault(s));

    // A new default B reaches the atoms that take the default, and no other.
    s.Atoms[2].Biso = 1.5F;
    // BisoGiven decides who follows the default. Atom 2 is marked as having its own B and stays at
    // 1.5, while atom 1, unmarked since the reset above, moves from 0.7 to 3 and stays unmarked,
    // so it would follow the next default as well.
    s.Atoms[2].BisoGiven = true;
    s.Header.DefaultB = 3;
    EXPECT_TRUE(FollowDefaultB(s));
    EXPECT_EQ(s.Atoms[1].Biso, 3);
    EXPECT_FALSE(s.Atoms[1].BisoGiven);
    EXPECT_EQ(s.Atoms[2].Biso, 1.5F);
    EXPECT_FALSE(FollowDefaultB(s));

    // Hydrogen was atom 2 of 3, so the atoms after it move down: "Na2" goes from index 3 to index
    // 2. Indices held from before the removal are no longer valid.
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
    // A formula that is already there survives a change of the structure as long as
    // FormulaFromAtoms is off. Only the explicit request below replaces it.
    StructureChanged(salt);
    ASSERT_EQ(salt.Formula, "typed");
    MakeFormulaFromAtoms(salt);
    EXPECT_TRUE(salt.Formula.contains("Na") && salt.Formula.contains("Cl")) << qPrintable(salt.Formula);
    EXPECT_TRUE(FormulaFromAtoms) << "the formula now follows the atoms";
    // The flag is global, so leaving it on would let later tests in the same process lose the
    // formulas they typed.
    FormulaFromAtoms = false;
}

TEST(AtomListEdits, TheFormulaFromTheAtomsIsOneOfTheirCommonFactor)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    // Corundum's cell holds Al12 O18, whose smallest amount divides not the other: six formula units of Al2 O3.
    Structure corundum = Corundum();
    corundum.Atoms[1].AtomicNumber = 13;
    corundum.Atoms[2].AtomicNumber = 8;
    // An empty formula is what makes StructureChanged write one from the atoms, so it is cleared
    // before each check that expects a new one.
    corundum.Formula.clear();
    StructureChanged(corundum);
    // The common factor of 12 and 18 is 6, which gives 2 and 3. Dividing by the smaller amount
    // would give 18 / 12 = 1.5 oxygen atoms.
    EXPECT_EQ(corundum.Formula, "Al2 O3");
    EXPECT_EQ(corundum.Header.FormulaUnits, 6);
    // Rock salt's Na4 Cl4, and a cell of amounts that are not whole, as before.
    Structure salt = Halite();
    salt.Formula.clear();
    StructureChanged(salt);
    EXPECT_EQ(salt.Formula, "Na Cl");
    EXPECT_EQ(salt.Header.FormulaUnits, 4);
    // Sodium now amounts to 4 x 0.9 = 3.6 atoms in the cell. No whole number of formula units can
    // be taken out of that, so the count falls back to 1.
    salt.Atoms[1].Occupancy = 0.9F;
    salt.Formula.clear();
    StructureChanged(salt);
    EXPECT_EQ(salt.Header.FormulaUnits, 1);
    FormulaFromAtoms = false;
}

// Indices 0 to 2 are the edges a, b and c, and 3 to 5 the angles alpha, beta and gamma. An ESD
// typed for one constant is copied to those the crystal system ties to it, and the others stay 0.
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
        // Only the first six ESDs are compared, since the array goes on beyond the cell constants.
        EXPECT_EQ((std::array<float, 6>{s.Cell.Esd[0], s.Cell.Esd[1], s.Cell.Esd[2], s.Cell.Esd[3], s.Cell.Esd[4],
                                        s.Cell.Esd[5]}),
                  c.Expected)
            << int(c.System) << " " << c.Index;
        EXPECT_FALSE(TypeCellEsd(s, c.Index, 0.002)) << "the same value again changes nothing";
    }
    // A triclinic cell has no ties, so one ESD can be tested by itself. The limit of 0.1 is still
    // accepted; 0.15 is stored as 0, which differs from the 0.1 before and so counts as a change.
    Structure s;
    s.Cell.CrystalSystem = CrystalSystem::Triclinic;
    EXPECT_TRUE(TypeCellEsd(s, 1, 0.1));
    EXPECT_EQ(s.Cell.Esd[1], 0.1F);
    EXPECT_TRUE(TypeCellEsd(s, 1, 0.15));
    EXPECT_EQ(s.Cell.Esd[1], 0) << "more than 0.1 is no ESD";
    // Gives gamma an ESD, so that the clearing below has something to remove.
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
    // With the option off the cell changes and the betas do not. This also sets a to 5, the
    // starting point for the scaling below.
    TypeCellValue(s, 0, "5.0");
    EXPECT_FLOAT_EQ(s.Atoms[1].Aniso[0], 0.004F);
    s.Header.UpdateBetas = true;
    // The edge doubles from 5 to 10, so the beta shrinks by (5 / 10)^2: 0.004 x 0.25 = 0.001. It
    // starts from the beta as it stands, not from one that belonged to the first cell.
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
    // Copied before the edit, as the restore needs the constants to go back to.
    const CellRec shown = s.Cell;
    EXPECT_FALSE(RestoreCellConstants(s, shown)) << "the cell is the one shown";
    // From a = 5.6402 to 6 the beta falls to 0.004 x (5.6402 / 6)^2, about 0.00353. The restore
    // has to apply the inverse factor; copying back the cell alone would leave the smaller beta.
    TypeCellValue(s, 0, "6.0");
    ASSERT_NE(s.Atoms[1].Aniso[0], 0.004F);
    EXPECT_TRUE(RestoreCellConstants(s, shown));
    EXPECT_EQ(s.Cell.Lengths, shown.Lengths);
    EXPECT_NEAR(s.Atoms[1].Aniso[0], 0.004F, 1e-7) << "the b(i,j) go back with the cell";
    // The volume follows from the edges and must go back with them: 5.6402^3 is 179.43.
    EXPECT_NEAR(s.Cell.Volume, 179.43F, 0.01F);
}

// The fields set here fall into two groups: those that describe this one structure, which must be
// gone afterwards, and the cell and calculation options, which must stay. Each is given a value
// unlike its default, so a forgotten reset shows.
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
    // Factors go back to 1 rather than 0, as do the scale and the orientation coefficient below.
    // Codes, density and the overall B go back to 0.
    EXPECT_EQ(empty.Header.FormulaUnits, 1);
    EXPECT_EQ(empty.Header.Density, 0);
    EXPECT_EQ(empty.Header.OverallB, 0);
    EXPECT_EQ(empty.Header.ScaleFactor, 1);
    EXPECT_FALSE(empty.Header.OrientationCorr);
    EXPECT_EQ(empty.Header.OrientVector1, (std::array<int, 3>{}));
    EXPECT_EQ(empty.Header.OrientCoeff1, 1);
    EXPECT_EQ(empty.Header.TwoThetaTo, 120) << "a calculation option";
    EXPECT_EQ(empty.Cell, s.Cell);

    // This one works on s itself, whereas EmptiedStructure returned a new structure and left s
    // with its texts and both atoms.
    ClearStructureTexts(s);
    EXPECT_TRUE(s.Name.isEmpty() && s.Formula.isEmpty() && s.Reference.isEmpty() && s.Notes.isEmpty() &&
                s.Editorial.isEmpty());
    EXPECT_EQ(s.AtomCount(), 2) << "only the texts go";
}

TEST(CellEdits, TakeTheValuesThatTheCellFieldsAllow)
{
    ASSERT_FALSE(LoadSGTables(true));
    // Edges from 2 to below 1000 angstrom, angles from 10 to 170 degrees, both ends of the angles included.
    const std::vector<std::tuple<int, const char*, bool>> cases{
        {0, "1.999", false}, {0, "2", true},  {0, "999.99", true}, {0, "1000", false},   {0, "abc", false},
        {3, "9.99", false},  {3, "10", true}, {3, "170", true},    {3, "170.01", false}, {0, "5.6402", false},
    };
    for (const auto& [index, text, accepted] : cases) {
        SCOPED_TRACE(text);
        Structure s = RockSalt();
        s.Cell.Esd[0] = 0.001F;
        // P1 ties and fixes nothing, so an angle can be typed. Under the cubic group of rock salt
        // the angles would be held at 90.
        ChooseSpaceGroup(s, EntryNamed("P1 (1)"));
        // Taken after the group is chosen, so that the comparison below sees only what the typed
        // value did.
        const CellRec before = s.Cell;
        EXPECT_EQ(TypeCellValue(s, index, text), accepted);
        if (accepted) {
            // The cases use just index 0 and index 3, so the first edge or the first angle is the
            // one to look at.
            EXPECT_FLOAT_EQ(index < 3 ? s.Cell.Lengths[0] : s.Cell.Angles[0], float(Val(QString(text))));
        } else {
            EXPECT_EQ(s.Cell.Lengths, before.Lengths);
            EXPECT_EQ(s.Cell.Angles, before.Angles);
            EXPECT_EQ(s.Cell.Esd[0], 0.001F) << "a value refused, or the one stored, keeps the ESD";
        }
    }
    // The same edit under the cubic group: typing a sets b and c as well.
    Structure cubic = RockSalt();
    ASSERT_TRUE(TypeCellValue(cubic, 0, "5.4"));
    EXPECT_EQ(cubic.Cell.Lengths, (std::array<float, 3>{5.4F, 5.4F, 5.4F}));
}

TEST(CellEdits, AChosenGroupGivesTheCellTheTiesOfItsSystem)
{
    ASSERT_FALSE(LoadSGTables(true));
    // A hexagonal cell, as corundum leaves it, then a cubic group and a: a cubic cell, never one with gamma 120.
    Structure s = MakeStructure("R-3c (167) <hex. obverse>", {4.7602F, 4.7602F, 12.9933F, 90, 90, 120}, {});
    // Choosing the group must already set gamma from 120 to 90; typing a then ties the three
    // edges.
    ChooseSpaceGroup(s, EntryNamed("Fm-3m (225)"));
    ASSERT_TRUE(TypeCellValue(s, 0, "5.6402"));
    EXPECT_EQ(s.Cell.Lengths, (std::array<float, 3>{5.6402F, 5.6402F, 5.6402F}));
    EXPECT_EQ(s.Cell.Angles, (std::array<float, 3>{90, 90, 90}));
    const std::vector<std::pair<QString, std::array<float, 6>>> cases{
        {"P63/mmc (194)", {5.6402F, 5.6402F, 5.6402F, 90, 90, 120}},
        {"P4/mmm (123)", {5.6402F, 5.6402F, 5.6402F, 90, 90, 90}},
        {"R-3m (166) <rhombohedral>", {5.6402F, 5.6402F, 5.6402F, 90, 90, 90}},
        {"R-3m (166) <hex. obverse>", {5.6402F, 5.6402F, 5.6402F, 90, 90, 120}},
    };
    // In a triclinic cell all angles are free. The monoclinic group with b unique sets alpha from
    // 80 and gamma from 100 to 90, but leaves beta at 85.
    Structure t = MakeStructure("P-1 (2)", {5, 6, 7, 80, 85, 100}, {});
    ChooseSpaceGroup(t, EntryNamed("P2/m (10) <b-unique>"));
    EXPECT_EQ(t.Cell.Angles, (std::array<float, 3>{90, 85, 90})) << "beta stays free";
    t.Cell.Angles[1] = 95;
    ChooseSpaceGroup(t, EntryNamed("P21/m (11) <b-unique>"));
    EXPECT_EQ(t.Cell.Angles[1], 95) << "a group of the same system keeps the cell";
    // An orthorhombic group fixes beta too, so 95 becomes 90, while the three different edges are
    // allowed and stay.
    ChooseSpaceGroup(t, EntryNamed("Pmmm (47)"));
    EXPECT_EQ(t.Cell.Angles, (std::array<float, 3>{90, 90, 90}));
    EXPECT_EQ(t.Cell.Lengths, (std::array<float, 3>{5, 6, 7}));
    // The groups are applied to the same cell one after another, so gamma goes from 90 to 120,
    // back to 90 and in the end to 120 again. Each step starts from what the group before left
    // behind.
    for (const auto& [group, cell] : cases) {
        SCOPED_TRACE(group.toStdString());
        // Stops at a name that the table does not have, before it is used as a group.
        ASSERT_GT(EntryNamed(group), 0);
        ChooseSpaceGroup(s, EntryNamed(group));
        EXPECT_EQ(s.Cell.Angles, (std::array<float, 3>{cell[3], cell[4], cell[5]}));
    }
}

TEST(StructureEdits, AStructureShownAnewKeepsItsOwnFormulaAndNoBondsOfTheLast)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    CurrentStructure = {};
    ShowNewStructure(EmptiedStructure(RockSalt()), {});
    // A reference to the global, so the edits below act on the shown structure, and after the next
    // ShowNewStructure it refers to the new one.
    Structure& s = CurrentStructure;
    ASSERT_TRUE(AddAtom(s));
    s.Atoms[1].Label = "Na";
    s.Atoms[1].AtomicNumber = 11;
    s.Atoms[1].Multiplicity = 4;
    StructureChanged(s);
    ASSERT_EQ(s.Formula, "Na4") << "a formula made from the atoms";
    // A bond row and a bond count entered by hand, without a calculation, so that showing another
    // structure has something to clear.
    StructureBonds.Distances.Rows.push_back({});
    s.Header.BondCount = 1;

    Structure read = Halite();
    // The "(test)" could not come from the atoms, so finding this text again proves that the
    // formula was kept and not made anew, although the structure before had a made one.
    read.Formula = "Na1 Cl1 (test)";
    ShowNewStructure(read, {});
    EXPECT_EQ(CurrentStructure.Formula, "Na1 Cl1 (test)");
    EXPECT_EQ(StructureBonds.Distances.RowCount(), 0);
    EXPECT_EQ(CurrentStructure.Header.BondCount, 0);
    CurrentStructure = {};
}

// The three cases are empty notes, notes without a full stop, which get one, and notes that
// already end in one, which must not get a second.
TEST(StructureEdits, ANoteAddedToTheNotesIsASentenceOfItsOwn)
{
    for (const auto& [before, after] : {std::pair<QString, QString>{"", "R=0.04"},
                                        {"Crystal 1", "Crystal 1. R=0.04"},
                                        {"Crystal 1.", "Crystal 1. R=0.04"}}) {
        Structure s;
        s.Notes = before;
        AppendNote(s, "R=0.04");
        EXPECT_EQ(s.Notes, after) << before.toStdString();
    }
}

/// The d and intensity of every line of `structure` up to `to` degrees 2-theta, with no minimum intensity.
std::vector<std::pair<float, int>> LinesUpTo(Structure structure, float to)
{
    // The structure came by value, so these options do not reach the caller's. A minimum intensity
    // above 0 could drop a weak line from one description and not from the other, and the lists
    // would no longer pair up.
    structure.Header.TwoThetaTo = to;
    structure.Header.MinIntensity = 0;
    // The symmetry operators are read from the structure's own group entry, so a structure moved
    // to another setting is calculated with the operators of that setting.
    const CalcResult result = CalcPowderPattern(structure, ReadSymmetryOps(structure.Cell.SpaceGroup), {1.5406, 0},
                                                {.Purpose = CalcPurpose::Quiet});
    std::vector<std::pair<float, int>> found;
    for (const LineRec& line : result.Lines)
        found.emplace_back(line.D, line.Intensity);
    return found;
}

// Every group of two origins, in each of its axis settings: the structure moved to the other origin keeps its sites,
// so its multiplicities and its lines, and moved back it is where it was.
TEST(OtherOrigin, MovesTheAtomsSoThatTheStructureStaysTheSame)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    const auto lines = [](const Structure& structure) { return LinesUpTo(structure, 90); };
    int groups = 0;
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const SpaceGroupRec& group = SpaceGroupTable[entry];
        // Entries without a second origin are passed over.
        if (!OtherOriginEntry(entry))
            continue;
        SCOPED_TRACE(SpaceGroupName(true, entry).toStdString());
        ++groups;
        // The cell has to obey the ties of the crystal system: one edge for cubic, a = b for
        // tetragonal, three different edges for the rest.
        const std::array<float, 6> cell =
            group.CrystalSystem == CrystalSystem::Cubic        ? std::array<float, 6>{5, 5, 5, 90, 90, 90}
            : group.CrystalSystem == CrystalSystem::Tetragonal ? std::array<float, 6>{5, 5, 7, 90, 90, 90}
                                                               : std::array<float, 6>{5, 6, 7, 90, 90, 90};
        // A general site, and one at the origin, which is special in either origin.
        const Structure s =
            MakeStructure(SpaceGroupName(true, entry), cell, {{"Si", {0.1234F, 0.2345F, 0.3456F}}, {"O", {0, 0, 0}}});
        // The name has to lead back to this very entry. Another axis setting of the same group
        // would test the wrong pair of origins.
        ASSERT_EQ(s.Cell.SpaceGroup, entry);
        Structure moved = s;
        ASSERT_TRUE(FlipOrigin(moved, true));
        EXPECT_EQ(moved.Cell.SpaceGroup, *OtherOriginEntry(entry));
        EXPECT_EQ(moved.Atoms[1].Multiplicity, s.Atoms[1].Multiplicity);
        EXPECT_EQ(moved.Atoms[2].Multiplicity, s.Atoms[2].Multiplicity);
        const auto before = lines(s);
        const auto after = lines(moved);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_FLOAT_EQ(after[i].first, before[i].first);
            // Intensities are integers, so the tolerance is too: 1 up to an intensity of 999, and
            // 1 + 2 = 3 at 2500. It leaves room for rounding after the coordinates have moved.
            EXPECT_NEAR(after[i].second, before[i].second, 1 + before[i].second / 1000);
        }
        // A second flip has to undo the first. The oxygen must come back to 0 itself; 1 would be
        // the same site but fails here.
        ASSERT_TRUE(FlipOrigin(moved, true));
        EXPECT_EQ(moved.Cell.SpaceGroup, entry);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(moved.Atoms[2].Xyz[axis], 0, 1e-6);
    }
    // Guards against a loop that passes because it skipped entries.
    EXPECT_EQ(groups, 78) << "24 groups, some in six axis settings";
}

TEST(RhombohedralCells, EveryGroupHasOnePatternInItsThreeDescriptions)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    const auto lines = [](const Structure& structure) { return LinesUpTo(structure, 100); };
    int groups = 0;
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        // Each group is taken once, from its obverse hexagonal entry; the two other descriptions
        // are reached from there by conversion.
        if (CellDescriptionOf(entry) != RhombohedralCell::Obverse || !SpaceGroupTable[entry].Symbol.startsWith(u'R'))
            continue;
        SCOPED_TRACE(SpaceGroupName(true, entry).toStdString());
        ++groups;
        // A general site, one on the three-fold axis and one at the origin.
        const Structure obverse = MakeStructure(
            SpaceGroupName(true, entry), {5, 5, 13, 90, 90, 120},
            {{"Si", {0.1234F, 0.2345F, 0.3456F}, 0.5F}, {"O", {0, 0, 0.2F}, 0.7F}, {"Ca", {0, 0, 0}, 0.3F}});
        ASSERT_EQ(obverse.Cell.SpaceGroup, entry);
        const auto expected = lines(obverse);
        // Each conversion starts from the obverse structure, so an error in one does not carry
        // over to the other.
        for (const RhombohedralCell to : {RhombohedralCell::Reverse, RhombohedralCell::Rhombohedral}) {
            Structure other = obverse;
            ChangeRhombohedralCell(other, to);
            EXPECT_EQ(CellDescriptionOf(other.Cell.SpaceGroup), to);
            const auto found = lines(other);
            ASSERT_EQ(found.size(), expected.size());
            for (std::size_t i = 0; i < found.size(); ++i) {
                EXPECT_NEAR(found[i].first, expected[i].first, 1e-4);
                // Wider than for the origins, as the cell constants are converted as well: an
                // intensity of 1000 may differ by 2 + 2 = 4.
                EXPECT_NEAR(found[i].second, expected[i].second, 2 + expected[i].second / 500);
            }
            ChangeRhombohedralCell(other, RhombohedralCell::Obverse);
            EXPECT_EQ(other.Cell.SpaceGroup, entry);
            for (int atom = 1; atom <= 3; ++atom)
                for (int axis = 0; axis < 3; ++axis) {
                    // The way back may leave a site in a neighbouring cell. Subtracting the floor
                    // brings both values into the same cell: -0.1 and 0.9 both give 0.9.
                    const float u = other.Atoms[atom].Xyz[axis];
                    const float v = obverse.Atoms[atom].Xyz[axis];
                    EXPECT_NEAR(u - std::floor(u), v - std::floor(v), 1e-5);
                }
        }
    }
    EXPECT_EQ(groups, 7);
}

TEST(RhombohedralCells, CorundumOnRhombohedralAxesHasAThirdOfItsAtoms)
{
    SKIP_WITHOUT_SHARED_DATA();
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    StructRec options;
    options.TwoThetaTo = 120;
    Structure s = ReadCif(SharedData("structures/corundum.cif"), options).Value;
    // The hexagonal cell holds 12 Al and 18 O, 30 atoms, yet the symbol counts 10, a third of
    // them. On rhombohedral axes the cell itself holds 4 + 6 = 10, and the symbol must not be
    // divided again.
    ASSERT_EQ(PearsonSymbol(s.Cell.SpaceGroup, s.Header.CellAtoms), "hR10");
    const auto rir = [](const Structure& structure) {
        return CalcPowderPattern(structure, ReadSymmetryOps(structure.Cell.SpaceGroup), {1.5406, 0},
                                 {.Purpose = CalcPurpose::Quiet})
            .RIR;
    };
    const float hexagonalRir = rir(s);
    EXPECT_NEAR(hexagonalRir, 1.06, 0.01);
    ChangeRhombohedralCell(s, RhombohedralCell::Rhombohedral);
    // The edge is sqrt(a^2 / 3 + c^2 / 9) = sqrt(7.553 + 18.758), and half the angle has the sine
    // a / (2 x 5.1295) = 0.464, so the angle is about 55.29 degrees.
    EXPECT_NEAR(s.Cell.Lengths[0], 5.1295, 0.0001); // of a = 4.7602 and c = 12.9933 on hexagonal axes
    EXPECT_NEAR(s.Cell.Angles[0], 55.2915, 0.0001);
    EXPECT_EQ(s.Header.FormulaUnits, 2);
    EXPECT_EQ(s.Atoms[1].Multiplicity, 4);
    EXPECT_EQ(s.Atoms[2].Multiplicity, 6);
    EXPECT_EQ(PearsonSymbol(s.Cell.SpaceGroup, s.Header.CellAtoms), "hR10");
    // Mass and volume of the cell both shrink to a third, so the density stays. A wrong number of
    // formula units or a stale volume would show here.
    EXPECT_NEAR(s.Header.Density, 3.98, 0.005);
    EXPECT_NEAR(rir(s), hexagonalRir, 0.005);
    ChangeRhombohedralCell(s, RhombohedralCell::Obverse);
    EXPECT_EQ(s.Atoms[2].Multiplicity, 18);
    EXPECT_NEAR(s.Header.Density, 3.98, 0.005);
}

} // namespace
} // namespace kelo
