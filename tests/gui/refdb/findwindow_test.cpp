#include "engine/core/clipboard.h"
#include "engine/core/windows.h"
#include "engine/model/filetypes.h"
#include "engine/model/openoptions.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/patternio/listing/drives.h"
#include "engine/refdb/similar/similarsearch.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/formats/thumbfile.h"
#include "engine/services/work/patternnotes.h"
#include "engine/services/workfile/workfile.h"
#include "engine/workspace/files/workset.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "gui/kit/lists/tableview.h"
#include "support/engine/reportsheets.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <gmock/gmock.h>

#include <cmath>

namespace kelo {
namespace {

/// The whole text of the status line: in a narrow window it shows it shortened, and whole in its tip.
QString Status()
{
    const QWidget& status = Find("HelloBar");
    return status.toolTip().isEmpty() ? TextOf("HelloBar") : status.toolTip();
}

/// Clicks a search button, and waits for the search, which runs on a thread of its own, to end.
void Search(const QString& button)
{
    Click(button);
    QElapsedTimer clock;
    clock.start();
    while (!IsEnabled(button) && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Settle();
    ASSERT_TRUE(IsEnabled(button)) << "the search has not ended";
}

/// A pattern without peaks, from 10 to 110 degrees.
QByteArray FlatPattern()
{
    QByteArray flat;
    for (int i = 0; i <= 2000; ++i)
        flat += QByteArray::number(10 + i * 0.05, 'f', 2) + " 100\n";
    return flat;
}

/// A thumbnail that keeps these peaks for its pattern.
void WritePeakThumbnail(const QString& name, std::vector<PeakPair> peaks)
{
    WriteScratch(name, EncodeThumbnail(std::vector<int>(200, 10), {.PeakToNoise = 20, .Peaks = std::move(peaks)}));
}

/// A work set saved in another folder brings the pattern back: the search starts beside the pattern's own file,
/// leaves that file out and names it.
TEST(FindWindow, TheFolderMovesToTheDriveChosen)
{
    StartWithPatternF();
    ShowWindow(WindowId::xFind);
    auto& drives = Find<QComboBox>("vList");
    const QStringList roots = DriveRoots();
    ASSERT_GE(drives.count(), 2);
    for (const int drive : {1, 0}) {
        Pick("vList", drives.itemText(drive));
        EXPECT_EQ(FindSpec.Folder, roots.value(drive));
    }
    Pick("vList", drives.itemText(int(roots.indexOf("/"))));
    EXPECT_EQ(TextOf("FindFolder"), "/");
    CloseWindow(WindowId::xFind);
}

/// Clicks the folder of that name in the folder box.
void ClickFolder(const QString& name)
{
    auto& box = Find<QListWidget>("dList");
    const QList<QListWidgetItem*> found = box.findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    box.scrollToItem(found[0]);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.visualItemRect(found[0]).center());
    Settle();
}

QStringList FolderNames()
{
    QStringList names;
    const auto& box = Find<QListWidget>("dList");
    for (int row = 0; row < box.count(); ++row)
        names << box.item(row)->text();
    return names;
}

// A folder clicked in the folder box is the one that it then shows, with its own folders: from this week's folder the
// user goes up and into last week's.
TEST(FindWindow, AFolderClickedInTheFolderBoxShowsItsFolders)
{
    StartWithPatternF();
    const QString type = '.' + QFileInfo(PatternFilePath()).suffix();
    WriteScratch("weeks/Week1/last" + type, BytesOf(PatternFilePath()));
    WriteScratch("weeks/Week2/this" + type, BytesOf(PatternFilePath()));
    const QString weeks = Scratch("weeks") + '/';
    FindSpec.Folder = weeks + "Week2/";
    ShowWindow(WindowId::xFind);
    Click("FlipFD");
    ASSERT_EQ(FolderNames().mid(FolderNames().size() - 2), (QStringList{"weeks", "Week2"}));
    ClickFolder("weeks");
    EXPECT_EQ(FindSpec.Folder, weeks);
    EXPECT_EQ(FolderNames().mid(FolderNames().size() - 3), (QStringList{"weeks", "Week1", "Week2"}));
    ClickFolder("Week1");
    EXPECT_EQ(FindSpec.Folder, weeks + "Week1/");
    EXPECT_EQ(FolderNames().last(), "Week1");
    auto& files = Find<TableView>("rList");
    ASSERT_EQ(files.Shown().RowCount(), 1);
    EXPECT_EQ(files.Shown().Row(1).Cells.value(0), "last" + type);
    CloseWindow(WindowId::xFind);
}

TEST(FindWindow, TheTopHitsBoxIsAsWideAsItsNumberAtAnyWindowWidth)
{
    StartWithPatternF();
    ShowWindow(WindowId::xFind);
    QWidget& window = *Find("txtNum").window();
    QWidget& box = Find("txtNum");
    const int digits = box.fontMetrics().horizontalAdvance("00000");
    for (const int width : {window.minimumSizeHint().width(), 1000, 1600}) {
        window.resize(width, window.height());
        Settle();
        EXPECT_GE(box.width(), digits) << width;
        EXPECT_LT(box.width(), 3 * digits) << width;
    }
    Type("txtNum", "25");
    EXPECT_EQ(OpenOptions.FindTopHits, 25);
    CloseWindow(WindowId::xFind);
}

TEST(FindWindow, APatternOfAWorkSetFromAnotherFolderIsSearchedForBesideItsOwnFile)
{
    SKIP_WITHOUT_SHARED_DATA();
    const QByteArray mixture = BytesOf(SharedData("patterns/iucr/cpd-1e.xy"));
    const QString pattern = WriteScratch("near/sample.xy", mixture);
    WriteScratch("near/copy.xy", mixture);
    StartWithFile(pattern);
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("away.sav")));
    ASSERT_TRUE(ReadSaveFile(Scratch("away.sav")));
    ASSERT_NE(DefaultSaveName(), pattern);
    FindSpec.Folder.clear();
    OpenOptions.FindFileType = 0;
    ShowWindow(WindowId::xFind);
    EXPECT_EQ(FindSpec.Folder, CurrentScan.Folder);

