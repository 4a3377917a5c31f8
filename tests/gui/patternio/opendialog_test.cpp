/*
 * Exercises the dialog that lists, filters, renames and reads pattern files, working on small
 * files written to a scratch folder. The fixture writes the files, opens the dialog through
 * ReadPatterns and closes it after the test's work. Checks inside the work look at the rows and
 * widgets shown; checks after it look at the loaded scans, the options and the files on disk.
 * Answers, texts, file names and held keys that a user would supply are set in User() before the
 * click that needs them.
 */
#include "engine/core/clipboard.h"
#include "engine/core/commands/largeview.h"
#include "engine/core/commands/notepad.h"
#include "engine/model/colortables.h"
#include "engine/model/notes.h"
#include "engine/model/openoptions.h"
#include "engine/model/scans.h"
#include "engine/patternio/importreport.h"
#include "engine/patternio/scanid.h"
#include "engine/services/files/thumbnails.h"
#include "engine/surface/pdfprinter.h"
#include "engine/surface/twips.h"
#include "engine/workspace/files/opencommands.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "platform/places.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/titledscans.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Gives each test the same four files and the helpers to read the list and the loaded scans as one
// string joined by '|', so that a single comparison covers both content and order.
class OpenDialog : public testing::Test {
protected:
    // The names and the IDs sort differently: by name albite, basalt, chalk, but by ID "Core 12",
    // "Soil 1", "Soil 3", that is basalt, chalk, albite. The fourth file lies two folders down, so
    // a plain listing of the scratch folder leaves it out.
    void SetUp() override
    {
        WriteTitledScan("albite.qlv", "Soil 3, bulk", 1500);
        WriteTitledScan("basalt.qlv", "Core 12, ground", 2500);
        WriteTitledScan("chalk.dif", "Soil 1, dried", 2000);
        WriteTitledScan("2025/march/dust.qlv", "Filter with soil");
        UseScratchAsDataFolder();
    }

    /// The work may leave the dialog open.
    static void InDialog(const std::function<void()>& work, OpenView view = OpenView::DataFolder)
    {
        InNextDialog([&] {
            Settle();
            work();
            CloseWindow(WindowId::xOpen);
        });
        ReadPatterns(view);
    }

    static TableView& List() { return Find<TableView>("OpenList"); }

    // Takes the cells from the table's own rows in the order shown. Column 0 holds the file name
    // and column 1 the scan ID when that column is switched on.
    static QString Rows(int column = 0)
    {
        QStringList cells;
        for (const TableRow& row : List().Shown().Rows)
            cells << row.Cells[column];
        return cells.join('|');
    }

    // Scans count from 1, the first being the pattern and the others its overlays, so the string
    // also tells the order of reading.
    static QString Loaded()
    {
        QStringList names;
        for (int scan = 1; scan <= ScanCount(); ++scan)
            names << PatternRecs(scan).FileName;
        return names.join('|');
    }

    // The click goes to the viewport, which receives the mouse in a Qt header. It lands 15 pixels
    // inside the section, away from the border where a press would start a resize.
    static void ClickHeading(int column)
    {
        QHeaderView& heads = *List().horizontalHeader();
        QTest::mouseClick(heads.viewport(), Qt::LeftButton, {}, {heads.sectionViewportPosition(column) + 15, 5});
        Settle();
    }

