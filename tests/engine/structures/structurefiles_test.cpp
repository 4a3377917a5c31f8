/*
 * Checks reading and saving structure files through CurrentStructure, the global that
 * SaveStructureFile writes from and OpenStructureFile reads into. The tests write a scratch file,
 * either by saving or from text built here, put another structure in place where leftovers could
 * hide a failed read, open the file and compare atoms, cell and header. Different formats are held
 * to the same results, as the sites are brought to one meaning of multiplicity and occupancy after
 * the read. The space group and atom tables must be loaded before a file is opened.
 */
#include "engine/structures/atomdata.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/support/teststructures.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(StructureFiles, KindsMasksAndAReadThatFailsLeavesTheStructure)
{
    // The kind comes from the extension, in capitals or not. An extension that is not known gives
    // Other, whose mask lets all files through.
    EXPECT_EQ(StructureFileKindOf("a/b.CIF"), StructureFileKind::Cif);
    EXPECT_EQ(StructureFileKindOf("page.html"), StructureFileKind::Html);
    EXPECT_EQ(StructureFileKindOf("x.dat"), StructureFileKind::Other);
    EXPECT_EQ(StructureFileMask(StructureFileKind::Other), "*.*");
    EXPECT_EQ(StructureFileMask(StructureFileKind::All), "*.xml;*.pwd;*.cif;*.txt;*.csf;*.htm;*.html");
    EXPECT_EQ(StructureFileFilters().size(), 8);

    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    CurrentStructure = Silicon();
    // This CIF gives one cell edge and a loop with a heading but no rows, so there is no structure
    // to take from it.
    const QString broken = WriteScratch("broken.cif", "data_x\n_cell_length_a 5\nloop_\n_atom_site_label\n");
    // The read has to fail before it touches CurrentStructure: silicon with its single atom and
    // its edge must still be there.
    EXPECT_FALSE(OpenStructureFile(broken, false));
    EXPECT_EQ(CurrentStructure.AtomCount(), 1) << "the structure before stays";
    EXPECT_EQ(CurrentStructure.Cell.Lengths[0], 5.4309F);
}

TEST(StructureFiles, ASavedStructureReadsBack)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    CurrentStructure = RockSalt();
    // The elements are set here so that the saved files can name them.
    CurrentStructure.Atoms[1].AtomicNumber = 11;
    CurrentStructure.Atoms[2].AtomicNumber = 17;
    CurrentStructure.Name = "Halite";
    for (const QString name : {"salt.cif", "salt.csf"}) {
        ASSERT_TRUE(SaveStructureFile(Scratch(name))) << name.toStdString();
        // Silicon has one atom and another edge, so the checks below cannot pass on what was there
        // before the read.
        CurrentStructure = Silicon();
        // What is read here is also what the next round saves: salt.csf is written from the
        // structure that came back from salt.cif, so a loss in the first format would show in the
        // second as well.
        ASSERT_TRUE(OpenStructureFile(Scratch(name), false)) << name.toStdString();
        EXPECT_EQ(CurrentStructure.AtomCount(), 2);
        EXPECT_NEAR(CurrentStructure.Cell.Lengths[0], 5.6402, 1e-4);
        EXPECT_EQ(CurrentStructure.Atoms[2].Multiplicity, 4);
        EXPECT_EQ(CurrentStructure.Name, "Halite");
    }
}