    Search("OneDir");
    const Table& rows = Find<TableView>("fList").Shown();
    ASSERT_EQ(rows.RowCount(), 1);
    EXPECT_EQ(rows.Row(1).Cells.value(1), "copy.xy");
    Click("CopyOK");
    EXPECT_TRUE(ClipboardText().contains("[" + pattern + "]")) << ClipboardText();
    CloseWindow(WindowId::xFind);
    SimilarFiles = {};
}

TEST(FindWindow, FindsACopyOfTheCurrentPatternListsItsCountsAndOverlaysIt)
{
    SKIP_WITHOUT_SHARED_DATA();
    const QByteArray mixture = BytesOf(SharedData("patterns/iucr/cpd-1e.xy"));
    WriteScratch("find/sample.xy", mixture);
    WriteScratch("find/other.xy", BytesOf(SharedData("patterns/iucr/brucite.xy")));
    WriteScratch("find/Sub/copy.xy", mixture);
    StartWithFile(Scratch("find/sample.xy"));
    FindSpec.Folder = Scratch("find/");
    OpenOptions.FindFileType = 0;
    ShowWindow(WindowId::xFind);
    EXPECT_FALSE(IsEnabled("OverOK"));
    EXPECT_EQ(Find("OneDir").toolTip(), "Search One Folder [" + Scratch("find/") + "*.xy]");

    Search("OneDir");
    EXPECT_THAT(Status().toStdString(), testing::StartsWith("0 Similar Files among 1 Files in ["));

    FindSpec.Folder = Scratch("find/Sub/");
    Search("OneDir");
    EXPECT_THAT(Status().toStdString(), testing::StartsWith("1 Similar Files among 1 Files in ["));
    const Table& rows = Find<TableView>("fList").Shown();
    ASSERT_EQ(rows.RowCount(), 1);
    EXPECT_EQ(rows.Row(1).Cells.value(1), "copy.xy");
    EXPECT_EQ(rows.Row(1).Cells.value(4), "0.0");
    EXPECT_TRUE(IsEnabled("OverOK"));

    // The hit's notes show in the notepad, and the current pattern keeps its own afterwards.
    ASSERT_TRUE(WriteNotes(Scratch("find/Sub/copy.not"), {.Private = "note of the copy"}));
    PatternNotes = {.Private = "note of the sample"};
    QString shown;
    InNextDialog([&] {
        shown = Find<QPlainTextEdit>(Indexed("pNote", 0)).toPlainText();
        FindWindow(WindowId::xNote)->close();
    });
    Click("NoteOK");
    EXPECT_EQ(shown, "note of the copy");
    EXPECT_EQ(PatternNotes.Private, "note of the sample");
    {
        const ScopedPdfPrinter printer("similar-files");
        Click("PrntOK");
        EXPECT_EQ(printer.Pages(), 1);
    }

    // The P/N of the thumbnail shows only when the option asks for it.
    OpenOptions.ShowPeakNoise = true;
    Settle();
    EXPECT_TRUE(Find("MaxPN").isVisible());
    OpenOptions.ShowPeakNoise = false;
    Click("FlipOK");
    Click("FlipOK");
    EXPECT_FALSE(Find("MaxPN").isVisible());

    // A click on the hit's thumbnail builds it anew and shows the pattern enlarged.
    const QString thumbnail = Scratch("find/Sub/copy.gip");
    ASSERT_TRUE(QFile::exists(thumbnail));
    QFile(thumbnail).resize(100);
    InNextDialog([] { QApplication::activeModalWidget()->close(); });
    Click("Image1");
    EXPECT_GT(QFileInfo(thumbnail).size(), 1000);

    Click("OverOK");
    EXPECT_EQ(ScanCount(), 2);

    // The folder button shows the search folder's files of the type searched.
    Click("FlipFD");
    auto& files = Find<TableView>("rList");
    ASSERT_TRUE(files.isVisible());
    ASSERT_EQ(files.Shown().RowCount(), 1);
    EXPECT_EQ(files.Shown().Row(1).Cells.value(0), "copy.xy");
    Shoot("xFind");

    // The hits are of the pattern searched for: the overlaid hit made current by a swap is no hit of its own.
    SwapScan();
    Settle();
    EXPECT_EQ(PatternFilePath(), Scratch("find/Sub/copy.xy"));
    EXPECT_FALSE(SimilarFiles.HasHits());
    EXPECT_EQ(Find<TableView>("fList").Shown().RowCount(), 0);
    EXPECT_FALSE(IsEnabled("SaveOK"));
    EXPECT_EQ(Status(), "fm = Figure of Merit, n0 = # of Matching Peaks, n1/n2 = # of Mismatches");
}

