/*
 * Exercises the window that shows the thumbnails of a folder, and the printing of those
 * thumbnails. A window test writes patterns and their thumbnails below WorkFolder, reads one with
 * StartWithFile, sets OpenOptions, queues its steps with InNextDialog and then opens the window
 * with Choose("FileOpen(1)"). The steps must be queued first and must end by closing the window,
 * because Choose returns only after that. The print tests skip the window and call PrintThumbnails
 * with a PDF printer, or DrawThumbnailPages with a recorder whose figures they inspect.
 * OpenOptions, Prefs, CurrentScan and PatternNotes are shared globals, so a test sets the options
 * it depends on itself.
 */
#include "engine/core/activitylog.h"
#include "engine/core/commands/opendialog.h"
#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/openoptions.h"
#include "engine/model/scans.h"
#include "engine/patternio/patternfile.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/scanexport.h"
#include "engine/services/files/thumbnails.h"
#include "engine/services/work/patternnotes.h"
#include "engine/services/workfile/workfile.h"
#include "engine/surface/typeface.h"
#include "engine/workspace/files/workset.h"
#include "gui/explorer/thumbnails/thumbprint.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTest>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Draws the thumbnail from the pattern as read back from disk, so the file must already be written
// and hold at least one scan. Writing the pattern first also keeps the thumbnail from being older
// than it, which would leave it out of the window. The path is returned so that the call can wrap
// WritePatternF.
QString WithThumbnail(const QString& path)
{
    EXPECT_TRUE(WriteIconBmp(path, ReadPatternFile(path).Scans.front().Scan));
    return path;
}

// Valid only while the thumbnail window is the active modal one, that is inside the steps given to
// InNextDialog and not while a further dialog lies over it. It uses EXPECT because the ASSERT
// macros cannot be used in a function that returns a value.
QWidget& ThumbnailWindow()
{
    QWidget* window = QApplication::activeModalWidget();
    EXPECT_NE(window, nullptr);
    return *window;
}

/// Thirty patterns p00.dif to p29.dif with their thumbnails in the folder; returns the path of the one numbered so.
QString ThirtyThumbnailsIn(const QString& folder, int numbered)
{
    QDir().mkpath(WorkFolder + folder);
    QString wanted;
    for (int i = 0; i < 30; ++i) {
        // Padding to two digits makes the order by name that of the numbers: 7 gives p07.dif,
        // which comes before p11.dif.
        const QString name = QString("%1/p%2.dif").arg(folder).arg(i, 2, 10, QChar('0'));
        const QString path = WithThumbnail(WritePatternF(name, i * 0.01));
        if (i == numbered)
            wanted = path;
    }
    return wanted;
}

/// The file names of the thumbnails in view, from the first.
QStringList ShownThumbnails()
{
    QStringList captions;
    // findChildren also returns hidden check boxes, and the window can have more cells than it
    // shows, hence the test for visibility. The caption "b.dif: Pattern F" is cut at its first
    // colon to "b.dif"; one without a colon is taken whole.
    for (const QCheckBox* check : ThumbnailWindow().findChildren<QCheckBox*>("ArrCHK"))
        if (check->isVisible())
            captions << check->text().section(':', 0, 0);
    return captions;
}

// The three patterns play different parts: a is the current one, c gets checked in the window, and
// b only has its pad edited. Reading must therefore give two scans, a and c, while b gets a new
// note without being read.
TEST(ThumbnailWindow, ReadsTheCurrentAndTheCheckedPatternsAndSavesAnEditedPadWithTheOtherNote)
{
    QDir().mkpath(WorkFolder + "th");
    const QString a = WithThumbnail(WritePatternF("th/a.dif"));
    const QString b = WithThumbnail(WritePatternF("th/b.dif", 0.1));
    const QString c = WithThumbnail(WritePatternF("th/c.dif", 0.2));
    WritePatternF("th/d.dif", 0.3); // no thumbnail: not shown
    // The note file has two parts and a pad shows one of them. Both are filled here so that the
    // end of the test can tell whether saving the edited part kept the other.
    ASSERT_TRUE(WriteNotes(SetFileExt(b, "not"), {.Private = "kept apart", .Printed = "old"}));
    StartWithFile(a);
    OpenOptions.ThumbNotes = true;
    // Part 1 is the Printed note and part 0 the Private one, so the pad of b has to begin with
    // "old".
    OpenOptions.NotePart = 1;

    InNextDialog([&] {
        QWidget& window = ThumbnailWindow();
        // The folder holds four patterns, but d has no thumbnail and is not counted.
        EXPECT_TRUE(window.windowTitle().startsWith("3 Thumbnails in Folder [")) << window.windowTitle().toStdString();
        const auto checks = window.findChildren<QCheckBox*>("ArrCHK");
        const auto pads = window.findChildren<QPlainTextEdit*>("ArrPAD");
        // The window may have spare cells beyond the three in use, so the sizes are only bounded
        // from below. Check boxes, pads and pictures are matched by their index.
        ASSERT_GE(checks.size(), 3);
        ASSERT_EQ(pads.size(), checks.size());
        EXPECT_EQ(checks[1]->text(), "b.dif: Pattern F");
        EXPECT_EQ(pads[1]->toPlainText(), "old");
        // One thumbnail to a row, its pad to the right of the picture, as high as it and over the rest of the row.
        const auto pictures = window.findChildren<QWidget*>("ArrBMP");
        for (int i = 0; i < 3; ++i) {
            // Positions are mapped to the window because a widget's own geometry is relative to
            // its parent, and rectangles with different parents could not be compared.
            const QRect picture(pictures[i]->mapTo(&window, QPoint()), pictures[i]->size());
            const QRect pad(pads[i]->mapTo(&window, QPoint()), pads[i]->size());
            EXPECT_EQ(picture.left(), pictures[0]->mapTo(&window, QPoint()).x()) << "row " << i;
            EXPECT_GT(pad.left(), picture.right()) << "row " << i;
            EXPECT_EQ(pad.top(), picture.top()) << "row " << i;
            EXPECT_EQ(pad.height(), picture.height()) << "row " << i;
            EXPECT_GT(pad.width(), window.width() / 2) << "row " << i;
            // The peak-to-noise ratio in the top right corner of the picture.
            const auto* ratio = pictures[i]->findChild<QLabel*>("ArrPNR");
            ASSERT_NE(ratio, nullptr);
            // The ratio label is a child of the picture, so its geometry is already in the
            // picture's coordinates.
            EXPECT_TRUE(pictures[i]->rect().contains(ratio->geometry())) << "row " << i;
            // QRect::right() is left + width - 1. In a picture 200 wide the label must end between
            // 188 and 199, the upper bound coming from the contains() check.
            EXPECT_GE(ratio->geometry().right(), pictures[i]->width() - 12) << "row " << i;
            EXPECT_LE(ratio->geometry().top(), 3) << "row " << i;
        }
        // The pad is edited and the reading button clicked with no step in between that saves, so
        // the button itself has to see to the pending text.
        pads[1]->setPlainText("new");
        checks[2]->click();
        Click("CmdBttn(1)");
    });
    Choose("FileOpen(1)");
    Settle();
    // These are a, the current one, and c, the checked one; b was only edited.
    EXPECT_EQ(ScanCount(), 2);
    EXPECT_TRUE(CurrentScan.Path().endsWith("a.dif"));
    const std::optional<PatternNotesRec> notes = ReadNoteFile(SetFileExt(b, "not"));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->Printed, "new");
    EXPECT_EQ(notes->Private, "kept apart");
    EXPECT_TRUE(QFileInfo::exists(c));
}

