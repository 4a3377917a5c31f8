/*
 * Drives the list editor, the entry form, the card window and the hit list as a user would, then
 * checks the grid, the files and the global lists behind them. Controls are found by name, keys
 * and clicks go to them, and results are read back from the widgets, from the card database or
 * from scratch files. A dialog blocks the call that opens it, so its steps are handed to
 * InNextDialog first, nested where one dialog opens another. Answers and file names for questions
 * are likewise put into User() ahead of the action that asks.
 */
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/clipboard.h"
#include "engine/core/commands/cards.h"
#include "engine/core/commands/panes.h"
#include "engine/model/cards.h"
#include "engine/model/plotstate.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/editors/entrychecks.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/samplecards.h"
#include "engine/reports/card/cardexport.h"
#include "engine/services/files/companions.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "platform/files.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// Reads the rows the table has been given, not painted cells, so rows scrolled out of view count
// too. The column counts from zero, and a row with fewer cells yields an empty text instead of
// failing.
QStringList ColumnOf(const QString& list, int column)
{
    QStringList cells;
    for (const TableRow& row : Find<TableView>(list).Shown().Rows)
        cells << row.Cells.value(column);
    return cells;
}

// Lets pending events run first, since the title may change only after the click or key that
// caused it has returned.
QString CardCaption()
{
    Settle();
    return FindWindow(WindowId::xCard)->windowTitle();
}

/// Into the grid of the list editor, from its first column on.
void TypeLine(int row, const QString& fields)
{
    auto& grid = Find<QTableView>("Grid");
    for (int column = 0; const QString& text : fields.split(' ')) {
        grid.setCurrentIndex(grid.model()->index(row - 1, column++));
        QTest::keyClicks(&grid, text);
    }
    // Leaving the last cell commits the text still open in its editor; without this step the last
    // field could be missing when a button is clicked next.
    grid.setCurrentIndex(grid.model()->index(row, 0));
}

// Takes the row from one but the column from zero, so GridText(1, 1) is the second cell of the
// first line. An empty or absent cell gives an empty string.
QString GridText(int row, int column = 0)
{
    return Find<QTableView>("Grid").model()->index(row - 1, column).data().toString();
}

TEST(UserEntry, ATypedListBecomesACardThatIsRecalledAfterARestart)
{
    LoadPDFIndex();
    InNextDialog([] {
        EXPECT_FALSE(IsEnabled("EditSV") || IsEnabled("EditSM") || IsEnabled("EditOK"));
        TypeLine(1, "1.9201 55 2 2 0");
        TypeLine(2, "3.1355 100 1 1 1");
        TypeLine(4, "1.6371 30 3 1 1");
        Type("EditID", "Silicon");
        InNextDialog([] {
            EXPECT_EQ(TextOf("UserPN"), "00-0001");
            Type("UserCHM", "Si");
            Pick("cList", "Cubic");
            Pick("qList", "F-Center");
            Type("cABC(0)", "5.4309");
            // For a cubic cell the one edge typed fills the others, so c reads 5.4309 though only
            // a was entered.
            EXPECT_EQ(TextOf("cABC(2)") + TextOf("qList"), "5.4309F-Center");
            Shoot("xFile");
            Click("UserOK");
        });
        Click("EditSM");
        Click("EditNO");
    });
    ShowWindow(WindowId::xEdit);
    EXPECT_EQ(User().Messages, QStringList());

    // Stands for the restart: the list of databases is cut to its first entry and the index loaded
    // again, so the card shown next has to come from what was written to disk.
    RefDB.resize(1);
    LoadPDFIndex();
    Command::ShowCard({.Id = {0, 1}});
    // Angles follow from 2·asin(λ/2d). With λ = 1.54056 Å, d = 3.1355 gives 28.442, 1.9201 gives
    // 47.302 and 1.6371 gives 56.135.
    EXPECT_EQ(ColumnOf("pList", 1), (QStringList{"28.442", "47.302", "56.135"}));
    Click("CopyOK");
    // The volume is the cube of the typed edge: 5.4309³ = 160.18, shown as 160.2.
    EXPECT_TRUE(ClipboardText().contains("Vol=160.2\t") && ClipboardText().contains("Cubic(Face-Center)"));
    Pick("AnodeList", "Mo");
    // The shorter wavelength of molybdenum, about 0.7093 Å, moves the line at d = 3.1355 from
    // 28.442 to 12.989. The choice belongs to the card window alone, so the anode of the plot must
    // stay at 0.
    EXPECT_EQ(ColumnOf("pList", 1).first(), "12.989");
    EXPECT_EQ(PlotState.AnodeIndex, 0);
}