TEST(FindWindow, OffersTheOwnTextFormatAndTheTypesThatTheListsOffer)
{
    const QByteArray flat = FlatPattern();
    WriteScratch("types/sample.xy", flat);
    StartWithFile(Scratch("types/sample.xy"));
    OpenOptions.FindFileType = 0;
    const int disabled = FileTypeIndex(PatternFormat::KeloBinary);
    FileTypes.at(std::size_t(disabled)).Enabled = false;
    ShowWindow(WindowId::xFind);

    auto& types = Find<QComboBox>("cList");
    QStringList offered;
    for (int i = 0; i < types.count(); ++i)
        offered << types.itemText(i);
    EXPECT_EQ(offered.first(), FileTypeText(FileTypes[1].Code));
    EXPECT_EQ(offered.size(), FileTypeCount - 1) << "neither all files nor the type that is not offered";
    EXPECT_FALSE(offered.contains(FileTypeText(FileTypes[0].Code)));
    EXPECT_FALSE(offered.contains(FileTypeText(PatternFormat::KeloBinary)));
    EXPECT_EQ(types.currentText(), FileTypeText(PatternFormat::XYColumns));

    const QString dif = FileTypeText(PatternFormat::KeloAscii);
    Pick("cList", dif);
    EXPECT_EQ(OpenOptions.FindFileType, int(PatternFormat::KeloAscii));
    EXPECT_EQ(types.currentText(), dif);
}