// Three pads are edited in turn, and what follows each edit differs: the first two are left for
// another pad, the third is followed by a refill of the cells and a resize. The note files are
// read only after the window has closed.
TEST(ThumbnailWindow, EveryEditedPadIsSavedAlsoWhenAnotherIsEditedOrTheGridIsFilledAgain)
{
    QDir().mkpath(WorkFolder + "pads");
    QStringList paths;
    for (const char* name : {"a", "b", "c"})
        paths << WithThumbnail(WritePatternF(QString("pads/%1.dif").arg(name)));
    StartWithFile(paths[0]);
    OpenOptions.ThumbNotes = true;
    OpenOptions.NotePart = 1;
    InNextDialog([&] {
        QWidget& window = ThumbnailWindow();
        const auto pads = window.findChildren<QPlainTextEdit*>("ArrPAD");
        const auto pictures = window.findChildren<QWidget*>("ArrBMP");
        ASSERT_GE(pads.size(), 3);
        // Typed into one pad, then into the next, as the user moves from one to the other.
        const auto type = [](QPlainTextEdit* pad, const QString& text) {
            pad->setFocus();
            Settle();
            pad->setPlainText(text);
        };
        type(pads[0], "first");
        type(pads[1], "second");
        // Another thumbnail of the page made the current one fills the cells again, and a resize lays them out again.
        type(pads[2], "third");
        // The cells are filled again while the third text has just been typed. A refill from the
        // note files without saving first would put the old, empty note back into the pad.
        QTest::mouseClick(pictures[1], Qt::LeftButton, {}, QPoint(20, 20));
        Settle();
        EXPECT_EQ(pads[2]->toPlainText(), "third");
        window.resize(window.width() + 10, window.height());
        Settle();
        EXPECT_EQ(pads[2]->toPlainText(), "third");
        Click("CmdBttn(0)");
    });
    Choose("FileOpen(1)");
    const QStringList expected{"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        const std::optional<PatternNotesRec> notes = ReadNoteFile(SetFileExt(paths[i], "not"));
        // A missing note file is turned into "(none)", so the comparison fails with a readable
        // text and the empty optional is not dereferenced.
        EXPECT_EQ(notes ? notes->Printed : QString("(none)"), expected[i]) << paths[i].toStdString();
    }
}

// Three thumbnails are made, but b's pattern file is then given a later time than its thumbnail.
// Both the count in the title and the captions in view must pass over it.
TEST(ThumbnailWindow, APatternWhoseThumbnailIsOlderThanItIsLeftOutAsOneWithoutAThumbnail)
{
    QDir().mkpath(WorkFolder + "old");
    const QString a = WithThumbnail(WritePatternF("old/a.dif"));
    const QString b = WithThumbnail(WritePatternF("old/b.dif", 0.1));
    WithThumbnail(WritePatternF("old/c.dif", 0.2));
    // Measured again under its name: its thumbnail shows what the file held before.
    QFile again(b);
    // Append opens the file for writing without emptying it, and setFileTime needs an open file. A
    // minute ahead is well clear of the time resolution of the file system, so the pattern is
    // surely the newer of the two.
    ASSERT_TRUE(again.open(QIODevice::Append) &&
                again.setFileTime(QDateTime::currentDateTime().addSecs(60), QFile::FileModificationTime));
    again.close();
    StartWithFile(a);
    OpenOptions.ThumbNotes = false;
    InNextDialog([&] {
        QWidget& window = ThumbnailWindow();
        EXPECT_TRUE(window.windowTitle().startsWith("2 Thumbnails in Folder [")) << window.windowTitle().toStdString();
        EXPECT_EQ(ShownThumbnails(), QStringList({"a.dif", "c.dif"}));
        Click("CmdBttn(0)");
    });
    Choose("FileOpen(1)");
}