    // Looks at every depth of the tree and returns the first exact match, or null if there is
    // none, as value(0) of an empty list gives a null pointer.
    static QTreeWidgetItem* Node(const QString& tree, const QString& text)
    {
        return Find<QTreeWidget>(tree).findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
};

TEST_F(OpenDialog, ReadsThreeFilesAsOnePatternAndTwoOverlaysInTheOrderShown)
{
    InDialog([] {
        EXPECT_EQ(Rows(), "albite.qlv|basalt.qlv|chalk.dif");
        Shoot("open");
        ClickHeading(1);
        EXPECT_EQ(Rows(), "basalt.qlv|chalk.dif|albite.qlv");
        // The second click on the same heading reverses the order to albite, chalk, basalt. This
        // is the order in which the selected files are read below, with albite as the pattern.
        ClickHeading(1);
        EXPECT_EQ(TextOf("HelloBar(2)"), "3 Files Sorted on Scan ID ");
        Press("OpenList", "Ctrl+A");
        EXPECT_EQ(TextOf("HelloBar(2)"), "3 Files Selected ");
        Click("OpenNew");
    });
    EXPECT_EQ(Loaded(), "albite.qlv|chalk.dif|basalt.qlv");
}

TEST_F(OpenDialog, StaysOpenForAModifierKeyAndForTheArrows)
{
    LoadPatternFile({Scratch("basalt.qlv")});
    InDialog([] {
        // The dialog starts on the row of the pattern already loaded, here basalt.
        EXPECT_EQ(TextOf("ScanID"), "Core 12, ground");
        ClickRow("OpenList", 3);
        // With Ctrl held, OpenAdd overlays the file and leaves the dialog open. The key is
        // released again below, so that the later reading depends on optLoad alone.
        User().Held = Qt::ControlModifier;
        Click("OpenAdd");
        EXPECT_EQ(Loaded(), "basalt.qlv|chalk.dif");

        User().Held = {};
        Click("OpenMenu");
        Choose("optLoad");
        // The overlaid scan would be lost, which the first one asks about.
        User().Answers = {Answer::Ok};
        // From row 3 the two steps read basalt and then albite. After the first only one scan is
        // loaded, so the second has no overlay to lose and asks nothing.
        Press("OpenList", "Up");
        Press("OpenList", "Up");
        EXPECT_EQ(User().Messages.count("Current Work to be Erased - Proceed?"), 1);
        EXPECT_EQ(Loaded(), "albite.qlv");
        EXPECT_TRUE(FormOpen(WindowId::xOpen));

        // At the top the row stays the one that was read, which is not read again.
        const int beeps = User().Beeps;
        Press("OpenList", "Up");
        EXPECT_EQ(User().Beeps, beeps + 1);
        EXPECT_EQ(Loaded(), "albite.qlv");
    });
}

TEST_F(OpenDialog, AFileOfAnotherTypeReadWhileItStaysOpenColoursItsTypeInTheMainWindowsList)
{
    OpenOptions.ColorSameType = true;
    StartWithFile(Scratch("basalt.qlv"));
    // Collects the names of the rows in the main window's list that are drawn in the list line
    // colour, so an empty string means that none is coloured.
    const auto coloured = [] {
        QStringList names;
        for (const TableRow& row : Find<TableView>("fList").Shown().Rows) {
            if (row.Color == ToQColor(WindowColors.ListLineColor))
                names << row.Cells.first();
        }
        return names.join('|');
    };
    // Without this the check after the dialog would prove little, as the colour might have been
    // there from the start.
    ASSERT_EQ(coloured(), "");
    InDialog([] {
        ClickRow("OpenList", 3);
        User().Held = Qt::ControlModifier;
        Click("OpenNew");
        User().Held = {};
        EXPECT_EQ(Loaded(), "chalk.dif");
    });
    Settle();
    EXPECT_EQ(coloured(), "chalk.dif");

    // The colours belong to that window's list: a new main window starts without them.
    DiscardWindows();
    StartWithFile(Scratch("basalt.qlv"));
    EXPECT_EQ(coloured(), "");
    OpenOptions.ColorSameType = false;
    DiscardWindows();
}

TEST_F(OpenDialog, RowsDraggedOntoTheMainWindowAreOverlaid)
{
    StartWithFile(Scratch("albite.qlv"));
    InDialog([] {
        QWidget& rows = *List().viewport();
        // Puts the dialog's corner at the centre of the main window. A point 50 pixels above and
        // to the left of that corner then lies over the main window, which is where the drag ends.
        rows.window()->move(FindWindow(WindowId::xMain)->geometry().center());
        const QPoint second = List().visualRect(List().model()->index(1, 1)).center();
        const QPoint outside = rows.mapFrom(rows.window(), QPoint(-50, -50));
        // All three rows are selected before the drag starts on the second, and all three are
        // overlaid. With the albite loaded at the start this makes four scans, albite twice.
        Click("OpenFall");
        QTest::mousePress(&rows, Qt::LeftButton, {}, second);
        QTest::mouseMove(&rows, second + QPoint(1, 1));
        QTest::mouseMove(&rows, outside);
        QTest::mouseRelease(&rows, Qt::LeftButton, {}, outside);
        EXPECT_TRUE(FormOpen(WindowId::xOpen));
    });
    EXPECT_EQ(Loaded(), "albite.qlv|albite.qlv|basalt.qlv|chalk.dif");
}

TEST_F(OpenDialog, PrintsTheListing)
{
    // The listing goes to a PDF file in place of a real printer, and a PDF file begins with
    // "%PDF".
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("listing.pdf")));
    InDialog([] { Click("OpenPrnt"); });
    EXPECT_TRUE(BytesOf(Scratch("listing.pdf")).startsWith("%PDF"));
}

