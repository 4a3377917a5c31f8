/*
 * Checks the category list file and the categories kept in database records. The first two tests
 * write small text files and compare what ReadCategories returns, down to a missing file and the
 * written defaults. The last one builds a database of three structures, sets categories on some of
 * its records and reads the directory back. A category's number picks one bit of the value stored
 * in a record.
 */
#include "engine/core/settings/databasepaths.h"
#include "engine/structuredb/categories.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "platform/error.h"
#include "platform/textfile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(StructureCategories, AFileGrownFarBeyondItsNamesIsReadInItsFirstMegabyte)
{
    // Its categories, then gigabytes of zeros, as a copy gone wrong leaves a file: a read of it whole took gigabytes
    // of memory each time the window opened.
    const QString path = CsdFile("grown.tab");
    // The inner block ends before the read, so that the QFile is closed by then. The qint64 keeps
    // 3 << 30, which is 3221225472, from overflowing a 32-bit int.
    SaveLines(path, {"title", "1 = A", "2 = B"});
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(qint64(3) << 30));
    }
    const std::vector<StructureCategory> categories = ReadCategories(path);
    ASSERT_EQ(categories.size(), 2U);
    EXPECT_EQ(categories[1].Name, "B");
}

TEST(StructureCategories, ReadsTheLinesThatNameACategoryOfOneToFifteen)
{
    const QString path = CsdFile("cats.tab");
    SaveLines(path, {"1 = not read: the title", "3 = Oxides = with a sign", "4: Sulphides", "5 Halides",
                     "16 = Too High", "0 = Too Low", "x = No Number", "7 =   ", "8", " 2.6=Rounded",
                     "4294967297 = Wraps to One", "1e30 = Far Too High"});
    const std::vector<StructureCategory> categories = ReadCategories(path);
    std::vector<std::pair<int, QString>> read;
    for (const StructureCategory& category : categories)
        read.emplace_back(category.Id, category.Name);
    // Entries come in file order, and a number given twice stays twice: 2.6 rounds to 3 and joins
    // the Oxides. 4294967297 is 2^32 + 1, which would pass for category 1 if cut to 32 bits.
    EXPECT_EQ(read, (std::vector<std::pair<int, QString>>{
                        {3, "Oxides = with a sign"}, {4, "Sulphides"}, {5, "Halides"}, {3, "Rounded"}}));
    EXPECT_TRUE(ReadCategories(CsdFile("missing.tab")).empty());

    WriteDefaultCategories(path);
    const std::vector<StructureCategory> defaults = ReadCategories(path);
    ASSERT_EQ(defaults.size(), 5U);
    EXPECT_EQ(defaults[0].Name, "Inorganics");
    EXPECT_EQ(defaults[4].Id, 5);
    EXPECT_EQ(ReadLines(path).first(), "Structure Categories (# = ID or #: ID, #=1-15)");
    // Category n sets bit n - 1, so 1, 3 and 15 give 1, 4 and 16384; 0 and 16 add no bit.
    EXPECT_EQ(CategoryBit(1) | CategoryBit(3) | CategoryBit(15) | CategoryBit(16) | CategoryBit(0), 1 | 4 | (1 << 14));
}

TEST(StructureCategories, AreStoredInTheRecordsGiven)
{
    ASSERT_FALSE(LoadSGTables(true));
    const QString path = CsdFile("cats.csd");
    CreateGcsd(path, 1);
    for (const float a : {5.0F, 5.1F, 5.2F}) {
        Structure s = RockSalt();
        s.Cell.Lengths = {a, a, a};
        AddCSDPhase(path, s, {QString::number(a), "Na Cl"});
    }
    // 5 is 1 | 4, categories 1 and 3. Record 2 is not in the list and must keep 0.
    SetGcsdCategories(path, {1, 3}, 5);
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
    std::vector<std::pair<int, int>> stored;
    for (const GcsdEntry& entry : entries)
        stored.emplace_back(entry.Number, entry.Categories);
    EXPECT_EQ(stored, (std::vector<std::pair<int, int>>{{1, 5}, {2, 0}, {3, 5}}));
    EXPECT_THROW(SetGcsdCategories(path, {4}, 1), Error);
}

} // namespace
} // namespace kelo
