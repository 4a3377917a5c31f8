/*
 * Drives the copy window through its own controls against real files in a scratch folder, checking
 * which files are copied, which deletions are refused and where the bar between the two lists
 * stands. InNextDialog stores the steps for a window that is not open yet; the ShowWindow after it
 * opens the window and returns once those steps have quit it, so the order of the two matters.
 * Answers to questions are likewise set before the click that raises them.
 */
#include "engine/core/activitylog.h"
#include "engine/core/folders.h"
#include "engine/core/windows.h"
#include "engine/model/openoptions.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/surface/twips.h"
#include "engine/workspace/files/patterncopy.h"
#include "gui/kit/lists/tableview.h"
#include "platform/paths.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSplitter>
#include <QTest>
#include <gmock/gmock.h>

namespace kelo {
namespace {

TEST(CopyWindow, CopiesTheCheckedFilesAsksOnceAndNeverDeletesTheLoadedPattern)
{
    const QString base = "ab12.";
    WriteScratch("data/ab12.pid", "peaks");
    WriteScratch("data/ab12.sum", "summary");
    QFile::copy(WritePatternF(), Scratch("data/ab12.dif"));
    StartWithFile(Scratch("data/ab12.dif"));
    QFile::remove(Scratch("data/ab12.gip")); // the thumbnail that loading wrote
    WriteScratch("dest/" + base + "pid", "older peaks");
    // A destination that the settings file names without its closing slash.
    OpenOptions.CopyFolder = Scratch("dest");
    // Joining folder and name without a slash gives exactly this path, destab12.pid, so a wrong
    // join would hit an existing file and show up in the checks below.
    WriteScratch("dest" + base + "pid", "beside the destination");

    QStringList log;
    const ScopedHandler<void, QString> logging{Command::AppendToActivityLog, [&](const QString& line) { log << line; }};
    InNextDialog([&] {
        const Table& sources = Find<TableView>("cList").Shown();
        ASSERT_EQ(sources.RowCount(), 3) << qPrintable(sources.Row(1).Cells.join("|"));
        User().Answers = {Answer::No};
        Click("CopyOK");
        // Three files are offered and the one question, about the ab12.pid already there, is
        // answered No, which leaves two copies to log.
        EXPECT_EQ(log.filter(QRegularExpression("^Copy \\[")).size(), 2) << qPrintable(log.join("\n"));
        EXPECT_EQ(BytesOf(Scratch("dest/" + base + "pid")), "older peaks");
        const Table& targets = Find<TableView>("fList").Shown();
        ASSERT_EQ(targets.RowCount(), 3);
        // Rows count from 1, and ab12.pid stands between .dif and .sum. Its 11 bytes are shown as
        // 1KB, so a small size does not round down to 0.
        EXPECT_THAT(targets.Row(2).Cells.join("|").toStdString(), testing::StartsWith("ab12.pid\t (1KB, "));
        Shoot("xCopy");

        // Deleting a destination file deletes that file, and nothing beside the folder.
        ClickRow("fList", 2);
        User().Answers = {Answer::Ok};
        Click("KillOK");
        EXPECT_FALSE(QFile::exists(Scratch("dest/" + base + "pid")));
        EXPECT_EQ(BytesOf(Scratch("dest" + base + "pid")), "beside the destination");
        EXPECT_EQ(Find<TableView>("fList").Shown().RowCount(), 2);
        Click("QuitOK");
    });
    ShowWindow(WindowId::xCopy);

    // The loaded pattern's file is refused, under its name and under a link to it.
    QFile::link(DefaultSaveName(), Scratch("link.dat"));
    // Ok is the answer that let the deletion in the window go through, so a refusal here cannot
    // come from the user declining.
    User().Answers = {Answer::Ok, Answer::Ok};
    EXPECT_FALSE(DeleteListedFile(DefaultSaveName()));
    EXPECT_FALSE(DeleteListedFile(Scratch("link.dat")));
    EXPECT_TRUE(QFile::exists(DefaultSaveName()));
    // Also when a work set in another folder brought it back.
    CurrentScan.SavedIn = Scratch("elsewhere") + "/";
    User().Answers = {Answer::Ok};
    EXPECT_FALSE(DeleteListedFile(CurrentScan.Path()));
    EXPECT_TRUE(QFile::exists(CurrentScan.Path()));
    CurrentScan.SavedIn.clear();

    // A destination that is the source itself is never replaced.
    const CopySource own{FileOrigin::PatternFolder, base + "sum", 7};
    EXPECT_FALSE(CopyToFolder(own, Scratch("data/")));
    // Clearing the target before reading the source would empty both, as they are one file; hence
    // the look at the contents as well as at the result.
    EXPECT_EQ(BytesOf(Scratch("data/" + base + "sum")), "summary");
}

TEST(CopyWindow, AFileThatCannotBeCopiedIsReportedAndTheOthersAreStillCopied)
{
    WriteScratch("gone/p.pid", "peaks");
    WriteScratch("gone/p.sum", "summary");
    QFile::copy(WritePatternF(), Scratch("gone/p.dif"));
    StartWithFile(Scratch("gone/p.dif"));
    OpenOptions.CopyFolder = AddSlash(Scratch("gone-dest"));
    // Nothing is written into this folder beforehand, so it is made here; the removed source is
    // then the only reason for a copy to fail.
    QDir().mkpath(OpenOptions.CopyFolder);
    InNextDialog([&] {
        QFile::remove(Scratch("gone/p.pid")); // gone since the list was made
        const std::size_t asked = User().Asked.size();
        Click("CopyOK");
        // Counted from before the click, so that earlier messages do not matter. It is an ASSERT
        // because back() below needs an entry.
        ASSERT_EQ(User().Asked.size(), asked + 1);
        EXPECT_THAT(User().Asked.back().Text.toStdString(), testing::StartsWith("Unable to Copy - "));
        EXPECT_EQ(User().Asked.back().Style, Msg::Critical);
        EXPECT_TRUE(IsEnabled("CopyOK"));
        EXPECT_EQ(BytesOf(Scratch("gone-dest/p.sum")), "summary");
        Click("QuitOK");
    });
    ShowWindow(WindowId::xCopy);
}

TEST(CopyWindow, TheListsAreSplitWhereTheUserLeftTheBar)
{
    StartWithFile(WritePatternF());
    OpenOptions.CopyFolder = AddSlash(Scratch("dest"));
    OpenOptions.CopySplitWidth = 4500;
    const auto splitter = [] { return dynamic_cast<QSplitter*>(Find("cList").parentWidget()); };
    int chosen = 0;
    InNextDialog([&] {
        ASSERT_NE(splitter(), nullptr);
        EXPECT_NEAR(Find("cList").width(), ToPixels(4500), 2);
        // Drag the bar 40 pixels to the left.
        QWidget* bar = splitter()->handle(1);
        const QPoint middle = bar->rect().center();
        QTest::mousePress(bar, Qt::LeftButton, {}, middle);
        QTest::mouseMove(bar, middle - QPoint(40, 0));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, middle - QPoint(40, 0));
        // At 96 pixels an inch a pixel is 15 twips: 4500 twips are 300 pixels, and 40 less leaves
        // 260, or 3900 twips.
        EXPECT_NEAR(OpenOptions.CopySplitWidth, ToTwips(ToPixels(4500) - 40), ToTwips(3));
        // Neither list becomes 900 twips wide or narrower.
        QTest::mousePress(bar, Qt::LeftButton, {}, middle);
        // The point is relative to the bar, so it still fits after the first drag moved it. 2000
        // pixels is far more than the list has to give, and a QSplitter by default collapses a
        // pane pulled that far.
        QTest::mouseMove(bar, middle - QPoint(2000, 0));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, middle - QPoint(2000, 0));
        EXPECT_GT(Find("cList").width(), ToPixels(900));
        EXPECT_GT(OpenOptions.CopySplitWidth, 900);
        chosen = OpenOptions.CopySplitWidth;
        Click("QuitOK");
    });
    ShowWindow(WindowId::xCopy);
    // A new window has to take its width from the stored option, here the one left by the drag to
    // the limit.
    InNextDialog([&] {
        EXPECT_NEAR(Find("cList").width(), ToPixels(chosen), 2);
        Click("QuitOK");
    });
    ShowWindow(WindowId::xCopy);
}

} // namespace
} // namespace kelo