TEST_F(OpenDialog, MakesShowsAndMagnifiesThumbnails)
{
    // A thumbnail file that holds no picture. Row 2 below is this file, so its "P/N=" text shows
    // that the thumbnail was made anew and not taken as it was.
    WriteScratch("basalt.gip", "cut short");
    QString magnified;
    // Stands in for the large view and keeps only the name of the scan handed to it, which must be
    // that of the selected row.
    const ScopedHandler large(Command::ShowLargeView, [&](const Pattern& scan, float) { magnified = scan.FileName; });
    InDialog([] {
        Click("OpenAll");
        // The button hides once no thumbnail is left to make. It had the focus from the click, so
        // the focus has to move on to the list.
        EXPECT_FALSE(Find("OpenAll").isVisible());
        EXPECT_EQ(List().window()->focusWidget(), &List()) << "the arrow keys still move through the list";
        ClickRow("OpenList", 2);
        EXPECT_TRUE(TextOf("MaxPN").startsWith("P/N="));
        Shoot("open-thumbnail");
        Click("OpenImage");
    });
    for (const QString name : {"albite", "basalt", "chalk"})
        EXPECT_TRUE(HasThumbnail(Scratch(name))) << name.toStdString();
    EXPECT_EQ(magnified, "basalt.qlv");
}

TEST_F(OpenDialog, ShowsNoThumbnailOlderThanItsFileAndMakesItAgain)
{
    InDialog([] {
        Click("OpenAll");
        // Measured again under its name: the thumbnail shows what the file held before.
        QFile file(Scratch("albite.qlv"));
        // Append opens the file for writing without emptying it. The time is set a minute ahead,
        // so that the file counts as newer than a thumbnail made a moment ago.
        ASSERT_TRUE(file.open(QIODevice::Append) &&
                    file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFile::FileModificationTime));
        file.close();
        ClickRow("OpenList", 1);
        EXPECT_TRUE(Find("OpenOne").isVisible());
        // An outdated thumbnail counts as missing: its text is empty and OpenOne is offered for
        // this row.
        EXPECT_TRUE(TextOf("MaxPN").isEmpty());
        Click("OpenOne");
        EXPECT_FALSE(Find("OpenOne").isVisible());
        EXPECT_TRUE(TextOf("MaxPN").startsWith("P/N="));
    });
    // The file's time still lies ahead of the clock here, so a thumbnail judged by the moment of
    // its writing would be called outdated again.
    EXPECT_FALSE(IsOutdatedThumbnail(Scratch("albite.qlv")));
}

TEST_F(OpenDialog, OffersNoThumbnailsWhereNoneCanBeWritten)
{
    SelectFolderMask(PatternFormat::QlvAscii, ShippedFolder() + "demo/*.qlv");
    InDialog([] {
        // An empty list could hide both buttons as well, so the test goes on only if there are
        // files.
        ASSERT_GT(List().Shown().Rows.size(), 0U);
        EXPECT_FALSE(Find("OpenOne").isVisible() || Find("OpenAll").isVisible());
        // Drops the earlier status texts, so that only those caused by OpenImage are checked.
        User().Statuses.clear();
        Click("OpenImage");
        EXPECT_FALSE(User().Statuses.join('|').contains("Thumbnail")) << User().Statuses.join('|');
    });
}

