/*
 * Checks the viewers for text and for raw bytes, the search they share and the bytes they give
 * back for saving, then the sample set-up and printed listings. A ViewedFile shows one part of a
 * file at a time; paging, jumping and a search can change that part, so Text is read anew after
 * them and a position holds only within it. File sizes and match places are chosen around the
 * limits of a part, a row or a wrap.
 */
#include "engine/services/viewer/printlisting.h"
#include "engine/services/viewer/samplesetup.h"
#include "engine/services/viewer/viewedbytes.h"
#include "engine/services/viewer/viewedtext.h"
#include "engine/surface/pdfprinter.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

/// Lines of differing lengths, each with its number.
QByteArray NumberedLines(int count)
{
    QByteArray lines;
    for (int line = 0; line < count; ++line)
        lines += "<" + QByteArray::number(line) + QByteArray(line % 97, '-') + ">\r\n";
    return lines;
}

// The start in from is moved just past a hit, so repeated calls walk through the file; without a
// hit it stays. Text is read again after Find, which may have turned to another part.
QString FoundText(ViewedFile& file, const QString& what, qsizetype& from,
                  Qt::CaseSensitivity sensitivity = Qt::CaseSensitive)
{
    const auto hit = file.Find(what, sensitivity, file.Text(), from);
    if (!hit)
        return "none";
    from = hit->Start + hit->Length;
    return file.Text().mid(hit->Start, hit->Length);
}

TEST(ViewedText, PagingShowsEveryLineWholeInBothDirections)
{
    ViewedText file(WriteScratch("big.txt", NumberedLines(3000)));
    // A line cut at the edge of a part lacks one of its brackets, and a line shown twice counts
    // once in the set. Starting from -1 lets the first part be read, and a turn that does not move
    // ends the loop.
    const auto wholeLines = [&](void (ViewedFile::*turn)()) {
        QSet<QString> seen;
        for (qint64 before = -1; before != file.BlockStart(); std::invoke(turn, file)) {
            before = file.BlockStart();
            for (const QString& line : file.Text().split('\n')) {
                if (line.startsWith('<') && line.endsWith('>'))
                    seen << line;
            }
        }
        return seen.size();
    };
    EXPECT_EQ(file.PositionNote(), "<BOF>");
    EXPECT_EQ(wholeLines(&ViewedFile::PageDown), 3000);
    EXPECT_EQ(file.PositionNote(), "<EOF>");
    EXPECT_EQ(wholeLines(&ViewedFile::PageUp), 3000);
}

TEST(ViewedText, FindsEachOccurrenceOnceAcrossBlocks)
{
    QByteArray bytes = NumberedLines(3000);
    // Seven bytes replace seven, so the file keeps its size: one match is early in the first
    // block, one lies across its end and one is 40 bytes before the end of the file.
    for (const qsizetype offset : {qsizetype(100), qsizetype(ViewedText::BlockSize - 3), bytes.size() - 40})
        bytes.replace(offset, 7, "Quartz\xC5");
    ViewedText file(WriteScratch("big.txt", bytes));

    qsizetype from = 0;
    EXPECT_EQ(FoundText(file, "quartz", from), "none");
    for (int occurrence = 0; occurrence < 3; ++occurrence)
        EXPECT_EQ(FoundText(file, "quartzå", from, Qt::CaseInsensitive), "QuartzÅ");
    EXPECT_EQ(FoundText(file, "Quartz", from), "none");
}

TEST(ViewedText, KeepsItsEncodingAndLineEnds)
{
    // Plain ASCII, and bytes that are not valid UTF-8 such as B0 alone, get the added letter as
    // the one byte C5; valid UTF-8, with or without a byte order mark, gets C3 85. The added line
    // end takes the form used in the file.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"a\nb\n", "a\nb\n\xC5\n"},
        {"\xB0\r\nb", "\xB0\r\nb\xC5\r\n"},
        {"\xC2\xB0\r", "\xC2\xB0\r\xC3\x85\r"},
        {"\xEF\xBB\xBFz\n", "\xEF\xBB\xBFz\n\xC3\x85\n"},
    };
    for (const auto& [before, after] : cases) {
        const ViewedText file(WriteScratch("a.txt", before));
        EXPECT_EQ(file.BytesToSave(file.Text() + "Å\n").toHex(' ').toStdString(), after.toHex(' ').toStdString());
    }
}

TEST(ViewedText, AbnormalLineBreaks)
{
    const std::pair<QByteArray, bool> cases[] = {
        {"a\r\r\nb", true}, {"a\r\n\nb", true}, {"a\r\n\rb", true}, {"a\r\n\r\nb", false}, {"a\n\nb", false}};
    for (const auto& [bytes, abnormal] : cases)
        EXPECT_EQ(ViewedText(WriteScratch("a.txt", bytes)).HasAbnormalLineBreaks(), abnormal) << bytes.toHex().data();
}

TEST(ViewedText, TheMailSummaryDropsTimeStamps)
{
    EXPECT_EQ(ErrorLogSummary("1/1 10:00cmd= 9 x\n1/1 10:01- note\n1/1 10:02cut="), "_cmd= 9 x\r\n");
    EXPECT_EQ(ErrorLogSummary(QString(400, 'x')).size(), 300);
}