TEST(UserEntry, RefusesNumbersThatItsFileCannotTake)
{
    AddThreeCards();
    // Covers a set that is not the user's, the number zero, a second set for a file that already
    // holds set 00, and a number already taken. The last is typed as a bare "2", which is read as
    // 00-0002.
    for (const auto& [typed, message] : {std::pair{"05-0490", "Invalid PDF # for User Database!"},
                                         {"00-0000", "Invalid PDF # for User Database!"},
                                         {"90-0001", "SET 00 Already in Current Userfile!"},
                                         {"2", "PDF 00-0002 Already in [USERFILE"}}) {
        EXPECT_FALSE(ValidateEntryNumber(0, typed));
        EXPECT_TRUE(User().LastMessage().startsWith(message)) << typed;
    }
    // The third argument names the entry being changed. Without it the free number 7 is accepted;
    // with {0, 2} the entry may keep its own number 2, although that is taken, but may not move to
    // 7.
    EXPECT_EQ(ValidateEntryNumber(0, "7"), (CardId{0, 7}));
    EXPECT_EQ(ValidateEntryNumber(0, "2", {0, 2}), (CardId{0, 2}));
    EXPECT_FALSE(ValidateEntryNumber(0, "7", {0, 2}));
}

TEST(UserEntry, AnUpdateChangesOnlyWhatTheUserChanges)
{
    AddThreeCards();
    ReferencePattern entry = ReadPattern({.Id = {0, 2}}).value();
    entry.Summary = {.System = CardSystem::Rhombohedral, .SGNumber = 167, .Edge = {4.989F, 0, 17.062F}};
    SetSGSymbol(entry.Summary, "R-3c");
    // Kept from before the dialog, because the callback below overwrites the entry with what the
    // form hands back.
    const CardSummary before = entry.Summary;
    // Takes the place of writing to the userfile: EditUserEntry hands over the edited entry, and
    // returning true tells it that the entry was accepted.
    const auto keep = [&](const ReferencePattern& edited) {
        entry = edited;
        return true;
    };
    InNextDialog([] {
        EXPECT_EQ(TextOf("cABC(2)") + TextOf("sList").left(4), "17.062R-3c");
        EXPECT_TRUE(TextOf("uList").startsWith("USERFILE (00/3) @"));
        EXPECT_TRUE(ShowsItsTextWhole(Find<QComboBox>("uList")));
        InNextDialog([] {
            TypeLine(3, "2.285 18");
            Click("EditNO");
        });
        Click("ListOK");
        Click("UserOK");
    });
    ASSERT_TRUE(Command::EditUserEntry(entry, keep));
    EXPECT_EQ(entry.Summary, before);
    EXPECT_EQ(entry.Lines.size(), 3U);

    InNextDialog([] {
        // Picking the system already set and then another one ends in a real change. Space group
        // 167 belonged to the former system, so its number falls back to 0.
        Pick("cList", "Rhombohedral");
        Pick("cList", "Hexagonal");
        Click("UserOK");
    });
    ASSERT_TRUE(Command::EditUserEntry(entry, keep));
    EXPECT_EQ(entry.Summary.System, CardSystem::Hexagonal);
    EXPECT_EQ(entry.Summary.SGNumber, 0);
}

