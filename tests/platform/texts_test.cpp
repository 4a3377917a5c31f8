/*
 * Checks the helpers for dates, paths, captions, placeholders, columns and text files against
 * results written out as literals. The earlier tests are calls on values alone, while the later
 * ones write scratch files and read them back. Those compare raw bytes where line ends or the
 * encoding matter, and decoded lines where only the text does.
 */
#include "platform/dates.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/restext.h"
#include "platform/text.h"
#include "platform/textfile.h"
#include "support/sandbox.h"

#include <QStringConverter>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelo;

TEST(Dates, AreWrittenByMask)
{
    const QDateTime when(QDate(2002, 3, 7), QTime(16, 5, 9));
    // The same "mm" is the month at first and the minutes after "hh": 03 and 05 here.
    EXPECT_EQ(FormatDate(when, "mm/dd/yy @hh:mm"), "03/07/02 @16:05");
    EXPECT_EQ(FormatDate(when, "yyyymmddhhmm"), "200203071605");
    // An "a/p" or "AM/PM" in the mask turns the hours to the twelve-hour clock, so 16 becomes 04,
    // or 4 where a single "h" asks for no padding.
    EXPECT_EQ(FormatDate(when, "dddd, mmm dd, yyyy hh:mma/p"), "Thursday, Mar 07, 2002 04:05p");
    EXPECT_EQ(FormatDate(when, "h:nn:ss AM/PM"), "4:05:09 PM");
    EXPECT_EQ(DateFromSerial(DateToSerial(when)), when);
    // The whole part counts days, with 36526 for 1 January 2000, and the fraction is the part of
    // the day gone by, so .5 is noon.
    EXPECT_EQ(DateFromSerial(36526.5), QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    // A serial far beyond any calendar gives an invalid date, which callers can test for.
    EXPECT_FALSE(DateFromSerial(1e300).isValid());
}

TEST(Dates, AreReadInTheCommonForms)
{
    const QDateTime when(QDate(2002, 3, 7), QTime(16, 5));
    // All four are the local time 16:05. The offset in the second one does not shift the clock
    // time that is written.
    for (const QString text :
         {"03/07/02 @16:05", "2002-03-07T16:05:00+01:00", "7-MAR-02 4:05 PM", "Thursday, Mar 07, 2002 04:05p"})
        EXPECT_EQ(ParseDate(text), when) << text;
    // The same digits depend on the order asked for: 02 is the year here, but would be the month
    // or day in the other orders.
    EXPECT_EQ(ParseDate("02/03/07 16:05", DateOrder::YearFirst), when);
    // 25 cannot be a month, so it is taken as the day though no order is given. The two-digit year
    // 98 falls in the 1900s.
    EXPECT_EQ(ParseDate("25.12.98").date(), QDate(1998, 12, 25));
    EXPECT_FALSE(ParseDate("00/00/00").isValid());
    // A year written with four digits is that year, however small.
    EXPECT_EQ(ParseDate("01/01/0001").date(), QDate(1, 1, 1));
    EXPECT_EQ(ParseDate("25.12.0098", DateOrder::DayFirst).date(), QDate(98, 12, 25));
    EXPECT_EQ(ParseDate("0012-03-07", DateOrder::MonthFirst).date(), QDate(12, 3, 7));
    EXPECT_EQ(ParseDate("7-Mar-0049").date(), QDate(49, 3, 7));
    // Two digits are given a century: 49 becomes 2049 where 98 became 1998, so the turn lies
    // between them.
    EXPECT_EQ(ParseDate("7-Mar-49").date(), QDate(2049, 3, 7));
}

TEST(Paths, AreTakenApartAtEitherSeparator)
{
    // Both separators count within one path, and the blank at the end is dropped.
    EXPECT_EQ(FilePart("C:\\Data/My Scan.RAW "), "My Scan.RAW");
    EXPECT_EQ(FolderPart("/a.b/c"), "/a.b/");
    EXPECT_EQ(FolderPart("c.raw"), "");
    // The dot in "/a.b/" belongs to the folder, so the name has no extension and one is added. The
    // mask "*.PKS" is cut down to its extension and put in lower case.
    EXPECT_EQ(SetFileExt("/a.b/Scan", "*.PKS"), "/a.b/Scan.pks");
    EXPECT_EQ(SetFileExt("/a/Scan.1.raw", "pks"), "/a/Scan.1.pks");
    EXPECT_EQ(ParentFolder("/a/b/"), "/a/");
    // The root is its own parent, so a loop that climbs folders has to stop when the path no
    // longer changes.
    EXPECT_EQ(ParentFolder("/"), "/");
    // Folders are dropped from the middle until the rest fits: the result has 23 characters, and
    // keeping "/clays" as well would make 29, over the limit of 26.
    EXPECT_EQ(ShortenPath("/home/user/projects/clays/2002/scan.raw", 26), "/home/.../2002/scan.raw");
    // The first folder and the file name are kept whole, so the result can be longer than the
    // limit.
    EXPECT_EQ(ShortenPath("/home/user/projects/a very long name.raw", 10), "/home/.../a very long name.raw");
}

TEST(Paths, NamesFromOutsideCannotLeaveTheirFolder)
{
    // Separators and the line break become underscores and the outer blanks go. The two dots may
    // stay, since without a separator they are just part of a name.
    EXPECT_EQ(CheckFileName(" ../etc\\x\n1 "), ".._etc_x_1");
    // Alone, two dots would mean the parent folder, so nothing is left of them. Callers must be
    // ready for an empty name.
    EXPECT_EQ(CheckFileName(".."), "");
}

TEST(Paths, MasksIgnoreCase)
{
    // Masks are parted by semicolons and compared with the file name alone. Brackets stand for
    // themselves, not for a set of characters.
    EXPECT_TRUE(MatchesMask("/x/A[1].RAW", "*.xy; a[?].raw"));
    EXPECT_TRUE(MatchesMask("README", "*.*"));
    // The star must be able to reach past the first ".raw", as only the second one ends the name.
    EXPECT_TRUE(MatchesMask("a.raw.raw", "*.raw"));
    EXPECT_FALSE(MatchesMask("a.raws", "*.raw"));
    EXPECT_FALSE(MatchesMask("a", ""));
}

TEST(Text, CaptionsKeepAnAmpersandThatMarksNoShortcut)
{
    // Qt takes the character after a single "&" for the shortcut letter and hides the "&".
    const std::pair<QString, QString> cases[] = {
        {"Peak Area & Height", "Peak Area && Height"}, // before a blank
        {"A & B & C", "A && B && C"},                  // each of them
        {"Data &", "Data &&"},                         // at the end
        {"&Save", "&Save"},                            // a shortcut letter
        {"Date && Time", "Date && Time"},              // already shown as it is
        {"&Size && Strain Plot...", "&Size && Strain Plot..."},
    };
    for (const auto& [caption, shown] : cases)
        EXPECT_EQ(ShownCaption(caption), shown) << caption.toStdString();
}

TEST(Text, PlaceholdersAreFilledOnceEach)
{
    const struct {
        const char* Text;
        QString S1, S2, S3, Expected;
    } cases[] = {
        {"Delete %1 - Proceed?", "[a.raw]", "", "", "Delete [a.raw] - Proceed?"},
        {"Delete %1 - Proceed?", "", "", "", "Delete  - Proceed?"}, // an empty first value removes its place
        {"%1 of %2", "3", "", "", "3 of %2"},                       // an empty second one leaves it
        {"%1 and %1", "x", "", "", "x and %1"},                     // only the first of two
        {"%3-%2-%1", "a", "b", "c", "c-b-a"},
        {"%3 in %1", "a", "", "%1.raw", "%1.raw in a"}, // a file name is not searched again
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResTextSub({1, c.Text}, c.S1, c.S2, c.S3), c.Expected) << c.Text;
    // Numbers are written without needless decimals, so 7 does not become 7.0.
    EXPECT_EQ(ResTextNum({1, "Value = %1"}, 2.5), "Value = 2.5");
    EXPECT_EQ(ResTextNum({1, "Value = %1"}, 7), "Value = 7");
}

TEST(Text, FillsColumns)
{
    // Width is counted in screen columns: each of these two characters takes two, which leaves two
    // blanks out of six.
    EXPECT_EQ(PadLeft("石英", 6), "  石英");
    EXPECT_EQ(PadLeft("2θ", 3), " 2θ");
    // A negative width centres the text in that many columns. Text that is too long is cut, not
    // rounded: -1.5678 gives -1.56.
    EXPECT_EQ(AlignText("1.5", -5), " 1.5 ");
    EXPECT_EQ(AlignText("-1.5678", -5), "-1.56");
}

TEST(Text, KeepsEveryCharacterThroughAFile)
{
    EXPECT_EQ(EncodeText(u"5 Å €"), "5 \xC5 \x80");
    // θ has no place in Windows-1252. The last text has one, but its bytes there, C3 A9, would
    // read back as the UTF-8 for é, so it must be written in another way.
    for (const QString text : {"5 Å €", "2θ Å", "Ã©"})
        EXPECT_EQ(DecodeText(EncodeText(text)), text);
    // One text may mix encodings: the lone C5 is not valid UTF-8 and is read as Å, while CE B8 on
    // the next line is θ.
    EXPECT_EQ(DecodeText("\xC5\n2\xCE\xB8"), "Å\n2θ");
    // The literal is split because an "a" straight after \xBF would be read as a further hex
    // digit.
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF"
                         "a"),
              "a");
    // The three kinds of line end may be mixed, and a closing \x1a is dropped as an end-of-file
    // mark. Writing, below, keeps that character where a line holds it.
    EXPECT_EQ(SplitLines(u"a\r\nb\n\nc\rd\r\n\x1a"), (QStringList{"a", "b", "", "c", "d"}));
    EXPECT_EQ(JoinLines({"a\nb", "", "\x1a"}), "a\r\nb\r\n\r\n\x1a\r\n");
}

