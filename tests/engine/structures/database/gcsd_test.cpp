#include "engine/core/settings/databasepaths.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/support/teststructures.h"
#include "platform/error.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

class Gcsd : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
};

TEST(GcsdNames, PartsAndBuiltInSets)
{
    EXPECT_EQ(CSDPartExt(-4), "csb");
    EXPECT_EQ(CSDPartExt(0), "log");
    EXPECT_EQ(CSDPartExt(7), "log");
    EXPECT_EQ(CSDPartPath("/data/own.csd", 2), "/data/own.csa");
    EXPECT_EQ(CSDPartPath("own.csd", 3), CsdFile("own.csc"));
    EXPECT_TRUE(IsSpecialCSD("/x/ICSD-ALL.csd"));
    EXPECT_TRUE(IsSpecialCSD("/x/myQLV.csd"));
    // Only the file's own name counts, not the folder it lies in.
    EXPECT_FALSE(IsSpecialCSD("/home/qlv/user.csd"));
    EXPECT_FALSE(IsSpecialCSD("user.csd"));
    EXPECT_EQ(StructureKey(123456.7F, 225, 2, 9500.4F),
              99999 + 225 * 100000LL + 2 * 100000000LL + 9000 * 100000000000LL);
    // What a damaged entry holds gives a key all the same, ten thousand times of which is stored.
    EXPECT_EQ(StructureKey(-1, -5, -2, -7.8e10F), 0);
    EXPECT_EQ(StructureKey(std::numeric_limits<float>::quiet_NaN(), 3, 1, std::numeric_limits<float>::infinity()),
              3 * 100000LL + 100000000LL + 9000 * 100000000000LL);
    EXPECT_LT(StructureKey(3e38F, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 3e38F),
              std::numeric_limits<qint64>::max() / 10000);
}

TEST_F(Gcsd, StructuresComeBackAsTheyWereAppended)
{
    const QString path = CsdFile("own.csd");
    Structure si = Silicon();
    si.Header.FormulaUnits = 8;
    si.Atoms[1].AtomicNumber = 14;
    si.Atoms[1].Highlighted = true;
    const Structure nacl = RockSalt();
    {
        GcsdWriter writer(path, GcsdSource::User);
        EXPECT_EQ(writer.Append(si, {"Silicon", "Si", "si.cif", ""}), 1);
        writer.Close();
    }
    {
        GcsdWriter writer(path, GcsdSource::User); // opened again, it appends
        EXPECT_EQ(writer.Append(nacl, {"Halite", "Na Cl", "", "a note"}), 2);
        EXPECT_EQ(writer.LastNumber(), 2);
    }
    EXPECT_EQ(SafeFileLen(path), GcsdHeaderSize + 2 * GcsdEntrySize);
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Elements[0], 14);
    EXPECT_FLOAT_EQ(entries[0].Amounts[0], 8);
    EXPECT_NEAR(entries[1].Volume, 5.6402 * 5.6402 * 5.6402, 0.01);

    const GcsdRecord first = ReadGcsdStructure(path, entries[0]);
    EXPECT_EQ(first.Texts, (GcsdTexts{"Silicon", "Si", "si.cif", ""}));
    EXPECT_EQ(first.Phase.Header.GcsNumber, 1);
    ASSERT_EQ(first.Phase.AtomCount(), 1);
    EXPECT_FALSE(first.Phase.Atoms[1].Highlighted); // stored as an absolute value
    EXPECT_EQ(first.Phase.Atoms[1].Xyz, si.Atoms[1].Xyz);
    EXPECT_EQ(first.Phase.Cell.SpaceGroup, si.Cell.SpaceGroup);
    const GcsdRecord second = ReadGcsdStructure(path, entries[1]);
    EXPECT_EQ(second.Texts.Note, "a note");
    EXPECT_EQ(second.Phase.Atoms[2].Label, "Cl");

    GcsdEntry wrong = entries[1];
    wrong.Number = 7;
    EXPECT_THROW(ReadGcsdStructure(path, wrong), Error);
    // Blocks that a damaged entry places at either end of the numbers.
    for (const int at : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        GcsdEntry far = entries[1];
        far.AtomsAt = at;
        EXPECT_THROW(ReadGcsdStructure(path, far), Error);
        far = entries[1];
        far.TextsAt = at;
        EXPECT_THROW(ReadGcsdStructure(path, far), Error);
    }
}

TEST_F(Gcsd, SetsFromTheIcsdCarryTheSourceAndTheCollectionCode)
{
    const QString path = CsdFile("ICSD-ALL.csd");
    {
        GcsdWriter writer(path, GcsdSource::IcsdText);
        writer.Append(Silicon(), {"Silicon", "Si", "", ""}, 29287, 0 + 10 * 1995);
    }
    EXPECT_EQ(GcsdSourceOf(path), GcsdSource::IcsdText);
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].ThermalCode, 19950);
    EXPECT_EQ(ReadGcsdStructure(path, entries[0]).Phase.Header.IcsdCode, 29287);
    EXPECT_TRUE(ReadBytes(CSDPartPath(path, 3)).contains("ICSD"));
}

} // namespace
} // namespace kelo