TEST(UserEntry, AnEntryWithoutANameIsRefusedAndTheNameTakesTheTyping)
{
    AddThreeCards();
    InNextDialog([] {
        // Puts the focus somewhere else first, so that finding it on UserPID afterwards proves
        // that the refusal moved it there.
        Find("uList").setFocus();
        Click("UserOK");
        EXPECT_EQ(User().LastMessage(), "Phase ID Required to Add!");
        ASSERT_TRUE(FormOpen(WindowId::xFile));
        EXPECT_EQ(QApplication::focusWidget(), &Find("UserPID"));
        // Leaving the form without an accepted entry makes EditUserEntry return false, even though
        // the callback would have returned true.
        Click("QuitOK");
    });
    EXPECT_FALSE(Command::EditUserEntry(SamplePattern(""), [](const ReferencePattern&) { return true; }));
}

TEST(UserEntry, TextsThatAUserfileCannotHoldAreRefusedUntilReplaced)
{
    AddThreeCards();
    InNextDialog([] {
        Click("UserOK");
        // The message names just the characters that cannot be stored: from "α-Al₂O₃" these are α,
        // ₂ and ₃, while the hyphen and the plain letters pass.
        EXPECT_EQ(User().LastMessage(),
                  "A Userfile Cannot Hold the Characters α₂₃ - Please Replace Them in the Phase ID, Formula or Note!");
        ASSERT_TRUE(FormOpen(WindowId::xFile));
        Type("UserPID", "alpha-Al2O3, 5 um");
        Click("UserOK");
    });
    // Stays empty unless the callback runs, so the check after the dialog tells an accepted entry
    // from one that was never handed over.
    std::optional<ReferencePattern> written;
    EXPECT_TRUE(Command::EditUserEntry(SamplePattern("α-Al₂O₃"), [&](const ReferencePattern& entry) {
        written = entry;
        return true;
    }));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->Name, "alpha-Al2O3, 5 um");
}

TEST(UserEntry, KeepsTheTypedNumberWhenBrowsingChangesNoUserfile)
{
    AddThreeCards();
    InNextDialog([] {
        // Deliberately not the next free number: after three cards that would be 4, so a 9 still
        // standing after browsing can only be the typed one.
        Type("UserPN", "00-0009");
        InNextDialog([] { Click("DataQuit"); });
        Click("ViewOK");
        EXPECT_EQ(TextOf("UserPN"), "00-0009");

        InNextDialog([] {
            // Adds a fourth card while the entry form waits underneath. The typed 9 is then
            // dropped for the next number, 5.
            ASSERT_TRUE(AutoAdd(0, SamplePattern("Delta")));
            Click("DataQuit");
        });
        Click("ViewOK");
        EXPECT_EQ(TextOf("UserPN"), "00-0005") << "the next number of the file as it is now";
        Click("QuitOK");
    });
    EXPECT_FALSE(Command::EditUserEntry(SamplePattern("Epsilon"), [](const ReferencePattern&) { return true; }));
}

TEST(UserEntry, KeepsWhatWasTypedUntilItIsWritten)
{
    LoadPDFIndex();
    const QString obstacle = DBFileName(0, "zid");
    // A folder at the path of a database file keeps that file from being written, which makes the
    // first save fail.
    MakeFolder(obstacle);
    InNextDialog([&] {
        TypeLine(1, "3.1355 100");
        Type("EditID", "Silicon");
        InNextDialog([&] {
            Type("UserCHM", "Si");
            Click("UserOK");
            EXPECT_TRUE(User().LastMessage().startsWith("Unable to Save")) << qPrintable(User().LastMessage());
            ASSERT_TRUE(FormOpen(WindowId::xFile));
            // Clears the way for the second attempt. The formula is not typed again, so reading
            // "Si" from card 7 at the end shows that the form kept it through the failure.
            QDir().rmdir(obstacle);
            Type("UserPN", "7");
            Click("UserOK");
        });
        Click("EditSM");
        Click("EditNO");
    });
    ShowWindow(WindowId::xEdit);
    EXPECT_EQ(ReadPattern({.Id = {0, 7}}).value().Formula, "Si");
}