TEST(FindWindow, AThumbnailWithoutPeaksIsInvalidForTheSearch)
{
    const QByteArray flat = FlatPattern();
    WriteScratch("flat/flat.xy", flat);
    WriteScratch("flat/other.xy", flat);
    StartWithFile(Scratch("flat/flat.xy"));
    FindSpec.Folder = Scratch("flat/");
    OpenOptions.FindFileType = 0;
    ShowWindow(WindowId::xFind);
    EXPECT_EQ(Status(), "fm = Figure of Merit, n0 = # of Matching Peaks, n1/n2 = # of Mismatches");
    ASSERT_TRUE(IsEnabled("OneDir"));
    Search("OneDir");
    EXPECT_EQ(Status(), "Invalid Thumbnail!");
    EXPECT_EQ(Find<TableView>("fList").Shown().RowCount(), 0);
}

/// A pattern file of the program's text format, measured with this anode, with three peaks from 10 to 110 degrees.
QByteArray DifWithPeaks(const QByteArray& anode)
{
    QByteArray counts;
    constexpr int Points = 2001;
    for (int i = 0; i < Points; ++i) {
        const double angle = 10 + i * 0.05;
        double count = 100;
        for (const double peak : {30.0, 45.0, 60.0})
            count += 5000 * std::exp(-std::pow((angle - peak) / 0.1, 2));
        counts += QByteArray::number(int(count)) + (i % 8 == 7 ? "\n" : " ");
    }
    return "KELO-1 01/04/27 @09:00 DIF\n10.0 0.05 " + anode + " 1.0 " + QByteArray::number(Points) +
           " 0 0 0.0 0 Counts\n" + counts + "\n";
}

/// The doubts of a search have a line of their own, whole at any width, where the status line would cut them short
/// with the folder: "among 1 Files in [/data/xrd/...r Anode, Compared at ..." lost the hit of another anode.
TEST(FindWindow, TheDoubtsOfASearchShowWholeOnTheirOwnLine)
{
    WriteScratch("anodes/copper.dif", DifWithPeaks("Cu 1.54056"));
    WriteScratch("anodes/cobalt.dif", DifWithPeaks("Co 1.78897"));
    StartWithFile(Scratch("anodes/copper.dif"));
    FindSpec.Folder = Scratch("anodes/");
    OpenOptions.FindFileType = int(PatternFormat::KeloAscii);
    ShowWindow(WindowId::xFind);
    EXPECT_FALSE(Find("FindDoubts").isVisible());

    Search("OneDir");
    ASSERT_EQ(Find<TableView>("fList").Shown().RowCount(), 1);
    EXPECT_EQ(Status(), "1 Similar Files among 1 Files in [" + Scratch("anodes/") + "]");
    ASSERT_TRUE(Find("FindDoubts").isVisible());
    EXPECT_EQ(TextOf("FindDoubts"), "1 Hit(s) Scanned in Another Anode, Compared at the Angles of Their Peaks");
    FindWindow(WindowId::xFind)->resize(640, 520);
    Settle();
    EXPECT_EQ(TextOf("FindDoubts"), "1 Hit(s) Scanned in Another Anode, Compared at the Angles of Their Peaks");
    Shoot("xFind-doubts");

    // The copied list says it too.
    Click("CopyOK");
    EXPECT_THAT(ClipboardText().toStdString(),
                testing::HasSubstr("1 Hit(s) Scanned in Another Anode, Compared at the Angles of Their Peaks"));

    // A search of a folder without such hits has no doubts to show.
    WriteScratch("anodes/same/copper2.dif", DifWithPeaks("Cu 1.54056"));
    FindSpec.Folder = Scratch("anodes/same/");
    Search("OneDir");
    EXPECT_EQ(Status(), "1 Similar Files among 1 Files in [" + Scratch("anodes/same/") + "]");
    EXPECT_FALSE(Find("FindDoubts").isVisible());
}

