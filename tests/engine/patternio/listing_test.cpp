/*
 * Checks how folders of pattern files are listed, sorted, filtered, searched and renamed, how
 * thumbnails are matched to their files, and how the browser keeps and refreshes a listing. The
 * tests write small files with a scan ID into the scratch folder, list them and compare names or
 * captions. The sort key and filters live in the shared OpenOptions and apply to the next listing;
 * the browser's listing and the folder history are shared too and outlive a browser. File times
 * decide whether a thumbnail or a listed row is out of date, so tests set them explicitly instead
 * of waiting.
 */
#include "engine/core/commands/thumbnails.h"
#include "engine/core/progress.h"
#include "engine/model/scans.h"
#include "engine/patternio/filenames.h"
#include "engine/patternio/listing/filechanges.h"
#include "engine/patternio/listing/listfilter.h"
#include "engine/patternio/listing/listingtable.h"
#include "engine/patternio/listing/patternbrowser.h"
#include "engine/patternio/listing/recentfolders.h"
#include "engine/patternio/scanid.h"
#include "engine/services/files/thumbnails.h"
#include "engine/services/formats/thumbfile.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/titledscans.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <unistd.h>

namespace kelo {
namespace {

using namespace Qt::StringLiterals;

using enum PatternFormat;

// Joins the names in the order of the listing, so a single comparison checks both which files are
// there and how they are sorted.
QString Names(const FileListing& listing)
{
    QStringList names;
    for (const ListedFile& file : listing.Files)
        names << file.FileName;
    return names.join(' ');
}

QString Listed(PatternFormat format = All)
{
    return Names(ListPatternFiles(AddSlash(Scratch()), format));
}

// A file time can be set only on an open file; opening to append leaves its content alone. The
// ASSERT returns from this helper only, so the calling test goes on after a failure.
void SetDate(const QString& path, const QDateTime& date)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append) && file.setFileTime(date, QFile::FileModificationTime));
}

TEST(Listing, TakesTheFilesOfTheTypeInAnyLetterCase)
{
    WriteTitledScan("B.QLV", "upper");
    WriteTitledScan("a.qlv", "lower");
    WriteTitledScan("c.dif", "derived");
    WriteScratch("broken.raw", "no pattern");
    WriteScratch("letter.doc", "no pattern");

    EXPECT_EQ(Listed(), "a.qlv B.QLV broken.raw c.dif");
    EXPECT_EQ(Listed(QlvAscii), "a.qlv B.QLV c.dif");
    EXPECT_EQ(Listed(KeloAscii), "c.dif");
    // Table rows count from 1. The file without a readable pattern keeps its row, with a note in
    // place of its ID, and the row of the derived c.dif is coloured while a.qlv has no colour.
    const Table table = ListingTable(ListPatternFiles(AddSlash(Scratch()), All), KeloAscii);
    EXPECT_EQ(table.Row(2).Cells[1], "upper");
    EXPECT_EQ(table.Row(3).Cells[1], "(Unable to Read Scan ID)");
    EXPECT_TRUE(table.Row(4).Color.isValid() && !table.Row(1).Color.isValid());
    // With raw files left out, asking for one type gives that type alone, and c.dif drops out as
    // well.
    OpenOptions.ListRawFiles = false;
    EXPECT_EQ(Listed(QlvAscii), "a.qlv B.QLV");
}

TEST(Listing, SortsByEachKeyAndReversesIt)
{
    SetDate(WriteTitledScan("run10.qlv", "Beta", 100), QDate(2020, 1, 2).startOfDay());
    SetDate(WriteTitledScan("Run9.qlv", "alpha", 900), QDate(2020, 1, 3).startOfDay());
    SetDate(WriteTitledScan("a.qlv", "gamma", 500), QDate(2020, 1, 1).startOfDay());
    // Choosing the key already in use reverses the order. Name is the key at the start, so the
    // first click gives the descending order and the second the ascending one again. A different
    // key begins ascending. Scan IDs ignore letter case: alpha, Beta, gamma.
    const std::pair<ListOrder, QString> clicks[] = {
        {ListOrder::Name, "Run9.qlv run10.qlv a.qlv"},   {ListOrder::Name, "a.qlv run10.qlv Run9.qlv"},
        {ListOrder::Size, "run10.qlv a.qlv Run9.qlv"},   {ListOrder::Date, "a.qlv run10.qlv Run9.qlv"},
        {ListOrder::ScanId, "Run9.qlv run10.qlv a.qlv"}, {ListOrder::NumberInName, "a.qlv Run9.qlv run10.qlv"},
    };
    // The clicks build on each other, so their order matters; a negative SortKey stands for the
    // reversed order.
    for (const auto& [order, names] : clicks) {
        ChooseListOrder(order);
        EXPECT_EQ(Listed(), names) << "key " << OpenOptions.SortKey;
    }
}

