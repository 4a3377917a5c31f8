/*
 * Checks the editing of the atom list: text typed into cells, rows inserted, removed and moved,
 * species chosen, and the table drawn from the result. The editing functions change the Structure
 * in place, and TypeAtomCell answers whether it took a change. They count multiplicities from the
 * symmetry operations passed in, which must therefore belong to the structure's present space
 * group. Atoms count from 1; slot 0 of the list is the clipboard. The fixture loads the
 * space-group and atom tables, and tests that look into ScatFactorTable by species load that as
 * well.
 */
#include "engine/model/colortables.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/cellmass.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "numlib/cell/metric.h"
#include "support/engine/scriptedfeedback.h"
#include "support/shareddata.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

class AtomGrid : public testing::Test {
protected:
    void SetUp() override
    {
        // LoadSGTables gives false on success, LoadAtomData true.
        ASSERT_FALSE(LoadSGTables(true));
        ASSERT_TRUE(LoadAtomData());
    }
};

TEST_F(AtomGrid, TypedValuesAreTakenWithinTheirRanges)
{
    Structure salt = RockSalt();
    const SymmetryOps ops = ReadSymmetryOps(salt.Cell.SpaceGroup);
    AtomRec& na = salt.Atoms[1];
    // The upper bound of 2 itself is allowed, as the next line shows.
    EXPECT_FALSE(TypeAtomCell(salt, ops, 1, OccupancyColumn, "2.5"));
    EXPECT_TRUE(TypeAtomCell(salt, ops, 1, OccupancyColumn, "2"));
    EXPECT_EQ(na.Occupancy, 2);
    // A fraction is read as its quotient. Moving the atom off the origin also counts its site
    // anew, from 4 positions to 24.
    EXPECT_TRUE(TypeAtomCell(salt, ops, 1, FirstCoordinateColumn, "1/3"));
    EXPECT_FLOAT_EQ(na.Xyz[0], 1.0F / 3);
    EXPECT_EQ(na.Multiplicity, 24) << "x, 0, 0 of Fm-3m";
    EXPECT_FALSE(TypeAtomCell(salt, ops, 1, BisoColumn, "-1"));
    EXPECT_TRUE(TypeAtomCell(salt, ops, 1, BisoColumn, "0.8"));
    EXPECT_TRUE(na.BisoGiven);
    EXPECT_FALSE(TypeAtomCell(salt, ops, 1, FirstAnisoColumn, "-0.01")) << "a diagonal value is not negative";
    // The fourth anisotropic column is the first mixed value, and those may be negative.
    EXPECT_TRUE(TypeAtomCell(salt, ops, 1, FirstAnisoColumn + 3, "-0.01"));
    // The text has to be a number as a whole: "0.5x" must not pass as 0.5. A fraction needs both
    // parts, a divisor other than 0 and no sign in the divisor.
    for (const char* typo : {"o.5", "abc", "0.5x", "-", ".", "+.", "1/", "1/0", "/3", "3/-4"}) {
        EXPECT_FALSE(TypeAtomCell(salt, ops, 1, FirstCoordinateColumn, typo)) << typo;
        EXPECT_FALSE(TypeAtomCell(salt, ops, 1, BisoColumn, typo)) << typo;
    }
    EXPECT_FLOAT_EQ(na.Xyz[0], 1.0F / 3) << "what holds no number leaves the coordinate";
    EXPECT_FLOAT_EQ(na.Biso, 0.8F);
    // BisoText shows a default B with this star, so the typed form has to accept it.
    EXPECT_TRUE(TypeAtomCell(salt, ops, 1, BisoColumn, "0.5*")) << "a default B copied from another cell";
    EXPECT_FLOAT_EQ(na.Biso, 0.5F);
    EXPECT_TRUE(TypeAtomCell(salt, ops, 1, LabelColumn, "Fe3+"));
    EXPECT_EQ(na.AtomicNumber, 26);
    EXPECT_FALSE(TypeAtomCell(salt, ops, 3, LabelColumn, "O")) << "no such row";
}

