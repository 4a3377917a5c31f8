/*
 * Checks how ICSD files are found on disk and kept as a list. The first test builds a small folder
 * tree and searches it with two callbacks, one collecting paths and one able to stop the walk. The
 * second turns paths into entries, saves them and reads them back.
 */
#include "engine/core/settings/databasepaths.h"
#include "engine/structuredb/icsdsearch.h"
#include "engine/structures/database/icsdlocation.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kelo {
namespace {

QString WriteFileOf(const QString& folder, qint64 size)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(IcsdFileName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Resizing gives the file its length without writing contents; the size alone decides here
    // whether the search reports it.
    file.resize(size);
    return path;
}

TEST(IcsdSearch, FindsLargeEnoughFilesDownToItsDepthWithoutFollowingLinks)
{
    const QString root = Scratch("drive") + "/";
    const QString five = WriteFileOf(root + "1/2/3/4/5", SmallestIcsdFile);
    WriteFileOf(root + "1/2/3/4/5/6", SmallestIcsdFile); // too deep
    WriteFileOf(root + "small", SmallestIcsdFile - 1);   // too small
    const QString top = WriteFileOf(root, SmallestIcsdFile);
    ASSERT_TRUE(QFile::link(root + "1/2/3/4", root + "link")); // would reach the deep one at level 3

    QStringList found;
    QStringList folders;
    const auto collect = [&found](const QString& path) { found << path; };
    // A depth of 4 still reaches the file five folders below the root, but not the one six below.
    // The root's own file comes first.
    EXPECT_TRUE(SearchIcsdFiles({root}, 4, collect, [&folders](const QString& folder) {
        folders << folder;
        return true;
    }));
    EXPECT_EQ(found, (QStringList{top, five}));
    EXPECT_TRUE(folders.filter("/link").isEmpty()) << "a link is no folder to walk";

    // The user's stop ends the whole search at once.
    found.clear();
    int asked = 0;
    // The callback answers true at 1 and false at 2, so only the root's own file is collected and
    // the second root is not asked about.
    EXPECT_FALSE(SearchIcsdFiles({root, root}, 4, collect, [&asked](const QString&) { return ++asked < 2; }));
    EXPECT_EQ(found, QStringList{top});
    EXPECT_EQ(asked, 2);
}

TEST(IcsdSearch, TheListHasEachFileOnceWithItsDateOrMissing)
{
    const QString present = WriteFileOf(Scratch("a"), SmallestIcsdFile);
    QStringList entries;
    EXPECT_EQ(AddIcsdEntry(entries, present), 0);
    // The result is the entry's index, so a path already listed gives its old index, 0, and adds
    // nothing.
    EXPECT_EQ(AddIcsdEntry(entries, present.toUpper()), 0) << "whatever its case";
    EXPECT_EQ(AddIcsdEntry(entries, "/nowhere/icsd.mde"), 1);
    EXPECT_EQ(entries[1], "/nowhere/icsd.mde <Missing>");
    EXPECT_TRUE(entries[0].startsWith(present + " <"));
    EXPECT_FALSE(entries[0].endsWith("<Missing>"));
    EXPECT_EQ(IcsdEntryPath(entries[0]), present);

    SaveIcsdList(entries);
    EXPECT_EQ(ReadLines(CsdFile("icsd.fiz")), (QStringList{present, "/nowhere/icsd.mde"}));
    EXPECT_EQ(KnownIcsdEntries({}), QStringList{entries[0]}) << "only files large enough are known again";
}

} // namespace
} // namespace kelo