TEST(Listing, TheNaturalOrderPutsLeadingNumbersFirstThenNamesWithoutDigitsByTheirFirstLetter)
{
    for (const char* name : {"B7.qlv", "a12.qlv", "7.qlv", "abc.qlv", "zz.qlv", "run9.qlv", "run10.qlv"})
        WriteTitledScan(name, "scan");
    ChooseListOrder(ListOrder::NumberInName);
    // The keys behind this order are 7 for the leading number, 33 and 58 million for abc and zz,
    // then 65000012 for a12, 66000007 for B7, 82000009 for run9 and 82000010 for run10.
    EXPECT_EQ(Listed(), "7.qlv abc.qlv zz.qlv a12.qlv B7.qlv run9.qlv run10.qlv");
    ChooseListOrder(ListOrder::NumberInName);
    EXPECT_EQ(OpenOptions.SortKey, -int(ListOrder::NumberInName));
    EXPECT_EQ(Listed(), "run10.qlv run9.qlv B7.qlv a12.qlv zz.qlv abc.qlv 7.qlv");
}

/// The natural key as the open dialog defines it, written out plainly for the names below: the number a name starts
/// with, else its first character's code in millions plus the first number before a dot, else that code less 32.
qint64 PlainNaturalKey(const QString& name)
{
    // Upper case throughout, so that a12 and A12 get the same key.
    const QString s = name.toUpper();
    qsizetype digits = 0;
    while (digits < s.size() && s[digits].isDigit())
        ++digits;
    // A leading number of zero does not count as one: 0x.raw goes on to the code of its first
    // character, 48, and gets (48 - 32) * 1000000. Leading zeros are dropped, so 007.raw ties with
    // 7.raw.
    if (digits > 0 && s.left(digits).toLongLong() > 0)
        return s.left(digits).toLongLong();
    // Needs a name of at least one character.
    const qint64 c = s[0].unicode();
    // The search ends at the first dot, so the 1 in a.b1.raw is not seen and the name is treated
    // as one without digits.
    for (qsizetype i = 1; i < s.size() && s[i] != u'.'; ++i) {
        if (s[i].isDigit()) {
            qsizetype end = i;
            while (end < s.size() && s[end].isDigit())
                ++end;
            return c * 1000000 + s.mid(i, end - i).toLongLong();
        }
    }
    return (c - 32) * 1000000;
}

TEST(Listing, EverySortKeepsEachFileOnceInTheOrderOfAPlainSortAlsoWithTiesAndReversed)
{
    const QDateTime day = QDate(2021, 5, 1).startOfDay(Qt::UTC);
    struct Case {
        const char* Name;
        qint64 Size;
        int Days;
    };
    // Chosen for ties and odd names: five files of 500 bytes, several sharing a day, b7 and b07
    // with the same number, a name starting with a sign, and one whose leading number runs into
    // the millions.
    const Case cases[] = {{"run10.raw", 500, 3}, {"RUN9.raw", 0, 1},  {"run9.xy", 500, 3}, {"7.raw", 12, 0},
                          {"12b.raw", 500, 2},   {"abc.raw", 12, 3},  {"Abd.raw", 7, 1},   {"-3a.raw", 9, 0},
                          {"b7.raw", 500, 2},    {"a.b1.raw", 7, 4},  {"0x.raw", 12, 1},   {"x.raw", 1, 3},
                          {"007.raw", 3, 2},     {"z9z.raw", 500, 0}, {"b07.raw", 2, 4},   {"5000000.raw", 7, 2}};
    FileListing listing;
    for (const Case& c : cases)
        listing.Files.push_back(
            {.FileFolder = "/nowhere/", .FileName = c.Name, .FileSize = c.Size, .FileDate = day.addDays(c.Days)});

    using Key = std::function<qint64(const ListedFile&)>;
    const std::pair<ListOrder, Key> orders[] = {
        {ListOrder::Size, [](const ListedFile& f) { return f.FileSize; }},
        {ListOrder::Date, [](const ListedFile& f) { return f.FileDate.toSecsSinceEpoch(); }},
        {ListOrder::NumberInName, [](const ListedFile& f) { return PlainNaturalKey(f.FileName); }},
    };
    for (const auto& [order, key] : orders) {
        for (const int sign : {1, -1}) {
            // Set directly, as choosing the same order twice would reverse it.
            OpenOptions.SortKey = sign * int(order);
            FileListing sorted = listing;
            SortListing(sorted);

            // A plain insertion sort of the keys.
            std::vector<qint64> expected;
            for (const ListedFile& file : listing.Files) {
                const qint64 k = key(file);
                auto at = expected.begin();
                // Passing equal keys as well keeps ties in the order they came; for the reversed
                // sort the comparison turns round.
                while (at != expected.end() && (sign > 0 ? *at <= k : *at >= k))
                    ++at;
                expected.insert(at, k);
            }
            std::vector<qint64> got;
            QStringList names;
            for (const ListedFile& file : sorted.Files) {
                got.push_back(key(file));
                names << file.FileName;
            }
            // Compares keys, not names, so that files with equal keys may stand in either order.
            EXPECT_EQ(got, expected) << "key " << OpenOptions.SortKey << ": " << names.join(' ');
            // Equal keys could hide a file listed twice in place of another, so the names are
            // compared too, sorted and regardless of position.
            names.sort();
            QStringList all;
            for (const Case& c : cases)
                all << c.Name;
            all.sort();
            EXPECT_EQ(names, all) << "key " << OpenOptions.SortKey;
        }
    }
}