TEST(FindWindow, ClosingDuringASearchStopsItAndThePeakToleranceStartsFromTheWindow)
{
    SKIP_WITHOUT_SHARED_DATA();
    const QByteArray mixture = BytesOf(SharedData("patterns/iucr/cpd-1e.xy"));
    WriteScratch("stop/sample.xy", mixture);
    for (int i = 0; i < 3; ++i)
        WriteScratch(QString("stop/copy%1.xy").arg(i), mixture);
    StartWithFile(Scratch("stop/sample.xy"));
    FindSpec.Folder = Scratch("stop/");
    OpenOptions.FindFileType = 0;
    SMParams.TwoThetaWindow = 3; // 0.18 degrees
    ShowWindow(WindowId::xFind);
    EXPECT_EQ(TextOf("ErrWin"), "0.18");
    EXPECT_EQ(Find("OneDir").window()->windowTitle(),
              "Find Similar Pattern Files with Thumbnails - " + PatternCaption());

    // The user closes the window as soon as its caption says that the search runs: the search stops, the window
    // stays.
    QWidget* window = Find("OneDir").window();
    const auto closing = QObject::connect(window, &QWidget::windowTitleChanged, window, [window](const QString& title) {
        if (title.endsWith("(ESC to Stop)"))
            window->close();
    });
    Search("OneDir");
    QObject::disconnect(closing);
    EXPECT_TRUE(FormOpen(WindowId::xFind));
    EXPECT_THAT(Status().toStdString(), testing::StartsWith("0 Similar Files among 0 Files in ["));

    Search("OneDir");
    EXPECT_THAT(Status().toStdString(), testing::StartsWith("3 Similar Files among 3 Files in ["));
    EXPECT_EQ(window->windowTitle(), "Find Similar Pattern Files with Thumbnails - " + PatternCaption());

    // The window rolls up to its buttons, and down again.
    Click("FlipWH");
    EXPECT_FALSE(Find("FindBody").isVisible());
    Click("FlipWH");
    EXPECT_TRUE(Find("FindBody").isVisible());
    Click("QuitOK");
    EXPECT_FALSE(FormOpen(WindowId::xFind));
}

TEST(FindWindow, APeakTargetAtAHighAngleIsSearchedFor)
{
    const QByteArray flat = FlatPattern();
    for (const char* name : {"high/sample.xy", "high/Sub/with.xy", "high/Sub/without.xy"})
        WriteScratch(name, flat);
    StartWithFile(Scratch("high/sample.xy"));
    const std::vector<PeakPair> peaks{{2000, 100}, {3000, 50}, {4000, 60}, {5000, 30}, {6000, 20}, {9500, 80}};
    WritePeakThumbnail("high/sample.gip", peaks);
    WritePeakThumbnail("high/Sub/with.gip", peaks);
    WritePeakThumbnail("high/Sub/without.gip", {peaks.begin(), peaks.end() - 1});
    FindSpec.Folder = Scratch("high/Sub/");
    OpenOptions.FindFileType = 0;
    ShowWindow(WindowId::xFind);
    Click("PeakOK");
    Type("P3P(0)", "95");
    Type("I3I(0)", "50");
    Search("OneDir");
    const Table& hits = Find<TableView>("fList").Shown();
    ASSERT_EQ(hits.RowCount(), 1);
    EXPECT_EQ(hits.Row(1).Cells.value(1), "with.xy");
    CloseWindow(WindowId::xFind);
    SimilarFiles = {};
}

/// The peaks of the current pattern's thumbnail in the searches below.
const std::vector<PeakPair> SevenPeaks{{1500, 40}, {2000, 100}, {2500, 50}, {3000, 30},
                                       {3500, 20}, {4000, 60},  {4500, 10}};