TEST(ListEditor, EditsLinesAndLosesNoneUnasked)
{
    const QString folder = OutputFolder();
    InNextDialog([&] {
        TypeLine(1, "3.1355 50");
        TypeLine(2, "1.9201 20");
        // Neither value is taken: the cells go back to 3.1355 and 50 rather than to a clipped
        // number.
        TypeLine(1, "0.4 12345678");
        EXPECT_EQ(GridText(1) + ' ' + GridText(1, 1), "3.1355 50");
        auto& grid = Find<QTableView>("Grid");
        grid.setCurrentIndex(grid.model()->index(0, 1));
        Press("Grid", "Return"); // goes to the next line, and no button of the window takes it
        EXPECT_EQ(grid.currentIndex().row(), 1);
        EXPECT_EQ(QApplication::activeModalWidget(), FindWindow(WindowId::xEdit));
        grid.setCurrentIndex(grid.model()->index(1, 0));
        Press("Grid", "Ctrl+X");
        Press("Grid", "Up");
        Press("Grid", "Ctrl+V");
        EXPECT_EQ(GridText(1), "1.9201");

        User().Answers = {Answer::Yes};
        // The folder "none" does not exist, so the save agreed to by Yes fails. Closing must then
        // be called off, or the typed list would be lost.
        User().Files = {folder + "none/first.dsp"};
        Click("EditNO");
        ASSERT_TRUE(FormOpen(WindowId::xEdit)) << "the list could not be saved";

        Type("EditID", "First");
        User().Files = {folder + "first.dsp"};
        Click("EditSV");
        EXPECT_EQ(ColumnOf("fList", 1), QStringList("First"));
        Click("Overlay");
        EXPECT_FALSE(IsEnabled("Overlay"));
        // Overlays count from one. The new one has both lines, the pasted one included.
        EXPECT_EQ(RefOverlay[1].LineCount(), 2);

        TypeLine(3, "1.6371 10");
        User().Answers = {Answer::Cancel};
        // Choosing a file would replace the unsaved third line, hence the question; Cancel leaves
        // the list in place.
        ClickRow("fList", 1);
        EXPECT_EQ(User().LastMessage(), "Save the Current d-I List?");
        Click("EditDT(1)");
        // The third line switched from spacing to angle: d = 1.6371 reads 56.135, which also shows
        // that Cancel kept it.
        EXPECT_EQ(GridText(3), "56.135");
        Shoot("xEdit");

        User().Answers = {Answer::No};
        Click("EditOK");
        EXPECT_EQ(GridText(3) + GridText(1, 1), "5000");
        Click("EditNO");
    });
    ShowWindow(WindowId::xEdit);

    Command::ShowCardOfOverlay(1);
    EXPECT_EQ(ColumnOf("pList", 3), (QStringList{"50.0", "20.0"}));
}

/// A key as the user presses it: to whichever control has the focus.
void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The focus is looked up for each key, because typing may have moved it from the grid to the
    // editor of a cell.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    Settle();
}

