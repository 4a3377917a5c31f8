/*
 * Follows structure types from a structure through the listing file and into another structure.
 * StructureTypeOf makes a type of a structure and a title, SaveStructureTypes and
 * ReadStructureTypes take a list of them to the file and back, and ApplyStructureType gives a
 * type's content to a structure. The tests write to the same file in the database folder, so each
 * saves its own content before it reads. The space-group and atom tables must be loaded first,
 * which the fixture does.
 */
#include "engine/core/settings/databasepaths.h"
#include "engine/structuredb/structuretypes.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "numlib/cell/metric.h"
#include "platform/files.h"
#include "platform/textfile.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

class StructureTypes : public testing::Test {
protected:
    void SetUp() override
    {
        // The two loaders answer in opposite ways: LoadSGTables gives false on success,
        // LoadAtomData true.
        ASSERT_FALSE(LoadSGTables(true));
        ASSERT_TRUE(LoadAtomData());
    }
};

/// A test structure as a read gives it, with elements and volume.
Structure AsRead(Structure s, std::vector<int> elements)
{
    // Atoms count from 1 and the element list from 0; at() throws if the list is shorter than the
    // atoms.
    for (int atom = 1; atom <= s.AtomCount(); ++atom)
        s.Atoms[atom].AtomicNumber = elements.at(std::size_t(atom - 1));
    CalcVolume(s.Cell);
    return s;
}

// Corundum with header values that agree with each other: Al2 O3 has 5 atoms, and 6 formula units
// make the 30 atoms of the cell.
Structure Sample()
{
    Structure s = AsRead(Corundum(), {13, 8});
    s.Header.CellAtoms = 30;
    s.Header.FormulaUnits = 6;
    s.Reference = "Lewis et al. (1982)";
    return s;
}

// The two atoms get different B values, so that a mix-up of atoms in the file would show.
Structure Halite()
{
    Structure s = AsRead(RockSalt(), {11, 17});
    s.Atoms[1].Biso = 0.8F;
    s.Atoms[2].Biso = 1.2F;
    return s;
}

TEST_F(StructureTypes, AreReadBackAsTheyWereWritten)
{
    // With true the path comes complete with its folder; with false it is the bare name, which a
    // later test passes through CsdFile itself.
    const QString path = StructureTypeFile(true);
    EXPECT_EQ(path, CsdFile("Structure.typ"));
    const std::vector<Structure> written{StructureTypeOf(Sample(), "Corundum - Al2 O3"),
                                         StructureTypeOf(Halite(), "Halite - Na Cl")};
    SaveStructureTypes(path, written);
    const QStringList lines = ReadLines(path);
    // Three lines head the file: the title, the date and a blank one. The first type follows from
    // index 3 as FORM, NOTE, SGRP, CELL and ATOM lines, and the next test picks its lines by these
    // positions.
    EXPECT_EQ(lines[0], "KELO: Structure Type Listing File");
    EXPECT_TRUE(lines[1].startsWith("DATE: "));
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "FORM: Corundum - Al2 O3");
    EXPECT_EQ(lines[4], "NOTE: Lewis et al. (1982)");
    EXPECT_TRUE(lines[5].startsWith("SGRP: R-3ch (167) [J=")) << lines[5].toStdString();
    // The 30 of hR30 is Header.CellAtoms and Z is Header.FormulaUnits; NA on the next line counts
    // the listed atoms, 2 here.
    EXPECT_TRUE(lines[5].endsWith(" [Hexagonal, P=hR30, Z=6]")) << lines[5].toStdString();
    EXPECT_TRUE(lines[6].startsWith("CELL: ")) << lines[6].toStdString();
    EXPECT_TRUE(lines[6].endsWith(" [NA=2]"));
    EXPECT_TRUE(lines[7].startsWith("ATOM: "));

    const std::vector<Structure> read = ReadStructureTypes(path);
    ASSERT_EQ(read.size(), 2U);
    for (std::size_t i = 0; i < read.size(); ++i) {
        const Structure& a = written[i];
        const Structure& b = read[i];
        EXPECT_EQ(b.Formula, a.Formula);
        EXPECT_EQ(b.Reference, a.Reference);
        EXPECT_EQ(b.Cell.SpaceGroup, a.Cell.SpaceGroup);
        EXPECT_EQ(b.Header.FormulaUnits, a.Header.FormulaUnits);
        EXPECT_EQ(b.Header.CellAtoms, a.Header.CellAtoms);
        // Edges, angles and coordinates are compared exactly, so the text has to carry enough
        // digits to give back the same float. The volume may be off by 0.05.
        EXPECT_EQ(b.Cell.Lengths, a.Cell.Lengths);
        EXPECT_EQ(b.Cell.Angles, a.Cell.Angles);
        EXPECT_NEAR(b.Cell.Volume, a.Cell.Volume, 0.05);
        ASSERT_EQ(b.AtomCount(), a.AtomCount());
        for (int atom = 1; atom <= a.AtomCount(); ++atom) {
            EXPECT_EQ(b.Atoms[atom].AtomicNumber, a.Atoms[atom].AtomicNumber);
            EXPECT_EQ(b.Atoms[atom].Xyz, a.Atoms[atom].Xyz);
            EXPECT_FLOAT_EQ(b.Atoms[atom].Biso, a.Atoms[atom].Biso);
        }
    }
    EXPECT_EQ(StructureTypeItem(read[0]), "Corundum - Al2 O3 <hR30 (167), Z=6>");

    // The file of the first save still stands here, so an empty list has to delete it and not
    // merely write nothing.
    SaveStructureTypes(path, {});
    EXPECT_FALSE(FileExists(path)) << "no types, no file";
}

