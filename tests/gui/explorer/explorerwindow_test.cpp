/*
 * Drives the explorer window as a user would: it scans folders for one file type, walks the tree
 * and the file list, and opens, renames, deletes, sorts, finds and previews files. A test writes
 * its files under WorkFolder and puts the settings in place before ShowWindow(), because the
 * window takes them up when it opens; then it scans with ScanOK and picks a folder with
 * OpenTreeFolder(). Answers, texts and file choices are queued in User() before the click that
 * asks for them. OpenOptions is shared with the window, which writes its pane sizes and date range
 * back there.
 */
#include "engine/core/clipboard.h"
#include "engine/core/datetext.h"
#include "engine/core/folders.h"
#include "engine/core/windows.h"
#include "engine/model/openoptions.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/patternio/patternfile.h"
#include "engine/services/files/thumbnails.h"
#include "engine/surface/metafilesurface.h"
#include "gui/explorer/folders/picturepreview.h"
#include "gui/kit/lists/tableview.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/registry.h"
#include "platform/safesave.h"
#include "platform/volumes.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QSplitter>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <unistd.h>

namespace kelo {
namespace {

// Picks the tree node whose stored path equals the folder, which must end in a slash. Without such
// a node it changes nothing and reports nothing, so the caller has to check the list or the tree
// afterwards. A folder that is current already gives no change of item either, so the tree does
// not signal it again.
void OpenTreeFolder(const QString& folder)
{
    auto& tree = Find<QTreeWidget>("fList");
    QTreeWidgetItem* node = nullptr;
    for (QTreeWidgetItemIterator it(&tree); *it && !node; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == folder)
            node = *it;
    }
    // Once the walk is over: opening the folder may build the tree anew.
    if (node)
        tree.setCurrentItem(node);
    Settle();
}

/// The settings of an explorer that scans the folder for the *.dif files and shows them.
void ScanOnlyDifFilesIn(const QString& folder)
{
    // The place to scan stands in square brackets after its label. The window reads the file when
    // it opens, so this helper has to run before ShowWindow().
    SaveBytes(ProgFileName("fxp"), ("scan= 1 Data [" + folder + "]\r\n").toUtf8());
    // Counted from 0 after the backslash, the 1 stands at the place that LastFileType gives: two
    // zeros for type 2, which is row 3 of the type list.
    RegWrite("User", "XPX", "\\001");
    OpenOptions.LastFileType = 2;
    OpenOptions.DateFilterOn = false;
}

/// A new folder of the work folder that holds a.bmp, 10 by 8 pixels.
QString FolderWithASmallPicture(const QString& name)
{
    const QString folder = WorkFolder + name + '/';
    QDir().mkpath(folder);
    QImage small(10, 8, QImage::Format_RGB32);
    small.fill(Qt::red);
    // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(small.save(folder + "a.bmp"));
    return folder;
}

void SaveBluePicture(const QString& path, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path));
}

/// The explorer at the folder, after a scan for the *.dif files, listing every file of the folder.
void ShowEveryFileOf(const QString& folder)
{
    // Writes the place to scan; the type it sets is replaced just below, again with as many zeros
    // before the 1 as LastFileType says.
    ScanOnlyDifFilesIn(folder);
    RegWrite("User", "XPX", "\\" + QString(58, '0') + "1");
    OpenOptions.LastFileType = 58;
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    Click("ScanOK");
    OpenTreeFolder(folder);
    // Switches the list of the folder just opened to every file in it, whatever its extension: the
    // tests then see .bmp, .dat and .wmf files side by side.
    Click("cFiles");
}

// Gives the first cell of the rows in the order shown, so a comparison checks the sort order as
// well. A row without cells gives an empty name instead of failing.
QStringList Names(const Table& table)
{
    QStringList names;
    for (const TableRow& row : table.Rows)
        names << row.Cells.value(0);
    return names;
}