TEST(ListEditor, TabAndShiftTabGoFromCellToCellAndEnterStaysInTheGrid)
{
    InNextDialog([&] {
        auto& grid = Find<QTableView>("Grid");
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(0, 0));
        QTest::keyClicks(QApplication::focusWidget(), "3.3");
        KeyToFocus(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), &grid);
        EXPECT_EQ(grid.currentIndex(), grid.model()->index(0, 1));
        QTest::keyClicks(QApplication::focusWidget(), "77");
        Shoot("xEdit-tab");
        // Starts at 2 because the Tab above already reached column 1; one Tab per remaining column
        // ends in the last cell of the line.
        for (int column = 2; column < grid.model()->columnCount(); ++column)
            KeyToFocus(Qt::Key_Tab);
        EXPECT_EQ(grid.currentIndex(), grid.model()->index(0, grid.model()->columnCount() - 1));
        KeyToFocus(Qt::Key_Tab); // on to the next line
        EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 0));
        KeyToFocus(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(grid.currentIndex(), grid.model()->index(0, grid.model()->columnCount() - 1));
        KeyToFocus(Qt::Key_Return);
        EXPECT_EQ(QApplication::activeModalWidget(), FindWindow(WindowId::xEdit));
        EXPECT_EQ(QApplication::focusWidget(), &grid);
        EXPECT_EQ(grid.currentIndex().row(), 1);
        EXPECT_EQ(GridText(1) + ' ' + GridText(1, 1), "3.3000 77");
        const auto& corner = Find<QLabel>("GridCorner");
        EXPECT_TRUE(corner.isVisible() && corner.text() == "L#");
        EXPECT_GE(corner.width(), corner.fontMetrics().horizontalAdvance(corner.text()));
        EXPECT_EQ(corner.geometry().right(), grid.verticalHeader()->geometry().right()) << "over the line numbers";

        // The typed line was never saved, so closing asks; No lets the editor go.
        User().Answers = {Answer::No};
        Click("EditNO");
    });
    ShowWindow(WindowId::xEdit);
}

TEST(ListEditor, ReadsRenamesAndDeletesAnXmlDocument)
{
    LoadPDFIndex();
    const QString folder = OutputFolder();
    // Both cards go into the same document, 4946 first, so the second item of sList is the list of
    // card 1.
    for (const int number : {4946, 1})
        ASSERT_TRUE(SaveCard(folder + "cards.xml", FormatCard({.Id = {99, number}}, 0).value()));
    InNextDialog([&] {
        EXPECT_EQ(GridText(2) + ' ' + GridText(2, 1), "3.3446 10000");
        Pick("sList", Find<QComboBox>("sList").itemText(1));
        EXPECT_EQ(GridText(2), "2.9100");

        QAbstractItemModel& files = *Find<TableView>("fList").model();
        // Setting the cell's data acts as an edit in place. The name is given without an
        // extension, and the file on disk must keep its ".xml".
        files.setData(files.index(0, 0), "renamed");
        Settle();
        EXPECT_EQ(ListFiles(folder, "*.xml"), QStringList("renamed.xml"));
        EXPECT_EQ(ColumnOf("fList", 0), QStringList("renamed.xml"));

        User().Answers = {Answer::Ok};
        Press("fList", "Del");
        EXPECT_EQ(ListFiles(folder, "*.xml"), QStringList());
        // With the file gone there is nothing to read again or choose from, but the lines already
        // in the grid stay.
        EXPECT_FALSE(IsEnabled("EditOK") || IsEnabled("sList"));
        EXPECT_EQ(GridText(2), "2.9100");
        Click("EditNO");
    });
    ShowWindow(WindowId::xEdit);
}