// The label is typed whole, but names the species that typing it key by key would: a label that passed through fewer
// than three characters names a neutral atom of its element.
TEST_F(AtomGrid, ATypedLabelNamesTheSpeciesOfItsElement)
{
    ReadSFTable();
    ASSERT_FALSE(ScatFactorTable.empty());
    // ScatIndex is an index into ScatFactorTable, so the table must be filled before this is
    // called.
    const auto species = [](const AtomRec& atom) { return ScatFactorTable[atom.ScatIndex].Species.trimmed(); };
    Structure structure = RockSalt();
    structure.Atoms.Clear();
    const SymmetryOps ops = ReadSymmetryOps(structure.Cell.SpaceGroup);
    ASSERT_EQ(InsertAtom(structure, ops, 0, InsertMode::AtEnd), 1);
    // Taken after the insertion, as the list was empty before and had no atom 1.
    AtomRec& atom = structure.Atoms[1];
    struct Case {
        const char* typed;
        int element;
        const char* species;
    };
    // The labels go onto the same atom one after another, so each also has to displace the element
    // and species of the one before. "Fe3+" gives neutral iron: the charge in a label does not
    // choose an ion.
    for (const Case& c : {Case{"Na1", 11, "Na"}, Case{"fe", 26, "Fe"}, Case{"Cl", 17, "Cl"}, Case{"O1", 8, "O"},
                          Case{"Fe3+", 26, "Fe"}}) {
        EXPECT_TRUE(TypeAtomCell(structure, ops, 1, LabelColumn, c.typed));
        EXPECT_EQ(atom.Label.at(0), QString(c.typed).at(0).toUpper()) << "a label begins with a capital";
        EXPECT_EQ(atom.AtomicNumber, c.element) << c.typed;
        EXPECT_EQ(species(atom), c.species) << c.typed;
        EXPECT_EQ(atom.Charge, 0) << c.typed;
    }
    // A species chosen for a long label stays when the label keeps three of its characters.
    for (int entry = 0; entry < ScatFactorTable.Count(); ++entry)
        if (ScatFactorTable[entry].Species.startsWith("Fe+3"))
            atom.ScatIndex = entry;
    // Sets by hand what a choice of species would set. "Fe31" shares "Fe3" with the label "Fe3+"
    // left by the loop, and these three characters keep the ion.
    atom.Charge = 3;
    ASSERT_EQ(species(atom), "Fe+3");
    EXPECT_TRUE(TypeAtomCell(structure, ops, 1, LabelColumn, "Fe31"));
    EXPECT_EQ(species(atom), "Fe+3");
    EXPECT_EQ(atom.Charge, 3);

    // An element of no entry scatters as entry 0, which the status line says.
    EXPECT_TRUE(TypeAtomCell(structure, ops, 1, LabelColumn, "Es"));
    EXPECT_EQ(atom.ScatIndex, 0);
    EXPECT_EQ(User().LastStatus(), "No Scattering Factors of the Element - Scattered as Another [Es: " +
                                       ScatFactorTable[0].Species.trimmed() + "]");
}

// A label of no element, as of a mixed site, renames the atom only: it still scatters as its element, and the cell
// weighs it, so that density and I/Ic stay those of the atoms that the pattern is calculated from.
TEST_F(AtomGrid, ALabelOfNoElementLeavesTheAtomItsElement)
{
    ReadSFTable();
    ASSERT_FALSE(ScatFactorTable.empty());
    Structure salt = Halite();
    const SymmetryOps ops = ReadSymmetryOps(salt.Cell.SpaceGroup);
    // The density divides the mass of the cell by its volume, so the volume comes first.
    CalcVolume(salt.Cell);
    // Calculated anew at each call, so that it follows the labels typed below.
    const auto density = [&salt] { return CalcCellContents(salt, 0, false, false).Density; };
    const float before = density();
    ASSERT_NEAR(before, 2.16, 0.02);
    const AtomRec& cl = salt.Atoms[2];
    const int species = cl.ScatIndex;
    // The empty text counts as a label of no element too and is taken as typed.
    for (const char* typed : {"M1", "Q", ""}) {
        EXPECT_TRUE(TypeAtomCell(salt, ops, 2, LabelColumn, typed)) << typed;
        EXPECT_EQ(cl.Label, typed);
        EXPECT_EQ(cl.AtomicNumber, 17) << typed;
        EXPECT_EQ(cl.ScatIndex, species) << typed;
        EXPECT_FLOAT_EQ(density(), before) << typed;
    }
    // Bromine is heavier than chlorine and the cell keeps its volume, so the density has to rise.
    EXPECT_TRUE(TypeAtomCell(salt, ops, 2, LabelColumn, "Br1"));
    EXPECT_EQ(cl.AtomicNumber, 35);
    EXPECT_GT(density(), before) << "a label of an element makes the atom that element";
}