TEST_F(OpenDialog, FindsThroughSubfoldersAndReadsEachFileFromItsOwn)
{
    InDialog([] {
        User().Texts = {"SOIL"};
        Click("OpenFind");
        // The search ignores case and matches anywhere in the ID: "SOIL" finds "Soil 3, bulk" and
        // also "Filter with soil" in the subfolder. Only "Core 12, ground" is left out.
        EXPECT_EQ(Rows(), "albite.qlv|chalk.dif|dust.qlv");
        Click("OpenMenu");
        Choose("optMisc(2)");
        ClickRow("OpenList", 3);
        // With this option on, the first column shows the whole path, which tells apart files from
        // different folders.
        EXPECT_EQ(List().Shown().Row(3).Cells[0], Scratch("2025/march/dust.qlv"));
        Click("OpenFall");
        Click("OpenNew");
    });
    EXPECT_EQ(Loaded(), "albite.qlv|chalk.dif|dust.qlv");
    // The pattern keeps the folder of the first file, while the third scan has its own. Taking one
    // folder for all would look for dust.qlv in the wrong place.
    EXPECT_EQ(CurrentScan.Folder, AddSlash(Scratch()));
    EXPECT_EQ(PatternRecs(3).Folder, AddSlash(Scratch("2025/march")));
}

TEST_F(OpenDialog, AFoundListingsCaptionTooLongForItsPanelCanStillBeReadWhole)
{
    InDialog([] {
        User().Texts = {"SOIL"};
        Click("OpenFind");
        QWidget& dialog = *List().window();
        // The smallest size makes the caption too narrow for its text. The ASSERT_LT below
        // confirms this, as the checks on the shortened text mean nothing if the whole fits.
        dialog.resize(dialog.minimumSizeHint());
        Settle();
        const auto& caption = Find<QLabel>("HelloBar(2)");
        // Three files match out of the four searched, which lie in two folders: the scratch folder
        // and 2025/march.
        const QString whole = "3 Files Sorted on File Name, 4 Files in 2 Folder(s) ";
        ASSERT_LT(caption.contentsRect().width(), caption.fontMetrics().horizontalAdvance(whole));
        EXPECT_EQ(caption.toolTip(), whole);
        EXPECT_LE(caption.fontMetrics().horizontalAdvance(caption.text()), caption.contentsRect().width());
        // Both ends are kept.
        const QStringList ends = caption.text().split(QChar(0x2026));
        ASSERT_EQ(ends.size(), 2) << caption.text().toStdString();
        EXPECT_TRUE(whole.startsWith(ends[0]) && ends[0].startsWith("3 Files")) << caption.text().toStdString();
        EXPECT_TRUE(whole.endsWith(ends[1]) && ends[1].endsWith(") ")) << caption.text().toStdString();
    });
}

TEST_F(OpenDialog, RenamesAFileWithItsThumbnailAndRewritesItsId)
{
    WriteScratch("albite.gip", "its own");
    // A thumbnail already bears the new name. The renamed file has to bring its own along and
    // replace this one, or it would show the picture of another sample.
    WriteScratch("feldspar.gip", "an older one");
    InDialog([] {
        Press("OpenList", "F2");
        auto* editor = List().findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        // The typed extension is ignored: the file becomes feldspar.qlv and keeps its type. It
        // also keeps its row, though by name it would now come last.
        QTest::keyClicks(editor, "feldspar.xyz");
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();
        EXPECT_EQ(Rows(), "feldspar.qlv|basalt.qlv|chalk.dif");

        // The blanks around the ID are cut off before it is written to the file.
        Type("ScanID", " Soil 4 ");
        Press("ScanID", "Return");
        EXPECT_TRUE(Rows(1).startsWith("Soil 4|"));
    });
    // Neither Return, in the name editor or in the ID field, has read the file.
    EXPECT_EQ(ScanCount(), 0);
    EXPECT_EQ(ReadScanID(Scratch("feldspar.qlv")), "Soil 4");
    EXPECT_EQ(BytesOf(Scratch("feldspar.gip")), "its own");
    EXPECT_EQ(ListFiles(Scratch(), "albite.*"), QStringList());
}