// A left click on CmdBttn(6) pages down and a right click pages up. With 5 rows the first page is
// p00 to p04 and the next begins with p04, the last row of the page before. At either end the page
// stays and the user hears a beep.
TEST(ThumbnailWindow, TheScrollButtonPagesByAllRowsButOneAndBeepsAtEitherEnd)
{
    StartWithFile(ThirtyThumbnailsIn("pg", 0));
    OpenOptions.ThumbNotes = true; // one thumbnail to a row

    InNextDialog([&] {
        const int rows = int(ShownThumbnails().size());
        // With a single row, paging by all rows but one would not move at all.
        ASSERT_GE(rows, 2);
        // With 14 rows the second page is p13 to p26, still within the thirty.
        ASSERT_LT(rows, 15); // so that the first page down is a whole one
        EXPECT_EQ(ShownThumbnails().value(0), "p00.dif");
        Click("CmdBttn(6)");
        EXPECT_EQ(ShownThumbnails().value(0), QString("p%1.dif").arg(rows - 1, 2, 10, QChar('0')))
            << "the last row stays";
        RightClick("CmdBttn(6)");
        EXPECT_EQ(ShownThumbnails().value(0), "p00.dif");
        // Beeps is a running count, so the tests below compare with its value at this point and
        // not with zero.
        const int beeps = User().Beeps;
        RightClick("CmdBttn(6)");
        EXPECT_EQ(User().Beeps, beeps + 1);
        // Pages down until the next beep. A click moves at least one row, as there are two or
        // more, so thirty clicks are enough to reach the end; the bound also stops the loop if the
        // beep never comes.
        for (int page = 0; page < 30 && User().Beeps == beeps + 1; ++page)
            Click("CmdBttn(6)");
        EXPECT_EQ(User().Beeps, beeps + 2);
        // The last page is a full one: p29 stands in its bottom row, with no empty rows below it.
        EXPECT_EQ(ShownThumbnails().value(rows - 1), "p29.dif");
        Click("CmdBttn(0)");
    });
    Choose("FileOpen(1)");
}

// The current pattern decides the first page only when the window opens. Once the user has paged
// away, laying out the same grid again must not jump back to the current one.
TEST(ThumbnailWindow, BeginsWithTheRowOfTheCurrentThumbnailAndKeepsItsPageWhileTheGridStays)
{
    StartWithFile(ThirtyThumbnailsIn("top", 11));
    OpenOptions.ThumbNotes = true; // one thumbnail to a row

    InNextDialog([&] {
        ASSERT_GE(ShownThumbnails().size(), 2);
        // From p11 to p29 there are 19 thumbnails. With more rows than that, a full last page
        // would have to begin above p11.
        ASSERT_LE(ShownThumbnails().size(), 19); // so that the current one can head a page
        EXPECT_EQ(ShownThumbnails().value(0), "p11.dif");
        Click("CmdBttn(6)");
        const QString paged = ShownThumbnails().value(0);
        EXPECT_NE(paged, "p11.dif");
        QWidget& window = ThumbnailWindow();
        // Three pixels of width cause a new layout but leave one thumbnail to a row and the number
        // of rows as it was.
        window.resize(window.width() + 3, window.height());
        Settle();
        EXPECT_EQ(ShownThumbnails().value(0), paged) << "the same grid keeps its page";
        Click("CmdBttn(0)");
    });
    Choose("FileOpen(1)");
}