TEST_F(AtomGrid, InsertingRemovingAndTheClipboard)
{
    Structure structure = RockSalt();
    structure.Atoms.Clear();
    const SymmetryOps ops = ReadSymmetryOps(structure.Cell.SpaceGroup);
    // Row 0 stands for no current row in an empty list. The new atom is a placeholder: hydrogen at
    // the origin, which counts 4 in Fm-3m.
    EXPECT_EQ(InsertAtom(structure, ops, 0, InsertMode::AtEnd), 1);
    EXPECT_EQ(structure.Atoms[1].Label, "H ?");
    EXPECT_EQ(structure.Atoms[1].AtomicNumber, 1);
    EXPECT_EQ(structure.Atoms[1].Multiplicity, 4);
    // Moved off the origin so that the next insertion shows whether a new atom takes over the
    // coordinates of the current one. It does not.
    structure.Atoms[1].Xyz = {0.25F, 0.25F, 0.25F};
    EXPECT_EQ(InsertAtom(structure, ops, 1, InsertMode::AfterCurrent), 2);
    const AtomRec& copy = structure.Atoms[2];
    EXPECT_EQ(copy.Xyz, (std::array<float, 3>{}));
    EXPECT_FALSE(copy.BisoGiven);
    // The star marks a B that was not given but comes from the header's default; the last argument
    // leaves it out.
    EXPECT_EQ(BisoText(structure.Header, copy, false), "0.5*");
    EXPECT_EQ(BisoText(structure.Header, copy, true), "0.5");

    for (int i = 3; i <= 10; ++i)
        InsertAtom(structure, ops, i - 1, InsertMode::AtEnd);
    structure.Atoms[3].Label = "C3";
    structure.Atoms[6].Label = "C6";
    // The ends of the range may come in either order: rows 3 to 5 go, and the former row 6 moves
    // up to 3. The first atom removed, C3, lands in slot 0.
    EXPECT_EQ(RemoveAtoms(structure, 5, 3), 3);
    EXPECT_EQ(structure.AtomCount(), 7);
    EXPECT_EQ(structure.Atoms[3].Label, "C6");
    EXPECT_EQ(structure.Atoms[0].Label, "C3");
    EXPECT_EQ(InsertAtom(structure, ops, 3, InsertMode::FromClipboard), 4);
    EXPECT_EQ(structure.Atoms[4].Label, "C3");
    // A move gives the atom's new row, 4 + 1 = 5; past the end there is none, and the answer is 0.
    EXPECT_EQ(MoveAtom(structure, 4, 1), 5);
    EXPECT_EQ(structure.Atoms[5].Label, "C3");
    EXPECT_EQ(MoveAtom(structure, structure.AtomCount(), 1), 0);

    // An atom kept under Fm-3m and inserted under P1 counts the one position of P1, and stays excluded.
    structure.Atoms[0].Xyz = {0.1F, 0.2F, 0.3F};
    structure.Atoms[0].Multiplicity = 192;
    structure.Atoms[0].Excluded = true;
    structure.Cell.SpaceGroup = 1;
    // The operations read at the start belong to Fm-3m and would count the wrong multiplicity
    // after the change of group.
    const SymmetryOps triclinic = ReadSymmetryOps(1);
    const int pasted = InsertAtom(structure, triclinic, 1, InsertMode::FromClipboard);
    EXPECT_EQ(structure.Atoms[pasted].Multiplicity, 1);
    EXPECT_TRUE(structure.Atoms[pasted].Excluded);
}