TEST_F(StructureTypes, IncompleteTypesAndLinesAreLeftOut)
{
    const QString path = StructureTypeFile(true);
    SaveStructureTypes(path, {StructureTypeOf(Halite(), "Halite")});
    QStringList lines = ReadLines(path);
    // These lines of a good type are the building blocks for the types below, so that each of
    // those fails for one known reason.
    const QString group = lines[5];
    const QString cell = lines[6];
    const QString atom = lines[7];
    lines << ""
          << "FORM: No group" << cell << atom; // dropped: no group
    lines << ""
          << "FORM: Bad cell" << group << "CELL: 5 x 5" << atom; // dropped: its cell
    lines << "FORM: " << atom << "ATOM: x";                      // joins the type before, which the bad cell dropped
    // A complete type after the dropped ones shows that the reader finds its way again. Its last
    // atom line has no coordinates, which costs that atom but not the type.
    lines << ""
          << "FORM: Second" << group << cell << atom << "ATOM: Na1 Na";
    SaveLines(path, lines);
    std::vector<Structure> read = ReadStructureTypes(path);
    ASSERT_EQ(read.size(), 2U);
    EXPECT_EQ(read[0].Formula, "Halite");
    EXPECT_EQ(read[1].Formula, "Second");
    EXPECT_EQ(read[1].AtomCount(), 1) << "an atom line that cannot be read is skipped";

    // The first line decides whether the file is read at all: the types below it are unchanged,
    // yet none comes back. A missing file gives an empty list in the same way.
    lines[0] = "KELO: Something Else";
    SaveLines(path, lines);
    EXPECT_TRUE(ReadStructureTypes(path).empty());
    EXPECT_TRUE(ReadStructureTypes(CsdFile("missing.typ")).empty());

    QStringList many{"KELO: Structure Type Listing File"};
    // No blank line parts these types, so a FORM line with a title must be enough to begin the
    // next. Five more than the limit are written, and the first ones are kept: T0 to T999, with a
    // limit of 1000.
    for (int i = 0; i < MostStructureTypes + 5; ++i)
        many << "FORM: T" + QString::number(i) << group << cell << atom;
    SaveLines(path, many);
    read = ReadStructureTypes(path);
    ASSERT_EQ(int(read.size()), MostStructureTypes);
    EXPECT_EQ(read.back().Formula, "T999");
}