TEST(Text, AFileUpdatedWithTheLinesThatItHoldsStaysTheSameFile)
{
    const QString path = Scratch("update.txt");
    // The inode number tells whether the file is still the same one, which comparing its contents
    // could not show.
    const auto fileId = [&] {
        struct stat info {};
        return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? info.st_ino : 0;
    };
    UpdateLines(path, {"a", "Å"});
    const auto made = fileId();
    EXPECT_EQ(ReadLines(path), (QStringList{"a", "Å"}));
    UpdateLines(path, {"a", "Å"});
    EXPECT_EQ(fileId(), made);
    // The changes are as small as they can be, an added empty line and one letter, and both must
    // still be written.
    for (const QStringList& other : {QStringList{"a", "Å", ""}, QStringList{"a", "A"}}) {
        UpdateLines(path, other);
        EXPECT_EQ(ReadLines(path), other);
    }
}

TEST(Text, LinesAddedToAFileStartOnALineOfTheirOwn)
{
    const QString path = Scratch("added.txt");
    AppendLines(path, {"a"});
    AppendLines(path, {"b"});
    EXPECT_EQ(ReadBytes(path), "a\r\nb\r\n");
    // Whatever the old end, "b" must neither be joined to "a" nor be parted from it by an empty
    // line.
    for (const QByteArray& ending : {QByteArray(), QByteArray("\n"), QByteArray("\r")}) {
        WriteScratch("added.txt", "a" + ending);
        AppendLines(path, {"b"});
        EXPECT_EQ(ReadLines(path), (QStringList{"a", "b"})) << "after " << ending.toHex().constData();
    }
}