TEST(ListEditor, OffersTheListsOfADocumentOnceItHasReadIt)
{
    StartWithPatternF();
    PeakFind();
    ASSERT_TRUE(SaveCard(OutputFolder() + "cards.xml", FormatCard({.Id = {99, 4946}}, 0).value()));
    InNextDialog([&] {
        EXPECT_EQ(GridText(1) + ' ' + GridText(1, 1), "3.1357 10000");
        EXPECT_EQ(Find<QComboBox>("sList").count(), 0) << "the lines are those of the peaks";
        ClickRow("fList", 1);
        EXPECT_EQ(GridText(2) + ' ' + GridText(2, 1), "3.3446 10000");
        EXPECT_EQ(Find<QComboBox>("sList").count(), 1);
        EXPECT_TRUE(IsEnabled("sList"));

        TypeLine(1, "4.5 50"); // and saved into the document beside the card
        Type("EditID", "Edited");
        User().Files = {OutputFolder() + "cards.xml"};
        User().FileKinds = {1};
        Click("EditSV");
        // Reads the document again after the save, which brings the second list into sList: the
        // card stays first and "Edited" follows it.
        ClickRow("fList", 1);
        ASSERT_EQ(Find<QComboBox>("sList").count(), 2) << "the lists as the document holds them now";
        Pick("sList", Find<QComboBox>("sList").itemText(1));
        EXPECT_EQ(TextOf("EditID") + ' ' + GridText(1), "Edited 4.5000");
        Click("EditNO");
    });
    ShowWindow(WindowId::xEdit);
}

TEST(ListEditor, ReadsTheListChosenAfterSavingTheEditedOneIntoItsDocument)
{
    const QString document = OutputFolder() + "lists.xml";
    InNextDialog([&] {
        // Saving into an existing document adds to it: the same line under three names gives three
        // lists, in the order Alpha, Beta, Gamma.
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            TypeLine(1, "3.5 100");
            Type("EditID", name);
            User().Files = {document};
            User().FileKinds = {1};
            Click("EditSV");
        }
        ClickRow("fList", 1);
        ASSERT_EQ(Find<QComboBox>("sList").count(), 3);
        EXPECT_EQ(TextOf("EditID"), "Alpha");
        TypeLine(2, "2.5 50");

        // Saving Alpha again moves it behind the others in the document.
        User().Answers = {Answer::Yes};
        User().Files = {document};
        User().FileKinds = {1};
        // Item 1 is Beta when picked. The save it triggers turns the order into Beta, Gamma,
        // Alpha, where position 1 would be Gamma, so the choice has to be followed by list and not
        // by old position. Beta then shows as number (1).
        Pick("sList", Find<QComboBox>("sList").itemText(1));
        EXPECT_EQ(TextOf("EditID"), "Beta");
        EXPECT_EQ(TextOf("sList"), "d-I-List (1): Beta");
        Click("EditNO");
    });
    ShowWindow(WindowId::xEdit);
}

TEST(ListEditor, SaysHowManyLinesOfALongerListItLeftOut)
{
    std::vector<LineRec> lines;
    // Builds 999 + 12 = 1011 lines with d falling by 0.008 and still positive at the end (0.92).
    // The last line that fits, the 999th, has number 998: 9.0 − 7.984 = 1.0160.
    for (int number = 0; number < MaxCardLines + 12; ++number)
        lines.push_back({.D = 9.0F - 0.008F * float(number), .Intensity = 100});
    ASSERT_TRUE(WriteIntoXml(OutputFolder() + "long.xml",
                             [&](XmlNode& root) { XmlSaveDIList(root, lines, {.Label = "Long", .Scale = 1}); }));
    InNextDialog([&] {
        // Drops earlier status texts, so the one checked below must come from reading this file.
        User().Statuses.clear();
        ClickRow("fList", 1);
        EXPECT_EQ(TextOf("EditID"), "Long");
        EXPECT_EQ(GridText(MaxCardLines), "1.0160");
        EXPECT_EQ(User().LastStatus(), "12 Line(s) Beyond the Limit of 999 not Read!");
        Click("EditNO");
    });
    ShowWindow(WindowId::xEdit);
}

