/*
 * Builds, edits, saves and searches userfiles through the manager window, and indexes a small card
 * file through the index window. The manager tests queue their steps with InNextDialog and then
 * open the window, either by ShowWindow, which shows the window's own results, or by
 * Command::ManageUserfiles, which also carries out the search asked for in it. Names and answers
 * for the questions are set on User() before the click that raises them, and the outcome is read
 * from the list, the messages and the shared database tables.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/commands/searchmatch.h"
#include "engine/core/windows.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/samplecards.h"
#include "engine/searchmatch/searchmatch.h"
#include "gui/kit/lists/tableview.h"
#include "gui/refdb/carddrag.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QScopedValueRollback>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

namespace kelo {
namespace {

const Table& Shown()
{
    return Find<TableView>("pList").Shown();
}

void AddByNumber(const QString& number)
{
    Type("DataCard", number);
    Press("DataCard", "Return");
}

TEST(UserfileManager, BuildsAUserfileAndSearchesIt)
{
    LoadPDFIndex();
    InNextDialog([] {
        EXPECT_TRUE(IsEnabled("Import"));
        EXPECT_FALSE(IsEnabled("DataSave") || IsEnabled("DataSM") || IsEnabled("EraseOK"));
        // The last number is a repeat and must be refused, so four entries give 3 hits. The
        // message also shows that the number is filled up to four digits: 99-300 becomes 99-0300.
        for (const char* number : {"99-5000", "99-1200", "99-300", "99-300"})
            AddByNumber(number);
        EXPECT_EQ(User().LastMessage(), "PDF 99-0300 Already on List!");
        EXPECT_EQ(Shown().Columns[0].Caption, "3 Hits Sorted on Phase ID");
        Shoot("xData");
        // As narrow as the window goes, the chooser still shows the name of the userfile whole.
        QWidget* window = Find<QComboBox>("uList").window();
        window->resize(window->minimumSizeHint().width(), window->height());
        Settle();
        EXPECT_LT(window->width(), 1040);
        EXPECT_TRUE(ShowsItsTextWhole(Find<QComboBox>("uList"))) << TextOf("uList").toStdString();
        Shoot("xData-narrow");

        ClickRow("pList", 2);
        Click("DataAdd");
        EXPECT_EQ(RefOverlay[1].Id.Number, 1200);
        Click("DataKill");
        EXPECT_EQ(Shown().RowCount(), 2);

        // The list has no name of its own yet, so saving it for the search asks for one.
        User().Texts = {"Daily"};
        Click("DataSM");
    });
    ShowWindow(WindowId::xData);
    EXPECT_EQ(DBName(RefDbOptions.SMMainDb), "Daily");
    EXPECT_EQ(RefDB[RefDbOptions.SMMainDb].Count, 2);
    // The window does not search by itself: it leaves a request behind, still to be seen here
    // because ShowWindow alone does not act on it.
    EXPECT_EQ(SMState.SMRunRequest, SMRequest::Search);
    EXPECT_EQ(SearchContext, CardListOwner::None);
}

// The manager's S/M makes its user file the one database chosen: the databases chosen before are chosen no more, and
// the searches after it, Search Again among them, cover the user file alone until others are chosen.
TEST(UserfileManager, ItsSearchLeavesTheUserFileTheOnlyDatabaseChosen)
{
    StartWithPatternF();
    LoadPDFIndex();
    const QScopedValueRollback inMain(RefDbOptions.ListInMain, true);
    RefDbOptions.SMMainDb = FindDB(StarterName).value();
    // With every database chosen and another one as the main one, the checks below can only hold
    // if the manager's search changed both.
    for (RefDBRec& db : RefDB)
        db.Search = true;
    InNextDialog([] {
        for (const char* number : {"99-5000", "99-1200"})
            AddByNumber(number);
        User().Texts = {"Daily"};
        Click("DataSM");
    });
    User().Answers = {Answer::No}; // to removing the background first
    Command::ManageUserfiles();
    const std::optional<int> daily = FindDB("Daily");
    ASSERT_TRUE(daily);
    EXPECT_EQ(LastSearchedDatabases(), std::vector{*daily}) << User().Messages.join('\n').toStdString();
    EXPECT_EQ(RefDbOptions.SMMainDb, *daily);
    EXPECT_TRUE(std::ranges::none_of(RefDB, &RefDBRec::Search));
    DoSearchMatch(SMMode::Databases, RefDbOptions.SMMainDb);
    EXPECT_EQ(LastSearchedDatabases(), std::vector{*daily});
}

TEST(UserfileManager, StaysOpenWhenTheSaveIsCancelled)
{
    AddThreeCards();
    InNextDialog([] {
        Click("DataKill");
        User().Answers = {Answer::Yes}; // and no name is given
        Click("DataQuit");
        EXPECT_EQ(User().LastMessage(), "Save Current List to [USERFILE]?");
        ASSERT_TRUE(FormOpen(WindowId::xData));

        // After the right click, quitting no longer asks whether to save the list but whether to
        // delete the userfile. The window can then close on a Yes without any name being given.
        RightClick("DataKill");
        User().Answers = {Answer::Yes};
        Click("DataQuit");
    });
    Command::ManageUserfiles();
    EXPECT_EQ(User().LastMessage(), "Delete Current Userfile - [USERFILE]?");
    // Neither the cancelled save nor the deletion may leave a file behind.
    EXPECT_TRUE(IndexFolderContents().isEmpty());
}

TEST(UserfileManager, ACancelledChoiceOfAnotherUserfileKeepsTheListAsItWas)
{
    AddThreeCards();
    InNextDialog([] {
        User().Texts = {"Other"};
        Click("DataSave");
        ClickRow("pList", 2);
        Press("pList", "Delete");
        // A copy, since Shown() returns a reference and the comparison after the cancelled choice
        // needs the rows as they were before it.
        const Table erased = Shown();
        ASSERT_EQ(erased.RowCount(), 2);
        ASSERT_EQ(Find<TableView>("pList").SelectedRows(), QList<int>{2});

        User().Answers = {Answer::Cancel};
        Pick("uList", DBDescription(DbDetail::Plain, 0));
        EXPECT_EQ(User().LastMessage(), "Save Current List to [Other]?");
        // Picking an entry has already moved the chooser when the question comes, so Cancel has to
        // set it back to the userfile still listed.
        EXPECT_THAT(TextOf("uList").toStdString(), testing::StartsWith("Other"));
        EXPECT_EQ(Shown().Row(2).Cells, erased.Row(2).Cells);
        EXPECT_EQ(Find<TableView>("pList").SelectedRows(), QList<int>{2});

        User().Answers = {Answer::No};
        Click("DataQuit");
    });
    ShowWindow(WindowId::xData);
}

TEST(UserfileManager, UpdatesAnEntryThroughTheEditor)
{
    AddThreeCards();
    InNextDialog([] {
        // Read before the edit, the number tells whether the renamed entry is still the same card
        // and not a new one.
        const QString number = Shown().Row(1).Cells[2];
        InNextDialog([] {
            Type("UserPID", "Aaa");
            Click("UserOK");
        });
        Click("DataEdit");
        EXPECT_EQ(Shown().RowCount(), 3);
        EXPECT_EQ(Shown().Row(1).Cells[0] + Shown().Row(1).Cells[2], "Aaa" + number);
        Click("DataQuit");
    });
    ShowWindow(WindowId::xData);
    EXPECT_EQ(User().Messages, QStringList());
}

TEST(UserfileManager, ADraggedEntryTakesTheOtherSelectedEntriesAlong)
{
    AddThreeCards();
    InNextDialog([] {
        auto& list = Find<TableView>("pList");
        const auto rowAt = [&list](int row) { return list.visualRect(list.model()->index(row - 1, 0)).center(); };
        ClickRow("pList", 1);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(3));
        QStringList dragged;
        // A drag runs an event loop of its own and does not return until it ends. The timer is
        // therefore set before the mouse events: it fires inside that loop, reads the data and
        // cancels the drag, without which the test would hang.
        QTimer::singleShot(0, [&dragged] {
            auto* drag = qApp->findChild<QDrag*>();
            ASSERT_NE(drag, nullptr);
            for (const CardEntry& card : DraggedCards(*drag->mimeData()))
                dragged << CardPDFNum(card);
            QDrag::cancel();
        });
        // Qt starts a drag only once the mouse has moved far enough: with a start distance of 10
        // pixels this point lies 15 to the right.
        const QPoint away = rowAt(3) + QPoint(QApplication::startDragDistance() + 5, 0);
        QMouseEvent press(QEvent::MouseButtonPress, rowAt(3), list.viewport()->mapToGlobal(rowAt(3)), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(list.viewport(), &press);
        // The move itself has no button, but the left one is given as held, without which the list
        // would see plain hovering.
        QMouseEvent move(QEvent::MouseMove, away, list.viewport()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(list.viewport(), &move);
        Settle();
        // The entries come in list order, not with the dragged one first, and the unselected row 2
        // stays out.
        EXPECT_EQ(dragged, (QStringList{Shown().Row(1).Cells[2], Shown().Row(3).Cells[2]}));
        EXPECT_EQ(CardPDFNum(CurrentCard), Shown().Row(3).Cells[2]) << "the one dragged is the current card";
        Click("DataQuit");
    });
    ShowWindow(WindowId::xData);
}

TEST(UserfileManager, LeavesTheSearchOfItsRetrievalWindowToTheMainWindow)
{
    StartWithPatternF();
    int searches = 0;
    const ScopedHandler search(Command::RunQuickSM, [&] { ++searches; });
    InNextDialog([] {
        InNextDialog([] {
            Type("minName", "Quartz");
            Press("minName", "Return");
            Click("pdf2SM");
        });
        Click("DataICDD");
        Click("DataQuit");
    });
    // The command is used here because the search starts outside the window. One call means that
    // the request outlived both windows and was not run twice.
    Command::ManageUserfiles();
    EXPECT_EQ(searches, 1);
}

TEST(IndexWindow, BuildsTheTickedSubfiles)
{
    LoadPDFIndex();
    // No InNextDialog here: the call returns with the window still open, and the steps follow
    // directly.
    Command::ShowIndexer();
    EXPECT_FALSE(IsEnabled("BuildOK"));
    User().Files = {
        WriteScratch("cards.dat", (MineralCard("050586") + OrganicCard("080822") + MineralCard("??????")).join())};
    Click("SourceOK");
    Click("Subfile(2)");
    Click("BuildOK");
    // The result accounts for all three cards of the source. An organic card is among them, so
    // PDF-Organics is lacking because its subfile was not ticked, not for want of cards.
    EXPECT_EQ(TextOf("Result"), "2 Cards Indexed, 1 Rejected");
    EXPECT_TRUE(FindDB("PDF-Minerals"));
    EXPECT_FALSE(FindDB("PDF-Organics"));
    Shoot("xIndex");
}

} // namespace
} // namespace kelo