TEST(Listing, NamesAndScanIdsSortInTheAlphabetOfTheUsersLanguage)
{
    // Holds the default locale, which is put back before the checks so that later tests are not
    // left with French.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    WriteTitledScan(u"zèbre.qlv"_s, u"Été"_s);
    WriteTitledScan(u"Émile.qlv"_s, u"hiver"_s);
    WriteTitledScan(u"eau.qlv"_s, u"Automne"_s);
    WriteTitledScan(u"Abc.qlv"_s, u"printemps"_s);
    // Starting from the reversed name order, the next click on Name gives the ascending one.
    OpenOptions.SortKey = -int(ListOrder::Name);
    ChooseListOrder(ListOrder::Name);
    const QString byName = Listed();
    ChooseListOrder(ListOrder::ScanId);
    const QString byScanId = Listed();
    QLocale::setDefault(before);
    // By character code É would come after z; in the French alphabet it sorts as an e, between eau
    // and zèbre. The second order follows the IDs Automne, Été, hiver, printemps.
    EXPECT_EQ(byName, u"Abc.qlv eau.qlv Émile.qlv zèbre.qlv"_s);
    EXPECT_EQ(byScanId, u"eau.qlv zèbre.qlv Émile.qlv Abc.qlv"_s);
}

TEST(Listing, TheFilterGoesByNameDateAndSize)
{
    WriteScratch("a.xy", QByteArray(19000, ' '));
    WriteScratch("B.xy", QByteArray(20000, ' '));
    SetDate(WriteScratch("dolomite.xy", QByteArray(30000, ' ')), QDate(2020, 5, 5).startOfDay());
    WriteScratch("e.xy", " ");

    // Sizes are in units of 1024 bytes: 19000 bytes are 18.6 and so below 19, while 20000 bytes
    // are 19.5, which is above 19 and also matches a plain 20.
    for (const auto& [size, names] : {std::pair{"20", "B.xy"}, {">19", "B.xy dolomite.xy"}, {"<19", "a.xy e.xy"}}) {
        OpenOptions.ListSizeFilter = size;
        EXPECT_EQ(Listed(), names);
    }
    // Removes the size filter, which would otherwise still apply along with the name range.
    ClearListFilter();
    OpenOptions.ListTrimMode = ListTrim::NameRange;
    OpenOptions.ListNameRange = {"b", "d"};
    // The last name takes in all names that begin with it, so dolomite lies within b to d; letter
    // case plays no part.
    EXPECT_EQ(Listed(), "B.xy dolomite.xy");
    OpenOptions.ListTrimMode = ListTrim::DatedSince;
    OpenOptions.ListSinceMode = ListSince::Yesterday;
    // The other files were written just now, dolomite.xy is dated 2020.
    EXPECT_EQ(Listed(), "a.xy B.xy e.xy");
    OpenOptions.ListTrimMode = ListTrim::DateRange;
    // A typed last date takes in the whole of its day: a file measured that afternoon is listed.
    SetDate(Scratch("dolomite.xy"), QDateTime(QDate(2020, 5, 5), QTime(15, 30)));
    // A missing date leaves its side open. The last case ends the day before dolomite.xy was
    // written, so it lists nothing.
    for (const auto& [first, last, names] : {std::tuple{QDate(2020, 5, 5), QDate(2020, 5, 5), "dolomite.xy"},
                                             {QDate(2020, 5, 6), QDate(), "a.xy B.xy e.xy"},
                                             {QDate(), QDate(2020, 5, 4), ""}}) {
        OpenOptions.ListDateRange = {first.startOfDay(), last.startOfDay()};
        EXPECT_EQ(Listed(), names) << first.toString().toStdString() << " to " << last.toString().toStdString();
    }
    OpenOptions.ListDateRange[0] = {};
    OpenOptions.ListDateRange[1] = QDate(2020, 1, 1).startOfDay();
    EXPECT_EQ(OpenListCaption(ListPatternFiles(AddSlash(Scratch()), All)),
              "0 Files Sorted on File Name (File Filter ON) ");

    // Both steps cross the turn of the year: a week back from Sunday 4 January is 28 December, and
    // the month before January begins on 1 December, whatever the day of the month.
    EXPECT_EQ(FirstDayOf(ListSince::LastWeek, {2026, 1, 4}), QDate(2025, 12, 28));
    EXPECT_EQ(FirstDayOf(ListSince::LastMonth, {2026, 1, 31}), QDate(2025, 12, 1));
}