TEST(StructureFiles, ANegativeBIsWrittenAsItsAbsoluteValueAndSaysSo)
{
    // A refinement's B below zero: the files keep a B without its sign, as a negative one reads as a B not given.
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    for (const QString name : {"refined.cif", "refined.csf"}) {
        SCOPED_TRACE(name.toStdString());
        CurrentStructure = RockSalt();
        CurrentStructure.Atoms[1].AtomicNumber = 11;
        CurrentStructure.Atoms[1].Label = "Na1";
        // Marked as given, since the sign alone would otherwise decide whether the B counts. After
        // the read the value is 0.3 and still counts as given.
        CurrentStructure.Atoms[1].Biso = -0.3F;
        CurrentStructure.Atoms[1].BisoGiven = true;
        CurrentStructure.Atoms[2].AtomicNumber = 17;
        // Cleared so that the last status can only come from this save.
        User().Statuses.clear();
        ASSERT_TRUE(SaveStructureFile(Scratch(name)));
        // The message names the atoms concerned by their labels; chlorine has no negative B and is
        // not listed.
        EXPECT_EQ(User().LastStatus(), "Negative B's Written as Their Absolute Values [Na1]");
        ASSERT_TRUE(OpenStructureFile(Scratch(name), false));
        EXPECT_FLOAT_EQ(CurrentStructure.Atoms[1].Biso, 0.3F);
        EXPECT_TRUE(CurrentStructure.Atoms[1].BisoGiven);

        User().Statuses.clear();
        // The structure now comes from the file, with its B at 0.3, so saving it again gives no
        // reason for the message.
        ASSERT_TRUE(SaveStructureFile(Scratch(name)));
        EXPECT_FALSE(User().Statuses.join('\n').contains("Negative B")) << "a structure without one says nothing";
    }
}

TEST(StructureFiles, SitesAreFixedUpAfterARead)
{
    // An atom of multiplicity 0 gives the number of its atoms in the cell: with the group known it becomes the share
    // of the site taken, without a group the multiplicity. A PWD file gives occupancy times multiplicity.
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    // The text in na holds the multiplicity and then the number beside it, and both atoms get the
    // same. "0   2  " under a group whose site has 4 atoms means 2 of 4, an occupancy of 0.5; "4
    // 1  " is a multiplicity with its occupancy.
    const auto csf = [](const QString& group, const QString& na) {
        return "KELO: Crystal Structure Exchange File\nFORM: Na Cl\n" + group +
               "CELL: 5.6402 x 5.6402 x 5.6402 <90.0 x 90.0 x 90.0>\n"
               "ATOM: Na   Na   " +
               na + "     X= 0       0       0       B= 0.5\nATOM: Cl   Cl   " + na +
               "     X= 1/2     1/2     1/2     B= 0.5\n";
    };
    // Here occupancy stands for the product with the multiplicity: 4 on a site of 4 is full, 2 is
    // half.
    const auto pwd = [](const QString& occupancy) {
        // Writes text into a line from a column counted from 1. The line is first padded to reach
        // the end of the text, so column 13 with eight characters needs 20; a longer line keeps
        // what it has. Calls can thus be nested to fill several columns.
        const auto at = [](QString line, int column, const QString& text) {
            line = line.leftJustified(column - 1 + int(text.size()), u' ');
            line.replace(column - 1, text.size(), text);
            return line;
        };
        // The order of the lines matters as much as the columns: title texts, group symbol, group
        // number, cell and the heading of the atoms each have their place.
        QStringList lines{"header",     "Na Cl",
                          "Halite",     at({}, 13, "F m -3 m"),
                          "ref",        at(at({}, 3, " 225"), 7, "  2"),
                          "  1  2",     "    5.6402    5.6402    5.6402  90.0      90.0      90.0",
                          "atom header"};
        for (const QString atom : {"Na", "Cl"}) {
            const QString xyz = atom == "Na" ? "0.0       0.0       0.0" : "0.5       0.5       0.5";
            // The innermost call starts from the atom's name, and each outer one adds a field
            // further right, up to the B in column 51.
            lines << at(at(at(at(atom, 9, atom == "Na" ? "1" : "2"), 15, occupancy), 21, xyz), 51, "0.5");
        }
        return lines.join('\n');
    };
    // A CIF's occupancy is a share of the site also where its group is unknown.
    const QString cif = "data_x\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n_cell_angle_alpha 90\n"
                        "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'Q 9 9 9'\n"
                        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                        "_atom_site_occupancy\nNa1 0 0 0 0.5\nCl1 0.5 0.5 0.5 0.5\n";
    const QString group = "SGRP: Fm-3m (225)\n";
    // Without a group there is no site to take a share of, so the count of 2 becomes the
    // multiplicity with occupancy 1. The CIF with the unknown symbol keeps its occupancy of 0.5
    // and gets multiplicity 0.
    const struct {
        const char* name;
        QString text;
        int multiplicity;
        float occupancy;
    } cases[] = {
        {"known.csf", csf(group, "0   4  "), 4, 1},    {"half.csf", csf(group, "0   2  "), 4, 0.5F},
        {"given.csf", csf(group, "4   1  "), 4, 1},    {"unknown.csf", csf({}, "0   4  "), 4, 1},
        {"unknownhalf.csf", csf({}, "0   2  "), 2, 1}, {"salt.pwd", pwd("4"), 4, 1},
        {"halfsalt.pwd", pwd("2"), 4, 0.5F},           {"unknown.cif", cif, 0, 0.5F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentStructure = Silicon();
        ASSERT_TRUE(OpenStructureFile(WriteScratch(c.name, c.text.toUtf8()), false));
        ASSERT_EQ(CurrentStructure.AtomCount(), 2);
        // Both sites have four atoms in this group, so sodium and chlorine are expected to give
        // the same numbers.
        for (const int atom : {1, 2}) {
            EXPECT_EQ(CurrentStructure.Atoms[atom].Multiplicity, c.multiplicity);
            EXPECT_FLOAT_EQ(CurrentStructure.Atoms[atom].Occupancy, c.occupancy);
        }
        // The number of atoms in the cell is no occupancy above 1, also where no group gives the site.
        EXPECT_FALSE(CurrentStructure.Notes.contains("Occupancies above 1")) << CurrentStructure.Notes.toStdString();
        // The density is compared only where a group is known. Half the occupancy gives half the
        // density: 2.163 x 0.5 = 1.08.
        if (CurrentStructure.Cell.SpaceGroup > 0) {
            EXPECT_NEAR(CurrentStructure.Header.Density, 2.163 * c.occupancy, 0.002);
        }
    }
}

TEST(StructureFiles, AStructureReadStartsWithoutTheValuesOfTheOneBefore)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    CurrentStructure = RockSalt();
    CurrentStructure.Atoms[1].AtomicNumber = 11;
    CurrentStructure.Atoms[2].AtomicNumber = 17;
    // Saved before the header gets its special values, so the file cannot contain them.
    ASSERT_TRUE(SaveStructureFile(Scratch("plain.cif")));
    // The structure before had a texture, a scale and an overall B of its own; the options are the window's.
    GiveShownValuesAndOptions(CurrentStructure.Header);
    // What is left in the header after this read comes from the file or from the structure before.
    // Options have to be carried over, values that belonged to the former structure must not.
    ASSERT_TRUE(OpenStructureFile(Scratch("plain.cif"), false));
    ExpectOptionsWithoutShownValues(CurrentStructure.Header);
}