TEST_F(OpenDialog, GoesToAFolderOrAFileTypedIntoThePathBox)
{
    // Nothing happens until Return is pressed, so each path is tried in two steps.
    const auto typeAndEnter = [](const QString& path) {
        Type("OpenPathText", path);
        Press("OpenPathText", "Return");
    };
    InDialog([&] {
        typeAndEnter(Scratch("2025/march"));
        EXPECT_EQ(Rows(), "dust.qlv");
        EXPECT_EQ(TextOf("OpenPath"), Scratch("2025/march/*.*"));

        // A file is listed in its folder as the current row; a folder with a mask is listed.
        typeAndEnter(Scratch("basalt.qlv"));
        EXPECT_EQ(Rows(), "albite.qlv|basalt.qlv|chalk.dif");
        EXPECT_EQ(TextOf("ScanID"), "Core 12, ground");
        typeAndEnter(Scratch("2025/march/*.qlv"));
        EXPECT_EQ(Rows(), "dust.qlv");
        EXPECT_EQ(TextOf("OpenPath"), Scratch("2025/march/*.qlv"));

        // A folder that is not there is named, and the box shows the folder listed.
        typeAndEnter(Scratch("2024"));
        // A missing message makes value(0) an empty string, so the comparison fails without
        // reading past the end of the list.
        EXPECT_EQ(User().Messages.value(0), "[" + Scratch("2024") + "] Not Accessible!");
        EXPECT_EQ(TextOf("OpenPath"), Scratch("2025/march/*.qlv"));
        EXPECT_EQ(Rows(), "dust.qlv");

        Press("OpenPathText", "Ctrl+C");
        EXPECT_TRUE(ClipboardText().contains(Scratch("2025/march/*.qlv"))) << ClipboardText().toStdString();

        // A typed mask chooses the type of the files listed; one that names no type keeps the type.
        typeAndEnter(Scratch("*.DIF"));
        // The mask is matched without regard to case, and the box shows it in lower case.
        EXPECT_EQ(Rows(), "chalk.dif");
        EXPECT_EQ(TextOf("OpenPath"), Scratch("*.dif"));
        typeAndEnter(Scratch("c*.*"));
        EXPECT_EQ(TextOf("OpenPath"), Scratch("*.dif"));
        // Unlike "c*.*", the plain "*.*" does change the type: files of every type are listed
        // again.
        typeAndEnter(Scratch("*.*"));
        EXPECT_EQ(Rows(), "albite.qlv|basalt.qlv|chalk.dif");
    });
}