TEST_F(AtomGrid, TheTableShowsTheAtoms)
{
    Structure structure = RockSalt();
    structure.Atoms[2].Excluded = true;
    structure.Atoms[1].Xyz[2] = 1.5F;
    Table table = AtomGridTable(structure, false);
    // Nine columns end with B; an anisotropic kind adds six more, which makes 15.
    ASSERT_EQ(table.ColumnCount(), 9);
    EXPECT_EQ(table.Row(1).Cells.mid(0, 8), (QStringList{"1", "Na", "Na", "4", "1", " 0", " 0", " 1.5"}));
    // A coordinate far outside the cell takes the highlight colour of the colour settings.
    EXPECT_EQ(table.Row(1).CellColors.value(FirstCoordinateColumn + 2), ToQColor(WindowColors.ListLineColor));
    // WindowColors is shared by the whole program, so the colour is put back below. The check
    // between is an EXPECT, which does not leave the test, so the restoring line is reached.
    const ColorRef highlight = WindowColors.ListLineColor;
    WindowColors.ListLineColor = Colors::LightRed;
    EXPECT_EQ(AtomGridTable(structure, false).Row(1).CellColors.value(FirstCoordinateColumn + 2),
              ToQColor(Colors::LightRed));
    WindowColors.ListLineColor = highlight;
    // An excluded atom shows this mark in place of its multiplicity.
    EXPECT_EQ(table.Row(2).Cells[SiteColumn], "(?)");
    structure.Header.ThermalKind = ThermalKind::UAniso;
    structure.Atoms[1].Aniso = {0.01F, 0.01F, 0.01F, 0, 0, 0};
    table = AtomGridTable(structure, false);
    EXPECT_EQ(table.ColumnCount(), 15);
    EXPECT_EQ(table.Columns[FirstAnisoColumn].Caption, " U(1,1)");
    EXPECT_EQ(table.Row(1).Cells[FirstAnisoColumn], " 0.01");
    // Atom 2 is given no anisotropic values, and its cells show a blank, not 0.
    EXPECT_EQ(table.Row(2).Cells[FirstAnisoColumn], " ");
}

TEST_F(AtomGrid, FractionsOfTheMenuAndExcludedAtoms)
{
    Structure salt = RockSalt();
    const SymmetryOps ops = ReadSymmetryOps(salt.Cell.SpaceGroup);
    // The number is the place in the menu, not a divisor: 0 stands for 0, 2 for 1/3 and 4 for 1/4.
    EXPECT_TRUE(PutFraction(salt, ops, 1, FirstCoordinateColumn, 2, false));
    EXPECT_FLOAT_EQ(salt.Atoms[1].Xyz[0], 1.0F / 3);
    EXPECT_TRUE(PutFraction(salt, ops, 1, FirstCoordinateColumn + 1, 4, true));
    EXPECT_FLOAT_EQ(salt.Atoms[1].Xyz[1], -0.25F) << "Ctrl makes a coordinate negative";
    EXPECT_TRUE(PutFraction(salt, ops, 1, FirstCoordinateColumn + 2, 0, true));
    EXPECT_EQ(salt.Atoms[1].Xyz[2], 1) << "and 0 into 1";
    // A fraction goes into coordinate columns; elsewhere the call is refused.
    EXPECT_FALSE(PutFraction(salt, ops, 1, SiteColumn, 1, false));

    ToggleExcluded(salt, 2, true);
    EXPECT_TRUE(salt.Atoms[2].Excluded);
    EXPECT_EQ(MultiplicityText(salt.Atoms[2]), "(?)");
    // With true the call acts on the one atom, so now both are excluded. With false it acts on the
    // other atom too: atom 2 comes back together with atom 1.
    ToggleExcluded(salt, 1, true);
    ToggleExcluded(salt, 1, false);
    EXPECT_FALSE(salt.Atoms[1].Excluded || salt.Atoms[2].Excluded);
}

