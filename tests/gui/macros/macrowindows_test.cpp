/*
 * Drives the macro editor, the batch status window and the project chooser through their controls,
 * then checks list rows, files on disk and global state. Replies to prompts are queued in User()
 * before the click that asks for them, and InNextDialog gets its function before the action that
 * opens the dialog. RowsOf reads a list as text, and SelectRow and AddTask build on it. Settings,
 * the current folder and the loaded scan are shared globals, so the order of steps within a test
 * matters.
 */
#include "engine/core/commandline.h"
#include "engine/core/commands/startup.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/core/status.h"
#include "engine/model/macros.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/searchmatch.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/workspace/reinitialize.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "platform/files.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/taskmacros.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/printing.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

QStringList RowsOf(const QString& list)
{
    // Let pending interface work finish first, or the rows read could be stale.
    Settle();
    QStringList rows;
    for (const TableRow& row : Find<TableView>(list).Shown().Rows)
        rows << row.Cells[0].trimmed();
    return rows;
}

void SelectRow(const QString& list, const QString& text)
{
    // Table rows count from 1. A missing text gives -1 + 1 = 0, which the assertion catches; it
    // leaves only this helper, so the calling test runs on.
    const int row = int(RowsOf(list).indexOf(text)) + 1;
    ASSERT_GT(row, 0) << text;
    Find<TableView>(list).SelectRow(row);
    ClickRow(list, row);
}

void AddTask(const QString& text)
{
    SelectRow("sList", text);
    Press("sList", "Return");
}

TEST(MacroWindow, BuildsSavesAndRunsAMacro)
{
    StartWithPatternF();
    ShowWindow(WindowId::xMacro);
    EXPECT_FALSE(IsEnabled("SaveMac"));
    AddTask("Remove Background");
    Click("SortOK");
    AddTask("Find All Peaks [Current Settings]");
    AddTask("Erase Listed Peaks");
    // Del takes out the step just added, so "Erase Listed Peaks" is absent from the expected rows.
    Press("dList", "Del");
    AddTask("File Peak Report (*.PID)");
    Click("SortOK");
    // "Fit Background" was not added by hand: the editor itself supplies it ahead of "Remove
    // Background".
    const QStringList steps{"Fit Background [Current Settings]", "Remove Background",
                            "Find All Peaks [Current Settings]", "File Peak Report (*.PID)"};
    EXPECT_EQ(RowsOf("dList"), steps);

    Click("RunMac");
    // The macro runs before it has been saved; its steps go to macro file 0 under the title "New
    // Macro", while the later save uses file 1.
    EXPECT_TRUE(FileExists(WorkFolder + "f.pid"));
    EXPECT_TRUE(FileStartsWith(MacroFileName(0), "[MACRO] New Macro"));

    User().Texts = {"Peaks", "Peaks"};
    Click("SaveMac");
    Shoot("xMacro");
    const QByteArray saved = BytesOf(MacroFileName(1));
    Click("ExitOK");
    EXPECT_EQ(TextOf("MacList"), "Peaks");

    ShowWindow(WindowId::xMacro);
    EXPECT_EQ(RowsOf("dList"), steps);
    // Saving the reopened macro unchanged must reproduce the same bytes and ask nothing.
    Click("SaveMac");
    EXPECT_EQ(BytesOf(MacroFileName(1)), saved);
    EXPECT_TRUE(User().Asked.empty());
}

TEST(MacroWindow, AsksBeforeChangesAreLost)
{
    WriteMacro({"[10040]"});
    MacroIndex = 1;
    ShowWindow(WindowId::xMacro);
    AddTask("Simulate Pattern [Current Settings]");
    Choose("optTask(2)");
    EXPECT_EQ(RowsOf("dList").last(), "Simulate Pattern [Current Settings] = 2");

    // Used in order: Cancel keeps the editor open on ExitOK, Cancel puts the list back on "Test",
    // and No lets the switch to a new macro discard the added step.
    User().Answers = {Answer::Cancel, Answer::Cancel, Answer::No};
    Click("ExitOK");
    Pick("mList", " [New Macro]");
    EXPECT_EQ(TextOf("mList"), "Test");
    Pick("mList", " [New Macro]");

    EXPECT_EQ(RowsOf("dList"), QStringList());
    EXPECT_EQ(User().Messages, QStringList(3, "Save the Current Macro?"));
    EXPECT_FALSE(BytesOf(MacroFileName(1)).contains("10071"));
}

TEST(MacroWindow, OpensWhenThereIsNoMacroToRunAndTakesTheCharacterizationOptions)
{
    StartWithPatternF();
    PeakFind();
    Command::RunTaskMacro();

    // Registered before AddTask, because adding this step is what opens the options dialog.
    InNextDialog([] {
        // Over the editor, the two bottom edges in line.
        const QRect editor = FindWindow(WindowId::xMacro)->frameGeometry();
        const QRect options = FindWindow(WindowId::xPaint)->frameGeometry();
        EXPECT_EQ(options.bottom(), editor.bottom());
        // QRect centers are whole pixels, so widths of different parity can leave the two centers
        // one apart.
        EXPECT_LE(std::abs(options.center().x() - editor.center().x()), 1);
        Click("pCheck(3)");
        Click("Dsp2TT(1)");
        Click("FixRange");
        Type("RangeFix", "12");
        Shoot("xPaint");
        Click("QuitOK");
    });
    AddTask("Characterize Peaks/Ranges");

    EXPECT_EQ(RowsOf("dList"), QStringList{"Characterize Peaks/Ranges = 9, 1, 1, 0, 0, 9"});
}