TEST(Text, LinesAddedToAFileAreInItsOwnEncoding)
{
    const auto utf16 = [](QStringConverter::Encoding encoding, const QString& text) {
        // The encoder writes no byte order mark by itself, so the cases add theirs by hand. Its
        // result is lazy and tied to the temporary encoder, hence the conversion to bytes at once.
        return QByteArray(QStringEncoder(encoding).encode(text));
    };
    const struct {
        const char* Kind;
        QByteArray Bytes;
    } files[]{
        {"UTF-16 LE", "\xFF\xFE" + utf16(QStringConverter::Utf16LE, "05-0586\tQuartz\r\n")},
        {"UTF-16 BE", "\xFE\xFF" + utf16(QStringConverter::Utf16BE, "05-0586\tQuartz\r\n")},
        {"unended UTF-16 LE", "\xFF\xFE" + utf16(QStringConverter::Utf16LE, "05-0586\tQuartz")},
        {"unmarked UTF-16 LE", utf16(QStringConverter::Utf16LE, "05-0586\tQuartz\n")},
        {"UTF-8 with a mark", QByteArray("\xEF\xBB\xBF") + "05-0586\tQuartz\r\n"},
        {"Windows-1252", "05-0586\tQuartz\r\n"},
    };
    for (const auto& [kind, bytes] : files) {
        const QString path = WriteScratch("own.txt", bytes);
        AppendLines(path, {"46-1045\tÅkermanite"});
        // The old bytes must stay as they were, and the new line must decode together with them,
        // which fails if it is added in another encoding.
        EXPECT_TRUE(ReadBytes(path).startsWith(bytes)) << kind;
        EXPECT_EQ(ReadLines(path), (QStringList{"05-0586\tQuartz", "46-1045\tÅkermanite"})) << kind;
    }
}

TEST(Text, ReadsTheLinesOfAFileThatMayNotBeThere)
{
    EXPECT_EQ(ReadLinesIfAny(WriteScratch("lines.txt", "a\r\nb")), (QStringList{"a", "b"}));
    EXPECT_EQ(ReadLinesIfAny(Scratch("missing.txt")), QStringList());
    // A folder is treated like a missing file and gives no lines, while ReadLines throws for a
    // missing file.
    EXPECT_EQ(ReadLinesIfAny(Scratch()), QStringList()) << "a folder";
    EXPECT_THROW(ReadLines(Scratch("missing.txt")), Error);
}