TEST_F(AtomGrid, TheSpeciesOfAnAtomAndOfItsLikes)
{
    Structure s = RockSalt();
    s.Atoms.Clear();
    for (const char* label : {"Fe1", "Fe2", "O1"}) {
        AddAtom(s);
        s.Atoms.Last().Label = label;
        s.Atoms.Last().AtomicNumber = ElementFromLabel(QString(label));
        // The entry is chosen from the element, so the atomic number is set before.
        AssignScatFactors(s.Atoms.Last());
    }
    const std::vector<int> iron = SpeciesChoices(s.Atoms[1]);
    ASSERT_GE(iron.size(), 3U) << "Fe, Fe+2 and Fe+3";
    for (const int entry : iron)
        EXPECT_TRUE(ScatFactorTable[entry].Species.startsWith("Fe"));
    const auto ferric =
        std::ranges::find_if(iron, [](int e) { return ScatFactorTable[e].Species.trimmed() == "Fe+3"; });
    ASSERT_NE(ferric, iron.end());

    // The last argument limits the choice to this atom. Without it, all atoms that share its old
    // entry follow, as below.
    EXPECT_TRUE(ChooseSpecies(s, 1, *ferric, true));
    EXPECT_EQ(s.Atoms[1].ScatIndex, *ferric);
    EXPECT_EQ(s.Atoms[1].Charge, 3);
    EXPECT_NE(s.Atoms[2].ScatIndex, *ferric) << "one atom only";
    // The atom has this entry already, so there is nothing to change.
    EXPECT_FALSE(ChooseSpecies(s, 1, *ferric, false));

    // Noted before the choice, as atom 3 needs the old entry of atom 2 to be taken along.
    const int neutral = s.Atoms[2].ScatIndex;
    const auto ferrous =
        std::ranges::find_if(iron, [](int e) { return ScatFactorTable[e].Species.trimmed() == "Fe+2"; });
    ASSERT_NE(ferrous, iron.end());
    s.Atoms[3].ScatIndex = neutral; // an atom of another element with that entry follows too
    EXPECT_TRUE(ChooseSpecies(s, 2, *ferrous, false));
    EXPECT_EQ(s.Atoms[3].ScatIndex, *ferrous);
    EXPECT_EQ(s.Atoms[1].ScatIndex, *ferric) << "an atom of another entry keeps it";

    // A copy, so clearing the label leaves the structure as it is.
    AtomRec unnamed = s.Atoms[1];
    unnamed.Label.clear();
    EXPECT_EQ(SpeciesChoices(unnamed), iron) << "by the element of its own entry";
}

TEST_F(AtomGrid, AnomalousValuesBelongToTheElement)
{
    Structure s = RockSalt();
    AddAtom(s);
    // Atom 3 starts as a copy of atom 1, so both hold the same anomalous values before anything is
    // typed.
    s.Atoms[3] = s.Atoms[1];
    s.Atoms[1].AtomicNumber = 26;
    // A highlighted atom has the negative of its atomic number, so atoms of one element are
    // matched without regard to the sign.
    s.Atoms[3].AtomicNumber = -26; // highlighted
    s.Atoms[2].AtomicNumber = 17;
    struct Case {
        bool Second;
        float Value;
        bool Taken;
    };
    // Both values are bounded at 12.9: that much is taken, while 13 and even -12.9005 are refused.
    // f' may be negative, f'' may not.
    for (const Case c : {Case{true, 12.9F, true}, Case{true, 13, false}, Case{true, -0.1F, false},
                         Case{false, -12.9F, true}, Case{false, 13, false}, Case{false, -12.9005F, false}}) {
        // Read from the atom that is typed into, while the result is read from atom 3. A refused
        // value must leave both as they were.
        const float before = c.Second ? s.Atoms[1].FDoublePrime : s.Atoms[1].FPrime;
        EXPECT_EQ(TypeAnomalous(s, 1, c.Second, c.Value), c.Taken) << c.Second << " " << c.Value;
        const float after = c.Second ? s.Atoms[3].FDoublePrime : s.Atoms[3].FPrime;
        EXPECT_EQ(after, c.Taken ? c.Value : before) << "every atom of the element";
    }
    EXPECT_NE(s.Atoms[2].FDoublePrime, 12.9F) << "chlorine keeps its own";
}

