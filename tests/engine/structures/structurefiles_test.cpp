#include "engine/structures/atomdata.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/support/teststructures.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(StructureFiles, KindsMasksAndAReadThatFailsLeavesTheStructure)
{
    EXPECT_EQ(StructureFileKindOf("a/b.CIF"), StructureFileKind::Cif);
    EXPECT_EQ(StructureFileKindOf("page.html"), StructureFileKind::Html);
    EXPECT_EQ(StructureFileKindOf("x.dat"), StructureFileKind::Other);
    EXPECT_EQ(StructureFileMask(StructureFileKind::Other), "*.*");
    EXPECT_EQ(StructureFileMask(StructureFileKind::All), "*.xml;*.pwd;*.cif;*.txt;*.csf;*.htm;*.html");
    EXPECT_EQ(StructureFileFilters().size(), 8);

    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    CurrentStructure = Silicon();
    const QString broken = WriteScratch("broken.cif", "data_x\n_cell_length_a 5\nloop_\n_atom_site_label\n");
    EXPECT_FALSE(OpenStructureFile(broken, false));
    EXPECT_EQ(CurrentStructure.AtomCount(), 1) << "the structure before stays";
    EXPECT_EQ(CurrentStructure.Cell.Lengths[0], 5.4309F);
}

TEST(StructureFiles, ASavedStructureReadsBack)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    CurrentStructure = RockSalt();
    CurrentStructure.Atoms[1].AtomicNumber = 11;
    CurrentStructure.Atoms[2].AtomicNumber = 17;
    CurrentStructure.Name = "Halite";
    for (const QString name : {"salt.cif", "salt.csf"}) {
        ASSERT_TRUE(SaveStructureFile(Scratch(name))) << name.toStdString();
        CurrentStructure = Silicon();
        ASSERT_TRUE(OpenStructureFile(Scratch(name), false)) << name.toStdString();
        EXPECT_EQ(CurrentStructure.AtomCount(), 2);
        EXPECT_NEAR(CurrentStructure.Cell.Lengths[0], 5.6402, 1e-4);
        EXPECT_EQ(CurrentStructure.Atoms[2].Multiplicity, 4);
        EXPECT_EQ(CurrentStructure.Name, "Halite");
    }
}

} // namespace
} // namespace kelo