TEST_F(StructureTypes, ATypeGivesAStructureItsAtomsCellAndGroup)
{
    const Structure type = StructureTypeOf(Sample(), "Corundum - Al2 O3");
    Structure s = RockSalt();
    // The empty formula lets the type supply both texts: the name "old" is replaced although it is
    // not empty. The title is split at the dash into name and formula.
    s.Formula.clear();
    s.Name = "old";
    ApplyStructureType(s, type);
    EXPECT_EQ(s.Name, "Corundum");
    EXPECT_EQ(s.Formula, "Al2 O3");
    EXPECT_EQ(s.Cell.SpaceGroup, type.Cell.SpaceGroup);
    EXPECT_EQ(s.Cell.CrystalSystem, SpaceGroupTable[type.Cell.SpaceGroup].CrystalSystem);
    EXPECT_EQ(s.Cell.Lengths, type.Cell.Lengths);
    EXPECT_EQ(s.Header.FormulaUnits, 6);
    ASSERT_EQ(s.AtomCount(), 2);
    // A species can carry a charge after its symbol, so the first two characters are compared.
    EXPECT_EQ(ScatFactorTable[s.Atoms[1].ScatIndex].Species.left(2).trimmed(), "Al");
    // Oxygen counts 18 in the hexagonal cell, which with 12 for aluminium makes the 30 atoms of
    // the header.
    EXPECT_EQ(s.Atoms[2].Multiplicity, 18);

    // With a formula present, a second application leaves both texts alone.
    s.Formula = "kept";
    s.Name = "kept too";
    ApplyStructureType(s, type);
    EXPECT_EQ(s.Formula, "kept");
    EXPECT_EQ(s.Name, "kept too");
}

/// Anisotropic atoms keep the isotropic B that their values give: the calculation takes it in their place where no
/// crystal has such values, and a type's atom written with its values alone had the default B there.
TEST_F(StructureTypes, AnAnisotropicAtomOfATypeKeepsTheIsotropicBOfItsValues)
{
    // The atoms are given with U values and no isotropic B, so the B has to come from the reader.
    // For chlorine it is about 8 pi^2 * (0.01 + 0.01 + 0.02) / 3 = 1.05; the angle of 95 degrees
    // raises it slightly, and U12 has no part in it as gamma is 90.
    const Structure read = ReadCifText("data_a\n_cell_length_a 5.1\n_cell_length_b 5.3\n_cell_length_c 5.6\n"
                                       "_cell_angle_alpha 90\n_cell_angle_beta 95\n_cell_angle_gamma 90\n"
                                       "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n"
                                       "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nNa1 0 0 0\n"
                                       "Cl1 0.5 0.5 0.5\nloop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n"
                                       "_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n"
                                       "_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
                                       "Na1 0.012 0.015 0.018 0.001 0.002 0.001\nCl1 0.01 0.01 0.02 0.05 0 0\n",
                                       {})
                               .Value;
    ASSERT_EQ(read.AtomCount(), 2);
    ASSERT_GT(read.Atoms[2].Biso, 1) << "the B-equivalent of the values";
    const QString path = CsdFile(StructureTypeFile(false));
    SaveStructureTypes(path, {StructureTypeOf(read, "Salt - Na Cl")});
    const std::vector<Structure> types = ReadStructureTypes(path);
    ASSERT_EQ(types.size(), 1U);
    // The target has B values of its own, 0.8 and 1.2, which the type has to displace.
    Structure s = Halite();
    ApplyStructureType(s, types[0]);
    ASSERT_EQ(s.AtomCount(), 2);
    for (int atom = 1; atom <= 2; ++atom) {
        SCOPED_TRACE(atom);
        EXPECT_EQ(s.Atoms[atom].Aniso, read.Atoms[atom].Aniso);
        EXPECT_NEAR(s.Atoms[atom].Biso, read.Atoms[atom].Biso, 1e-4);
        EXPECT_EQ(s.Atoms[atom].BisoGiven, read.Atoms[atom].BisoGiven);
    }
}

} // namespace
} // namespace kelo