// A cell left as it shows, its text committed again, keeps the value that the text stands for: a coordinate of 0.1666
// shown as 1/6 stays 0.1666, an occupancy shown to five decimals keeps its sixth, a default B stays the default.
TEST_F(AtomGrid, ACellCommittedAsItShowsKeepsItsValue)
{
    // Types the shown text of each number cell back into it and expects no change. The counter
    // notes coordinates whose text reads as another value; without any, the test would pass
    // without meeting the case it is for.
    const auto expectKept = [](Structure& s, int& readBackDiffers) {
        const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
        // Drawn once before the typing, which is enough as no cell may change.
        const Table grid = AtomGridTable(s, false);
        for (int row = 1; row <= s.AtomCount(); ++row) {
            // A copy, as the typing works on the atom itself.
            const AtomRec before = s.Atoms[row];
            // Cells left of the occupancy hold no typed number. AtomGridColumns includes the
            // anisotropic columns if the structure's kind has them.
            for (int column = OccupancyColumn; column < AtomGridColumns(s.Header); ++column) {
                const QString shown = grid.Row(row).Cells.value(column);
                if (column >= FirstCoordinateColumn && column < BisoColumn &&
                    ParseFraction(shown) != before.Xyz[column - FirstCoordinateColumn])
                    ++readBackDiffers;
                // False says that the text was recognized as the one shown and nothing was set.
                // Taking "1/6" as typed would move the coordinate from 0.1666 to 0.16667.
                EXPECT_FALSE(TypeAtomCell(s, ops, row, column, shown))
                    << row << " " << column << " " << shown.toStdString();
            }
            const AtomRec& after = s.Atoms[row];
            EXPECT_EQ(after.Xyz, before.Xyz) << row;
            EXPECT_EQ(after.Occupancy, before.Occupancy) << row;
            EXPECT_EQ(after.Biso, before.Biso) << row;
            EXPECT_EQ(after.BisoGiven, before.BisoGiven) << row;
            EXPECT_EQ(after.Aniso, before.Aniso) << row;
            EXPECT_EQ(after.Multiplicity, before.Multiplicity) << row;
        }
    };

    Structure salt = RockSalt();
    salt.Header.ShowFractions = true;
    salt.Atoms[1].Xyz = {0.1666F, 0.0F, 0.0F};
    salt.Atoms[1].Occupancy = 0.987654F;
    salt.Atoms[2].BisoGiven = false;
    int readBackDiffers = 0;
    expectKept(salt, readBackDiffers);
    // The other five coordinates of the two atoms read back exactly.
    EXPECT_EQ(readBackDiffers, 1) << "0.1666 shows as 1/6";
    // Keeping the value applies to the text on display alone; another fraction is read and set.
    EXPECT_TRUE(TypeAtomCell(salt, ReadSymmetryOps(salt.Cell.SpaceGroup), 1, FirstCoordinateColumn, "1/8"));
    EXPECT_FLOAT_EQ(salt.Atoms[1].Xyz[0], 0.125F) << "a text of its own is taken";

    // Stands after the rock salt checks, so that these run without the shared files.
    SKIP_WITHOUT_SHARED_DATA();
    StructRec options;
    // Passed to the reader so that the structures it returns show their coordinates as fractions.
    options.ShowFractions = true;
    // Summed over all four structures, so a single one may have no such coordinate.
    int differs = 0;
    for (const char* name : {"albite", "microcline", "hatrurite", "biotite"}) {
        SCOPED_TRACE(name);
        Structure s = ReadCif(SharedData(QString("structures/%1.cif").arg(name)), options).Value;
        ASSERT_GT(s.AtomCount(), 0);
        expectKept(s, differs);
    }
    EXPECT_GT(differs, 0) << "coordinates whose text reads back as another value";
}

} // namespace
} // namespace kelo
