/*
 * Checks what the engine leaves on disk around a pattern: its companion files, the activity log
 * and the text reports of its lists. Each test sets the shared state that it needs, such as
 * CurrentScan, Prefs or MacroRunning, calls a service, and compares paths or file contents. What
 * the user would be told is read back from User(), which collects messages and status lines. The
 * scratch folder serves as the sample pattern's own folder, apart from WorkFolder and UserFolder.
 */
#include "engine/core/activitylog.h"
#include "engine/core/folders.h"
#include "engine/model/macros.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/logfile.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/textreports.h"
#include "platform/files.h"
#include "platform/places.h"
#include "platform/textfile.h"
#include "support/engine/errorlog.h"
#include "support/engine/samplescan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kelo;

namespace {

// The second row has two cells for three columns, so each layout must cope with a missing I%.
Table PhaseTable()
{
    Table table{"Phases", {{"#"}, {"Name", Align::Left}, {"I%"}}, {}};
    table.AddRow({"1", "Quartz", "100.0"}).Checked = true;
    table.AddRow({"2", "Ice"}).Checked = false;
    return table;
}

} // namespace

TEST(Companions, AreSoughtInBothFoldersAndWrittenToTheChosenOne)
{
    ShowSampleScan();
    EXPECT_EQ(CompanionFile("not"), "");
    SaveLines(WorkFolder + "Sample.not", {"work"});
    EXPECT_EQ(CompanionFile("not"), WorkFolder + "Sample.not");
    // A file beside the pattern wins over the one in WorkFolder, and is found although its name is
    // in capitals.
    const QString beside = WriteScratch("SAMPLE.NOT", "beside");
    EXPECT_EQ(CompanionFile("not"), beside);

    // With no such file the answer is the path to write to; with one there it tests false, and
    // nothing is written over it.
    EXPECT_EQ(CompanionMissing("pid"), Scratch("Sample.pid"));
    EXPECT_FALSE(User().Statuses.join('|').contains("Sample.pid")) << qPrintable(User().Statuses.join('|'));
    // A report of the pattern that is there stays, and the status line says that it is not this print's.
    EXPECT_FALSE(CompanionMissing("not"));
    EXPECT_EQ(User().LastStatus(), "[Sample.not] Exists and Is Not Rewritten upon Printing - Save the Report to "
                                   "Replace It");
    EXPECT_EQ(BytesOf(beside), "beside");
    // A macro's print saves no report beside it, and says nothing of one that is there.
    User().Statuses.clear();
    MacroRunning = 1;
    EXPECT_FALSE(CompanionMissing("pid"));
    EXPECT_FALSE(CompanionMissing("not"));
    EXPECT_TRUE(User().Statuses.isEmpty()) << qPrintable(User().Statuses.join('|'));
    MacroRunning = 0;

    // Output for a shipped pattern goes to WorkFolder, and the star takes the pattern's base name.
    CurrentScan.Folder = ShippedFolder();
    EXPECT_EQ(CompanionOutput("*.pks"), WorkFolder + "Sample.pks");
}

TEST(FileActions, DeleteEmptyFilesTooAndNeverRenameOverAnother)
{
    EXPECT_TRUE(KillFile(WriteScratch("empty", "")));
    EXPECT_TRUE(KillFile(Scratch("missing")));
    EXPECT_FALSE(RenameFile(WriteScratch("a", "a"), WriteScratch("b", "b")));
    EXPECT_EQ(User().LastMessage(), "Invalid Filename Specification!");
    // The star is not expanded: the call succeeds, yet both files are still listed.
    EXPECT_TRUE(KillFile(Scratch("*")));
    EXPECT_EQ(ListFiles(Scratch()), (QStringList{"a", "b"}));

    EXPECT_TRUE(CopyDataFile(Scratch("a"), Scratch("b")));
    // Copying a file onto itself must not empty it: b keeps the text that it just got from a.
    EXPECT_TRUE(CopyDataFile(Scratch("b"), Scratch("b")));
    EXPECT_EQ(BytesOf(Scratch("b")), "a");
}