TEST(Listing, ShowsItsFirstRowsEarlyAndStopsAtEscape)
{
    for (int i = 0; i < 100; ++i)
        WriteScratch(QString("%1.xy").arg(i), "1 2\n2 3\n3 4\n");
    QList<int> shown;
    // Called after each 32 files. The stop asked for at the second call ends the listing at 64,
    // and the files listed so far are kept.
    const auto watch = [&](const FileListing& sofar) {
        shown << sofar.Count();
        if (shown.size() == 2)
            RequestStop();
    };
    const FileListing stopped = ListPatternFiles(AddSlash(Scratch()), All, watch);
    EXPECT_EQ(stopped.Count(), 64);
    EXPECT_EQ(shown, (QList{32, 64}));
    EXPECT_EQ(OpenListCaption(stopped), "64 Files Sorted on File Name, 100 Files in 1 Folder(s) ")
        << "the files that it left are counted";
}

TEST(FindFiles, GoesThroughSubfoldersOnceAndIgnoresUnreadableIds)
{
    WriteTitledScan("a.qlv", "Clay read");
    WriteTitledScan("deep/er/b.qlv", "READ again");
    WriteTitledScan("deep/er/ready.qlv", "other");
    WriteScratch("deep/broken.raw", "its text would say: Unable to Read");
    // A link back to the top makes a loop; a search that followed it would never end or would find
    // the files again.
    ASSERT_TRUE(QFile::link(Scratch(), Scratch("deep/up")));

    // Finds the text in either letter case. The ID of ready.qlv is "other", so its name does not
    // help it, and the note shown for the unreadable broken.raw contains "Read" but is no ID.
    const FileListing found = FindFiles(AddSlash(Scratch()), All, FindBy::ScanId, "read");
    EXPECT_EQ(Names(found), "a.qlv b.qlv");
    // Counts what was searched, not what was found: a.qlv, broken.raw, b.qlv and ready.qlv, in the
    // top folder, deep and deep/er.
    EXPECT_EQ(OpenListCaption(found), "2 Files Sorted on File Name, 4 Files in 3 Folder(s) ");
    EXPECT_EQ(ListedFolderCount(found), 2) << "the folders that the printed listing's files lie in";
    EXPECT_EQ(ListedFolderCount(ListPatternFiles(AddSlash(Scratch()), All)), 1);
    EXPECT_EQ(Names(FindFiles(AddSlash(Scratch()), QlvAscii, FindBy::Name, "READ")), "ready.qlv");

    MakeThumbnails(found.Files, Thumbnails::Missing);
    EXPECT_TRUE(HasThumbnail(Scratch("deep/er/b.gip")));

    // A search that is stopped counts the files of the folders that it came to.
    for (int i = 0; i < 10; ++i)
        WriteTitledScan(QString("many/%1.qlv").arg(i), "clay");
    // The search reports after every match, so the stop can come at exactly four.
    const auto stopAtFour = [](const FileListing& sofar) {
        if (sofar.Count() == 4)
            RequestStop();
    };
    const FileListing stopped = FindFiles(AddSlash(Scratch("many")), All, FindBy::ScanId, "clay", stopAtFour);
    EXPECT_EQ(OpenListCaption(stopped), "4 Files Sorted on File Name, 10 Files in 1 Folder(s) ");
    // The thumbnail of deep/er/b.qlv was put beside its pattern and not into the folder where the
    // search began.
    EXPECT_FALSE(FileExists(Scratch("b.gip")));
}