TEST_F(OpenDialog, GoesToFoldersByTheListTheTreeAndADrop)
{
    InDialog([] {
        Find<QTreeWidget>("OpenDirs").setCurrentItem(Node("OpenDirs", "2025"));
        Press("OpenDirs", "Return");
        EXPECT_EQ(TextOf("OpenPath"), Scratch("2025/*.*"));
        // The folder 2025 holds only a subfolder, so there is nothing to read.
        EXPECT_FALSE(IsEnabled("OpenNew"));

        Click("OpenNet");
        Node("fList", "2025")->setExpanded(true);
        Find<QTreeWidget>("fList").setCurrentItem(Node("fList", "march"));
        // In the tree, making a folder the current item is enough to list it, whereas the folder
        // list above needed Return.
        EXPECT_EQ(Rows(), "dust.qlv");
        // Made after the tree was filled, so the folder can only appear once OpenScan reads the
        // folders again.
        MakeFolder(Scratch("2025/march/new"));
        Click("OpenScan");
        EXPECT_TRUE(Node("fList", "new"));

        // Chooses a type to which basalt.qlv does not belong. The drop must therefore change both
        // the folder and the type, which the last history entry, "*.qlv", confirms.
        Pick("OpenType", FileTypeText(PatternFormat::XYColumns));
        // The events keep only a pointer to this data, so it has to outlive both. The enter event
        // comes first, as in a real drag, where a drop follows only an accepted enter.
        QMimeData dropped;
        dropped.setUrls({QUrl::fromLocalFile(Scratch("basalt.qlv"))});
        QDragEnterEvent enter({9, 9}, Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QDropEvent drop({9, 9}, Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(List().viewport(), &enter);
        QApplication::sendEvent(List().viewport(), &drop);
        Shoot("open-tree");
        Press("OpenList", "Return");
    });
    EXPECT_EQ(Loaded(), "basalt.qlv");
    EXPECT_EQ(FileListHistory.back().Path, Scratch("*.qlv"));
}

TEST_F(OpenDialog, TheTreeOpensWithTheListedFolderInSight)
{
    // Forty folders, numbered 01 to 40, sort before zz and push it far down. Their long names also
    // make the tree wider than its panel.
    for (int i = 1; i <= 40; ++i)
        MakeFolder(
            Scratch(QString("samples/batch %1 of the long series from the second furnace").arg(i, 2, 10, QChar('0'))));
    WriteTitledScan("samples/zz/last.qlv", "Last");
    UseScratchAsDataFolder("samples/zz");
    InDialog([] {
        Click("OpenNet");
        const QTreeWidget& tree = Find<QTreeWidget>("fList");
        ASSERT_TRUE(tree.currentItem());
        EXPECT_EQ(tree.currentItem()->text(0), "zz");
        // The rectangle is relative to the viewport: a negative top would mean that the row is
        // scrolled out above, and a bottom at or past the height that it is cut off below.
        const QRect shown = tree.visualItemRect(tree.currentItem());
        EXPECT_GE(shown.top(), 0);
        EXPECT_LT(shown.bottom(), tree.viewport()->height());
    });
}

TEST_F(OpenDialog, ListsTheRecentFilesWithoutTheFolderControls)
{
    // The entry added last is listed first, so albite is row 1 and dust row 2.
    RecentFiles.push_back({PatternFormat::QlvAscii, 9, {}, AddSlash(Scratch("2025/march")), "dust.qlv", "Filter"});
    RecentFiles.push_back({PatternFormat::QlvAscii, 9, {}, AddSlash(Scratch()), "albite.qlv", "Soil"});
    InDialog(
        [] {
            EXPECT_EQ(Rows(), "albite.qlv|dust.qlv");
            EXPECT_FALSE(IsEnabled("OpenType") || IsEnabled("OpenDirs") || IsEnabled("OpenFall"));
            ClickRow("OpenList", 2);
            Click("OpenNew");
        },
        OpenView::RecentFiles);
    // A recent file is read from the folder stored in its entry, not from the one listed before.
    EXPECT_EQ(CurrentScan.Path(), Scratch("2025/march/dust.qlv"));
}

TEST_F(OpenDialog, AColumnThatIsSwitchedOnIsReadAndHandedOut)
{
    // The dialog opens without the ID column. The IDs have to be read when the column is switched
    // on, or the copied and the saved listing would lack them.
    OpenOptions.ShowScanID = OpenOptions.ShowSizeDate = false;
    InDialog([] {
        Click("OpenMenu");
        Choose("optMisc(0)");
        Click("OpenCopy");
        // Answers the question for a file name that OpenSave asks, so it must be set before the
        // click.
        User().Files = {Scratch("list.txt")};
        Click("OpenSave");
    });
    const QString heading = "3 Files Sorted on File Name <" + Scratch("*.*") + ">";
    EXPECT_TRUE(ClipboardText().startsWith(heading)) << ClipboardText();
    EXPECT_TRUE(ClipboardText().contains("chalk.dif\tSoil 1, dried"));
    // The saved listing has Windows line ends, with an empty line between the heading and the
    // column titles; the copied one separates its columns by tabs.
    EXPECT_TRUE(BytesOf(Scratch("list.txt")).startsWith(heading.toUtf8() + "\r\n\r\nFile Name"));
}

TEST_F(OpenDialog, TheScanIdsOrWithoutThemTheNamesTakeTheRestOfTheList)
{
    // The name is long enough to crowd the other columns, so the stretched one has to hold its
    // least width against it.
    WriteTitledScan("a-very-long-name-of-a-limestone-sample-from-the-north-quarry-batch-7.qlv", "Limestone");
    OpenOptions.ShowSizeDate = true;
    OpenOptions.ShortDate = false;
    OpenOptions.IdWidth = 500;
    // With IDs shown, column 1 takes the rest of the width; without them column 0 does.
    for (const auto& [withIds, stretched] : {std::pair(true, 1), std::pair(false, 0)}) {
        OpenOptions.ShowScanID = withIds;
        InDialog([stretched] {
            QHeaderView& heads = *List().horizontalHeader();
            int others = 0;
            for (int column = 0; column < heads.count(); ++column)
                others += column == stretched ? 0 : heads.sectionSize(column);
            // The stretched column must fill exactly what the others leave, with neither a gap nor
            // an overflow.
            EXPECT_EQ(heads.sectionSize(stretched), List().viewport()->width() - others) << stretched;
            EXPECT_GE(heads.sectionSize(stretched), ToInt(ToPixels(3000))) << stretched;
        });
    }
    // The 500 set above lies below the least width of 3000 twips and has been raised to it.
    EXPECT_EQ(OpenOptions.IdWidth, 3000);
}

TEST_F(OpenDialog, SortingByAHeadingKeepsTheWidthsThatTheUserChose)
{
    OpenOptions.ShowScanID = true;
    OpenOptions.ShowSizeDate = true;
    OpenOptions.ShortDate = false;
    OpenOptions.IdWidth = 3000;
    OpenOptions.NameWidth = 0;
    InDialog([] {
        List().horizontalHeader()->setAttribute(Qt::WA_UnderMouse); // the pointer rests on the headings
        ClickHeading(3);
        ClickHeading(3);
        ClickHeading(0);
        // Sorting may resize sections by itself, and such changes must not be stored as if the
        // user had dragged them.
        EXPECT_EQ(OpenOptions.IdWidth, 3000);
        EXPECT_EQ(OpenOptions.NameWidth, 0);

        QHeaderView& heads = *List().horizontalHeader();
        // One pixel left of where section 1 begins is the right edge of section 0, so dragging
        // there widens the name column. The new width is then stored in twips, not in pixels.
        const QPoint edge(heads.sectionViewportPosition(1) - 1, 5);
        QTest::mousePress(heads.viewport(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(heads.viewport(), edge + QPoint(40, 0));
        QTest::mouseRelease(heads.viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
        EXPECT_EQ(OpenOptions.NameWidth, ToInt(ToTwips(heads.sectionSize(0))));
    });
}

TEST_F(OpenDialog, BrowsingTheNoteOfAnotherFileKeepsThoseOfTheCurrentPattern)
{
    LoadPatternFile({Scratch("basalt.qlv")});
    // A note that exists only in memory, so it would be lost if browsing another file's note did
    // not put it back.
    PatternNotes.Private = "not saved yet";
    WriteScratch("albite.not", "A plain note about the albite, long enough to count as one.");
    QString shown;
    // Copies the private note at the moment the note window would open. At that time PatternNotes
    // holds the text of the browsed file, and after the dialog it must hold the current pattern's
    // again.
    const ScopedHandler notepad(Command::ShowNoteFile, [&](const QString&) { shown = PatternNotes.Private; });
    InDialog([] { ClickRow("OpenList", 1, Qt::RightButton); });
    EXPECT_TRUE(shown.contains("albite")) << shown;
    EXPECT_EQ(PatternNotes.Private, "not saved yet");
}

TEST_F(OpenDialog, TheFilterActsAtOnceAndARightClickClearsIt)
{
    InDialog([] {
        // Queued before OpenMisc is clicked, as that click opens the filter dialog in which this
        // work runs.
        InNextDialog([] {
            EXPECT_FALSE(IsEnabled("WildCard") || IsEnabled("txtXYC"));
            Type("NameTrim(0)", "b");
            Click("TrimList(1)");
            // The name "b" is a lower bound, not a beginning to match: basalt and chalk stay and
            // albite goes. The list changes while the filter dialog is still open.
            EXPECT_EQ(Rows(), "basalt.qlv|chalk.dif");
            Type("XYScale(1)", "0");
            // Factors that the settings would not keep, as they would read every pattern where none lies.
            for (const char* typed : {"0", "-1", "1e30"})
                Type("XYScale(0)", typed);
            EXPECT_EQ(OpenOptions.AngleMultiplier, 1);
            EXPECT_EQ(OpenOptions.IntensityMultiplier, 1);
            Type("XYScale(0)", "0.001");
            EXPECT_FLOAT_EQ(OpenOptions.AngleMultiplier, 0.001F);
            Type("XYScale(0)", "1");
            Click("FlipOK");
            // FlipOK switches the type off and the second click on it switches it on again, so the
            // listing is not narrowed by this.
            EXPECT_FALSE(FileTypes.back().Enabled);
            Click("FlipOK");
            Shoot("filter");
            Click("ExitOK");
        });
        Click("OpenMisc");
        // The star marks a filter in force, and the right click takes it away along with the
        // filter. The "&" only marks the shortcut letter.
        EXPECT_EQ(TextOf("OpenMisc"), "*&Filter...");
        RightClick("OpenMisc");
        EXPECT_EQ(Rows(), "albite.qlv|basalt.qlv|chalk.dif");
        EXPECT_EQ(TextOf("OpenMisc"), "&Filter...");
    });
}

TEST_F(OpenDialog, ATypeTakesAnotherExtensionAndGetsItsOwnBack)
{
    WriteScratch("columns.dat", "10 1\n11 2\n12 3\n");
    OpenOptions.ListRawFiles = false;
    UseScratchAsDataFolder({}, PatternFormat::XYColumns);
    InDialog([] {
        InNextDialog([] {
            // The typed text is cut to three letters and put in lower case: "DATA" becomes
            // "*.dat", which matches columns.dat.
            Type("WildCard", "DATA");
            Click("ApplyOK");
            EXPECT_EQ(Rows(), "columns.dat");
            EXPECT_EQ(TextOf("OpenPath"), Scratch("*.dat"));
            Click("ResetExt");
            EXPECT_EQ(TextOf("WildCard"), "*.xy");
            // The list follows the extension at once, and no file here ends in ".xy".
            EXPECT_EQ(Rows(), "");
            Click("ExitOK");
        });
        Click("OpenMisc");
    });
}

TEST_F(OpenDialog, AForeignFileIsListedAndReadOnceItIsDefined)
{
    // The first line holds no numbers and becomes the scan ID; each line after it gives an angle
    // and a count.
    WriteScratch("odd.dat", "My sample\n10.0,5\n10.5,7\n11.0,9\n");
    OpenOptions.ListRawFiles = false;
    InDialog([] {
        InNextDialog([] {
            Type("FilterType", "dat");
            Pick("FilterTab", "Comma");
            Shoot("ascii");
            Click("ExitOK");
        });
        // The click opens the definition dialog, and on return the list already shows the files of
        // the type defined there.
        Click("OpenAsci");
        EXPECT_EQ(Rows(1), "My sample");
        Click("OpenNew");
    });
    EXPECT_EQ(WorkCounts, (CountArray{5, 7, 9}));
    // The report lists the points as they were read, here the second one, 10.5 with 7 counts.
    EXPECT_TRUE(BytesOf(ImportReportFile()).contains("10.5000         7"));
}

} // namespace
} // namespace kelo
