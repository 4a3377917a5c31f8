/*
 * Opens the text viewer on scratch files, the error log and the clipboard, and checks its
 * captions, its buttons and the bytes it leaves on disk. The steps for an open viewer are handed
 * to InNextDialog before the call that opens it, and the checks after that call look at what
 * closing it left behind. User() plays the person at the screen: Files and Answers are filled
 * before the click that asks for them, and messages, status texts and file requests are read back
 * from it.
 */
#include "engine/core/clipboard.h"
#include "engine/core/errorhandler.h"
#include "engine/core/viewfile.h"
#include "engine/model/asciidefs.h"
#include "engine/patternio/patternfile.h"
#include "engine/surface/pdfprinter.h"
#include "gui/explorer/viewer/viewedit.h"
#include "gui/kit/windows/window.h"
#include "platform/files.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <QTest>
#include <gmock/gmock.h>

namespace kelo {
namespace {

ViewEdit& Edit()
{
    return Find<ViewEdit>("ViewEdit");
}

QString Caption()
{
    // Settles first, so that a caption read right after a key press or a selection already shows
    // its effect.
    Settle();
    return FindWindow(WindowId::xView)->windowTitle();
}

TEST(Viewer, AnEditedTextStaysOpenUntilItIsSaved)
{
    // A lone A0 byte is not valid UTF-8, so it would not survive a save that decodes and encodes
    // the text as such.
    const QString path = WriteScratch("a.txt", "one\xA0\ntwo\n");
    InNextDialog([&] {
        EXPECT_TRUE(Caption().startsWith(path + " ["));
        QTest::keyClicks(&Edit(), "x");

        Click("QuitOK");
        EXPECT_EQ(User().LastMessage(), "Close without Saving the Changes?");
        // The folder does not exist, so the save fails; the viewer must stay open then, or the
        // typed x would be lost.
        User().Files = {Scratch("missing/a.txt")};
        Click("QuitOK");
        EXPECT_TRUE(User().Messages.value(1).startsWith("Unable to Save - "));
        EXPECT_TRUE(FormOpen(WindowId::xView));

        User().Files = {path};
        Click("QuitOK");
    });
    ViewFile(path);
    EXPECT_EQ(BytesOf(path), "xone\xA0\ntwo\n");
    EXPECT_EQ(User().FileRequests.at(0).FileName, "a.txt");
}

TEST(Viewer, ATextBeyondOneBlockIsPagedAndReadOnly)
{
    // The lengths lie on both sides of the limit: 32200 bytes, or 322 lines of 100, open whole and
    // editable, and one byte more makes the view partial and read-only.
    for (const auto& [length, big] : {std::pair(32200, false), std::pair(32201, true)}) {
        const QByteArray line = QByteArray(98, 'x') + "\r\n";
        const QString path = WriteScratch("a.txt", line.repeated(length / line.size() + 1).left(length));
        InNextDialog([&, big = big] {
            EXPECT_EQ(Caption().contains("(partial file)"), big);
            EXPECT_EQ(Edit().isReadOnly(), big);
            EXPECT_EQ(Find("MoreOK").isVisible(), big);
            Click("QuitOK");
        });
        ViewFile(path);
    }
}

TEST(Viewer, BytesAreFoundAndReplaced)
{
    // The length of 10 is passed because the text holds a zero byte, at which a plain C string
    // would end after "MZ".
    const QString path = WriteScratch("a.bin", QByteArray("MZ\0\r\nabc\r\n", 10) + QByteArray(300, 7));
    InNextDialog([&] {
        EXPECT_EQ(Caption(), path + " (complete file)");
        Edit().Select({5, 0});
        EXPECT_TRUE(Caption().startsWith("@1> C=77"));

        Click("FlipOK");
        Type("Replace(0)", "0d g0");
        // The space and the g are dropped and the d is raised to D. Three hex digits are a byte
        // and a half, so RepOK stays hidden.
        EXPECT_EQ(TextOf("Replace(0)"), "0D0");
        EXPECT_FALSE(Find("RepOK").isVisible());
        Type("Replace(0)", "0d0a");
        Type("Replace(1)", "0A");
        Shoot("viewer-binary");
        Click("RepOK");
        EXPECT_NE(User().LastStatus(), "End of File Search!");
        Click("RepOK"); // none is left
        EXPECT_EQ(User().LastStatus(), "End of File Search!");

        Click("FindOK");
        Type("FindWhat", "abc");
        Press("FindWhat", "Return");
        EXPECT_EQ(Edit().SelectedText(), "abc");
        EXPECT_TRUE(Find("LineWrap").isVisible());
        Press("ViewEdit", "F3");
        EXPECT_EQ(User().LastStatus(), "End of File Search!");

        User().Files = {path};
        Click("QuitOK");
    });
    ViewFile(path);
    // Both CR LF pairs have become a single LF, which shortens the first 10 bytes to 8; the 300
    // bytes behind them are unchanged.
    EXPECT_EQ(BytesOf(path), QByteArray("MZ\0\nabc\n", 8) + QByteArray(300, 7));
}

TEST(Viewer, TheErrorLogOpensAtItsEndAndCanBeMailedAndCleared)
{
    for (int error = 0; error < 1000; ++error)
        LogError("cmd", Error(ErrorNumber::DeviceIO, "Fault " + QString::number(error)));
    InNextDialog([] {
        EXPECT_TRUE(Caption().endsWith("<EOF>"));
        EXPECT_TRUE(Edit().textCursor().atEnd() && Edit().isReadOnly());
        Click("SendOK");
        EXPECT_TRUE(User().Launched.value(0).value(1).contains("Fault%20999"));
        Press("ViewEdit", "Ctrl+PgUp");
        EXPECT_FALSE(Caption().endsWith("<EOF>"));
        Click("FindOK");
        Shoot("viewer-log");
        User().Answers = {Answer::Ok};
        Click("EraseLog");
    });
    ViewFile(ErrLogPath(), ViewMode::ErrorLog);
    EXPECT_FALSE(FileExists(ErrLogPath()));
}

TEST(Viewer, TheClipboardIsSavedAndPrintedOnRequest)
{
    ClipText("a\nb");
    InNextDialog([] {
        EXPECT_EQ(Caption(), "Browse Clipboard...");
        QTest::keyClicks(&Edit(), "x");
        User().Files = {Scratch("clip.txt")};
        Click("SaveOK");
        UsePrinter(std::make_unique<PdfPrinter>(Scratch("clip.pdf")));
        Click("PrntOK");
        UsePrinter(nullptr);
        Click("QuitOK");
    });
    Command::BrowseClipboard();
    // The typed x is missing, as the clipboard's text takes no typing here. Both lines end in CR
    // LF, though the second had no line end of its own.
    EXPECT_EQ(BytesOf(Scratch("clip.txt")), "a\r\nb\r\n");
    EXPECT_EQ(User().FileRequests.size(), 1U);
    EXPECT_TRUE(FileStartsWith(Scratch("clip.pdf"), "%PDF"));
}

TEST(Viewer, ADefinitionIsSetUpFromASampleAndThenReadsIt)
{
    QString sample = "Sample\nStart: 10.0\n";
    // A line holds an angle of 7 characters and three counts of 6. Three points to a step of 0.15
    // give 0.05 a point, and 20 lines give 60 points, the last with 300 + 19 = 319 counts.
    for (int line = 0; line < 20; ++line)
        sample += QString::asprintf("%7.2f   100   200%6d\n", 10 + 0.15 * line, 300 + line);
    int changes = 0;
    const auto markAndChoose = [&](const QString& text, const QString& item) {
        Edit().Select({sample.indexOf(text), text.size()});
        Click("PopMenu");
        Choose(item);
    };
    InNextDialog([&] {
        markAndChoose("Start:", "Headers(1)");
        markAndChoose("  10.00", "ThetaField");
        markAndChoose("   100   200   300", "DataPoint");
        markAndChoose("   100", "DataField");
        EXPECT_EQ(Caption(), "Sample  @L#=3, C#=8, W#=6");
        Click("QuitOK");
    });
    ViewFileAt({WriteScratch("a.txt", sample.toLatin1()), "Sample", ViewKind::AsciiSetup, {}, AsciiImport, [&] {
                    ++changes;
                }});

    AsciiDefRec expected{.PointsPerLine = 3, .DataCol = 8, .DataWidth = 6, .AngleWidth = 7, .DataBegin = "3"};
    expected.Items[StartAngleItem] = {true, 1, 8, "Start:"};
    EXPECT_TRUE(AsciiDefs[AsciiImport] == expected);
    EXPECT_EQ(changes, 4);

    const Pattern scan = ReadPatternFile(Scratch("a.txt"), PatternFormat::ForeignAscii).Scans.at(0).Scan;
    ASSERT_EQ(scan.NumPoints(), 60);
    EXPECT_EQ(scan.StartAngle, 10);
    EXPECT_NEAR(scan.StepSize, 0.05, 1e-4);
    EXPECT_EQ(scan.Counts.back(), 319);
}

} // namespace
} // namespace kelo