// Three patterns cover the cases: a has an ID and a peak search report, b has an ID but no report,
// and c has no ID. The test goes from one to the next with the keyboard and compares the name and
// the report buttons.
TEST(ThumbnailWindow, ItsStatusBarNamesTheCurrentPatternAndOpensItsReports)
{
    QDir().mkpath(WorkFolder + "rep");
    const QString a = WithThumbnail(WritePatternF("rep/a.dif"));
    WithThumbnail(WritePatternF("rep/b.dif", 0.1));
    // A pattern without an ID is named alone, with no colon after its name.
    const QString c = WorkFolder + "rep/c.dif";
    Pattern untitled = ReadPatternFile(a).Scans.front().Scan;
    untitled.Title.clear();
    {
        // ExportScan takes no scan but writes the current one, so CurrentScan is exchanged for the
        // length of this block. The rollback restores it also when the ASSERT leaves the test
        // early.
        const QScopedValueRollback current(CurrentScan, untitled);
        ASSERT_TRUE(ExportScan(ScanExport::Dif, c));
    }
    WithThumbnail(c);
    // A .pid file beside the pattern, with the same base name, is what enables HelloBar(8) for a.
    SaveBytes(SetFileExt(a, "pid"), "Peak Search Report of a\r\n");
    StartWithFile(a);
    OpenOptions.ThumbNotes = false;
    OpenOptions.ThumbNameShown = true;

    InNextDialog([&] {
        EXPECT_EQ(TextOf("HelloBar(1)"), " a.dif: Pattern F");
        Shoot("thumbnails");
        EXPECT_TRUE(IsEnabled("HelloBar(8)")) << "a has a peak search report";
        EXPECT_FALSE(IsEnabled("HelloBar(9)"));
        // A second dialog opens on top of the thumbnail window, so its steps are queued before the
        // click that opens it. Closing it makes the thumbnail window the active one again, which
        // ThumbnailWindow() relies on further down.
        InNextDialog([] {
            const QString text = Find<QPlainTextEdit>("ViewEdit").toPlainText();
            EXPECT_TRUE(text.contains("Peak Search Report of a")) << text.toStdString();
            FindWindow(WindowId::xView)->close();
        });
        Click("HelloBar(8)");
        // A click on the name hides it behind " ..." and the next one brings it back. The name
        // must be shown again before the keys are tried, as the texts below are compared with it.
        Click("HelloBar(1)");
        EXPECT_EQ(TextOf("HelloBar(1)"), " ...");
        Click("HelloBar(1)");
        // Shift+Right makes the next thumbnail the current one. sendEvent does not take ownership,
        // so the same event on the stack can be sent twice.
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
        QApplication::sendEvent(&ThumbnailWindow(), &right);
        Settle();
        EXPECT_EQ(TextOf("HelloBar(1)"), " b.dif: Pattern F");
        EXPECT_FALSE(IsEnabled("HelloBar(8)"));
        QApplication::sendEvent(&ThumbnailWindow(), &right);
        Settle();
        EXPECT_EQ(TextOf("HelloBar(1)"), " c.dif");
        Click(Indexed("ToolBox(1)", 1)); // with the notes, which name the pattern beside the picture
        EXPECT_EQ(ShownThumbnails().size(), 3);
        const auto checks = ThumbnailWindow().findChildren<QCheckBox*>("ArrCHK");
        EXPECT_EQ(checks.value(0)->text(), "a.dif: Pattern F");
        EXPECT_EQ(checks.value(2)->text(), "c.dif");
        Click("CmdBttn(0)");
    });
    Choose("FileOpen(1)");
}

// The name is put into the narrowest window so that it cannot fit. The label must then keep the
// file name at the start and the last words of the ID at the end, and hold the whole text in its
// tool tip.
TEST(ThumbnailWindow, ALongScanIdInTheStatusBarIsShortenedInItsMiddleAndShownWholeInItsTip)
{
    QDir().mkpath(WorkFolder + "id");
    const QString a = WorkFolder + "id/a.dif";
    // WritePatternF supplies a valid scan; with its long title it is then written over the same
    // file.
    Pattern scan = ReadPatternFile(WritePatternF("id/a.dif")).Scans.front().Scan;
    scan.Title = "Granodiorite, quartz, plagioclase, K-feldspar and biotite, ground 10 min, back-loaded";
    {
        const QScopedValueRollback current(CurrentScan, scan);
        ASSERT_TRUE(ExportScan(ScanExport::Dif, a));
    }
    // Made after the export has rewritten the pattern; a thumbnail from before could be older than
    // its file and be left out.
    WithThumbnail(a);
    StartWithFile(a);
    OpenOptions.ThumbNotes = false;
    OpenOptions.ThumbNameShown = true;

    InNextDialog([&] {
        QWidget& window = ThumbnailWindow();
        window.resize(window.minimumSizeHint().width(), window.height());
        Settle();
        const QLabel& name = Find<QLabel>("HelloBar(1)");
        const QString whole = " a.dif: " + scan.Title;
        // Unless the whole text is wider than the label, the checks that follow would say nothing
        // about shortening.
        ASSERT_GT(name.fontMetrics().horizontalAdvance(whole), name.contentsRect().width()) << "too wide to show whole";
        EXPECT_EQ(name.toolTip(), whole);
        EXPECT_TRUE(name.text().startsWith(" a.dif: Grano")) << name.text().toStdString();
        EXPECT_TRUE(name.text().endsWith("back-loaded")) << name.text().toStdString();
        EXPECT_LE(name.fontMetrics().horizontalAdvance(name.text()), name.contentsRect().width());
        Click("CmdBttn(0)");
    });
    Choose("FileOpen(1)");
}

// The files come from a handler for ListedPatterns in place of the folder's own list. With a and b
// in different folders the title has only the wildcard; with b alone it gives the full path of b's
// folder, although the current pattern a lies elsewhere.
TEST(ThumbnailWindow, ItsTitleNamesTheFolderOnlyWhenTheFilesShareOne)
{
    QDir().mkpath(WorkFolder + "found/sub");
    const QString a = WithThumbnail(WritePatternF("found/a.dif"));
    const QString b = WithThumbnail(WritePatternF("found/sub/b.dif", 0.1));
    StartWithFile(a);
    for (const auto& [files, title] :
         {std::pair{PatternSources{{a}, {b}}, QString("2 Thumbnails in Folder [*.gip]")},
          std::pair{PatternSources{{b}}, "1 Thumbnails in Folder [" + WorkFolder + "found/sub/*.gip]"}}) {
        // As a search of the folder and those below it lists them.
        const ScopedHandler listed(Command::ListedPatterns, [&files] { return files; });
        QStringList log;
        // Collects the lines of the activity log, as the title must be written there too. Both
        // handlers last for one round of the loop, so the second round begins with its own list
        // and an empty log.
        const ScopedHandler<void, QString> logging{Command::AppendToActivityLog,
                                                   [&](const QString& line) { log << line; }};
        InNextDialog([&] {
            EXPECT_EQ(ThumbnailWindow().windowTitle(), title);
            Click("CmdBttn(0)");
        });
        Choose("FileOpen(1)");
        EXPECT_TRUE(log.contains(title)) << log.join('\n').toStdString();
    }
}