TEST(ViewedBytes, DumpsAndInspects)
{
    // The length is given because the data hold zero bytes, and the literal is split so that the
    // digits after 3F are not read as part of the escape.
    ViewedBytes file(WriteScratch("a.bin", QByteArray("MZ\0\0\0\0\x80\x3F"
                                                      "01234567xyz\xFF",
                                                      20)),
                     80);
    EXPECT_EQ(file.Text(), "0000 4D 5A 00 00 00 00 80 3F 30 31 32 33 34 35 36 37 MZ.....?01234567\n"
                           "0010 78 79 7A FF                                     xyz.");
    // A row has its address in columns 0 to 3, three columns a byte from 5, the characters from 53
    // and its line end at 69. Column 57 is thus byte 5, and 00 00 80 3F, lowest byte first, is
    // 1065353216, or 1 as a float.
    EXPECT_TRUE(file.ByteInfo(5).startsWith("@1> C=77, I=23117, L=23117, "));
    EXPECT_TRUE(file.ByteInfo(57).startsWith("@5> C=0, I=0, L=1065353216, S=1, "));
    EXPECT_TRUE(file.ByteInfo(70 + 14).startsWith("@20> C=255, I=255, "));
    for (const int noByte : {0, 4, 52, 69, 70 + 17})
        EXPECT_EQ(file.ByteInfo(noByte), "") << noByte;

    EXPECT_EQ(file.ReplaceAll(QByteArray(1, 0), {}), 4);
    EXPECT_EQ(file.ReplaceAll("MZ", "ABC"), 1);
    EXPECT_TRUE(file.ByteInfo(5).startsWith("@1> C=65,"));
    EXPECT_EQ(file.BytesToSave({}), "ABC\x80\x3F"
                                    "01234567xyz\xFF");
}

TEST(ViewedBytes, TheEndOfALongFileHasLongerAddresses)
{
    ViewedBytes file(WriteScratch("a.bin", QByteArray(70000, 1)), 80);
    EXPECT_TRUE(file.Text().startsWith("0000 01"));
    file.PageDown();
    EXPECT_TRUE(file.Text().startsWith("1800 01"));
    file.JumpToOtherEnd();
    file.JumpToOtherEnd();
    // Address F970 is 63856, so the last part starts 6144 bytes before the end, which is also the
    // step of one page, hex 1800.
    EXPECT_TRUE(file.Text().startsWith("00F970 01"));
}

TEST(ViewedBytes, WrapsOnlyDataWithoutLinesOfTheirOwn)
{
    for (const auto& [length, firstLine] : {std::pair(60, 60), std::pair(200, 80)}) {
        ViewedBytes file(WriteScratch("a.bin", (QByteArray(length, 0) + "\r\n").repeated(3)), 80);
        file.SetView(ByteView::Wrapped, 80);
        EXPECT_EQ(file.Text().indexOf('\n'), firstLine);
        EXPECT_FALSE(file.Text().contains("\n\n"));
    }
}

TEST(ViewedBytes, FindsBeyondTheShownPartAndAcrossAWrap)
{
    for (const int length : {100'000, 11'000'000}) {
        QByteArray bytes(length, 0);
        // Bytes 78 to 83 lie on both sides of the wrap at 80, so the first match contains a line
        // break.
        bytes.replace(78, 6, "Quartz").replace(length - 30'000, 6, "Quartz");
        ViewedBytes file(WriteScratch("a.bin", bytes), 80);

        qsizetype from = 0;
        EXPECT_EQ(FoundText(file, "Quartz", from), "Qu\nartz");
        EXPECT_EQ(FoundText(file, "Quartz", from), "Quartz");
        EXPECT_GT(file.BlockStart(), length / 2);
        EXPECT_EQ(FoundText(file, "Quartz", from), "none");
    }
}

TEST(SampleSetup, TellsKeywordsFromPositions)
{
    // A marked word becomes the keyword, while a marked number or an empty mark gives a position,
    // with the length of the marked text, or 8, as the third field. For ScanIdItem a word is a
    // keyword only with Ctrl held. The last case leaves the item unset.
    const struct {
        AsciiItem Item;
        SampleMark Mark;
        Qt::KeyboardModifiers Held;
        AsciiItemRec Expected;
    } cases[] = {
        {StartAngleItem, {3, 5, "Start:"}, {}, {true, 1, 8, "Start:"}},
        {StartAngleItem, {12, 30, ""}, {}, {true, 30, 8, "12"}},
        {StepAngleItem, {2, 7, "0.020"}, {}, {true, 7, 5, "2"}},
        {ScanIdItem, {1, 4, "Title"}, {}, {true, 4, 5, "1"}},
        {ScanIdItem, {1, 4, "Title"}, Qt::ControlModifier, {true, 1, 80, "Title"}},
        {AnodeItem, {1001, 1, ""}, {}, {}},
    };
    for (const auto& [item, mark, held, expected] : cases) {
        AsciiDefRec definition;
        User().Held = held;
        SetHeaderItem(definition, item, mark);
        EXPECT_TRUE(definition.Items[item] == expected) << CursorInfo(mark);
    }
}

TEST(PrintListing, AsksBeforeManyPagesUnlessOnlyTheFirstIsWanted)
{
    const QString text = NumberedLines(200);
    const auto pages = [&](ListingPages wanted, const QString& name) {
        PdfPrinter printer(Scratch(name));
        PrintListing(printer, "Heading", text, wanted);
        // The line end in the pattern keeps the page tree, /Type /Pages, out of the count.
        return BytesOf(Scratch(name)).count("/Type /Page\n");
    };
    EXPECT_EQ(pages(ListingPages::FirstOnly, "first.pdf"), 1);
    EXPECT_TRUE(User().Messages.isEmpty());
    // No answer is scripted yet, so the question about three pages counts as declined and nothing
    // is printed.
    EXPECT_EQ(pages(ListingPages::All, "declined.pdf"), 0);
    User().Answers = {Answer::Ok};
    EXPECT_EQ(pages(ListingPages::All, "all.pdf"), 3);
}

} // namespace
} // namespace kelo
