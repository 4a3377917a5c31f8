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
    return QByteArray("data_") + name + "\n_chemical_name_mineral '" + name + "'\n_chemical_formula_sum '" + formula +
           "'\n_cell_length_a " + a + "\n_cell_length_b " + a + "\n_cell_length_c " + a +
           "\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M '" +
           symbol + "'\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n" + atom +
           " 0 0 0\n";
}

TEST(WholeFitPhaseFiles, EveryStructureOfAFileInItsOrder)
{
    const QString cif = WriteScratch("two.cif", "data_paper\n_journal_name_full 'A Journal'\n" +
                                                    CifBlock("Copper", "Cu", "3.615", "F m -3 m", "Cu1") +
                                                    "data_notes\n_publ_section_comment 'none'\n" +
                                                    CifBlock("Iron", "Fe", "2.866", "I m -3 m", "Fe1"));
    const std::vector<Structure> structures = ReadPhaseStructures(cif, StructRec{});
    ASSERT_EQ(structures.size(), 2U);
    EXPECT_NEAR(structures[0].Cell.Lengths[0], 3.615, 1e-4);
    EXPECT_NEAR(structures[1].Cell.Lengths[0], 2.866, 1e-4);
    EXPECT_EQ(structures[1].Atoms[1].Label.trimmed(), "Fe1");

    const QString one = WriteScratch("one.cif", CifBlock("Copper", "Cu", "3.615", "F m -3 m", "Cu1"));
    EXPECT_EQ(ReadPhaseStructures(one, StructRec{}).size(), 1U);

    const QString icsd =
        WriteScratch("salts.txt", (WebEntry("Halite", "Na Cl") + '\n' + WebEntry("Sylvite", "K Cl")).toUtf8());
    const std::vector<Structure> salts = ReadPhaseStructures(icsd, StructRec{});
    ASSERT_EQ(salts.size(), 2U);
    EXPECT_EQ(salts[0].Name, "Halite");
    EXPECT_EQ(salts[1].Name, "Sylvite");

    EXPECT_THROW(ReadPhaseStructures(WriteScratch("notes.htm", "<p>none</p>"), StructRec{}), Error)
        << "a web page that holds no structure of a known collection is refused with a message";
    EXPECT_TRUE(ReadPhaseStructures(WriteScratch("notes.doc", "none"), StructRec{}).empty())
        << "a file of no structure kind";
    EXPECT_THROW(ReadPhaseStructures(WriteScratch("empty.cif", "data_nothing\n_cell_length_a 4\n"), StructRec{}),
                 Error);
}

TEST(WholeFitPhaseFiles, EveryStructureTakesTheCalculationOptionsGiven)
{
    // The structure window's options, beside a texture and scale of the structure that it showed.
    StructRec options;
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
        const std::vector<Structure> read = ReadPhaseStructures(path, options);
        ASSERT_FALSE(read.empty()) << path.toStdString();
        for (const Structure& structure : read) {
            SCOPED_TRACE(path.toStdString());
            const StructRec& h = structure.Header;
            ExpectOptionsWithoutShownValues(h);
            EXPECT_EQ(h.TwoThetaFrom, 15);
            EXPECT_EQ(h.TwoThetaTo, 70);
            EXPECT_EQ(h.DefaultB, 1.7F);
        }
    }
}

} // namespace
} // namespace kelo