// A right double click is tried first and must leave the window open, then a left one must read b
// and close it. What happened in between is kept in a variable, since the window is gone when the
// test looks at the result.
TEST(ThumbnailWindow, OnlyALeftDoubleClickReadsAThumbnail)
{
    QDir().mkpath(WorkFolder + "dbl");
    const QString a = WithThumbnail(WritePatternF("dbl/a.dif"));
    const QString b = WithThumbnail(WritePatternF("dbl/b.dif", 0.1));
    StartWithFile(a);
    OpenOptions.ThumbNotes = false;
    // With KeepOpen off, reading a pattern closes the window, so no click on CmdBttn(0) has to end
    // the steps.
    OpenOptions.KeepOpen = false;
    bool stayed = false;
    InNextDialog([&] {
        QWidget& window = ThumbnailWindow();
        const auto pictures = window.findChildren<QWidget*>("ArrBMP");
        ASSERT_GE(pictures.size(), 2);
        const auto doubleClick = [&](Qt::MouseButton button) {
            // A bare double click event is sent, without press and release. A complete right click
            // would open the note of the pattern, as in the next test, and hide what the double
            // click does.
            QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(20, 20), pictures[1]->mapToGlobal(QPointF(20, 20)),
                              button, button, Qt::NoModifier);
            QApplication::sendEvent(pictures[1], &click);
            Settle();
        };
        doubleClick(Qt::RightButton);
        stayed = QApplication::activeModalWidget() == &window;
        QTest::mouseClick(pictures[1], Qt::LeftButton, {}, QPoint(20, 20)); // its first click makes it the current one
        doubleClick(Qt::LeftButton);
    });
    Choose("FileOpen(1)");
    Settle();
    EXPECT_TRUE(stayed) << "a right double click reads nothing";
    EXPECT_TRUE(SamePath(CurrentScan.Path(), b));
}

// The current pattern a and the clicked pattern b have different notes, so a mix-up in either
// direction shows: b's note must appear in the note window, PatternNotes must still be a's
// afterwards, and the file of b must not have received a's text.
TEST(ThumbnailWindow, ARightClickShowsTheNoteOfItsOwnPatternAndLeavesTheCurrentOnesNotes)
{
    QDir().mkpath(WorkFolder + "rn");
    const QString a = WithThumbnail(WritePatternF("rn/a.dif"));
    const QString b = WithThumbnail(WritePatternF("rn/b.dif", 0.1));
    ASSERT_TRUE(WriteNotes(SetFileExt(a, "not"), {.Private = "note of a", .Printed = "printed a"}));
    ASSERT_TRUE(WriteNotes(SetFileExt(b, "not"), {.Private = "note of b", .Printed = "printed b"}));
    StartWithFile(a);
    // Reading a has put its notes into PatternNotes, which the right click on b must leave alone.
    ASSERT_EQ(PatternNotes.Private, "note of a");
    OpenOptions.ThumbNotes = false;
    QString shown;
    InNextDialog([&] {
        const auto pictures = ThumbnailWindow().findChildren<QWidget*>("ArrBMP");
        ASSERT_GE(pictures.size(), 2);
        // The right click opens the note window over the thumbnails, so the steps that read and
        // close it are queued before the click.
        InNextDialog([&] {
            shown = Find<QPlainTextEdit>(Indexed("pNote", 0)).toPlainText();
            FindWindow(WindowId::xNote)->close();
        });
        QTest::mouseClick(pictures[1], Qt::RightButton, {}, QPoint(20, 20));
        Settle();
        Click("CmdBttn(0)");
    });
    Choose("FileOpen(1)");
    EXPECT_EQ(shown, "note of b");
    EXPECT_EQ(PatternNotes.Private, "note of a");
    EXPECT_EQ(ReadNoteFile(SetFileExt(b, "not")).value_or(PatternNotesRec{}).Private, "note of b");
}

// The pattern lies in wn/ and its note file directly in WorkFolder, under the same base name. The
// pad must show that note, save the edit into that same file and create none beside the pattern,
// and the printed page must find it too.
TEST(ThumbnailWindow, ANoteInTheWorkFolderIsShownPrintedAndWrittenBackThere)
{
    QDir().mkpath(WorkFolder + "wn");
    const QString a = WithThumbnail(WritePatternF("wn/a.dif"));
    const QString kept = WorkFolder + "a.not"; // as the notes of a pattern in a folder that cannot be written are
    ASSERT_TRUE(WriteNotes(kept, {.Private = "from the work folder", .Printed = "printed from there"}));
    StartWithFile(a);
    OpenOptions.ThumbNotes = true;
    OpenOptions.NotePart = 0;
    InNextDialog([&] {
        const auto pads = ThumbnailWindow().findChildren<QPlainTextEdit*>("ArrPAD");
        ASSERT_FALSE(pads.empty());
        EXPECT_EQ(pads[0]->toPlainText(), "from the work folder");
        pads[0]->setPlainText("edited");
        Click("CmdBttn(0)");
    });
    Choose("FileOpen(1)");
    const std::optional<PatternNotesRec> notes = ReadNoteFile(kept);
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->Private, "edited");
    // Only the part shown in the pad was edited; the other one has to come through the saving
    // unchanged.
    EXPECT_EQ(notes->Printed, "printed from there");
    EXPECT_FALSE(QFileInfo::exists(SetFileExt(a, "not"))) << "none beside the pattern";

    // Part 1 selects the Printed note for the page, where the pad above showed the Private one.
    OpenOptions.NotePart = 1;
    OpenOptions.PageIDFlags = 1 | 32; // name, note
    QStringList texts;
    // The second list holds one check mark for each file. When none is set, as here, the files are
    // printed all the same.
    for (const auto& sheet : RecordReport([&](ReportPage& page) { DrawThumbnailPages(page, {{a}}, {false}); }))
        for (const DrawnFigure& text : sheet.Figures(Figure::Text))
            texts << text.Text;
    EXPECT_TRUE(texts.contains("printed from there")) << texts.join('|').toStdString();
}

