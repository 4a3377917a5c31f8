/*
 * Checks the explorer's path from folders on disk to what the user sees. Rows of file types and
 * the user's choice become a mask, ScanForTypes walks the places with that mask and writes a cache
 * of folder lines with their tab-led file lines under them, and the tree, the counts and the
 * search then work from the cache text without the disk. Listing, identifying, renaming and
 * deleting work on real files in a scratch folder instead. The type's index ties these together:
 * it is the number in the mask, in the cache lines and in the counts.
 */
#include "engine/explorer/explorersettings.h"
#include "engine/explorer/folderfiles.h"
#include "engine/explorer/folderscan.h"
#include "engine/explorer/thumbpage.h"
#include "engine/explorer/typelist.h"
#include "engine/patternio/listing/drives.h"
#include "engine/patternio/listing/filechanges.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {
namespace {

// One flag for each built-in type; a place must be below BuiltInTypes, since the index is not
// checked.
std::vector<bool> Chosen(std::initializer_list<int> places)
{
    std::vector<bool> chosen(BuiltInTypes, false);
    for (int place : places)
        chosen[std::size_t(place)] = true;
    return chosen;
}

void SetDate(const QString& path, const QDateTime& date)
{
    // Append mode gives the open handle that setFileTime() needs and leaves the contents alone, so
    // sizes checked later still hold.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append) && file.setFileTime(date, QFile::FileModificationTime));
}

/// root {a.raw, x.txt}, root/sub {b.rawdata} and root/empty.
QString SampleFolders()
{
    // Keys in the cache and the tree end in a slash, so root has one too and root + "sub/" can be
    // compared with them directly.
    const QString root = AddSlash(Scratch("scan"));
    QDir().mkpath(root + "sub");
    QDir().mkpath(root + "empty");
    WriteScratch("scan/a.raw", "RAW1");
    WriteScratch("scan/x.txt", "text\r\n");
    WriteScratch("scan/sub/b.rawdata", "RAW2");
    return root;
}

TEST(TypeMask, ListsTheChosenTypesAndFindsAFilesType)
{
    const QStringList rows = BuiltInTypeRows();
    ASSERT_EQ(rows.size(), BuiltInTypes);
    EXPECT_EQ(rows[10], "*.sd \tPhilips Pattern Files");
    const QString mask = TypeMask(rows, Chosen({0, 2, 9}));
    // Each entry is an extension with its index in the list, so a file's type can be read straight
    // back from the mask.
    EXPECT_EQ(mask, "sav(0)dif(2)raw(9)");
    EXPECT_TRUE(NoTypeChosen(TypeMask(rows, Chosen({}))));
    EXPECT_EQ(SingleTypeOf(TypeMask(rows, Chosen({10}))), 10);
    EXPECT_EQ(SingleTypeOf(mask), -1);

    // Letter case does not matter, and a longer extension such as rawdata counts as raw. In
    // "a.b/c" the dot belongs to the folder, so the file has no extension.
    const struct {
        const char* name;
        int type;
    } cases[] = {{"a.raw", 9},  {"/d/B.RAW", 9}, {"c.rawdata", 9}, {"x.txt", -1},
                 {"noext", -1}, {"a.b/c", -1},   {"w.SAV", 0},     {"d.dif", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(TypeIndexOf(c.name, mask), c.type) << c.name;
    EXPECT_EQ(TypeIndexOf("p.sd", TypeMask(rows, Chosen({9, 10}))), 10);
    // No extension is taken across two entries of the mask.
    EXPECT_EQ(TypeIndexOf("a.v(0", mask), -1);
}

TEST(TypeMask, AUserTypeHasItsLabelWithoutParenthesesOrProgram)
{
    // The extension is put in small letters and padded to three places. The first pair of
    // parentheses in the label turns into underscores, a later pair stays, and a program in angle
    // brackets is cut off. If no extension or no label is left, there is no row.
    const struct {
        const char* Extension;
        const char* Label;
        const char* Row;
    } types[] = {
        {"XYZ", "Lab (old) Scans", "*.xyz\tLab _old_ Scans"},
        {"q", " Quick <kelo>", "*.q  \tQuick"},
        {"ab", "Two (a) (b)", "*.ab \tTwo _a_ (b)"},
        {"ext", "", ""},
        {" ", "Label", ""},
        {"x", "<program>", ""},
    };
    for (const auto& type : types)
        EXPECT_EQ(UserTypeRow(type.Extension, type.Label), type.Row) << type.Label;
    // Its mask has its place in the list.
    QStringList rows = BuiltInTypeRows();
    // The built-in types have the indexes 0 to 60, so the first of the user's gets 61.
    rows << UserTypeRow("x", "Mine");
    EXPECT_EQ(TypeIndexOf("/d/a.x", TypeMask(rows)), 61);
}

TEST(FolderScan, CountsAndCachesTheChosenTypesAndRebuildsTheTreeFromTheCache)
{
    const QString root = SampleFolders();
    const QString cache = Scratch("kelo6.xpx");
    const QString mask = TypeMask(BuiltInTypeRows(), Chosen({0, 2, 9}));
    const ScanTotals totals = ScanForTypes({root}, mask, BuiltInTypes, cache);
    // The totals count x.txt and the empty folder too; the mask limits just the type counts and
    // what goes into the cache.
    EXPECT_EQ(ScanTotalsText(totals), "Scan Totals: 3 Files in 3 Folder(s)");
    EXPECT_EQ(totals.TypeCounts[9], 2);
    EXPECT_EQ(totals.TypeCounts[0], 0);

    const QByteArray bytes = BytesOf(cache);
    const QStringList lines = QString::fromUtf8(bytes).split("\r\n", Qt::SkipEmptyParts);
    // Two folders with one file each make four lines. The empty folder has no line, as nothing in
    // it matched.
    ASSERT_EQ(lines.size(), 4) << bytes.constData();
    EXPECT_EQ(lines[0], root);
    EXPECT_TRUE(lines[1].startsWith("\t 9 a.raw\t"));
    EXPECT_EQ(lines[2], root + "sub/");
    EXPECT_TRUE(lines[3].startsWith("\t 9 b.rawdata\t"));

    // The folders are gone: the tree comes from the cache alone.
    QDir(root).removeRecursively();
    // The type picks the file lines that count, and the folders hang under the one root "/".
    // Folders on the way down get nodes of their own, so there are more nodes than the two folders
    // with files.
    const CachedFolderTree tree = BuildFolderTree(bytes, 9, {"/"});
    EXPECT_EQ(TreeTotalsText(tree.Folders, CountCachedFiles(bytes, BuiltInTypes)[9], BuiltInTypeRows()[9]),
              "2 Folder(s) with 2 (*.raw) Files  ");
    EXPECT_EQ(tree.Roots, 1);
    ASSERT_GE(tree.Nodes.size(), 3u);
    EXPECT_TRUE(tree.Nodes[0].IsRoot);
    // The cache names sub last, so its node was made last; Parent is an index into Nodes.
    const CachedFolder& sub = tree.Nodes.back();
    EXPECT_EQ(sub.Key, root + "sub/");
    EXPECT_EQ(sub.Text, "sub");
    EXPECT_TRUE(sub.HasFiles);
    EXPECT_EQ(tree.Nodes[std::size_t(sub.Parent)].Key, root);
    EXPECT_TRUE(tree.Nodes[std::size_t(sub.Parent)].HasFiles);
    // Type 2 was in the mask but there was no .dif file, so not even a root is made.
    EXPECT_EQ(BuildFolderTree(bytes, 2, {"/"}).Nodes.size(), 0u);
}

TEST(FolderScan, FollowsALinkOutOfThePlacesOnceNeverIntoALoopAndStopsWhenAsked)
{
    const QString root = SampleFolders();
    const QString outside = AddSlash(Scratch("outside"));
    QDir().mkpath(outside + "inner");
    WriteScratch("outside/c.raw", "RAW3");
    WriteScratch("outside/inner/d.raw", "RAW4");
    const QString other = AddSlash(Scratch("other"));
    QDir().mkpath(other + "b");
    WriteScratch("other/b/e.raw", "RAW5");
    // Into the place itself, back up to it, out of it to a folder and into that folder's own subfolder, out again to
    // both, from there back in and round, and to a folder that holds another place.
    for (const auto& [target, link] : std::vector<std::pair<QString, QString>>{{root + "sub", root + "loop"},
                                                                               {root, root + "sub/up"},
                                                                               {outside + "inner", root + "aaa"},
                                                                               {outside, root + "out"},
                                                                               {outside, root + "sub/out2"},
                                                                               {outside + "inner", root + "sub/in2"},
                                                                               {root, outside + "back"},
                                                                               {outside, outside + "round"},
                                                                               {other, root + "zz"}})
        ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
    const QString mask = TypeMask(BuiltInTypeRows(), Chosen({9}));
    // The five files can be reached in many ways, and each counts once: aaa takes d.raw and out
    // takes c.raw, so sub/out2 and sub/in2 find nothing new. e.raw is listed under other/b/, a
    // place of its own, not under zz/.
    const ScanTotals totals = ScanForTypes({root, other + "b"}, mask, BuiltInTypes, Scratch("c.xpx"));
    EXPECT_EQ(totals.TypeCounts[9], 5);
    const QString cache = QString::fromUtf8(BytesOf(Scratch("c.xpx")));
    for (const char* name : {"b.rawdata", "c.raw", "d.raw", "e.raw"})
        EXPECT_EQ(cache.count(name), 1) << name << '\n' << cache.toStdString();
    for (const QString& folder : {root + "sub/", root + "aaa/", root + "out/", other + "b/"})
        EXPECT_TRUE(cache.contains(folder + "\r\n")) << folder.toStdString() << '\n' << cache.toStdString();

    int visits = 0;
    // The hook is asked before a folder is read: it allows root and refuses the next one. So
    // root's two files are counted, and its one match is in the cache when the scan stops.
    const ScanTotals stopped =
        ScanForTypes({root}, mask, BuiltInTypes, Scratch("c.xpx"), {[&](const QString&) { return ++visits < 2; }, {}});
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_EQ(stopped.Folders, 1);
    EXPECT_EQ(ScanTotalsText(stopped), "Scan Totals: 2 Files in 1 Folder(s)");
    EXPECT_EQ(CountCachedFiles(BytesOf(Scratch("c.xpx")), BuiltInTypes)[9], 1);
}

TEST(FolderScan, APlaceInsideAnotherIsScannedOnceWithIt)
{
    const QString root = SampleFolders();
    ASSERT_TRUE(QFile::link(root + "sub", Scratch("sublink")));
    const QString mask = TypeMask(BuiltInTypeRows(), Chosen({9}));
    // The folder of the drive, one of its subfolders, the same by a link and the drive again, as the places may be.
    const QStringList places{root + "sub/", root, AddSlash(Scratch("sublink")), root.chopped(1)};
    const ScanTotals totals = ScanForTypes(places, mask, BuiltInTypes, Scratch("f.xpx"));
    EXPECT_EQ(totals.TypeCounts[9], 2);
    // Scanned separately, sub would be counted again for its own entry and for the link; the 3 are
    // root, sub and empty.
    EXPECT_EQ(totals.Folders, 3);
    const QByteArray bytes = BytesOf(Scratch("f.xpx"));
    EXPECT_EQ(bytes.count("b.rawdata"), 1) << bytes.constData();
    EXPECT_EQ(BuildFolderTree(bytes, 9, {"/"}).Folders, 2);
}

TEST(FolderScan, LeavesOutNamesThatWouldBreakTheirLine)
{
    const QString root = SampleFolders();
    // The cache has one line for each name, so a line feed would leave "lines.raw" at the start of
    // a line, where a folder is expected.
    WriteScratch("scan/two\nlines.raw", "RAW3");
    QDir().mkpath(root + "cr\rfolder");
    WriteScratch("scan/cr\rfolder/c.raw", "RAW4");
    const QString cache = Scratch("e.xpx");
    const ScanTotals totals = ScanForTypes({root}, TypeMask(BuiltInTypeRows(), Chosen({9})), BuiltInTypes, cache);
    // The folder with a CR in its name is left out with its contents, so c.raw is missing from the
    // totals as well as from the cache.
    EXPECT_EQ(totals.TypeCounts[9], 2);
    const QByteArray bytes = BytesOf(cache);
    EXPECT_EQ(CountCachedFiles(bytes, BuiltInTypes)[9], 2);
    // Every line is a folder or a file of one; no part of a name passes for a folder.
    const CachedFolderTree tree = BuildFolderTree(bytes, 9, {"/"});
    EXPECT_EQ(tree.Folders, 2);
    for (const CachedFolder& node : tree.Nodes)
        EXPECT_TRUE(node.Key.startsWith('/')) << node.Key.toStdString();
    EXPECT_FALSE(bytes.contains("lines.raw")) << bytes.constData();
}

TEST(FolderScan, ASkipAbandonsTheRestOfTheBranch)
{
    const QString root = AddSlash(Scratch("deep"));
    for (const char* folder : {"A/B/C", "A/B/D", "A/B2", "A2"})
        QDir().mkpath(root + folder);
    for (const char* file :
         {"A/B/C/1.raw", "A/B/C/2.raw", "A/B/3.raw", "A/B/D/6.raw", "A/B2/4.raw", "A2/5.raw", "0.raw"})
        WriteScratch(QString("deep/") + file, "x");
    // Shared by the two hooks: the first notes the folder being entered and lets the scan go on,
    // the second asks for a skip while that folder is C or root.
    QString current;
    const ScanHooks hooks{[&](const QString& folder) {
                              current = folder;
                              return true;
                          },
                          [&] { return current.endsWith("C/") || current == root; }};
    const QByteArray cache = [&] {
        ScanForTypes({root}, TypeMask(BuiltInTypeRows(), Chosen({9})), BuiltInTypes, Scratch("d.xpx"), hooks);
        return BytesOf(Scratch("d.xpx"));
    }();
    const QString text = QString::fromUtf8(cache);
    // A click while the root's files are listed is ignored; one in C abandons the rest of B.
    EXPECT_TRUE(text.contains("0.raw"));
    // B's own files came before C, and C's first file before the click.
    EXPECT_EQ(text.count(".raw"), 5) << cache.constData();
    EXPECT_TRUE(text.contains("3.raw"));
    // Either file may be listed first, so the check is that exactly one of them is there.
    EXPECT_NE(text.contains("1.raw"), text.contains("2.raw"));
    EXPECT_FALSE(text.contains("6.raw"));
    // B2 begins with the name of the abandoned B but is a sibling, so it must still be scanned.
    EXPECT_TRUE(text.contains("4.raw"));
    EXPECT_TRUE(text.contains("5.raw"));
}

TEST(FolderScan, NamesWhoseBytesAreNoUtf8AreScannedListedAndFound)
{
    // Written by a system of another character set: a file and a folder in Latin-1, beside a name in UTF-8.
    const QString root = AddSlash(Scratch("latin"));
    // The files are made with system calls on raw bytes, because a name given as a QString would
    // come out as UTF-8 and not as a lone E9 byte.
    const QByteArray native = QFile::encodeName(root);
    ASSERT_TRUE(MakeFolder(root));
    ASSERT_EQ(::mkdir((native + "sub\xe9").constData(), 0755), 0);
    for (const QByteArray& name : {QByteArray("caf\xe9.raw"), QByteArray("sub\xe9/in.raw"), QByteArray("ok.raw")}) {
        const int handle = ::open((native + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(handle, 0) << name.toStdString();
        // Five bytes of "RAW? ", the name and a closing zero: the size is 6 plus the name's length
        // in bytes, as checked below. "ok.raw" gives 12.
        const QByteArray bytes = "RAW? " + name + '\0';
        ASSERT_EQ(::write(handle, bytes.constData(), std::size_t(bytes.size())), bytes.size());
        ::close(handle);
    }

    const ScanTotals totals =
        ScanForTypes({root}, TypeMask(BuiltInTypeRows(), Chosen({9})), BuiltInTypes, Scratch("latin.xpx"));
    EXPECT_EQ(totals.TypeCounts[9], 3);
    EXPECT_EQ(totals.Folders, 2);
    const QByteArray cache = BytesOf(Scratch("latin.xpx"));
    // The names stay in the cache as the bytes on disk, with no replacement character that would
    // lose the way back to the file.
    EXPECT_TRUE(cache.contains(native + "sub\xe9/\r\n")) << cache.constData();
    EXPECT_TRUE(cache.contains("\t 9 caf\xe9.raw\t")) << cache.constData();

    // The tree's folder opens, and its file is found and listed by the name that opens it.
    const CachedFolderTree tree = BuildFolderTree(cache, 9, {"/"});
    const CacheFind found = FindInCache(cache, 9, "in.raw", 0);
    ASSERT_FALSE(found.Folder.isEmpty());
    EXPECT_TRUE(FolderExists(found.Folder)) << found.Folder.toStdString();
    EXPECT_TRUE(std::ranges::any_of(tree.Nodes, [&](const CachedFolder& node) { return node.Key == found.Folder; }));
    const FolderFiles inSub = ListFolderFiles(found.Folder, "*.raw");
    ASSERT_EQ(inSub.Files.size(), 1u);
    // Cache and listing must decode the name alike, or a hit could not be matched to its row.
    EXPECT_EQ(inSub.Files[0].Name, found.File);

    const FolderFiles listed = ListFolderFiles(root, "*.raw");
    ASSERT_EQ(listed.Files.size(), 2u);
    for (const FolderFile& file : listed.Files) {
        SCOPED_TRACE(file.Name.toStdString());
        EXPECT_EQ(file.Size, 6 + NativeName(file.Name).size());
        EXPECT_TRUE(file.Date.isValid());
        // The leading text of a file that is no pattern, up to the letter that is not ASCII.
        EXPECT_EQ(FileID(root + file.Name, 9), file.Name == "ok.raw" ? "RAW? ok.raw..." : "RAW? caf...");
    }
    // Such a file cannot be deleted here, which is said, and it keeps its row.
    const QString latin = DecodedName((native + "caf\xe9.raw").constData());
    EXPECT_FALSE(DeleteFolderFile(latin));
    EXPECT_TRUE(FileExists(latin));
    EXPECT_TRUE(User().LastStatus().startsWith("Unable to Delete")) << User().LastStatus().toStdString();

    // The scratch folder's own removal passes over names that are no UTF-8.
    for (const char* name : {"caf\xe9.raw", "sub\xe9/in.raw"})
        EXPECT_EQ(::unlink((native + name).constData()), 0);
    EXPECT_EQ(::rmdir((native + "sub\xe9").constData()), 0);
}

TEST(FolderCache, ReadsTypeNumbersRenumbersAndFiltersByDate)
{
    // A type number takes at most two digits, so 100 is no type; a folder line, without the tab,
    // has none either.
    EXPECT_EQ(FileLineType(u"\t 5 a.bin\t01/02/25"), 5);
    EXPECT_EQ(FileLineType(u"\t 12 a.x\t01/02/25"), 12);
    EXPECT_EQ(FileLineType(u"\t 100 a.x\t01/02/25"), -1);
    EXPECT_EQ(FileLineType(u"/data/"), -1);

    const QByteArray cache = "/d/\r\n\t 9 a.raw\t01/02/25\r\n\t 61 u.xyz\t01/02/25\r\n\t 100 v.q\t01/02/25\r\n"
                             "/d/e/\r\n\t 62 w.abc\t03/04/25\r\n";
    const std::vector<qint32> counts = CountCachedFiles(cache, 63);
    EXPECT_EQ(counts[9], 1);
    EXPECT_EQ(counts[61], 1);
    EXPECT_EQ(counts[62], 1);

    // Taking out type 61 drops its line and moves 62 down to 61, so the cache fits the list after
    // one of the user's types is removed. The line numbered 100 stays as it is.
    EXPECT_EQ(RenumberCache(cache, 61), "/d/\r\n\t 9 a.raw\t01/02/25\r\n\t 100 v.q\t01/02/25\r\n/d/e/\r\n"
                                        "\t 61 w.abc\t03/04/25\r\n");

    // Both ends of a range belong to it, so a range may be a single day.
    const CachedFolderTree inRange = BuildFolderTree(cache, 9, {"/"}, DateRange{QDate(2025, 1, 2), QDate(2025, 1, 2)});
    EXPECT_EQ(inRange.Folders, 1);
    // "01/02/25" is 2 January here. Read with the day first it would be 1 February, which this
    // range would let in.
    EXPECT_EQ(BuildFolderTree(cache, 9, {"/"}, DateRange{QDate(2025, 1, 3), QDate(2025, 2, 1)}).Folders, 0);
    // The two ends of a range may come in either order.
    EXPECT_EQ(BuildFolderTree(cache, 62, {"/"}, DateRange{QDate(2025, 4, 1), QDate(2025, 3, 1)}).Folders, 1);
}

TEST(FolderCache, DatesWrittenInTheOtherOrderOfTheDateSettingAreReadAsTheyWereWritten)
{
    // A cache written where dates begin with the month, read where they begin with the year, and the other way round:
    // "01/02/25" was read as 2001-02-25, and "25/01/02" as no date, so the trim showed the wrong folders.
    const QLocale before;
    struct Case {
        QLocale Reader;
        QByteArray Cache;
    };
    // The second file shows the order of the dates: 14 can only be a day, so 01/14/25 begins with
    // the month, and 01/02/25 beside it can be read the same way.
    for (const auto& [reader, cache] : {
             Case{QLocale(QLocale::Swedish, QLocale::Sweden),
                  "/d/\r\n\t 9 a.raw\t01/02/25\r\n\t 9 b.raw\t01/14/25\r\n"},
             Case{QLocale(QLocale::English, QLocale::UnitedStates),
                  "/d/\r\n\t 9 a.raw\t25/01/02\r\n\t 9 b.raw\t25/01/14\r\n"},
         }) {
        QLocale::setDefault(reader);
        EXPECT_EQ(BuildFolderTree(cache, 9, {"/"}, DateRange{QDate(2025, 1, 2), QDate(2025, 1, 2)}).Folders, 1)
            << cache.constData();
        EXPECT_EQ(BuildFolderTree(cache, 9, {"/"}, DateRange{QDate(2001, 2, 25), QDate(2001, 2, 25)}).Folders, 0)
            << cache.constData();
    }
    // The default locale belongs to the whole process; left changed, it would alter how later
    // tests read and write dates.
    QLocale::setDefault(before);
}

TEST(FolderFiles, ListsTheEndingDayAndAddsLargeTotals)
{
    const QString folder = AddSlash(Scratch("list"));
    QDir().mkpath(folder);
    WriteScratch("list/a.raw", QByteArray(1023, 'a'));
    WriteScratch("list/b.RAWDATA", QByteArray(1024, 'b'));
    WriteScratch("list/noext", "n");
    WriteScratch("list/c.dif", "c");
    // At 23:30 this file would be lost if a range ended at the start of its last day.
    const QDateTime evening(QDate::currentDate(), QTime(23, 30));
    SetDate(folder + "a.raw", evening);

    const FolderFiles raws = ListFolderFiles(folder, "*.raw");
    ASSERT_EQ(raws.Files.size(), 2u);
    EXPECT_EQ(raws.TotalBytes, 2047);
    const QDate today = QDate::currentDate();
    const FolderFiles todays = ListFolderFiles(folder, "*.raw", DateRange{today, today});
    EXPECT_EQ(todays.Files.size(), 2u);
    EXPECT_EQ(ListFolderFiles(folder, "*.raw", DateRange{today.addDays(1), today.addDays(2)}).Files.size(), 0u);
    // "*.*" takes noext as well, though it has no dot.
    EXPECT_EQ(ListFolderFiles(folder, "*.*").Files.size(), 4u);

    for (const FolderFile& file : raws.Files) {
        // Whole kilobytes, rounded down and padded to seven digits, so that comparing the keys as
        // text sorts by size: 1023 bytes give 0 and 1024 give 1.
        EXPECT_EQ(file.SizeKey(), file.Size == 1023 ? "0000000" : "0000001");
        if (file.Name == "a.raw") {
            EXPECT_EQ(file.DateKey(), evening.toString("yyyyMMdd") + "2330");
        }
    }

    // The cast comes before the shift, as 5 << 30 does not fit an int. The result is 5368709120
    // bytes, or 5242880 kilobytes.
    FolderFile huge{"big", qint64(5) << 30, evening};
    EXPECT_EQ(huge.SizeKey(), "5242880");
}

TEST(FolderFiles, ReadsTheLeadingText)
{
    // The blanks in front are dropped and the text ends at the first control character; a file
    // that is not there gives just the dots.
    EXPECT_EQ(LeadingText(WriteScratch("lead.bin", QByteArray("  Scan 12 ") + char(1) + "rest")), "Scan 12...");
    EXPECT_EQ(LeadingText(Scratch("none.bin")), "...");
}

TEST(FolderFiles, IdentifiesEachKindOfFile)
{
    // The type decides how a file is read. For 15, FORM and NAME are combined, the first FORM
    // counts, and without one the extension stands in. For 16, the second line splits after 40
    // characters into a name and a remark. Types 20, 24 and 40 give their first line, cut when it
    // is long, while 4 and a broken 9 give the leading text.
    const struct {
        const char* Name;
        QByteArray Bytes;
        int Type;
        const char* Id;
    } files[] = {
        {"broken.raw", QByteArray("RAW? not a pattern") + char(0) + "rest", 9, "RAW? not a pattern..."},
        {"quartz.csf", "CELL: 4.9 4.9 5.4\r\nFORM: Si O2\r\nNAME: Quartz\r\nFORM: later\r\n", 15, "Si O2 (Quartz)"},
        {"bare.csf", "CELL: 1 1 1\r\n", 15, "csf"},
        {"calcite.pwd", "PWD\r\n" + QByteArray("Calcite").leftJustified(40, ' ') + "from the lab   \r\n", 16,
         "Calcite (from the lab)"},
        {"notes.txt", "First line of the notes\r\nsecond\r\n", 20, "First line of the notes"},
        {"data.bin", QByteArray("BIN") + QByteArray(300, char(1)), 4, "BIN..."},
        {"report.pid", QByteArray(100, 'x') + "\r\n", 24,
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"text.csf", "FORM: Ca\r\n", 40, "FORM: Ca"}, // of no structure type: its first line
        // Lines that end in CR alone are lines too.
        {"mac.txt", "First line\rsecond\r", 20, "First line"},
        {"mac.csf", "CELL: 1 1 1\rFORM: Si O2\rNAME: Quartz\r", 15, "Si O2 (Quartz)"},
    };
    for (const auto& file : files)
        EXPECT_EQ(FileID(WriteScratch(QString("id/") + file.Name, file.Bytes), file.Type), file.Id) << file.Name;
}

TEST(FolderFiles, RenamesEvenInLetterCaseAndRefusesATakenName)
{
    const QString folder = AddSlash(Scratch("rename"));
    QDir().mkpath(folder);
    WriteScratch("rename/a.raw", "a");
    WriteScratch("rename/a.gip", "thumb");
    WriteScratch("rename/c.raw", "c");

    // With no extension typed the file keeps .raw, and its .gip thumbnail is renamed with it.
    EXPECT_EQ(RenameFileInFolder(folder, "a.raw", "b"), "b.raw");
    EXPECT_TRUE(QFileInfo::exists(folder + "b.raw"));
    EXPECT_TRUE(QFileInfo::exists(folder + "b.gip"));
    EXPECT_FALSE(QFileInfo::exists(folder + "a.raw"));

    EXPECT_EQ(RenameFileInFolder(folder, "b.raw", "B"), "B.raw");
    // The folder is listed to see the real letters, since on a file system that ignores case
    // exists() would also accept b.raw.
    EXPECT_EQ(QDir(folder).entryList({"*.raw"}, QDir::Files, QDir::Name), QStringList({"B.raw", "c.raw"}));

    EXPECT_EQ(RenameFileInFolder(folder, "B.raw", "c"), "");
    EXPECT_EQ(User().LastMessage(), "File Already Exists with Given Name!");
    EXPECT_TRUE(QFileInfo::exists(folder + "B.raw"));

    // Where a typed extension is taken, it replaces the file's own, with the thumbnail following; without one typed,
    // the file keeps its own.
    EXPECT_EQ(RenameFileInFolder(folder, "B.raw", "B.txt"), "");
    EXPECT_EQ(RenameFileInFolder(folder, "B.raw", "B.txt", TypedExtension::Taken), "B.txt");
    EXPECT_TRUE(QFileInfo::exists(folder + "B.txt"));
    EXPECT_TRUE(QFileInfo::exists(folder + "B.gip"));
    EXPECT_EQ(RenameFileInFolder(folder, "B.txt", "d", TypedExtension::Taken), "d.txt");
    EXPECT_EQ(RenameFileInFolder(folder, "d.txt", "d.txt", TypedExtension::Taken), "");
    EXPECT_EQ(RenameFileInFolder(folder, "d.txt", "c.raw", TypedExtension::Taken), "");
    EXPECT_TRUE(QFileInfo::exists(folder + "d.txt")) << "c.raw is taken";

    // A file given the name that its thumbnail would take is never deleted to make room for the thumbnail.
    EXPECT_EQ(RenameFileInFolder(folder, "d.txt", "e.gip", TypedExtension::Taken), "e.gip");
    // These bytes were written to a.raw and have come through five renames.
    EXPECT_EQ(ReadBytes(folder + "e.gip"), "a");
    EXPECT_EQ(ReadBytes(folder + "d.gip"), "thumb") << "the thumbnail stays where it was";
}

TEST(ThumbPage, ExchangesRowsAndColumnsOnALandscapePageAndLeavesNoGap)
{
    // The first number plus 1 gives the columns and the second plus 2 the rows: 4 by 9. On a
    // landscape page the two change places first, which gives 7 + 1 columns and 3 + 2 rows.
    const ThumbPageGrid portrait = ThumbGrid(3, 7, false);
    EXPECT_EQ(portrait.Columns, 4);
    EXPECT_EQ(portrait.Rows, 9);
    const ThumbPageGrid landscape = ThumbGrid(3, 7, true);
    EXPECT_EQ(landscape.Columns, 8);
    EXPECT_EQ(landscape.Rows, 5);
    EXPECT_EQ(landscape.FontSize, 6);
    EXPECT_EQ(ThumbGrid(0, 0, false).FontSize, 8);

    const ThumbPageGrid small{2, 2, 8};
    // Entry 1 is left out, so entries 0, 2, 3 and 4 fill the 2 by 2 page and entry 5 begins page
    // 1. Entry keeps the place in the full list.
    const std::vector<ThumbCell> cells = PlaceThumbnails({true, false, true, true, true, true}, small);
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[1].Entry, 2);
    EXPECT_EQ(cells[1].Column, 1);
    EXPECT_EQ(cells[1].Row, 0);
    EXPECT_EQ(cells[3].Row, 1);
    EXPECT_EQ(cells[4].Page, 1);
    EXPECT_EQ(cells[4].Column, 0);
}

TEST(ExplorerSettings, KeepsThePlacesTheirChecksAndTheLastFolder)
{
    const ExplorerSettingsRec settings{{{"/data/xrd/", true}, {"/mnt/lab/", false}}, "/data/xrd/", ""};
    const QByteArray text = ExplorerSettingsText(settings);
    // A folder is stored as the list of places shows it, and a drive by its caption, which names its folder once.
    EXPECT_TRUE(text.startsWith("scan= 1 [/data/xrd]\r\nscan= 0 [/mnt/lab]\r\n")) << text.constData();
    EXPECT_EQ(ScanPlaceText("/"), DriveCaption("/"));
    EXPECT_TRUE(ScanPlaceText("/").startsWith("[/] ")) << ScanPlaceText("/");
    EXPECT_EQ(ScanPlaceText(AddSlash(QDir::homePath())), QDir::homePath() + " [" + AddSlash(QDir::homePath()) + ']');
    // The folder in the first brackets when the text begins with them, else in the last, after a caption; a "]" of
    // the folder's own name is not the end of its brackets.
    for (const auto& [line, folder] :
         std::vector<std::pair<QByteArray, QString>>{{"scan= 1 [/mnt/x] Data [2019]", "/mnt/x/"},
                                                     {"scan= 0 [/] Local Hard Disk [/]", "/"},
                                                     {"scan= 1 /home/u [/home/u/]", "/home/u/"},
                                                     {"scan= 1 lab [data] [/mnt/lab/]", "/mnt/lab/"},
                                                     {"scan= 1 [/data/a]b]", "/data/a]b/"},
                                                     {"scan= 1 [/data/run [3]]", "/data/run [3]/"},
                                                     {"scan= 1 [/mnt/y] Run [3]", "/mnt/y/"}}) {
        // The parsed folder ends in a slash whether the line had one or not, as the keys of cache
        // and tree do.
        const ExplorerSettingsRec place = ParseExplorerSettings(line + "\r\n");
        ASSERT_EQ(place.Places.size(), 1u) << line.constData();
        EXPECT_EQ(place.Places[0].Folder, folder) << line.constData();
    }
    // A folder of the user's with brackets in its name comes back whole.
    ExplorerSettingsRec bracketed;
    for (const char* name : {"XRD [2019] lab", "[old] scans", "run] 3", "[x]"}) {
        QDir().mkpath(Scratch(name));
        bracketed.Places.push_back({AddSlash(Scratch(name)), true});
    }
    const ExplorerSettingsRec again = ParseExplorerSettings(ExplorerSettingsText(bracketed));
    ASSERT_EQ(again.Places.size(), bracketed.Places.size());
    for (std::size_t i = 0; i < again.Places.size(); ++i)
        EXPECT_EQ(again.Places[i].Folder, bracketed.Places[i].Folder);
    // A scan line without brackets and a line with an unknown beginning are passed over.
    const ExplorerSettingsRec read = ParseExplorerSettings(text + "scan= 1 no folder\r\nother line\r\n");
    ASSERT_EQ(read.Places.size(), 2u);
    EXPECT_EQ(read.Places[0].Folder, "/data/xrd/");
    EXPECT_TRUE(read.Places[0].Chosen);
    EXPECT_EQ(read.Places[1].Folder, "/mnt/lab/");
    EXPECT_FALSE(read.Places[1].Chosen);
    EXPECT_EQ(read.LastFolder, "/data/xrd/");
    EXPECT_EQ(read.ListBackColor, SystemColor::WindowBackground);
    EXPECT_TRUE(read.Types.empty());
}

TEST(ExplorerSettings, KeepsTheUsersFileTypesTheirProgramsAndTheListColour)
{
    ExplorerSettingsRec settings;
    settings.Types = {{"*.xyz\tLab Scans (old)", "/usr/bin/xyzview"}, {"*.ab \tNotes", ""}};
    // The top bit makes this negative once it is written as a signed 32-bit number: 2147483672 -
    // 4294967296 = -2147483624. Reading turns it back into the unsigned value.
    settings.ListBackColor = 0x80000018;
    const QByteArray text = ExplorerSettingsText(settings);
    // The label is stored up to its first parenthesis; a number has its sign place and a trailing blank.
    EXPECT_TRUE(text.contains("file=*.xyz\tLab Scans \t/usr/bin/xyzview\r\nfile=*.ab \tNotes\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("back=-2147483624 \r\n")) << text.constData();

    // A type without a label is dropped, and the later back= line wins over the one before it.
    const ExplorerSettingsRec read = ParseExplorerSettings(text + "file=*.q\r\nfile=*.qq\tQ\r\nback= 255 \r\n");
    ASSERT_EQ(read.Types.size(), 3u);
    EXPECT_EQ(read.Types[0].Row, "*.xyz\tLab Scans");
    EXPECT_EQ(read.Types[0].Program, "/usr/bin/xyzview");
    EXPECT_EQ(read.Types[1].Row, "*.ab \tNotes");
    EXPECT_EQ(read.Types[1].Program, "");
    EXPECT_EQ(read.Types[2].Row, "*.qq\tQ");
    EXPECT_EQ(read.ListBackColor, 255u);
    EXPECT_EQ(ParseExplorerSettings(text).ListBackColor, 0x80000018u);
}

TEST(FolderCache, FindsEachFolderOfAFileOnceAPass)
{
    const QByteArray cache = "/d/one/\r\n\t 9 Quartz1.raw\t01/02/2024\r\n\t 9 quartz2.raw\t01/02/2024\r\n"
                             "/d/two/\r\n\t 2 quartz.dif\t01/02/2024\r\n"
                             "/d/three/\r\n\t 9 QUARTZ.raw\t05/06/2024\r\n";
    // One hit is reported for a folder, so quartz2.raw in the same folder is not. Next is where
    // the following folder's line begins and where the next call has to go on.
    CacheFind hit = FindInCache(cache, 9, "quartz", 0);
    EXPECT_EQ(hit.Folder, "/d/one/");
    EXPECT_EQ(hit.File, "Quartz1.raw");
    EXPECT_EQ(cache.mid(hit.Next, 8), "/d/two/\r");
    hit = FindInCache(cache, 9, "Quartz", hit.Next);
    EXPECT_EQ(hit.Folder, "/d/three/") << "the other type's folder is passed over";
    EXPECT_EQ(hit.Next, cache.size());
    // At the end of the cache the search does not begin again by itself; an empty folder tells the
    // caller that the pass is over.
    EXPECT_EQ(FindInCache(cache, 9, "quartz", hit.Next).Folder, "");
    // The date is part of the line.
    EXPECT_EQ(FindInCache(cache, 9, "05/06", 0).File, "QUARTZ.raw");
    EXPECT_EQ(FindInCache(cache, 9, "calcite", 0).Folder, "");
}

} // namespace
} // namespace kelo