TEST(ListEditor, BrowsesToAFileAndReadsThatFileOrNone)
{
    const QString folder = Scratch("lists") + '/';
    WriteScratch("lists/a.dsp", "Alpha\n 1 DSPACE\n 3.5000 100.0\n");
    WriteScratch("lists/b.dsp", "Beta\n 1 DSPACE\n 2.5000 100.0\n");
    WriteScratch("lists/empty.dsp", "Empty\n 0 DSPACE\n");
    InNextDialog([&] {
        // Names the second file of the folder, so that an editor which simply read the first one
        // would show Alpha and fail.
        User().Files = {folder + "b.dsp"};
        Click("ViewOK");
        EXPECT_EQ(TextOf("EditID") + ' ' + GridText(1), "Beta 2.5000");

        // A file that holds no list is not listed; the editor keeps what it shows, rather than another file's list.
        User().Files = {folder + "empty.dsp"};
        Click("ViewOK");
        EXPECT_EQ(User().LastMessage(), "[empty.dsp] is invalid or obsolete!");
        EXPECT_EQ(TextOf("EditID") + ' ' + GridText(1), "Beta 2.5000");
        // Its file stays the one that Save offers, not the first of the folder.
        Click("EditSV");
        EXPECT_EQ(User().FileRequests.back().FileName, "b");
        Click("EditNO");
    });
    ShowWindow(WindowId::xEdit);
}

TEST(ListEditor, AsksBeforeATypedListIdOrRirIsLost)
{
    WriteScratch("ids/a.dsp", "Alpha\n 1 DSPACE\n 3.5000 100.0\n");
    for (const auto& [box, text] : {std::pair{"EditID", "Quartz"}, {"EditRR", "3.4"}}) {
        InNextDialog([&] {
            // Starts each round from a list just read, so the text typed into the one box is the
            // only change that can raise the question.
            User().Files = {Scratch("ids/a.dsp")};
            Click("ViewOK");
            Type(box, text);
            User().Answers = {Answer::Cancel};
            Click("EditNO");
            EXPECT_EQ(User().LastMessage(), "Save the Current d-I List?") << box;
            ASSERT_TRUE(FormOpen(WindowId::xEdit));
            User().Answers = {Answer::No};
            Click("EditNO");
        });
        ShowWindow(WindowId::xEdit);
        EXPECT_FALSE(FormOpen(WindowId::xEdit)) << box;
    }
}

TEST(CardWindow, ShowsSavesAndPrintsTheCardOfAnOverlay)
{
    StartWithPatternF();
    Type("pdfCard", "99-4946");
    Press("pdfCard", "Return");
    Click("pTools(6)");
    EXPECT_TRUE(CardCaption().startsWith("PDF#99-4946: QM="));
    Click("CardImage");
    Shoot("xCardOfOverlay");

    // The second save to quartz.xml must replace the card already there, not add a copy, so the
    // count of its element stays 1.
    User().Files = {Scratch("quartz.txt"), Scratch("quartz.xml"), Scratch("quartz.xml")};
    for (int save = 0; save < 3; ++save)
        Click("SaveOK");
    const QByteArray text = BytesOf(Scratch("quartz.txt"));
    EXPECT_TRUE(text.contains("Hexagonal,  P3221(154)\tZ=3") && text.contains("3.3446")) << text.data();
    const QByteArray xml = BytesOf(Scratch("quartz.xml"));
    EXPECT_EQ(xml.count("<Card PDF=\"99-4946\""), 1) << xml.data();

    const ScopedPdfPrinter printer("startercard");
    Click("PrntOK");
    EXPECT_EQ(printer.Pages(), 1);

    // The number is typed without its leading zero, and the caption shows it padded to four digits
    // as 99-0300.
    Type("pdfCard", "99-300");
    Press("pdfCard", "Return");
    Click("pTools(6)");
    EXPECT_TRUE(CardCaption().startsWith("PDF#99-0300"));
    EXPECT_EQ(User().Messages, QStringList());
}