// Replacing a note file that cannot be read would destroy whatever it holds. The edit is therefore
// given up, the bytes stay as they were and the user gets a message with the path of the file.
TEST(ThumbnailWindow, AnEditedPadLeavesANoteFileThatCannotBeReadAsItIsAndSaysSo)
{
    QDir().mkpath(WorkFolder + "bn");
    const QString a = WithThumbnail(WritePatternF("bn/a.dif"));
    const QString note = SetFileExt(a, "not");
    OpenOptions.ThumbNotes = true;
    OpenOptions.NotePart = 0;
    // Too short to be read, and a counted note whose length is negative.
    for (const QByteArray& bytes : {QByteArray("ok"), QByteArray("G4\xff\xff\0\0", 6)}) {
        // WriteOnly empties the file first, so the second round does not find remains of the
        // first.
        QFile file(note);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        StartWithFile(a);
        InNextDialog([&] {
            const auto pads = ThumbnailWindow().findChildren<QPlainTextEdit*>("ArrPAD");
            ASSERT_FALSE(pads.empty());
            pads[0]->setPlainText("edited");
            Click("CmdBttn(0)");
        });
        Choose("FileOpen(1)");
        EXPECT_EQ(BytesOf(note), bytes);
        EXPECT_EQ(User().LastMessage(), "Unable to Read [" + note + "]");
    }
}

// Without a thumbnail no window opens, so no steps are queued and the message is looked for in the
// status line.
TEST(ThumbnailWindow, SaysSoWhenTheFolderHasNoThumbnail)
{
    QDir().mkpath(WorkFolder + "none");
    const QString a = WritePatternF("none/a.dif");
    StartWithFile(a);
    QFile::remove(ThumbFile(a)); // made when it was read
    Choose("FileOpen(1)");
    EXPECT_EQ(User().LastStatus(), "No Thumbnail Found in Data Folder!");
}

// The current scan is read back from a work file in sets/, while its pattern belongs to data/. The
// window must list a and b from data/; w.dif in the other folder would show up if the place of the
// work file were taken.
TEST(ThumbnailWindow, ListsTheDataFolderAndNotThatOfAWorkSetFromElsewhere)
{
    QDir().mkpath(WorkFolder + "data");
    QDir().mkpath(WorkFolder + "sets");
    const QString a = WithThumbnail(WritePatternF("data/a.dif"));
    WithThumbnail(WritePatternF("data/b.dif", 0.1));
    WithThumbnail(WritePatternF("sets/w.dif", 0.2));
    StartWithFile(a);
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, WorkFolder + "sets/a.sav"));
    ASSERT_TRUE(ReadSaveFile(WorkFolder + "sets/a.sav"));
    // Confirms that the scan now knows the work file it came from; otherwise there would be no
    // second folder to confuse with the first.
    ASSERT_FALSE(CurrentScan.SavedIn.isEmpty());

    InNextDialog([&] {
        EXPECT_EQ(ShownThumbnails(), QStringList({"a.dif", "b.dif"}));
        Click("CmdBttn(0)");
    });
    Choose("FileOpen(1)");
}

// Sets a limit of three seconds to opening the window on 2000 files and another to twenty pages
// down.
TEST(ThumbnailWindow, OpensOnAFolderOfTwoThousandThumbnailsAndPagesThroughThem)
{
    QDir().mkpath(WorkFolder + "many");
    const QString first = WithThumbnail(WritePatternF("many/p0000.dif"));
    // One pattern and one thumbnail are made properly and their bytes copied 1999 times, which is
    // far cheaper than drawing a picture for every file.
    const QByteArray pattern = BytesOf(first);
    const QByteArray thumbnail = BytesOf(ThumbFile(first));
    for (int i = 1; i < 2000; ++i) {
        const QString path = WorkFolder + QString("many/p%1.dif").arg(i, 4, 10, QChar('0'));
        // The pattern is written before its thumbnail, so the thumbnail is not the older one and
        // the file is counted.
        for (const auto& [file, bytes] : {std::pair{path, pattern}, std::pair{ThumbFile(path), thumbnail}}) {
            QFile copy(file);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size());
        }
    }
    StartWithFile(first);
    OpenOptions.ThumbNotes = false;
    QElapsedTimer clock;
    clock.start();
    InNextDialog([&] {
        // The clock was started before Choose, and these steps run once the window is up, so the
        // time includes finding the files and building the window.
        EXPECT_LT(clock.elapsed(), 3000);
        QWidget& window = ThumbnailWindow();
        EXPECT_TRUE(window.windowTitle().startsWith("2000 Thumbnails in Folder"));
        QElapsedTimer paging;
        paging.start();
        for (int page = 0; page < 20; ++page)
            Click("CmdBttn(6)");
        EXPECT_LT(paging.elapsed(), 3000);
        EXPECT_NE(window.findChildren<QCheckBox*>("ArrCHK").value(0)->text(), "p0000.dif");
        Click("CmdBttn(0)");
    });
    Choose("FileOpen(1)");
}