TEST(ActivityLog, HasAFileForEachMode)
{
    ShowSampleScan();
    // January 2, 2021 falls in ISO week 53 of 2020, so the weekly name carries a different year
    // from the daily, monthly and yearly ones.
    const std::pair<LogKind, QString> cases[] = {
        {LogKind::Off, ""},
        {LogKind::PerUser, UserFolder + UserBase + ".log"},
        {LogKind::PerPattern, Scratch("Sample.log")},
        {LogKind::Daily, UserFolder + "2021-01-02.log"},
        {LogKind::Weekly, UserFolder + "2020-W53.log"},
        {LogKind::Monthly, UserFolder + "2021-01.log"},
        {LogKind::Yearly, UserFolder + "2021.log"},
    };
    for (const auto& [kind, path] : cases) {
        Prefs.LogMode = kind;
        EXPECT_EQ(LogFileName(QDate(2021, 1, 2)), path);
    }
}

TEST(ActivityLog, StampsItsLinesAndSwitchesOffWhenItCannotWrite)
{
    Prefs.LogMode = LogKind::PerUser;
    LogLaunch("Peak Search");
    Prefs.LogNoTimeStamp = true;
    WriteLog("bare");
    const QStringList lines = ReadLines(LogFileName());
    EXPECT_TRUE(lines[0].contains(QRegularExpression(R"(^\d\d/\d\d/\d\d \d\d:\d\d - Launch -> Peak Search$)")))
        << lines[0];
    EXPECT_EQ(lines[1], "bare");

    KillFile(LogFileName());
    // A folder by the log's name makes the file impossible to open for writing.
    MakeFolder(LogFileName());
    WriteLog("lost");
    EXPECT_EQ(Prefs.LogMode, LogKind::Off);
    EXPECT_TRUE(User().LastStatus().startsWith("Processing Log Switched Off"));
}

TEST(TextReports, AlignATableOrSeparateItByTabs)
{
    // Heading and rows are all 17 characters wide; column # is dropped, and Ice ends in blanks
    // where its I% is missing.
    EXPECT_EQ(TableLines(PhaseTable()), (QStringList{" Name          I%", "[x] Quartz  100.0", "[ ] Ice          "}));
    // A row that has no box to check shows none.
    Table mixed = PhaseTable();
    mixed.AddRow({"3", "Salt", "12.5"});
    EXPECT_EQ(TableLines(mixed)[3], "    Salt     12.5");
    Prefs.TabDelimited = true;
    EXPECT_EQ(TableLines(PhaseTable())[1], "[x] Quartz\t100.0");
    // Ice keeps the tab before its missing cell, so that pasted rows stay in their columns.
    EXPECT_EQ(ListClipboardText(PhaseTable(), {.Note = "* below", .FirstColumn = 1}),
              "Phases\r\nName\tI%\r\nQuartz\t100.0\r\nIce\t\r\n* below\r\n");
}

TEST(TextReports, BeginWithTheirHeadUnlessAMacroAppendsThem)
{
    ShowSampleScan();
    const QString path = Scratch("a.pid");
    ASSERT_TRUE(SaveListReport(path, PhaseTable(), {.PeakSearchLine = true}));
    const QStringList lines = ReadLines(path);
    EXPECT_EQ(lines[1], "KELO: Phases");
    EXPECT_EQ(lines[3], "FILE: [Sample.raw] α-Quartz,  5 µm");
    EXPECT_TRUE(lines[4].startsWith("SCAN: 10.0066/75.645/0.01313/2.5(sec), Cu, I(max)=")) << lines[4];
    EXPECT_EQ(lines[5], "PEAK: 13-pts/Parabolic Filter, Threshold=3.0, Cutoff=0.1%, BG=3/1.0, Peak-Top=Summit");
    EXPECT_TRUE(lines[6].endsWith("1.54056Å (Cu/K-alpha1)")) << lines[6];
    EXPECT_TRUE(User().LastStatus().startsWith("Output File ["));

    MacroRunning = 1;
    SummaryOutput = true;
    // The second save appends to the first: the title stays single, while the FILE line comes with
    // each list.
    SaveListReport(Scratch("all.sum"), PhaseTable());
    SaveListReport(Scratch("all.sum"), PhaseTable());
    const QString summary = ReadText(Scratch("all.sum"));
    EXPECT_EQ(summary.count("KELO: "), 1);
    EXPECT_EQ(summary.count("FILE: "), 2);
}

TEST(TextReports, AListThatCannotBeWrittenIsToldAndLogged)
{
    const QString file = WriteScratch("plain.txt", "not a folder");
    // The log is cleared first, so that the entry found below can only come from this save.
    QFile::remove(ErrLogPath());
    EXPECT_FALSE(SaveListReport(file + "/a.pid", PhaseTable()));
    EXPECT_TRUE(User().LastMessage().startsWith("Unable to Save - ")) << User().LastMessage();
    EXPECT_TRUE(ErrorLogged("slv"));
}