TEST(FileTypes, AThumbnailNamesTheFormatOfItsFileUnlessItIsOlderThanTheFile)
{
    const QString pattern = WriteScratch("named/a.raw", "counts");
    const std::optional<PatternFormat> byName = FileTypeFromExt(pattern);
    // Picks a format other than the one the name suggests, so that the answer below can come from
    // nowhere but the thumbnail.
    const PatternFormat other =
        byName == PatternFormat::DiffracPlus ? PatternFormat::RigakuPc : PatternFormat::DiffracPlus;
    const ThumbTrailer trailer{.Peaks = {{2664, 100}}, .FormatCode = other};
    const QString thumbnail = WriteScratch("named/a.gip", EncodeThumbnail(std::vector<int>(3000, 10), trailer));
    EXPECT_EQ(FileTypeFromExt(pattern), other);
    // Made before the file was measured again, perhaps by another instrument.
    QFile file(thumbnail);
    // Dates the thumbnail an hour before the pattern, after which its format no longer counts and
    // the name decides again.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(QFileInfo(pattern).lastModified().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(FileTypeFromExt(pattern), byName);
}

TEST(FileTypes, AThumbnailMadeForAnotherFileOfItsNameIsNotThisOnesOwn)
{
    // The format stored in the trailer says which file the thumbnail was made for: here a.xy,
    // whose type it matches, and not a.dif, which shares the base name.
    const ThumbTrailer trailer{.PeakToNoise = 12.5F, .Peaks = {{2664, 100}}, .FormatCode = PatternFormat::XYColumns};
    const QByteArray thumbnail = EncodeThumbnail(std::vector<int>(3000, 10), trailer);
    const QString xy = WriteScratch("pair/a.xy", "counts");
    const QString dif = WriteScratch("pair/a.dif", "counts");
    WriteScratch("pair/a.gip", thumbnail);
    EXPECT_TRUE(HasUpToDateThumbnail(xy));
    EXPECT_FALSE(LoadThumbnail(xy).isNull());
    EXPECT_EQ(ThumbnailPN(xy), "P/N=12.5");
    EXPECT_FALSE(HasUpToDateThumbnail(dif));
    EXPECT_TRUE(LoadThumbnail(dif).isNull());
    EXPECT_EQ(ThumbnailPN(dif), "P/N=?");
    // The type comes from the extension, not from the thumbnail that belongs to the other file.
    EXPECT_EQ(FileTypeFromExt(dif), PatternFormat::KeloAscii);
    EXPECT_TRUE(IsAnothersThumbnail(dif));
    EXPECT_FALSE(IsAnothersThumbnail(xy));

    // Alone, a file that another format's reader took keeps the thumbnail made for it.
    const QString dat = WriteScratch("alone/a.dat", "counts");
    WriteScratch("alone/a.gip", thumbnail);
    EXPECT_TRUE(HasUpToDateThumbnail(dat));
    EXPECT_EQ(ThumbnailPN(dat), "P/N=12.5");
}

TEST(FileTypes, AThumbnailThatCannotBeReadNamesNoFormatAndStopsNothing)
{
    const std::optional<PatternFormat> byName = FileTypeFromExt(WriteScratch("plain/a.raw", "counts"));
    ASSERT_TRUE(byName);
    ASSERT_GT(int(*byName), int(PatternFormat::Xml)) << "a format whose thumbnail is looked into";
    // Another user's thumbnail; for the administrator, who may read any file, a file of the system that no one may.
    const QString pattern = WriteScratch("locked/a.raw", "counts");
    const QString thumbnail = Scratch("locked/a.gip");
    constexpr auto Unreadable = "/sys/bus/pci/rescan";
    // Root may read a file whatever its permissions, so taking them away proves nothing there. A
    // system file that cannot be opened for reading even by root stands in through a link; where
    // there is none, the test is skipped.
    if (::geteuid() != 0) {
        // Long enough to pass for a thumbnail, so that the attempt to open it is what fails, not a
        // check of its length.
        WriteScratch("locked/a.gip", QByteArray(MinThumbBytes, 'x'));
        ASSERT_TRUE(QFile::setPermissions(thumbnail, {}));
    } else if (QFileInfo(Unreadable).size() >= MinThumbBytes && !QFile(Unreadable).open(QIODevice::ReadOnly)) {
        ASSERT_TRUE(QFile::link(Unreadable, thumbnail));
    } else {
        GTEST_SKIP() << "no file that the administrator cannot read";
    }
    EXPECT_EQ(FileTypeFromExt(pattern), byName);
}