/// Searches the folder Sub of `folder`, whose files have the peaks given, for those of the current pattern, which
/// lies in `folder` and has SevenPeaks.
void SearchAmong(const QString& folder, const std::vector<std::pair<QString, std::vector<PeakPair>>>& files)
{
    const QByteArray flat = FlatPattern();
    WriteScratch(folder + "/sample.xy", flat);
    for (const auto& file : files)
        WriteScratch(folder + "/Sub/" + file.first + ".xy", flat);
    StartWithFile(Scratch(folder + "/sample.xy"));
    WritePeakThumbnail(folder + "/sample.gip", SevenPeaks);
    for (const auto& [name, peaks] : files)
        WritePeakThumbnail(folder + "/Sub/" + name + ".gip", peaks);
    FindSpec.Folder = Scratch(folder + "/Sub/");
    OpenOptions.FindFileType = 0;
    ShowWindow(WindowId::xFind);
    Search("OneDir");
}

TEST(FindWindow, TheListOfUnmatchedPeaksFollowsTheCurrentHitAndHidesWhereItHasNone)
{
    // "fewer" lacks the reference's peak at 30 degrees.
    auto fewer = SevenPeaks;
    fewer.erase(fewer.begin() + 3);
    SearchAmong("misses", {{"same", SevenPeaks}, {"fewer", fewer}});
    const Table& hits = Find<TableView>("fList").Shown();
    ASSERT_EQ(hits.RowCount(), 2);
    ASSERT_EQ(hits.Row(2).Cells.value(1), "fewer.xy");
    EXPECT_EQ(hits.Row(2).Cells.value(6), "1");

    ClickRow("fList", 2);
    Click("FlipN1");
    auto& misses = Find<TableView>("pList");
    ASSERT_TRUE(misses.isVisible());
    ASSERT_EQ(misses.Shown().RowCount(), 2);
    EXPECT_EQ(misses.Shown().Row(1).Cells.value(0), "Mismatch (n1):");
    EXPECT_EQ(misses.Shown().Row(2).Cells.value(0), "01: 30.00 (30%)");
    Click("FlipN1");
    EXPECT_FALSE(misses.isVisible());

    // The identical file has no unmatched peak: moving to it hides the list, where it showed an empty heading.
    Click("FlipN1");
    ASSERT_TRUE(misses.isVisible());
    ClickRow("fList", 1);
    Settle();
    EXPECT_FALSE(misses.isVisible());
    ClickRow("fList", 2);
    Settle();
    EXPECT_FALSE(misses.isVisible());
}

/// A click on a column title sorts by that column; the row number's title sorts by file name.
TEST(FindWindow, AColumnTitleSortsByItsOwnColumn)
{
    // a lacks one of the reference's peaks and has one of its own, b has them all, c lacks one.
    auto a = SevenPeaks;
    a.erase(a.begin() + 3);
    a.insert(a.begin() + 4, {3700, 90});
    auto c = SevenPeaks;
    c.erase(c.begin() + 5);
    SearchAmong("sorted", {{"a", a}, {"b", SevenPeaks}, {"c", c}});
    auto& list = Find<TableView>("fList");
    const auto names = [&] {
        QStringList shown;
        for (int row = 1; row <= list.Shown().RowCount(); ++row)
            shown << list.Shown().Row(row).Cells.value(1);
        return shown.join(' ');
    };
    ASSERT_EQ(names(), "b.xy c.xy a.xy");
    EXPECT_EQ(list.Shown().Columns.at(1).Caption, "File Name (3)");

    // fm twice, as the list stands sorted by it: the largest first, then the smallest; then n2, the file name
    // twice, the row number's title, n0 and n1, whose ties fm breaks.
    const std::vector<std::pair<int, QString>> clicks{
        {4, "a.xy c.xy b.xy"}, {4, "b.xy c.xy a.xy"}, {7, "b.xy c.xy a.xy"}, {1, "a.xy b.xy c.xy"},
        {1, "c.xy b.xy a.xy"}, {0, "a.xy b.xy c.xy"}, {5, "c.xy a.xy b.xy"}, {6, "b.xy c.xy a.xy"}};
    for (const auto& [column, order] : clicks) {
        Q_EMIT list.horizontalHeader()->sectionClicked(column);
        Settle();
        EXPECT_EQ(names(), order) << "column " << column;
    }
}

} // namespace
} // namespace kelo