TEST(StructureFiles, SavedWebPagesAndTextExportsOpenInTheStructureWindow)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    // The page has no table for its atoms: cell, group and sites are text between paragraph marks,
    // with the group's number in brackets after its symbol.
    const QString page =
        WriteScratch("sodalite.html",
                     "<html><title>Database of Zeolites</title><p>Sodalite framework<p>Composition:<p>Si12 O24<p><p>"
                     "Crystal Data:<p>cubic<p><p>I m -3 m (No. 229)<p><p>a = 8.9650 b = 8.9650 c = 8.9650 &Aring;<p>"
                     "<p>alpha = 90 beta = 90 gamma = 90<p><p>Atom<p>Si1 Si 0.25 0 0.5<p>O1 O 0.1474 0.1474 0.4537"
                     "<p><p>");
    // In the text export one line holds the cell and the group, and the atoms follow a line of
    // column headings.
    const QString text = WriteScratch("periclase.txt", "Periclase\nJournal 1\n4.2 4.2 4.2 90 90 90 F m -3 m\n"
                                                       "label      x      y      z    occ   biso\n"
                                                       "Mg1        0      0      0      1    0.3\n"
                                                       "O1       0.5    0.5    0.5      1    0.4\n");
    // Both files go through the same call and differ only in content and extension. Neither two
    // atoms nor these edges could be left over from silicon.
    for (const auto& [path, atoms, edge] : {std::tuple{page, 2, 8.965F}, {text, 2, 4.2F}}) {
        CurrentStructure = Silicon();
        ASSERT_TRUE(OpenStructureFile(path, false)) << path.toStdString();
        EXPECT_EQ(CurrentStructure.AtomCount(), atoms);
        EXPECT_FLOAT_EQ(CurrentStructure.Cell.Lengths[0], edge);
    }
}

} // namespace
} // namespace kelo