TEST(MakeThumbnails, KeepsTheExtensionOfAThumbnailThatIsThereAndNamesANewOneAsTheRest)
{
    WriteTitledScan("t/a.qlv", "first");
    WriteTitledScan("t/b.qlv", "second");
    WriteScratch("t/a.GIP", "old and too short");
    const FileListing listed = ListPatternFiles(AddSlash(Scratch("t")), All);
    ASSERT_EQ(listed.Count(), 2);
    int made = 0;
    // The callback runs once for each thumbnail made, so the count shows how many were really
    // written.
    MakeThumbnails(listed.Files, Thumbnails::Missing, [&](int) { ++made; });
    EXPECT_EQ(made, 2) << "a thumbnail too short to be one is made anew";
    // The new content goes into a.GIP itself; a second file a.gip beside it would leave two
    // thumbnails for one pattern.
    EXPECT_EQ(ListFiles(Scratch("t"), "*.gip"), QStringList({"a.GIP", "b.gip"}));
    EXPECT_TRUE(HasThumbnail(Scratch("t/a.qlv")));
    MakeThumbnails(listed.Files, Thumbnails::Missing, [&](int) { ++made; });
    EXPECT_EQ(made, 2) << "both are there now";

    // A measurement saved again under its name is newer than its thumbnail, which shows what the file held before.
    WriteTitledScan("t/a.qlv", "measured again", 700);
    // A minute ahead makes the pattern clearly newer than the thumbnail, however coarse the file
    // system's times are.
    SetDate(Scratch("t/a.qlv"), QDateTime::currentDateTime().addSecs(60));
    EXPECT_TRUE(IsOutdatedThumbnail(Scratch("t/a.qlv")));
    MakeThumbnails(listed.Files, Thumbnails::Missing, [&](int) { ++made; });
    EXPECT_EQ(made, 3);
    EXPECT_FALSE(IsOutdatedThumbnail(Scratch("t/a.qlv")));

    // A new scan ID leaves the counts, and so the thumbnail, as they were.
    ListedFile second = ListPatternFiles(AddSlash(Scratch("t")), All).Files.at(1);
    ASSERT_EQ(second.FileName, "b.qlv");
    // The thumbnail is newer than its pattern to begin with. Rewriting the ID gives the pattern a
    // new date, which alone would make the thumbnail look outdated, so RewriteScanId has to keep
    // the two in step.
    SetDate(Scratch("t/b.gip"), QDateTime::currentDateTime().addSecs(-60));
    SetDate(Scratch("t/b.qlv"), QDateTime::currentDateTime().addSecs(-120));
    ASSERT_TRUE(RewriteScanId(second, "renamed"));
    EXPECT_FALSE(IsOutdatedThumbnail(Scratch("t/b.qlv")));
    MakeThumbnails(listed.Files, Thumbnails::Missing, [&](int) { ++made; });
    EXPECT_EQ(made, 3);
}

TEST(MakeThumbnails, LeavesTheThumbnailOfAnotherFileOfTheNameAsItIs)
{
    // The two share the name of a thumbnail file: each made in turn would replace the other's.
    const ScopedHandler peaks(Command::QuickPeakSearch,
                              [](const Pattern&) { return std::vector<PeakRec>{{.TwoTheta = 28.44F, .Height = 900}}; });
    WriteTitledScan("twin/a.dif", "one");
    WriteTitledScan("twin/a.qlv", "other");
    const FileListing listed = ListPatternFiles(AddSlash(Scratch("twin")), All);
    ASSERT_EQ(listed.Count(), 2);
    int made = 0;
    // The second run would show the two files replacing each other's thumbnail in turn; one
    // thumbnail in all means that the first file keeps it.
    for (int run = 0; run < 2; ++run)
        MakeThumbnails(listed.Files, Thumbnails::Missing, [&](int) { ++made; });
    EXPECT_EQ(made, 1);
    // Exactly one of the two owns the thumbnail; which one is left open.
    EXPECT_NE(HasUpToDateThumbnail(Scratch("twin/a.dif")), HasUpToDateThumbnail(Scratch("twin/a.qlv")));

    // Asked for alone, the other one takes it over.
    const ListedFile& other = listed.Files[HasUpToDateThumbnail(Scratch("twin/a.dif")) ? 1 : 0];
    MakeThumbnails({&other, 1}, Thumbnails::Missing, [&](int) { ++made; });
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(HasUpToDateThumbnail(other.Path()));
}