TEST(CardWindow, IsModalOverADialog)
{
    StartMainWindow();
    AddThreeCards();
    // Opens the card window on its own first, so the dialog's view button meets a card that is
    // already shown. After Esc no card window is left open.
    Command::ShowCard({.Id = {99, 300}});
    InNextDialog([] {
        InNextDialog([] {
            EXPECT_TRUE(CardCaption().startsWith("PDF#00-000"));
            const auto windows = OpenWindows().size();
            // Stands for the Ctrl key held during the click, which clones a card that is not
            // modal. It is reset at once, as it would otherwise apply to later clicks too.
            User().Held = Qt::ControlModifier;
            Click("CopyOK");
            User().Held = {};
            EXPECT_EQ(OpenWindows().size(), windows) << "a modal card has no clones";
            Press("CopyOK", "Esc");
        });
        Click("DataView");
        EXPECT_FALSE(FormOpen(WindowId::xCard));
        Click("DataQuit");
    });
    ShowWindow(WindowId::xData);
}

TEST(CardWindow, FollowsItsHitListWhileACloneKeepsItsCard)
{
    LoadPDFIndex();
    for (const int number : {300, 1200}) {
        PhaseIdList.Add({.Id = {99, number}});
        ASSERT_TRUE(ReadCard(PhaseIdList.Last()));
    }
    Command::ShowCard(PhaseIdList[1]);
    Click("CardImage");
    Shoot("xCard");

    Command::ShowCardHitList();
    ClickRow("qList", 2);
    EXPECT_TRUE(CardCaption().startsWith("PDF#99-1200: QM="));
    Find<QTabWidget>("Tabs").setCurrentIndex(1);
    Shoot("xCardLines");
    // Sorted the other way round, the list keeps the card shown selected, in its new row.
    for (int click = 0; click < 2 && PhaseIdList[1].Id.Number != 1200; ++click)
        Q_EMIT Find<TableView>("qList").horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(PhaseIdList[1].Id.Number, 1200);
    // PhaseIdIndex counts from one and the table row from zero, so 1 and 0 mean the same entry.
    EXPECT_EQ(PhaseIdIndex, 1);
    EXPECT_EQ(Find<TableView>("qList").currentIndex().row(), 0);
    Press("qList", "Return");
    EXPECT_EQ(RefOverlay[1].Id.Number, 1200);

    User().Held = Qt::ControlModifier;
    Click("CopyOK");
    User().Held = {};
    // After the sorting, entry 2 is card 300. The window moves on to it, while the clone made just
    // before keeps 1200.
    Command::ShowCard(PhaseIdList[2]);
    EXPECT_TRUE(CardCaption().startsWith("PDF#99-0300"));
    const QString clone = OpenWindows().back()->windowTitle();
    EXPECT_TRUE(clone.startsWith("PDF#99-1200") && clone.endsWith(" [Cloned]")) << qPrintable(clone);
    Find<QTabWidget>("Tabs").setCurrentIndex(0);
}

TEST(CardWindow, ShowsTheCardThatItsHitListSelectsOnceTheCardShownIsDeleted)
{
    LoadPDFIndex();
    for (const int number : {300, 1200, 2425}) {
        PhaseIdList.Add({.Id = {99, number}});
        ASSERT_TRUE(ReadCard(PhaseIdList.Last()));
    }
    Command::ShowCard(PhaseIdList[1]);
    Command::ShowCardHitList();
    ClickRow("qList", 2);
    ASSERT_TRUE(CardCaption().startsWith("PDF#99-1200: QM="));
    // Removing the middle one of three cards selects the one that followed it, 2425, and the card
    // window has to change with it rather than go on showing the deleted card.
    Press("qList", "Delete");
    ASSERT_EQ(PhaseIdList.Count(), 2);
    EXPECT_EQ(PhaseIdList[PhaseIdIndex].Id.Number, 2425);
    EXPECT_TRUE(CardCaption().startsWith("PDF#99-2425: QM=")) << qPrintable(CardCaption());
    EXPECT_EQ(User().LastStatus(), "2 Hits Sorted on Phase ID") << "the count of the list as it is now";
}

} // namespace
} // namespace kelo