// One long session in a single window; each step builds on the selection, the sort order and the
// file names that the step before it left.
TEST(ExplorerWindow, ScansAPlaceOpensThreePatternsRenamesAndRebuildsTheTreeFromTheCache)
{
    StartMainWindow();
    const QString folder = WorkFolder + "xp/";
    QDir().mkpath(folder + "sub");
    WritePatternF("xp/a.dif");
    WritePatternF("xp/b.dif", 0.1);
    WritePatternF("xp/c.dif", 0.2);
    WritePatternF("xp/sub/d.dif", 0.3);
    ScanOnlyDifFilesIn(folder);
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    // The title tells when the folders were scanned last, and how large their cache is.
    EXPECT_EQ(FindWindow(WindowId::xFolder)->windowTitle(), "Xplorer of XRD Files (...)");
    Click("ScanOK");
    // Both xp/ and xp/sub/ hold files, hence 2 folders, with 3 + 1 files. The two spaces at the
    // end belong to the label.
    EXPECT_EQ(TextOf("HelloBar(1)"), "2 Folder(s) with 4 (*.dif) Files  ");
    const Table types = Find<TableView>("cList").Shown();
    EXPECT_EQ(types.Row(3).Cells.value(0), "*.dif  Kelo Pattern Files (4)");
    EXPECT_EQ(types.Row(1).Cells.value(0), "*.sav  Kelo Saved Works (0)") << "a type that was not found counts too";
    const QString title = FindWindow(WindowId::xFolder)->windowTitle();
    EXPECT_TRUE(QRegularExpression(R"(^Xplorer of XRD Files \(Last Scan @.+ = .+B\)$)").match(title).hasMatch())
        << title.toStdString();
    OpenTreeFolder(folder);
    auto& list = Find<TableView>("dList");
    EXPECT_EQ(Names(list.Shown()), QStringList({"a.dif", "b.dif", "c.dif"}));
    EXPECT_EQ(list.Shown().Row(1).Cells.value(3), "Pattern F"); // the scan title of the selected file
    // Size and date must fit their columns: the width of the text in the list's own font is the
    // least a column may have.
    for (const int column : {1, 2}) {
        const QString shown = list.Shown().Row(1).Cells.value(column);
        EXPECT_GE(list.columnWidth(column), list.fontMetrics().horizontalAdvance(shown)) << shown.toStdString();
    }
    Shoot("explorer");

    // The first click on the date puts the newest first; the second reverses.
    QFile newest(folder + "b.dif");
    // Opened to append so that the contents stay, since setFileTime() needs an open file. A date
    // of tomorrow makes b.dif the newest however fast the files were written.
    ASSERT_TRUE(newest.open(QIODevice::Append) &&
                newest.setFileTime(QDateTime::currentDateTime().addDays(1), QFile::FileModificationTime));
    newest.close();
    // The way through sub/ makes the list read the folder again; choosing the current folder once
    // more would not.
    OpenTreeFolder(folder + "sub/");
    OpenTreeFolder(folder);
    Q_EMIT list.horizontalHeader()->sectionClicked(2);
    Settle();
    EXPECT_EQ(Names(list.Shown()).value(0), "b.dif");
    Q_EMIT list.horizontalHeader()->sectionClicked(2);
    Settle();
    EXPECT_EQ(Names(list.Shown()).value(2), "b.dif");
    Q_EMIT list.horizontalHeader()->sectionClicked(0);
    Settle();
    EXPECT_EQ(Names(list.Shown()), QStringList({"a.dif", "b.dif", "c.dif"}));

    // The file list with the titles of its columns under the totals.
    Click("FLCopy");
    const QStringList files = ClipboardText().split(QRegularExpression("\r?\n"));
    EXPECT_EQ(files.value(0), TextOf("HelloBar(3)"));
    EXPECT_EQ(files.value(1), "File Name\tSize\tDate\tID");
    EXPECT_TRUE(files.value(2).startsWith("a.dif\t")) << files.value(2).toStdString();
    EXPECT_EQ(files.filter(".dif\t").size(), 3) << ClipboardText().toStdString();

    Click("TVCopy");
    const QStringList tree = ClipboardText().split(QRegularExpression("\r?\n"));
    EXPECT_EQ(tree.value(0), "2 Folder(s) with 4 (*.dif) Files");
    EXPECT_TRUE(ClipboardText().trimmed().endsWith("  - sub")) << ClipboardText().toStdString();

    // The next folder that holds files, then none after it.
    Click("NextOK(1)");
    EXPECT_EQ(Find<QTreeWidget>("fList").currentItem()->data(0, Qt::UserRole).toString(), folder + "sub/");
    Click("NextOK(1)");
    EXPECT_EQ(User().LastStatus(), "Last Folder on List!");
    Click("NextOK(0)");
    EXPECT_EQ(Names(list.Shown()), QStringList({"a.dif", "b.dif", "c.dif"}));

    list.selectAll();
    Click("OpenOK");
    EXPECT_EQ(ScanCount(), 3);
    EXPECT_TRUE(CurrentScan.Path().endsWith("a.dif")) << CurrentScan.Path().toStdString();

    // A name without an extension keeps the old one: e becomes e.dif. The row is not sorted anew,
    // so e.dif stays first and index 1 is still b.dif.
    list.model()->setData(list.model()->index(0, 0), "e", Qt::EditRole);
    Settle();
    EXPECT_TRUE(QFileInfo::exists(folder + "e.dif"));
    EXPECT_EQ(Names(list.Shown()).value(0), "e.dif");
    // c would become c.dif, which exists, so the rename is refused and b.dif keeps its name.
    list.model()->setData(list.model()->index(1, 0), "c", Qt::EditRole);
    Settle();
    EXPECT_TRUE(QFileInfo::exists(folder + "b.dif"));
    EXPECT_EQ(User().LastMessage(), "File Already Exists with Given Name!");
    // A typed extension is taken.
    list.model()->setData(list.model()->index(0, 0), "e.txt", Qt::EditRole);
    Settle();
    EXPECT_TRUE(QFileInfo::exists(folder + "e.txt"));
    EXPECT_EQ(Names(list.Shown()).value(0), "e.txt");

    // Another explorer opens on the folder that the first one showed, from the cache alone.
    CloseWindow(WindowId::xFolder);
    // Gone from the disk before the window opens again: a count of 2 folders can now only come
    // from the cache.
    QDir(folder + "sub").removeRecursively();
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    EXPECT_EQ(TextOf("HelloBar(1)"), "2 Folder(s) with 4 (*.dif) Files  ");
    EXPECT_EQ(Find<QTreeWidget>("fList").currentItem()->data(0, Qt::UserRole).toString(), folder);
}

TEST(ExplorerWindow, AFolderWhoseFilesHaveGoneOffersANewScan)
{
    StartMainWindow();
    const QString folder = WorkFolder + "gone/";
    QDir().mkpath(folder + "left");
    QDir().mkpath(folder + "kept");
    const QString leaving = WritePatternF("gone/left/a.dif");
    WritePatternF("gone/kept/b.dif");
    ScanOnlyDifFilesIn(folder);
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    Click("ScanOK");
    // gone/ itself holds no file and is not counted, only left/ and kept/ are.
    EXPECT_EQ(TextOf("HelloBar(1)"), "2 Folder(s) with 2 (*.dif) Files  ");
    // Removed behind the window's back, so the cache still lists left/ while its only file is
    // missing.
    ASSERT_TRUE(QFile::remove(leaving));
    User().Answers = {Answer::Yes};
    OpenTreeFolder(folder + "left/");
    EXPECT_TRUE(User().Messages.contains("Outdated Folder Tree - Update Now?"))
        << User().Messages.join('|').toStdString();
    // The Yes ran the scan again; left/ has no *.dif file any more and drops out, from 2 folders
    // with 2 files to 1 with 1.
    EXPECT_EQ(TextOf("HelloBar(1)"), "1 Folder(s) with 1 (*.dif) Files  ");
    OpenTreeFolder(folder + "kept/");
    EXPECT_EQ(Names(Find<TableView>("dList").Shown()), QStringList({"b.dif"}));
}