// Column index 3 and row index 7 give four by nine, 36 cells. The 36 good patterns fill a page
// exactly, so a cell left empty for the unreadable one among them would push the last onto a
// second page.
TEST(ThumbnailWindow, PrintsFourByNineOnAPortraitPageAndAnUnreadablePatternLeavesNoGap)
{
    QDir().mkpath(WorkFolder + "print");
    const QByteArray pattern = BytesOf(WritePatternF("print/p00.dif"));
    PatternSources files;
    for (int i = 0; i < 36; ++i) {
        const QString path = WorkFolder + QString("print/p%1.dif").arg(i, 2, 10, QChar('0'));
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(pattern) == pattern.size());
        files.push_back({path});
    }
    // The unreadable file goes in among the others, at index 5, so that a gap would come in the
    // middle of the page. The list now has 37 files.
    files.insert(files.begin() + 5, {WriteScratch("print/broken.dif", "not a pattern")});
    OpenOptions.PageColsIndex = 3;
    OpenOptions.PageRowsIndex = 7;
    Prefs.ReportOrientation = PageOrientation::Portrait;
    {
        ScopedPdfPrinter printer("thumbnails");
        PrintThumbnails(files, std::vector<bool>(files.size(), false));
        EXPECT_EQ(printer.Pages(), 1);
        EXPECT_EQ(StatusLine().Text, "1 of 37 Pattern Files Could Not Be Read and Are Not Printed");
    }
    {
        // Only the checked ones count.
        std::vector<bool> checked(files.size(), false);
        // Index 5 is the unreadable file, so of three checked files two can be printed.
        checked[4] = checked[5] = checked[6] = true;
        ScopedPdfPrinter printer("thumbnails1");
        PrintThumbnails(files, checked);
        EXPECT_EQ(StatusLine().Text, "1 of 3 Pattern Files Could Not Be Read and Are Not Printed");
    }
    // A 37th readable pattern is one more than the page holds, which shows that the single page
    // above was really full.
    files.push_back(files.front());
    ScopedPdfPrinter printer("thumbnails2");
    PrintThumbnails(files, std::vector<bool>(files.size(), false));
    EXPECT_EQ(printer.Pages(), 2);
}

// The curves on the recorded sheets tell how many thumbnails were drawn, one polyline for each.
// The five entries are the same file, which is enough for counting.
TEST(ThumbnailWindow, APrintEndsAfterTheThumbnailInHandWhenAskedToStop)
{
    QDir().mkpath(WorkFolder + "stop");
    const PatternSources files(5, {WritePatternF("stop/a.dif")});
    OpenOptions.PageIDFlags = 1;
    const auto curves = [&](const StopPrinting& stop) {
        std::size_t count = 0;
        for (const auto& sheet : RecordReport([&](ReportPage& page) {
                 DrawThumbnailPages(page, files, std::vector<bool>(files.size(), false), stop);
             }))
            count += sheet.Figures(Figure::Polyline).size();
        return count;
    };
    // An empty StopPrinting never ends the print, so all five are drawn.
    EXPECT_EQ(curves({}), 5u);
    int asked = 0;
    // The question is answered with no twice and with yes the third time. Two curves mean that it
    // is asked once before each thumbnail and that the yes takes effect before the third is drawn.
    EXPECT_EQ(curves([&] { return ++asked > 2; }), 2u);
}

// One column by two rows holds two thumbnails, so three files need two sheets. The count and the
// folder must be on both, and above the boxes.
TEST(ThumbnailWindow, EveryPrintedPageBeginsWithTheTitleBarOfTheFolder)
{
    QDir().mkpath(WorkFolder + "head");
    const PatternSources files(3, {WritePatternF("head/a.dif")});
    OpenOptions.PageColsIndex = 0; // one by two on a portrait page
    OpenOptions.PageRowsIndex = 0;
    Prefs.ReportOrientation = PageOrientation::Portrait;
    const Sheets sheets = RecordReport(
        [&](ReportPage& page) { DrawThumbnailPages(page, files, std::vector<bool>(files.size(), false)); });
    ASSERT_EQ(sheets.size(), 2u);
    for (const auto& sheet : sheets) {
        QStringList texts;
        double titleBottom = 0;
        for (const DrawnFigure& text : sheet.Figures(Figure::Text)) {
            texts << text.Text;
            // Keeps the lower of the two title texts; y grows down the page, so that is the larger
            // value.
            if (text.Text == "3 Thumbnails in Folder" || text.Text == WorkFolder + "head/")
                titleBottom = std::max(titleBottom, text.Points.front().y());
        }
        EXPECT_TRUE(texts.contains("3 Thumbnails in Folder")) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(WorkFolder + "head/")) << texts.join('|').toStdString();
        // Above the boxes of the thumbnails.
        for (const DrawnFigure& box : sheet.Figures(Figure::Rect)) {
            // Only the tall rectangles are boxes of thumbnails; the height keeps smaller ones out
            // of the comparison.
            if (box.Bounds.height() > 1000) {
                EXPECT_GT(box.Bounds.top(), titleBottom);
            }
        }
    }
}

