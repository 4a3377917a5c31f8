#include "engine/core/folders.h"
#include "engine/structures/files/recentstructures.h"
#include "platform/files.h"
#include "support/sandbox.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(RecentStructureFiles, KeepEachExistingFileOnceMostRecentFirst)
{
    EXPECT_TRUE(RecentStructureFiles({}).isEmpty());
    EXPECT_FALSE(FileExists(ProgFileName("fcs"))) << "nothing to keep, no file";
    QStringList files;
    for (int i = 0; i < 20; ++i)
        files << WriteScratch(QString("s%1.cif").arg(i), "data_x\n");
    for (const QString& file : files)
        RecentStructureFiles(file);
    QStringList list = RecentStructureFiles({});
    ASSERT_EQ(list.size(), 17);
    EXPECT_EQ(list.front(), files.back());

    list = RecentStructureFiles(files[10]);
    EXPECT_EQ(list.front(), files[10]);
    EXPECT_EQ(list.count(files[10]), 1);

    QFile::remove(files[19]);
    list = RecentStructureFiles({});
    EXPECT_FALSE(list.contains(files[19]));
}

} // namespace
} // namespace kelo
