/*
 * Checks what ReadPhaseStructures hands back for a file of structures: an entry for each structure
 * found, in file order, with its sites fixed up, the warnings of its read and the caller's
 * calculation options. The tests write small files through WriteScratch, with the extension of
 * each kind in the name, and read them back by path. A file that yields nothing ends in one of two
 * ways, an Error or an empty list, so a caller has to deal with both. CifBlock builds the CIF text
 * that the tests share.
 */
#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/phasefiles.h"
#include "platform/error.h"
#include "support/engine/icsdwebtext.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// A data block of a cubic structure of one atom at the origin.
QByteArray CifBlock(const char* name, const char* formula, const char* a, const char* symbol, const char* atom)
{
    // One edge serves for a, b and c. The block gives no temperature factors, and that gap is what
    // brings the default B warning expected of the copper file in a later test.
    return QByteArray("data_") + name + "\n_chemical_name_mineral '" + name + "'\n_chemical_formula_sum '" + formula +
           "'\n_cell_length_a " + a + "\n_cell_length_b " + a + "\n_cell_length_c " + a +
           "\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M '" +
           symbol + "'\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n" + atom +
           " 0 0 0\n";
}

TEST(WholeFitPhaseFiles, EveryStructureOfAFileInItsOrder)
{
    // Blocks that hold journal or note text alone stand before and between the two structures;
    // they must neither become entries nor upset the order.
    const QString cif = WriteScratch("two.cif", "data_paper\n_journal_name_full 'A Journal'\n" +
                                                    CifBlock("Copper", "Cu", "3.615", "F m -3 m", "Cu1") +
                                                    "data_notes\n_publ_section_comment 'none'\n" +
                                                    CifBlock("Iron", "Fe", "2.866", "I m -3 m", "Fe1"));
    const std::vector<StructureRead> structures = ReadPhaseStructures(cif, StructRec{});
    ASSERT_EQ(structures.size(), 2U);
    EXPECT_NEAR(structures[0].Value.Cell.Lengths[0], 3.615, 1e-4);
    EXPECT_NEAR(structures[1].Value.Cell.Lengths[0], 2.866, 1e-4);
    // Atoms count from 1, and the label is trimmed of any padding before it is compared.
    EXPECT_EQ(structures[1].Value.Atoms[1].Label.trimmed(), "Fe1");

    const QString one = WriteScratch("one.cif", CifBlock("Copper", "Cu", "3.615", "F m -3 m", "Cu1"));
    EXPECT_EQ(ReadPhaseStructures(one, StructRec{}).size(), 1U);

    const QString icsd =
        WriteScratch("salts.txt", (WebEntry("Halite", "Na Cl") + '\n' + WebEntry("Sylvite", "K Cl")).toUtf8());
    const std::vector<StructureRead> salts = ReadPhaseStructures(icsd, StructRec{});
    ASSERT_EQ(salts.size(), 2U);
    EXPECT_EQ(salts[0].Value.Name, "Halite");
    EXPECT_EQ(salts[1].Value.Name, "Sylvite");

    EXPECT_THROW(ReadPhaseStructures(WriteScratch("notes.htm", "<p>none</p>"), StructRec{}), Error)
        << "a web page that holds no structure of a known collection is refused with a message";
    EXPECT_TRUE(ReadPhaseStructures(WriteScratch("notes.doc", "none"), StructRec{}).empty())
        << "a file of no structure kind";
    EXPECT_THROW(ReadPhaseStructures(WriteScratch("empty.cif", "data_nothing\n_cell_length_a 4\n"), StructRec{}),
                 Error);
}

TEST(WholeFitPhaseFiles, SitesAreFixedUpAndTheReadsNotesKeptAsTheStructureWindowReadsThem)
{
    // A file that gives each occupancy times the site's multiplicity: quartz's silicon at its site of 3, full.
    const QString text = "header\nSi O2\nQuartz low" + QString(66, u' ') +
                         "0.045\n            P 32 2 1     3    alpha\n" + "Am. Mineral." + QString(54, u' ') +
                         "62  1127 1987\n   154  1" + QString(23, u' ') + "0\n" +
                         "  1  2\n    4.9134    4.9134    5.4052  90.0      90.0     120.0\natom header\n" +
                         "Si1        1     3      0.4697    0.0       2/3       0.5\n";
    const QString pwd = WriteScratch("quartz.pwd", text.toUtf8());
    const std::vector<StructureRead> quartz = ReadPhaseStructures(pwd, StructRec{});
    ASSERT_EQ(quartz.size(), 1U);
    ASSERT_EQ(quartz[0].Value.AtomCount(), 1);
    EXPECT_EQ(quartz[0].Value.Atoms[1].Multiplicity, 3);
    // The general position of P 32 2 1 has 6 places, so a full site of 3 is written as 3 / 6 = 0.5
    // in the text above. Taken as an occupancy, that would leave half of the silicon out; divided
    // by the same share, 0.5 / 0.5, it gives 1.
    EXPECT_FLOAT_EQ(quartz[0].Value.Atoms[1].Occupancy, 1);

    // A block without temperature factors: each structure brings what its read said.
    const QString cif = WriteScratch("copper.cif", CifBlock("Copper", "Cu", "3.615", "F m -3 m", "Cu1"));
    const std::vector<StructureRead> copper = ReadPhaseStructures(cif, StructRec{});
    ASSERT_EQ(copper.size(), 1U);
    EXPECT_EQ(copper[0].State.Warnings,
              QStringList{"Temperature Factors Not Given or of 0 or Less Replaced by the Default B [Cu1]"});
}

TEST(WholeFitPhaseFiles, EveryStructureTakesTheCalculationOptionsGiven)
{
    // The structure window's options, beside a texture and scale of the structure that it showed.
    StructRec options;
    // The options come mixed with values that belong to the structure shown, which the phases must
    // not inherit. The range and the default B are set after this call, so that the checks at the
    // end know their values whatever it put there.
    GiveShownValuesAndOptions(options);
    options.TwoThetaFrom = 15;
    options.TwoThetaTo = 70;
    options.DefaultB = 1.7F;

    const QString cif = WriteScratch("metals.cif", CifBlock("Copper", "Cu", "3.615", "F m -3 m", "Cu1") +
                                                       CifBlock("Iron", "Fe", "2.866", "I m -3 m", "Fe1"));
    const QString icsd = WriteScratch("salt.txt", WebEntry("Halite", "Na Cl").toUtf8());
    const QString csf =
        WriteScratch("silicon.csf", "KELO: Crystal Structure Exchange File\nFORM: Si\nSGRP: Fd-3m (227)\n"
                                    "CELL: 5.4307 x 5.4307 x 5.4307 <90.0 x 90.0 x 90.0>\n"
                                    "ATOM: Si1  Si   8   1     X= 0       0       0       B= 0.5\n");
    for (const QString& path : {cif, icsd, csf}) {
        const std::vector<StructureRead> read = ReadPhaseStructures(path, options);
        // An empty result would skip the loop below and pass without a single check.
        ASSERT_FALSE(read.empty()) << path.toStdString();
        for (const StructureRead& structure : read) {
            SCOPED_TRACE(path.toStdString());
            const StructRec& h = structure.Value.Header;
            ExpectOptionsWithoutShownValues(h);
            EXPECT_EQ(h.TwoThetaFrom, 15);
            EXPECT_EQ(h.TwoThetaTo, 70);
            EXPECT_EQ(h.DefaultB, 1.7F);
        }
    }
}

} // namespace
} // namespace kelo