// The two names differ only in their last letter, so each must be found whole among the printed
// texts. Name and date share a line: the name gives way by taking a smaller type size, while the
// date keeps its size and place.
TEST(ThumbnailWindow, ANameTooLongForItsCellIsPrintedWholeInSmallerLettersBesideTheDate)
{
    // Two names alike up to their last letters: cut to the width of a narrow cell, both would read the same.
    QDir().mkpath(WorkFolder + "long");
    const PatternSources files{{WritePatternF("long/granodiorite-quartz-feldspar-2027-a.dif")},
                               {WritePatternF("long/granodiorite-quartz-feldspar-2027-b.dif")}};
    Prefs.ReportOrientation = PageOrientation::Portrait;
    OpenOptions.PageColsIndex = 2; // three to a row
    OpenOptions.PageRowsIndex = 0;
    OpenOptions.PageIDFlags = 1 | 8; // name, date
    OpenOptions.ShowPeakNoise = false;
    const Sheets sheets = RecordReport([&](ReportPage& page) { DrawThumbnailPages(page, files, {false, false}); });
    ASSERT_FALSE(sheets.empty());
    const std::vector<DrawnFigure> texts = sheets.front().Figures(Figure::Text);
    for (const PatternSource& file : files) {
        // The page shows the file name in square brackets.
        const QString name = '[' + QFileInfo(file.Path).fileName() + ']';
        const auto label = std::ranges::find(texts, name, &DrawnFigure::Text);
        ASSERT_NE(label, texts.end()) << name.toStdString() << " in " << sheets.front().Texts().join('|').toStdString();
        // The date keeps its place at the right end of the line, clear of the name.
        const double nameEnd = label->Points.front().x() + PlotTextWidth(label->Text, label->Lettering.Face);
        // The date is recognised by its place and not by its text, which depends on when the file
        // was written: another text at the same height, further to the right.
        const auto date = std::ranges::find_if(texts, [&](const DrawnFigure& text) {
            return &text != &*label && text.Points.front().y() == label->Points.front().y() &&
                   text.Points.front().x() > label->Points.front().x();
        });
        ASSERT_NE(date, texts.end());
        EXPECT_LT(label->Lettering.Face.Points, date->Lettering.Face.Points);
        // The name is placed by its left end and the date by its right end. The date therefore
        // begins at its x less its width, and the name must end before that.
        EXPECT_LT(nameEnd, date->Points.front().x() - PlotTextWidth(date->Text, date->Lettering.Face));
    }
}

// The same pattern is printed in wide and in narrow cells with the same items asked for. Two to a
// row leave room for the axis and the scan settings; with four to a row both are dropped although
// their flags are set.
TEST(ThumbnailWindow, PrintsATwoThetaAxisWithTicksAndLabelsUnderWideCells)
{
    QDir().mkpath(WorkFolder + "axis");
    const QString path = WritePatternF("axis/a.dif");
    const Pattern scan = ReadPatternFile(path).Scans.front().Scan;
    Prefs.ReportOrientation = PageOrientation::Portrait;
    OpenOptions.PageIDFlags = 1 | 4 | 16; // name, scan settings, axis
    OpenOptions.PageRowsIndex = 0;
    // Prints the one pattern with the given number of columns and returns the numbers found below
    // its box, with their x, and the printed texts joined for the messages.
    const auto labelsBelowTheBox = [&](int perRow) {
        OpenOptions.PageColsIndex = perRow - 1;
        const Sheets sheets = RecordReport([&](ReportPage& page) { DrawThumbnailPages(page, {{path}}, {false}); });
        const std::vector<DrawnFigure> boxes = sheets.front().Figures(Figure::Rect);
        EXPECT_FALSE(boxes.empty());
        const double bottom = boxes.empty() ? 0 : boxes.back().Bounds.bottom();
        std::vector<std::pair<double, double>> labels; // x, value
        QStringList all;
        for (const DrawnFigure& text : sheets.front().Figures(Figure::Text)) {
            all << text.Text;
            bool number = false;
            const double value = text.Text.toDouble(&number);
            if (number && text.Points.front().y() > bottom)
                labels.emplace_back(text.Points.front().x(), value);
        }
        return std::pair{labels, all.join('|')};
    };

    const auto [labels, texts] = labelsBelowTheBox(2);
    ASSERT_GE(labels.size(), 3u) << texts.toStdString();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_GE(labels[i].second, scan.StartAngle);
        EXPECT_LE(labels[i].second, scan.EndAngle);
        if (i > 0) {
            // Position and value must grow together, so labels out of order or printed twice are
            // found.
            EXPECT_GT(labels[i].first, labels[i - 1].first);
            EXPECT_GT(labels[i].second, labels[i - 1].second);
        }
    }
    EXPECT_TRUE(texts.contains("[a.dif] <")) << "the scan settings fit a wide cell: " << texts.toStdString();

    // Four to a portrait row are too narrow for either.
    const auto [none, narrow] = labelsBelowTheBox(4);
    EXPECT_TRUE(none.empty()) << narrow.toStdString();
    EXPECT_FALSE(narrow.contains("<"));

    OpenOptions.PageColsIndex = 1;
    // Column index 1 and row index 5 give two by seven, 14 cells. The eight thumbnails must still
    // fit on one page with their axes drawn.
    OpenOptions.PageRowsIndex = 5;
    ScopedPdfPrinter printer("thumbnail-axes");
    PrintThumbnails(PatternSources(8, {path}), std::vector<bool>(8, false));
    EXPECT_EQ(printer.Pages(), 1);
}

} // namespace
} // namespace kelo