TEST(BatchStatus, KeepsTheLatestText)
{
    ShowWindow(WindowId::xStealth);
    ShowStatus(Status::Plain, "Reading [a.raw]...");
    ShowIdle();
    Shoot("xStealth");

    // ShowIdle must leave the last status text standing.
    EXPECT_EQ(Find<QLabel>("Ready").text(), "Reading [a.raw]...");
}

// The typed names are consumed one per prompt until one is accepted, so a list may start with
// names meant to be refused. The single answer goes to the question about initializing the new
// project.
void AddProject(const std::deque<QString>& typed, Answer initialize)
{
    ShowWindow(WindowId::xUser);
    User().Texts = typed;
    User().Answers = {initialize};
    Click("UserOK");
}

TEST(Projects, TheChooserIsOfferedOnceTheGeneralSettingsAreSaved)
{
    StartWithPatternF();
    WriteSettings();
    Command::OfferProjectChooser();
    EXPECT_EQ(RowsOf("uList"), QStringList({"General"}));
}

TEST(Projects, ANewOneHasItsOwnSettingsAndFolder)
{
    StartWithPatternF();
    Prefs.DeadTime = 5;
    WriteMacro({"[10040]"});
    Command::OfferProjectChooser();
    EXPECT_FALSE(FormOpen(WindowId::xUser)) << "no project has saved settings yet";

    // The first three names are refused, giving three messages; the fourth is accepted with its
    // slash replaced, so "a/b" becomes the folder "a_b".
    AddProject({"..", "DATA", CurrentUser, "a/b"}, Answer::Yes);
    EXPECT_EQ(User().Messages.count("Invalid ID or ID Already in Use!"), 3);
    EXPECT_FALSE(FormOpen(WindowId::xUser));
    EXPECT_EQ(UserFolder, DataFolder + "a_b/");
    EXPECT_EQ(Prefs.DeadTime, 0);
    EXPECT_EQ(ScanCount(), 0);
    EXPECT_FALSE(FileExists(MacroFileName(1)));

    Command::OfferProjectChooser();
    EXPECT_EQ(RowsOf("uList"), QStringList({"General", "a_b"}));
    EXPECT_FALSE(IsEnabled("KillOK"));
    Shoot("xUser");
    SelectRow("uList", "General");
    Click("PickOK");
    EXPECT_EQ(UserFolder, DataFolder);
    // The test never saves settings itself, so getting 5 back shows that leaving General stored
    // them. The scan is reloaded as well.
    EXPECT_EQ(Prefs.DeadTime, 5);
    EXPECT_EQ(CurrentScan.FileName, "f.dif");

    // Started with "/nol", the chooser reloads no file either.
    const QScopedValueRollback noReload(Arguments.NoReload, true);
    for (const char* project : {"a_b", "General"}) {
        Command::OfferProjectChooser();
        SelectRow("uList", project);
        Click("PickOK");
        EXPECT_EQ(ScanCount(), 0) << project;
    }
    EXPECT_EQ(UserFolder, DataFolder);
}

TEST(Projects, EnteringOneSwitchesOnNoCardFilterWithoutItsCriterion)
{
    StartWithPatternF();
    // Set before WriteSettings so that the stored settings have all four filters on, with no
    // criterion given by this test.
    SMParams.UseStoichFilter = SMParams.UseCellFilter = SMParams.UseDataFilter = SMParams.UseColorFilter = true;
    WriteSettings();
    AddProject({"Clays"}, Answer::No);

    ShowWindow(WindowId::xUser);
    SelectRow("uList", "General");
    Click("PickOK");
    // Stop here if the switch failed, since the flags checked next would then belong to the other
    // project.
    ASSERT_EQ(UserFolder, DataFolder);
    EXPECT_FALSE(SMParams.UseStoichFilter || SMParams.UseCellFilter || SMParams.UseDataFilter ||
                 SMParams.UseColorFilter);
}

TEST(Projects, RemovalDeletesOnlyWhatIsChecked)
{
    StartWithPatternF();
    AddProject({"Clays"}, Answer::No);
    // Keep the path now: UserFolder changes once General is picked.
    const QString folder = UserFolder;
    SaveLines(folder + "sample.xy", {"1 2"});
    const auto remove = [](const std::function<void()>& inDialog) {
        // Select first, then register the handler, then click: KillOK opens the dialog in which
        // the handler runs.
        SelectRow("uList", "Clays");
        InNextDialog(inDialog);
        Click("KillOK");
    };
    ShowWindow(WindowId::xUser);
    SelectRow("uList", "General");
    Click("PickOK");
    ShowWindow(WindowId::xUser);

    remove([] {
        Shoot("xList");
        Click("QuitOK");
    });
    EXPECT_TRUE(FileExists(folder + "kelo6.ini"));

    // With nothing checked, OK deletes nothing, and the project stays on the list.
    const QStringList files = ListFiles(folder);
    // The dialog opens with files already checked, and TagAll clears them here.
    remove([] {
        Click("TagAll");
        Click("KillOK");
    });
    EXPECT_EQ(ListFiles(folder), files);
    EXPECT_EQ(RowsOf("uList"), QStringList({"General", "Clays"}));

    // Accepting the initial checks removes the project's own files but spares sample.xy, which the
    // test put there. The project leaves the list even though its folder still holds that file.
    remove([] { Click("KillOK"); });
    EXPECT_EQ(ListFiles(folder), QStringList{"sample.xy"});
    EXPECT_EQ(RowsOf("uList"), QStringList{"General"});
}

} // namespace
} // namespace kelo