TEST(ExplorerWindow, AScanWhoseCacheCannotBeWrittenSaysSoAndLeavesTheTreeOfTheCacheBefore)
{
    StartMainWindow();
    const QString folder = WorkFolder + "locked/";
    QDir().mkpath(folder);
    WritePatternF("locked/a.dif");
    ScanOnlyDifFilesIn(folder);
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    Click("ScanOK");
    ASSERT_EQ(TextOf("HelloBar(1)"), "1 Folder(s) with 1 (*.dif) Files  ");
    const QString cache = ProgFileName("xpx");
    const QByteArray before = ReadBytes(cache);
    ASSERT_TRUE(QFile::setPermissions(cache, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    // Without a new file a successful scan would give the same totals as the failed one; with
    // b.dif, 1 file means the old tree and 2 the new one.
    WritePatternF("locked/b.dif", 0.1);
    User().Messages.clear();
    User().Statuses.clear();
    Click("ScanOK");
    EXPECT_FALSE(User().Messages.isEmpty()) << "the failure is told";
    EXPECT_FALSE(User().Statuses.join('|').contains("Scan Totals")) << User().Statuses.join('|').toStdString();
    EXPECT_EQ(ReadBytes(cache), before);
    EXPECT_EQ(TextOf("HelloBar(1)"), "1 Folder(s) with 1 (*.dif) Files  ");
    EXPECT_EQ(Find<TableView>("cList").Shown().Row(3).Cells.value(0), "*.dif  Kelo Pattern Files (1)");
    // The window has left its scan: it scans again, and closes.
    EXPECT_TRUE(Find<QWidget>("ScanOK").isEnabled());
    // Once the cache can be written again the same button succeeds and finds both files.
    QFile::setPermissions(cache, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Click("ScanOK");
    EXPECT_EQ(TextOf("HelloBar(1)"), "1 Folder(s) with 2 (*.dif) Files  ");
    CloseWindow(WindowId::xFolder);
    EXPECT_EQ(FindWindow(WindowId::xFolder), nullptr);
}

TEST(ExplorerWindow, AThumbnailOlderThanItsPatternIsNotShownAsIts)
{
    StartMainWindow();
    const QString folder = WorkFolder + "thumb/";
    QDir().mkpath(folder);
    const QString a = WritePatternF("thumb/a.dif");
    ASSERT_TRUE(WriteIconBmp(a, ReadPatternFile(a).Scans.front().Scan));
    ScanOnlyDifFilesIn(folder);
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    Click("ScanOK");
    OpenTreeFolder(folder);
    EXPECT_TRUE(Find<QLabel>("MaxPN").isVisible());
    // Measured again under its name: its thumbnail shows what the file held before.
    QFile again(a);
    // A minute ahead makes the pattern newer than its thumbnail without waiting for the clock; the
    // contents stay as they are.
    ASSERT_TRUE(again.open(QIODevice::Append) &&
                again.setFileTime(QDateTime::currentDateTime().addSecs(60), QFile::FileModificationTime));
    again.close();
    OpenTreeFolder(folder);
    // The folder may be current already, so the list is switched to every file and back to have it
    // built anew.
    Click("cFiles");
    Click("cFiles");
    EXPECT_FALSE(Find<QLabel>("MaxPN").isVisible());
}

TEST(ExplorerWindow, WithTheDateFilterTheTreeCountsTheFoldersOfItsDaysBesideEveryFileOfTheType)
{
    StartMainWindow();
    const QString folder = WorkFolder + "days/";
    QDir().mkpath(folder + "old");
    WritePatternF("days/a.dif");
    const QString old = WritePatternF("days/old/b.dif", 0.1);
    QFile file(old);
    // A day in 2020 lies outside the range set below, which begins and ends today.
    ASSERT_TRUE(file.open(QIODevice::Append) &&
                file.setFileTime(QDateTime(QDate(2020, 5, 6), QTime(12, 0)), QFile::FileModificationTime));
    file.close();
    // Leaves the filter off, so the first scan counts both folders; the range only waits for
    // TrimOK to switch it on.
    ScanOnlyDifFilesIn(folder);
    OpenOptions.DateRange = {QDate::currentDate(), QDate::currentDate()};
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    Click("ScanOK");
    EXPECT_EQ(TextOf("HelloBar(1)"), "2 Folder(s) with 2 (*.dif) Files  ");
    // Set up before the click, since TrimOK opens a dialog that holds up the test until it is
    // closed. Esc keeps the two dates.
    InNextDialog([] { Press("cView(1)", "Esc"); });
    Click("TrimOK");
    // The file total is the type's, as its row in the type list counts it.
    EXPECT_EQ(TextOf("HelloBar(1)"), "1 Folder(s) with 2 (*.dif) Files  ");
    EXPECT_EQ(Find<TableView>("cList").Shown().Row(3).Cells.value(0), "*.dif  Kelo Pattern Files (2)");
}

TEST(ExplorerWindow, AFileChangedSinceItWasListedShowsWhatItHoldsNowWhenItsRowIsClicked)
{
    StartMainWindow();
    const QString folder = WorkFolder + "again/";
    QDir().mkpath(folder);
    const QString a = WritePatternF("again/a.dif");
    const QString b = WritePatternF("again/b.dif", 0.1);
    ScanOnlyDifFilesIn(folder);
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    Click("ScanOK");
    OpenTreeFolder(folder);
    auto& list = Find<TableView>("dList");
    ASSERT_EQ(list.Shown().Row(1).Cells.value(3), "Pattern F");
    // Measured again under its name.
    QByteArray bytes = ReadBytes(a);
    ASSERT_TRUE(bytes.contains("Pattern F"));
    // replace() changes bytes itself, so bytes.size() is the new size from here on. Each replaced
    // title adds 2020 bytes: 29 + 2000 in place of 9.
    SaveBytes(a, bytes.replace("Pattern F", "Measured again in the evening" + QByteArray(2000, ' ')));
    QFile file(a);
    const QDateTime evening = QDateTime::currentDateTime().addDays(1);
    ASSERT_TRUE(file.open(QIODevice::Append) && file.setFileTime(evening, QFile::FileModificationTime));
    file.close();
    // Row 2 first: row 1 was chosen already, so only coming back to it is a change of row.
    ClickRow("dList", 2);
    EXPECT_EQ(list.Shown().Row(2).Cells.value(3), "Pattern F") << "the row clicked shows what its file holds";
    ClickRow("dList", 1);
    const TableRow row = list.Shown().Row(1);
    // b.dif stands in for the old size of a.dif, so a text that equals the new size cannot be the
    // old one left over.
    ASSERT_NE(FileSizeText(bytes.size()), list.Shown().Row(2).Cells.value(1));
    EXPECT_EQ(row.Cells.value(1), FileSizeText(bytes.size()));
    EXPECT_EQ(row.Cells.value(2), DateText(evening));
    EXPECT_EQ(row.Cells.value(3), "Measured again in the evening");
    EXPECT_TRUE(TextOf("HelloBar(3)").startsWith("2 Files, " + FileSizeText(bytes.size() + QFileInfo(b).size())))
        << TextOf("HelloBar(3)").toStdString();
}

TEST(ExplorerWindow, OpensFilesDraggedOntoThePlotAsItsOpenButtonDoes)
{
    const QString folder = WorkFolder + "drag/";
    QDir().mkpath(folder);
    WritePatternF("drag/a.dif");
    WritePatternF("drag/b.dif", 0.1);
    // A pattern is open beforehand, so that the two ways of dropping differ: replaced it leaves 2
    // scans, overlaid 3.
    StartWithFile(WritePatternF("current.dif", 0.2));
    ScanOnlyDifFilesIn(folder);
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    Click("ScanOK");
    OpenTreeFolder(folder);
    auto& list = Find<TableView>("dList");
    list.selectAll();

    // As any dropped files they would join the current pattern as overlays; the explorer's pattern files replace it.
    QTimer::singleShot(0, [&] {
        // Runs inside the loop of the drag that the mouse move below starts. The drag is looked up
        // as a child of the list, its source.
        auto* drag = list.findChild<QDrag*>();
        ASSERT_NE(drag, nullptr);
        QDragEnterEvent enter({50, 20}, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, {});
        QDropEvent release({50, 20}, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(&Find("FullPane"), &enter);
        QCoreApplication::sendEvent(&Find("FullPane"), &release);
        // Ends the drag, whose loop would otherwise keep the mouse move from returning.
        QDrag::cancel();
    });
    const QPoint row = list.visualRect(list.model()->index(0, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, row, list.viewport()->mapToGlobal(row), Qt::LeftButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(list.viewport(), &press);
    // 200 pixels is far beyond the distance at which Qt by default takes a move with the button
    // held for a drag.
    const QPoint away = row + QPoint(0, 200);
    QMouseEvent move(QEvent::MouseMove, away, list.viewport()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &move);
    Settle();
    EXPECT_EQ(ScanCount(), 2);
    EXPECT_TRUE(CurrentScan.Path().endsWith("a.dif")) << CurrentScan.Path().toStdString();
}

/// The explorer at a new folder of the work folder with a.dif, b.dif, c.dif and d.dif, with a.dif clicked and the rows
/// to `last` chosen with Shift. Returns the folder.
QString ChooseFirstDifFilesIn(const QString& name, int last)
{
    StartMainWindow();
    const QString folder = WorkFolder + name + '/';
    QDir().mkpath(folder);
    for (const char* file : {"a.dif", "b.dif", "c.dif", "d.dif"})
        WritePatternF(name + '/' + file);
    ScanOnlyDifFilesIn(folder);
    EXPECT_TRUE(ShowWindow(WindowId::xFolder));
    Click("ScanOK");
    OpenTreeFolder(folder);
    auto& list = Find<TableView>("dList");
    // The plain click sets the row from which Shift extends the choice. ClickRow() counts from 1
    // and the model from 0: last = 3 clicks index 2, which is c.dif.
    ClickRow("dList", 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      list.visualRect(list.model()->index(last - 1, 0)).center());
    Settle();
    return folder;
}

TEST(ExplorerWindow, DeleteTakesTheOneFileThatItsQuestionNamesOfSeveralChosen)
{
    Prefs.UseRecycleBin = false;
    const QString folder = ChooseFirstDifFilesIn("several", 3);
    auto& list = Find<TableView>("dList");
    ASSERT_EQ(list.SelectedRows(), QList<int>({1, 2, 3})) << "three to open together";

    // The question names the file clicked last, and only that one goes.
    User().Answers = {Answer::Ok};
    Press("dList", "Del");
    EXPECT_EQ(User().LastMessage(), "Delete [c.dif] - Proceed?");
    EXPECT_TRUE(QFileInfo::exists(folder + "a.dif"));
    EXPECT_TRUE(QFileInfo::exists(folder + "b.dif"));
    EXPECT_FALSE(QFileInfo::exists(folder + "c.dif"));
    EXPECT_EQ(Names(list.Shown()), QStringList({"a.dif", "b.dif", "d.dif"}));
    EXPECT_EQ(list.SelectedRow(), 3) << "the row after it";

    // A no leaves every file.
    User().Answers = {Answer::Cancel};
    Press("dList", "Del");
    EXPECT_EQ(User().LastMessage(), "Delete [d.dif] - Proceed?");
    EXPECT_EQ(QDir(folder).entryList({"*.dif"}), QStringList({"a.dif", "b.dif", "d.dif"}));
}

TEST(ExplorerWindow, ASortKeepsTheChosenFilesChosenWhereverItMovesThem)
{
    const QString folder = ChooseFirstDifFilesIn("sorted", 2);
    auto& list = Find<TableView>("dList");
    ASSERT_EQ(list.SelectedRows(), QList<int>({1, 2}));

    // By name from the last: the chosen files are still the chosen ones, in their new rows.
    Q_EMIT list.horizontalHeader()->sectionClicked(0);
    Settle();
    ASSERT_EQ(Names(list.Shown()), QStringList({"d.dif", "c.dif", "b.dif", "a.dif"}));
    // a.dif went from row 1 to 4 and b.dif from 2 to 3; a choice kept by row number would be 1 and
    // 2 still.
    EXPECT_EQ(list.SelectedRows(), QList<int>({3, 4}));
    EXPECT_EQ(list.SelectedRow(), 3) << "b.dif, clicked last";
    QString browsed;
    InNextDialog([&] {
        browsed = FindWindow(WindowId::xView)->windowTitle();
        Click("QuitOK");
    });
    Click("ViewOK");
    EXPECT_TRUE(browsed.startsWith(folder + "b.dif")) << browsed.toStdString();

    // A file clicked last to take it out of the choice stays out of it, the current row all the same.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list.visualRect(list.model()->index(3, 0)).center());
    Settle();
    ASSERT_EQ(list.SelectedRows(), QList<int>({3}));
    Q_EMIT list.horizontalHeader()->sectionClicked(0);
    Settle();
    ASSERT_EQ(Names(list.Shown()), QStringList({"a.dif", "b.dif", "c.dif", "d.dif"}));
    EXPECT_EQ(list.SelectedRows(), QList<int>({2})) << "b.dif alone";
    EXPECT_EQ(list.SelectedRow(), 1) << "a.dif, clicked last";
}

TEST(ExplorerWindow, SortsFilesOf10GBAndMoreByTheirSize)
{
    StartMainWindow();
    const QString folder = FolderWithASmallPicture("large");
    // Sparse, so that they take no room on the disk.
    for (const auto& [name, bytes] : {std::pair("b.dat", qint64(10) << 30), std::pair("c.dat", qint64(9) << 30)}) {
        // qint64 before the shift, as 10 << 30 does not fit into an int. Resizing the empty file
        // sets its length without writing data.
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(bytes)) << name;
    }
    ShowEveryFileOf(folder);
    auto& list = Find<TableView>("dList");
    Q_EMIT list.horizontalHeader()->sectionClicked(1);
    Settle();
    // 10 << 30 is 10737418240 bytes and 9 << 30 is 9663676416. As text the first would come before
    // the second, so this order needs a comparison of numbers, and of more than 32 bits.
    EXPECT_EQ(Names(list.Shown()), QStringList({"a.bmp", "c.dat", "b.dat"}));
    Q_EMIT list.horizontalHeader()->sectionClicked(1);
    Settle();
    EXPECT_EQ(Names(list.Shown()), QStringList({"b.dat", "c.dat", "a.bmp"}));
}

QString CurrentTreeFolder()
{
    const QTreeWidgetItem* item = Find<QTreeWidget>("fList").currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

/// The rows of the type list without their counts.
QStringList TypeRows()
{
    QStringList rows;
    // Cut at the first bracket after a space: "*.dif  Kelo Pattern Files (4)" gives "*.dif  Kelo
    // Pattern Files". A label with such a bracket of its own would be cut there too.
    for (const TableRow& row : Find<TableView>("cList").Shown().Rows)
        rows << row.Cells.value(0).section(" (", 0, 0);
    return rows;
}

TEST(ExplorerWindow, AddsAFileTypeWithItsProgramKeepsItAndRemovesItFromTheCache)
{
    StartMainWindow();
    const QString folder = WorkFolder + "own/";
    QDir().mkpath(folder);
    for (const char* name : {"one.xyz", "two.xyz", "a.dif"})
        SaveBytes(folder + name, "x");
    ScanOnlyDifFilesIn(folder);
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));

    Click("AddOne");
    EXPECT_EQ(User().LastStatus(), "File Extension and Type ID Required!");
    // The extension comes out in lower case, and the brackets of the label as underscores; the
    // list uses brackets for its counts.
    Type("txtExt", "XYZ");
    Type("txtTag", "Lab (old) Scans");
    Click("AddOne");
    // Index 61 is the row after the 61 built-in types, which are counted again once the new one is
    // removed.
    EXPECT_EQ(TypeRows().value(61), "*.xyz  Lab _old_ Scans");
    EXPECT_EQ(TextOf("txtTag"), "Lab _old_ Scans <kelo>");
    // The new type is the chosen one already, so this scan looks for *.xyz and passes over a.dif.
    Click("ScanOK");
    EXPECT_EQ(TextOf("HelloBar(1)"), "1 Folder(s) with 2 (*.xyz) Files  ");

    // Its program opens its files; without one, the viewer shows them.
    OpenTreeFolder(folder);
    User().Files = {"/usr/bin/xyzview"};
    RightClick("OpenOK");
    EXPECT_EQ(TextOf("txtTag"), "Lab _old_ Scans </usr/bin/xyzview>");
    Click("OpenOK");
    ASSERT_FALSE(User().Launched.isEmpty());
    // one.xyz is the first file of the folder and so the one selected: the command is the program
    // followed by the full path.
    EXPECT_EQ(User().Launched.back(), QStringList({"/usr/bin/xyzview", folder + "one.xyz"}));
    // The program chosen last is kept.
    User().Files = {"/no/such/program"};
    RightClick("OpenOK");
    User().Launched.clear();
    CloseWindow(WindowId::xFolder);
    const QByteArray settings = ReadBytes(ProgFileName("fxp"));
    EXPECT_TRUE(settings.contains("file=*.xyz\tLab _old_ Scans\t/no/such/program\r\n")) << settings.constData();

    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    EXPECT_EQ(TypeRows().value(61), "*.xyz  Lab _old_ Scans");
    // No scan was run in this window: the type came from the settings and its 2 files from the
    // cache.
    EXPECT_EQ(TextOf("HelloBar(1)"), "1 Folder(s) with 2 (*.xyz) Files  ");
    ASSERT_TRUE(TextOf("HelloBar(3)").startsWith("2 Files, ")) << TextOf("HelloBar(3)").toStdString();
    Press("cList", "Del");
    EXPECT_EQ(TypeRows().size(), 61);
    EXPECT_EQ(OpenOptions.LastFileType, 60);
    EXPECT_EQ(TextOf("HelloBar(3)"), "") << "no folder of the type, so no listing to total";
    EXPECT_FALSE(ReadBytes(ProgFileName("xpx")).contains("xyz")) << "its cached files went with it";
    // A built-in type stays.
    const int beeps = User().Beeps;
    Press("cList", "Del");
    EXPECT_EQ(User().Beeps, beeps + 1);
    EXPECT_EQ(TypeRows().size(), 61);
}

TEST(ExplorerWindow, FindsAFileThroughTheCacheFolderByFolder)
{
    StartMainWindow();
    const QString folder = WorkFolder + "find/";
    QDir().mkpath(folder + "deep");
    WritePatternF("find/quartz-1.dif");
    WritePatternF("find/other.dif");
    WritePatternF("find/deep/quartz-2.dif");
    WritePatternF("find/deep/zzz.dif");
    ScanOnlyDifFilesIn(folder);
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    Click("ScanOK");

    // Neither case nor extension counts: Quartz-2.raw finds quartz-2.dif, past quartz-1.dif in the
    // folder above.
    User().Texts = {"Quartz-2.raw"};
    Click("FindOK");
    EXPECT_EQ(CurrentTreeFolder(), folder + "deep/");
    auto& list = Find<TableView>("dList");
    EXPECT_EQ(list.SelectedRow(), 1);
    EXPECT_EQ(User().LastStatus(), "Tip: Right-Click or Ctrl+Left-Click Find-Button or Press F3 to Find Next");

    // A new text searches from the top again, though the tree stands at deep/, where a match
    // exists as well.
    User().Texts = {"QUARTZ"};
    Click("FindOK");
    EXPECT_EQ(CurrentTreeFolder(), folder);
    EXPECT_EQ(Names(list.Shown()).value(list.SelectedRow() - 1), "quartz-1.dif");
    Press("fList", "F3");
    EXPECT_EQ(CurrentTreeFolder(), folder + "deep/");
    Press("fList", "F3");
    EXPECT_EQ(User().LastStatus(), "End of Folder Tree Search!");
    RightClick("FindOK");
    EXPECT_EQ(CurrentTreeFolder(), folder) << "the next search starts from the top";

    User().Texts = {"calcite"};
    Click("FindOK");
    EXPECT_EQ(User().LastStatus(), "[calcite] not Found in Folder Tree!");

    // A file gone since the scan is not passed off as found in a list of the others of its folder.
    ASSERT_TRUE(QFile::remove(folder + "quartz-1.dif"));
    User().Messages.clear();
    User().Statuses.clear();
    User().Answers = {Answer::No};
    User().Texts = {"quartz-1"};
    Click("FindOK");
    EXPECT_EQ(CurrentTreeFolder(), folder);
    EXPECT_EQ(User().Messages, QStringList({"Outdated Folder Tree - Update Now?"}));
    // The tip about finding the next match goes with a success, so it must not appear here.
    EXPECT_FALSE(User().Statuses.join('|').contains("Find Next")) << User().Statuses.join('|').toStdString();

    // A folder that has gone leaves the tree.
    QDir(folder + "deep").removeRecursively();
    User().Messages.clear();
    OpenTreeFolder(folder + "deep/");
    EXPECT_EQ(User().LastMessage(), "[" + folder + "deep/] Not Accessible!");
    EXPECT_NE(CurrentTreeFolder(), folder + "deep/");
}

TEST(ExplorerWindow, AtFirstTheCaptionsOfTheTypesShowWhole)
{
    StartMainWindow();
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    Settle();
    auto& types = Find<TableView>("cList");
    int columns = 0;
    for (int column = 0; column < types.model()->columnCount(); ++column)
        columns += types.columnWidth(column);
    // The viewport leaves out frame and scroll bar, so it is the width that the columns really
    // have.
    EXPECT_GE(types.viewport()->width(), columns) << "no part of a caption out of sight";
}

TEST(ExplorerWindow, KeepsItsPanesColourAndDateRangeAndOffsetsASecondWindow)
{
    StartMainWindow();
    OpenOptions.ExplorerPaneWidth = 500; // too small: the first size again
    OpenOptions.ExplorerPaneHeight = 2000;
    OpenOptions.NameWidth = 600; // too narrow: 2400 twips
    OpenOptions.DateFilterOn = false;
    OpenOptions.DateRange = {QDate(2024, 3, 1), QDate()};
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    auto& columns = Find<QSplitter>("Border(0)");
    auto& panes = Find<QSplitter>("Border(1)");
    // Settings count in twips, 15 to a pixel: 500 was replaced by 4500, which is 300 pixels.
    EXPECT_EQ(columns.sizes().value(0), 4500 / 15);
    EXPECT_EQ(panes.sizes().value(0), 2000 / 15);
    auto& list = Find<TableView>("dList");
    EXPECT_EQ(list.columnWidth(0), 2400 / 15);
    columns.setSizes({250, 600});
    panes.setSizes({180, 300});
    Settle();
    // A splitter spreads the given sizes over the room it has, so the real ones are read back
    // instead of taking 250 and 180 for granted.
    const int width = columns.sizes().value(0);
    const int height = panes.sizes().value(0);
    // They must differ from the first sizes, or the check after reopening would pass without
    // anything being kept.
    EXPECT_NE(width, 300);
    EXPECT_NE(height, 133);
    Press("dList", "Ctrl+G");
    EXPECT_TRUE(Find<TableView>("dList").showGrid());
    Press("dList", "Ctrl+G");
    EXPECT_FALSE(Find<TableView>("dList").showGrid());
    // Rolled up, only the buttons show.
    const int tall = columns.window()->height();
    Click("FlipWH");
    EXPECT_FALSE(columns.isVisible());
    EXPECT_LT(columns.window()->height(), tall);
    Click("FlipWH");
    EXPECT_TRUE(columns.isVisible());
    EXPECT_EQ(columns.window()->height(), tall);

    // The list's colour, in the settings file.
    const QColor before = Find<TableView>("dList").palette().color(QPalette::Base);
    Click("HelloBar(2)");
    EXPECT_NE(Find<TableView>("dList").palette().color(QPalette::Base), before);

    // Switching the date filter on shows the two calendars; what they show when it closes is the range.
    InNextDialog([] {
        EXPECT_EQ(TextOf("Labels(0)").left(15), "Starting Date: ");
        // Only the calendar of the ending date is touched, so the starting date has to come back
        // as it was, 1 March.
        Find<QCalendarWidget>("cView(1)").setSelectedDate(QDate(2024, 3, 9));
        EXPECT_TRUE(TextOf("Labels(1)").startsWith("Ending Date: "));
        Shoot("explorer-dates");
        Press("cView(1)", "Esc");
    });
    Click("TrimOK");
    EXPECT_TRUE(OpenOptions.DateFilterOn);
    EXPECT_EQ(OpenOptions.DateRange[0], QDate(2024, 3, 1));
    EXPECT_EQ(OpenOptions.DateRange[1], QDate(2024, 3, 9));
    Click("TrimOK"); // off again, without the calendars
    EXPECT_FALSE(OpenOptions.DateFilterOn);

    const QPoint first = Find<QSplitter>("Border(0)").window()->pos();
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    // Find() now gives the second window, opened 20 pixels down and to the right, while list still
    // belongs to the first.
    EXPECT_EQ(Find<QSplitter>("Border(0)").window()->pos(), first + QPoint(20, 20));
    // Resized in the first window, which is closed after the second, so its width of 150 is the
    // one to be stored.
    list.horizontalHeader()->resizeSection(0, 150);
    // The window closed last writes the settings.
    Find<QSplitter>("Border(0)").window()->close();
    Settle();
    CloseWindow(WindowId::xFolder);
    EXPECT_EQ(OpenOptions.ExplorerPaneWidth, width * 15);
    EXPECT_EQ(OpenOptions.NameWidth, 150 * 15);
    EXPECT_EQ(OpenOptions.ExplorerPaneHeight, height * 15);
    EXPECT_TRUE(ReadBytes(ProgFileName("fxp")).contains("back=-2147483624 \r\n"));
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    EXPECT_EQ(Find<QSplitter>("Border(0)").sizes().value(0), width);
    EXPECT_EQ(Find<QSplitter>("Border(1)").sizes().value(0), height);
    EXPECT_NE(Find<TableView>("dList").palette().color(QPalette::Base), before);
}

TEST(ExplorerWindow, ListsTheServersOfMountedSharesAndAddsAFolderOnce)
{
    StartMainWindow();
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    Click("TreeOK");
    auto& places = Find<TableView>("sList");
    const int drives = int(places.Shown().Rows.size());
    User().Messages.clear();
    Click("AddLan");
    const std::vector<NetworkShare> shares = MountedNetworkShares();
    // What is mounted depends on the machine, so the test takes the branch that fits it: a message
    // without shares, more rows with them.
    if (shares.empty())
        EXPECT_EQ(User().LastMessage(), "Network Not Accessible!");
    else
        EXPECT_GT(int(places.Shown().Rows.size()), drives);
    const int listed = int(places.Shown().Rows.size());

    const QString folder = WorkFolder + "added";
    QDir().mkpath(folder);
    // The same folder twice, the second time with a slash at its end: each click takes one, and
    // only the first may add a row.
    User().Files = {folder, folder + "/"};
    Click("AddNet");
    Click("AddNet");
    ASSERT_EQ(int(places.Shown().Rows.size()), listed + 1);
    EXPECT_EQ(places.Shown().Rows.back().Cells.value(0), "[" + folder + "]");
    EXPECT_EQ(places.Shown().Rows.back().Checked, std::optional(true));
}

TEST(ExplorerWindow, ScansOneChosenFolderByTheButtonOnTheListOfPlaces)
{
    StartMainWindow();
    const QString folder = WorkFolder + "chosen/";
    QDir().mkpath(folder);
    WritePatternF("chosen/e.dif");
    // Lies in WorkFolder, outside chosen/, and would raise the totals if the scan went beyond the
    // checked place.
    WritePatternF("elsewhere.dif");
    // The same settings as in ScanOnlyDifFilesIn(), but without a place to scan in the settings
    // file: the folder is to come in by the button.
    RegWrite("User", "XPX", "\\001");
    OpenOptions.LastFileType = 2;
    OpenOptions.DateFilterOn = false;
    ASSERT_TRUE(ShowWindow(WindowId::xFolder));
    EXPECT_FALSE(Find<QWidget>("AddNet").isVisible());

    // The places and the button that adds one come together, and the button says what it adds.
    Click("TreeOK");
    EXPECT_EQ(TextOf("AddNet"), "Add &Folder...");
    User().Files = {folder};
    Click("AddNet");
    Shoot("explorer-places");
    auto& places = Find<TableView>("sList");
    const int rows = int(places.Shown().Rows.size());
    ASSERT_GE(rows, 2);
    EXPECT_EQ(places.Shown().Row(rows).Checked, std::optional(true));
    // Space turns a check around, so it is pressed only on rows that are checked. In the end the
    // added folder alone is left to scan.
    for (int row = 1; row < rows; ++row) {
        if (places.Shown().Row(row).Checked == std::optional(true)) {
            ClickRow("sList", row);
            Press("sList", "Space");
        }
        EXPECT_EQ(places.Shown().Row(row).Checked, std::optional(false));
    }
    Click("ScanOK");
    EXPECT_FALSE(Find<QWidget>("AddNet").isVisible());
    EXPECT_EQ(TextOf("HelloBar(1)"), "1 Folder(s) with 1 (*.dif) Files  ");
    // Listing a folder puts the types back in sight of the places.
    Click("TreeOK");
    EXPECT_TRUE(Find<QWidget>("AddNet").isVisible());
    OpenTreeFolder(folder);
    EXPECT_EQ(Names(Find<TableView>("dList").Shown()), QStringList({"e.dif"}));
    EXPECT_FALSE(Find<QWidget>("AddNet").isVisible());
    EXPECT_TRUE(Find<QWidget>("cList").isVisible());
}

TEST(ExplorerWindow, PreviewsPicturesAndShowsThemInTurn)
{
    StartMainWindow();
    const QString folder = FolderWithASmallPicture("pictures");
    // b.jpg is far wider than the frame, so its own size and the fitted one can be told apart.
    SaveBluePicture(folder + "b.jpg", {3000, 40});
    MetafileSurface drawing({1500, 750}); // 100 by 50 pixels, with a red box in its right half
    drawing.FillRect({750, 0, 750, 750}, Qt::red);
    SaveBytes(folder + "c.wmf", drawing.Bytes());
    SaveBytes(folder + "d.gif", "no picture");
    ShowEveryFileOf(folder);
    auto& list = Find<TableView>("dList");
    ASSERT_EQ(Names(list.Shown()), QStringList({"a.bmp", "b.jpg", "c.wmf", "d.gif"}));

    auto& frame = Find<PicturePreview>("Frame1");
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.PictureSize(), QSize(10, 8)) << "at its own size";
    EXPECT_EQ(list.Shown().Columns.at(3).Caption, "Image");
    ClickRow("dList", 3);
    EXPECT_EQ(frame.PictureSize(), QSize(100, 50)) << "a metafile at the size of its header";
    const QImage played = Find<QLabel>("Image1").pixmap().toImage();
    // The box covers x from 750 to 1500, pixels 50 to 99, so 75 lies inside it and 25 does not.
    EXPECT_EQ(played.pixelColor(75, 25), QColor(Qt::red)) << "its records played";
    EXPECT_NE(played.pixelColor(25, 25), QColor(Qt::red));
    ClickRow("dList", 2);
    EXPECT_EQ(frame.PictureSize(), QSize(3000, 40));
    QTest::mouseDClick(frame.viewport(), Qt::LeftButton);
    EXPECT_EQ(frame.PictureSize().width(), frame.viewport()->width()) << "a double click fits it to the frame";
    ClickRow("dList", 3);
    Shoot("explorer-preview");
    ClickRow("dList", 4);
    EXPECT_TRUE(User().LastStatus().startsWith("Unable to View - ")) << User().LastStatus().toStdString();

    // The slide show steps from the last row to the first; the keypad's + and - change its pace within limits.
    Press("dList", "Num++");
    EXPECT_FALSE(User().LastStatus().startsWith("Slide Show")) << "only while it runs";
    Click("AutoOK");
    // The window reads them before its controls, even a text box that would take the + as a letter.
    const QString label = TextOf("txtTag");
    Press("txtTag", "Num++");
    // One step is 0.25 seconds, so the show began at 1.
    EXPECT_EQ(User().LastStatus(), "Slide Show Interval = 0.75 Seconds");
    EXPECT_EQ(TextOf("txtTag"), label);
    for (const auto& [key, status] :
         {std::pair{"Num+-", "1"}, {"Num++", "0.75"}, {"Num++", "0.5"}, {"Num++", "0.25"}}) {
        // 0.75 goes up to 1 and then down to 0.25, the lower limit, where the next + only beeps.
        Press("dList", key);
        EXPECT_EQ(User().LastStatus(), QString("Slide Show Interval = %1 Seconds").arg(status));
    }
    const int beeps = User().Beeps;
    Press("dList", "Num++");
    EXPECT_EQ(User().Beeps, beeps + 1);
    // Its steps, one by one rather than at the pace of a busy machine.
    QTimer* slides = nullptr;
    // The slide timer is recognised by being active and by its interval, 0.25 seconds being 250
    // ms.
    for (QTimer* timer : list.window()->findChildren<QTimer*>()) {
        if (timer->isActive() && timer->interval() == 250)
            slides = timer;
    }
    ASSERT_NE(slides, nullptr);
    // An hour is longer than the test lasts, so the timer does not fire by itself and each step
    // comes from the signals below.
    slides->setInterval(3600000);
    Q_EMIT slides->timeout({});
    Settle();
    // From row 4, the last, the show goes round to row 1.
    EXPECT_EQ(list.SelectedRow(), 1);
    // Fitting is still on from the double click, yet a picture smaller than the frame keeps its
    // size.
    EXPECT_EQ(frame.PictureSize(), QSize(10, 8));
    Q_EMIT slides->timeout({});
    Settle();
    EXPECT_EQ(list.SelectedRow(), 2);
    Click("AutoOK");
    EXPECT_FALSE(slides->isActive()) << "stopped";
    // Delete sends the chosen file to the trash, if the preferences say so, else deletes it; the row after it is
    // chosen and shown.
    const QString trashed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files/";
    // A file of this name from before would make the check for a permanent delete fail.
    QFile::remove(trashed + "a.bmp");
    Prefs.UseRecycleBin = false;
    ClickRow("dList", 1);
    User().Answers = {Answer::Ok};
    Press("dList", "Del");
    EXPECT_FALSE(QFileInfo::exists(folder + "a.bmp"));
    EXPECT_FALSE(QFileInfo::exists(trashed + "a.bmp")) << "gone for good";
    EXPECT_EQ(Names(list.Shown()), QStringList({"b.jpg", "c.wmf", "d.gif"}));
    EXPECT_EQ(frame.PictureSize().width(), frame.viewport()->width()) << "still fitted, as the last one was";
    Prefs.UseRecycleBin = true;
    // Removed first, as an old b.jpg in the trash would let the last check pass with nothing
    // moved.
    QFile::remove(trashed + "b.jpg");
    User().Answers = {Answer::Ok};
    Press("dList", "Del");
    EXPECT_FALSE(QFileInfo::exists(folder + "b.jpg"));
    EXPECT_TRUE(QFileInfo::exists(trashed + "b.jpg"));
}

TEST(ExplorerWindow, PreviewsAPictureWhoseNameIsNoUtf8)
{
    StartMainWindow();
    const QString folder = FolderWithASmallPicture("latin");
    // Renamed as a system of another character set would have named it.
    const QByteArray latin = QFile::encodeName(folder) + "caf\xe9.bmp";
    // The byte E9 is an e with an acute accent in Latin-1, but in UTF-8 it opens a sequence that
    // the dot cannot continue. QFile would pass such a name through a QString, so the system's
    // rename() gets the raw bytes.
    ASSERT_EQ(::rename(QFile::encodeName(folder + "a.bmp").constData(), latin.constData()), 0);
    ShowEveryFileOf(folder);
    ASSERT_EQ(Find<TableView>("dList").Shown().Rows.size(), 1u);
    auto& frame = Find<PicturePreview>("Frame1");
    EXPECT_TRUE(frame.isVisible());
    // The size of a.bmp: the file was opened under its raw name, not only listed.
    EXPECT_EQ(frame.PictureSize(), QSize(10, 8));
    EXPECT_EQ(::unlink(latin.constData()), 0); // the scratch folder's removal passes over such names
}

TEST(ExplorerWindow, RenamesAFileWhoseNameIsNoUtf8)
{
    StartMainWindow();
    const QString folder = FolderWithASmallPicture("latin-rename");
    const QByteArray latin = QFile::encodeName(folder) + "caf\xe9.bmp";
    ASSERT_EQ(::rename(QFile::encodeName(folder + "a.bmp").constData(), latin.constData()), 0);
    ShowEveryFileOf(folder);
    auto& list = Find<TableView>("dList");
    ASSERT_EQ(list.Shown().Rows.size(), 1u);
    list.model()->setData(list.model()->index(0, 0), "cafe", Qt::EditRole);
    Settle();
    EXPECT_FALSE(User().LastStatus().startsWith("Missing File")) << User().LastStatus().toStdString();
    EXPECT_TRUE(QFileInfo(folder + "cafe.bmp").isFile());
    EXPECT_NE(::access(latin.constData(), F_OK), 0) << "the listed file itself took the name";
    EXPECT_EQ(Names(list.Shown()), QStringList({"cafe.bmp"}));
    ::unlink(latin.constData());
}

TEST(ExplorerWindow, APictureTooLargeForTheMemoryOfPicturesIsShownSmaller)
{
    StartMainWindow();
    const QString folder = FolderWithASmallPicture("large");
    // 1600 by 800 pixels at 4 bytes each are 5120000 bytes, more than the 4194304 of a 4 MB limit.
    SaveBluePicture(folder + "b.jpg", {1600, 800});
    // A picture may take 4 MB here: this one, of 5 MB, stands for a photograph of a hundred million pixels.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(4);
    ShowEveryFileOf(folder);
    ClickRow("dList", 2);
    // The limit holds for the whole process, so it is put back before the checks.
    QImageReader::setAllocationLimit(limit);
    const QSize shown = Find<PicturePreview>("Frame1").PictureSize();
    EXPECT_FALSE(User().LastStatus().startsWith("Unable to View")) << User().LastStatus().toStdString();
    // Smaller than the file's 1600, but not needlessly small: half the size, 800 by 400, takes
    // only 1280000 bytes.
    EXPECT_GT(shown.width(), 500);
    EXPECT_LT(shown.width(), 1600);
    EXPECT_NEAR(shown.width(), 2 * shown.height(), 2) << "in its own proportions";
    // Read from the pixels because a failed read could leave a picture of the right size without
    // its contents. JPEG does not keep colours exactly, hence the margins of 15.
    const QColor pixel = Find<QLabel>("Image1").pixmap().toImage().pixelColor(10, 10);
    EXPECT_TRUE(pixel.blue() > 240 && pixel.red() < 15 && pixel.green() < 15) << pixel.name().toStdString();
}

TEST(ExplorerWindow, AMetafileThatCannotBeReadIsOneThatCannotBeViewed)
{
    StartMainWindow();
    const QString folder = FolderWithASmallPicture("unreadable");
    // Another user's drawing; for the administrator, who may read any file, a file of the system that no one may.
    const QString drawing = folder + "b.wmf";
    constexpr auto Unreadable = "/sys/bus/pci/rescan";
    // Permission bits do not hold back the administrator, so for user id 0 a file is needed whose
    // read the system itself refuses.
    if (::geteuid() != 0) {
        SaveBytes(drawing, MetafileSurface({1500, 750}).Bytes());
        ASSERT_TRUE(QFile::setPermissions(drawing, {}));
    } else if (QFileInfo(Unreadable).size() > 0 && !QFile(Unreadable).open(QIODevice::ReadOnly)) {
        ASSERT_TRUE(QFile::link(Unreadable, drawing));
    } else {
        GTEST_SKIP() << "no file that the administrator cannot read";
    }
    ShowEveryFileOf(folder);
    ASSERT_EQ(Names(Find<TableView>("dList").Shown()), QStringList({"a.bmp", "b.wmf"}));
    auto& frame = Find<PicturePreview>("Frame1");
    // A picture has to stand in the frame first, or its absence later would prove nothing.
    ASSERT_EQ(frame.PictureSize(), QSize(10, 8));
    // Counted before the click: the failure belongs in the status line and must not open a
    // message.
    const qsizetype messages = User().Messages.size();
    ClickRow("dList", 2);
    EXPECT_EQ(User().LastStatus(), "Unable to View - b.wmf");
    EXPECT_EQ(User().Messages.size(), messages) << User().Messages.join(" | ").toStdString();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.PictureSize(), QSize(0, 0)) << "the last picture is not left standing";
}

} // namespace
} // namespace kelo