TEST(RenameListedFile, RefusesWhatWouldLoseOrMoveAFile)
{
    WriteTitledScan("in/a.qlv", "first");
    WriteTitledScan("in/taken.qlv", "second");
    MakeFolder(Scratch("in/sub"));
    ListedFile file{.FileFolder = AddSlash(Scratch("in")), .FileName = "a.qlv"};

    // Names that lead to another folder, hold a wildcard or have nothing before the extension.
    for (const QString outside : {"../b", "sub/b.qlv", "sub\\b", "t*", "..qlv"}) {
        // Cleared each time, so that a message from the name before cannot satisfy the check.
        User().Messages.clear();
        EXPECT_FALSE(RenameListedFile(file, outside));
        EXPECT_EQ(User().LastMessage(), "Invalid Filename Specification!") << outside;
    }
    // Refused because of taken.qlv, so neither another letter case nor another extension gets past
    // the check.
    EXPECT_FALSE(RenameListedFile(file, "TAKEN.xy"));
    EXPECT_EQ(User().LastMessage(), "File Already Exists with Given Name!");
    EXPECT_FALSE(RenameListedFile(file, "a.raw"));
    EXPECT_EQ(User().LastStatus(), "You can rename a file but not alter its extension here!");
    // After all the refusals both the file on disk and the listed entry are unchanged.
    EXPECT_EQ(ReadScanID(Scratch("in/a.qlv")), "first");
    EXPECT_EQ(file.FileName, "a.qlv");

    // A change of letter case alone renames the file on the disk too.
    EXPECT_TRUE(RenameListedFile(file, "A"));
    EXPECT_EQ(file.FileName, "A.qlv");
    EXPECT_EQ(ListFiles(Scratch("in")), QStringList({"A.qlv", "taken.qlv"}));
}

TEST(PatternBrowser, DeletesAllButTheCurrentPattern)
{
    WriteTitledScan("a.qlv", "loaded");
    WriteTitledScan("b.qlv", "spare");
    LoadSilicon();
    // Makes a.qlv count as the loaded pattern: it is recognised by folder and name, not by its
    // data.
    CurrentScan.Folder = AddSlash(Scratch());
    CurrentScan.FileName = "a.qlv";
    UseScratchAsDataFolder();
    PatternBrowser browser;
    browser.Open(OpenView::DataFolder);

    User().Answers = {Answer::Ok};
    browser.DeleteCurrent();
    EXPECT_TRUE(User().LastStatus().startsWith("Unable to Delete"));
    // Rows count from 1, so this is b.qlv. Once it is deleted, the selection moves to the row that
    // is left.
    browser.Select(2);
    browser.DeleteCurrent();
    EXPECT_EQ(ListFiles(Scratch()), QStringList{"a.qlv"});
    EXPECT_EQ(browser.CurrentIndex(), 1);
    EXPECT_EQ(Command::ListedPatterns().size(), 1U);
}

TEST(PatternBrowser, GivesNoCountUntilTheFirstFilesAreListed)
{
    for (int file = 1; file <= 40; ++file)
        WriteTitledScan(QString("s%1.qlv").arg(file, 2, 10, QChar('0')), "sand");
    UseScratchAsDataFolder();
    QStringList captions;
    // The callback needs the browser that is still being constructed, so it goes through a pointer
    // that is set right afterwards.
    const PatternBrowser* shown = nullptr;
    PatternBrowser browser([&] { captions << OpenListCaption(shown->Listing()); });
    shown = &browser;
    captions << OpenListCaption(browser.Listing());
    browser.Open(OpenView::DataFolder);
    browser.Find(FindBy::ScanId, "clay");
    // Folds repeated captions into one; the number of notifications does not matter, only the
    // order of different texts.
    captions.erase(std::unique(captions.begin(), captions.end()), captions.end());
    // Opening shows nothing, then the first 32 files, then all 40. The search clears the caption
    // again and ends with none found among 40 files.
    EXPECT_EQ(captions, (QStringList{"", "32 Files Sorted on File Name ", "40 Files Sorted on File Name ", "",
                                     "0 Files Sorted on File Name, 40 Files in 1 Folder(s) "}));
}

TEST(PatternBrowser, KeepsAFoundListingUntilTheDataFolderChanges)
{
    WriteTitledScan("one/a.qlv", "clay");
    WriteTitledScan("two/b.qlv", "clay");
    WriteTitledScan("c.qlv", "sand");
    UseScratchAsDataFolder();
    // This browser is gone after the statement, so the listing it found has to be kept outside it
    // for the next one to show.
    PatternBrowser().Find(FindBy::ScanId, "clay");
    const auto reopened = [] {
        PatternBrowser browser;
        browser.Open(OpenView::DataFolder);
        return Names(browser.Listing());
    };
    EXPECT_EQ(reopened(), "a.qlv b.qlv");
    // Setting the data folder drops the kept listing, even though it is the same folder as before;
    // the next browser lists it afresh and finds c.qlv.
    UseScratchAsDataFolder();
    EXPECT_TRUE(Command::ListedPatterns().empty());
    EXPECT_EQ(reopened(), "c.qlv");
}

TEST(PatternBrowser, ReadsAgainWhatItShowsOfAFileThatChangedSinceItWasListed)
{
    OpenOptions.ShowScanID = OpenOptions.ShowScanParams = OpenOptions.ShowSizeDate = true;
    WriteTitledScan("a.qlv", "first");
    WriteTitledScan("b.qlv", "second");
    UseScratchAsDataFolder();
    const auto row = [](const PatternBrowser& browser, int i) {
        const ListedFile& file = browser.Listing().Files.at(std::size_t(i));
        return QStringList{file.ScanIdText, file.ScanText, QString::number(file.FileSize)}.join(' ');
    };
    // Lists the folder anew and takes the size from the disk, so the expected row owes nothing to
    // the browser under test. The a.qlv file comes first in name order, b.qlv second.
    const auto asOnDisk = [](const QString& name, const QString& title) {
        const QFileInfo file(Scratch(name));
        return QStringList{title, ListPatternFiles(AddSlash(Scratch()), All).Files.at(name == "a.qlv" ? 0 : 1).ScanText,
                           QString::number(file.size())}
            .join(' ');
    };
    const QDateTime later = QDateTime::currentDateTime().addSecs(60);
    {
        // Closed again at the end of the block, so that the file changes while no browser shows
        // it.
        PatternBrowser browser;
        browser.Open(OpenView::DataFolder);
        ASSERT_EQ(row(browser, 0), asOnDisk("a.qlv", "first"));
    }
    // Measured anew under the same name, which leaves the folder's date as it was.
    WriteTitledScan("a.qlv", "measured again", 900);
    SetDate(Scratch("a.qlv"), later);
    PatternBrowser browser;
    browser.Open(OpenView::DataFolder);
    EXPECT_EQ(row(browser, 0), asOnDisk("a.qlv", "measured again")) << "the kept listing, opened again";

    WriteTitledScan("b.qlv", "changed while shown", 700);
    SetDate(Scratch("b.qlv"), later);
    // True means that the row had to be read again; the listing is corrected for the file
    // selected, without listing the folder anew.
    EXPECT_TRUE(browser.Select(2)) << "the row is shown anew";
    EXPECT_EQ(row(browser, 1), asOnDisk("b.qlv", "changed while shown"));

    // A longer ID makes the file larger and newer, so size and date in the row must be taken again
    // after the rewrite.
    browser.SetCurrentScanId("a much longer scan id than before");
    EXPECT_EQ(row(browser, 1), asOnDisk("b.qlv", "a much longer scan id than before")) << "its new size";
    EXPECT_EQ(browser.Current()->FileDate, QFileInfo(Scratch("b.qlv")).lastModified().toUTC());

    // A recent file keeps the date of its reading.
    const QDateTime read = QDateTime::currentDateTimeUtc().addDays(-1);
    RecentFiles.push_back(
        {.FormatCode = QlvAscii, .LastRead = read, .Folder = AddSlash(Scratch()), .FileName = "a.qlv"});
    browser.Open(OpenView::RecentFiles);
    browser.SetCurrentScanId("read yesterday");
    EXPECT_EQ(ReadScanID(Scratch("a.qlv")), "read yesterday");
    // The file on disk now has a new date, yet the entry goes on showing when it was last read.
    EXPECT_EQ(browser.Current()->FileDate, read);
}

TEST(PatternBrowser, DropsRecentFoldersThatAreGoneOrEmptyButNotThoseInUse)
{
    for (const QString folder : {"full", "empty", "used", "gone"}) {
        MakeFolder(Scratch(folder));
        // Enters the folder into the history. The last one, "gone", is thereby the data folder
        // that the browser tries to open below.
        UseScratchAsDataFolder(folder, QlvAscii);
    }
    WriteTitledScan("full/a.qlv", "a");
    QDir().rmdir(Scratch("gone"));
    LoadSilicon();
    CurrentScan.Folder = AddSlash(Scratch("used"));

    PatternBrowser browser;
    browser.Open(OpenView::DataFolder);
    // The folder no longer exists, so the browser reports it and goes to the scratch folder
    // instead.
    EXPECT_EQ(User().LastMessage(), "Unable to Access [" + AddSlash(Scratch("gone")) + "]");
    EXPECT_EQ(browser.Folder(), AddSlash(Scratch()));
    // This is the line of the folder "used", which the loaded scan comes from, so erasing it is
    // refused.
    browser.ChooseHistoryLine(4);
    browser.EraseHistoryLine();
    EXPECT_EQ(User().LastMessage(), "Path in Use by Loaded Pattern Files!");
    browser.ChooseHistoryLine(1);
    browser.TrimHistory();
    // Trimming removes "empty", which lists no file. The folder "used" has no file either but
    // stays because the loaded pattern belongs to it.
    ASSERT_EQ(RecentFolderCount(), 3);
    EXPECT_EQ(FileListHistory[2].Path, Scratch("full/*.qlv"));
    EXPECT_EQ(FileListHistory[3].Path, Scratch("used/*.qlv"));
}

} // namespace
} // namespace kelo
