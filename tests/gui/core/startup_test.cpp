/*
 * Starts the program inside the test sandbox and checks what the start leaves in global state, on
 * disk and in the messages that the scripted User() collected. A test first lays down what an
 * earlier run would have left, such as settings, macros, a registry value or a half-done file
 * swap, then calls StartUp() or FinishStartUp(). A ScopedHandler takes the place of a command, so
 * that a test sees whether it was run and in which state, and can make it fail. The last test
 * hands over files as a second instance does, and needs the event loop to turn before they are
 * opened.
 */
#include "engine/core/commandline.h"
#include "engine/core/commands/startup.h"
#include "engine/core/folders.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/core/windows.h"
#include "engine/model/macros.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/model/searchmatch.h"
#include "engine/workspace/startup.h"
#include "gui/core/secondinstance.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/textfile.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/killedswap.h"
#include "support/sandbox.h"

#include <QDir>
#include <QTest>
#include <gmock/gmock.h>

namespace kelo {
namespace {

TEST(StartUp, LoadsTheSettingsAndLeavesNoBanner)
{
    Prefs.SiteName = "Clay Lab";
    WriteSettings();
    // Cleared after the write, so the name can come back only from the settings file.
    Prefs.SiteName.clear();

    EXPECT_TRUE(StartUp());

    EXPECT_EQ(Prefs.SiteName, "Clay Lab");
    EXPECT_FALSE(FormOpen(WindowId::xBanner) || User().Busy);
    EXPECT_EQ(User().Messages, QStringList());
}

TEST(StartUp, SwitchesOffTheSearchFiltersWhoseCriteriaEndedWithTheRunBefore)
{
    // All six go into the file as on; a start that cleared everything or nothing would fail one of
    // the two checks.
    SMParams.UseStoichFilter = SMParams.UseCellFilter = SMParams.UseDataFilter = SMParams.UseColorFilter = true;
    SMParams.UseChemFilter = SMParams.ExcludeIsotypes = true;
    WriteSettings();

    EXPECT_TRUE(StartUp());

    EXPECT_FALSE(SMParams.UseStoichFilter || SMParams.UseCellFilter || SMParams.UseDataFilter ||
                 SMParams.UseColorFilter);
    EXPECT_TRUE(SMParams.UseChemFilter && SMParams.ExcludeIsotypes) << "kept with its filter file, and no filter";
}

TEST(StartUp, CompletesAKilledSaveOfAStructureDatabase)
{
    WriteSettings();
    DatabasePaths();
    MakeFolder(CsdFile({}));
    ASSERT_NE(CsdFile({}), UserFolder); // whose saves are completed anyway
    ASSERT_NE(CsdFile({}), AllUsersDir);
    const QStringList parts{CsdFile("SETS.csd"), CsdFile("SETS.csa")};
    // Killed at the first step where the first part is new and the second still old.
    for (int step = 1; step < 100; ++step) {
        // Each round starts from two old parts and no leftovers, so its result depends on the step
        // alone. The names begin with a dot, hence the Hidden filter.
        for (const QString& name : QDir(CsdFile({})).entryList({".kelo-*"}, QDir::Files | QDir::Hidden))
            QFile::remove(CsdFile(name));
        for (const QString& part : parts)
            SaveBytes(part, "old");
        ASSERT_FALSE(RunKilledAtSwapStep(step, [&parts] {
            FileSwap swap;
            for (const QString& part : parts)
                swap.Add(part, "new");
            swap.Commit();
        }));
        if (BytesOf(parts[0]) == "new")
            break;
    }
    // The loop also ends when its steps run out, so the half-done state is confirmed before the
    // start has to complete it.
    ASSERT_EQ(BytesOf(parts[0]), "new");
    ASSERT_EQ(BytesOf(parts[1]), "old");

    EXPECT_TRUE(StartUp());

    EXPECT_EQ(BytesOf(parts[0]), "new");
    EXPECT_EQ(BytesOf(parts[1]), "new");
    EXPECT_EQ(QDir(CsdFile({})).entryList({".kelo-*"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST(StartUp, AfterAStartThatDiedNothingIsReloadedOnce)
{
    LastPattern = WriteScratch("last.xy", "1 2");
    WriteSettings();
    RegWrite("User", "Exit", "1");
    std::vector<bool> reloads;
    // Notes true if either the mode or the file is left, so a false entry means that both were
    // withheld.
    const ScopedHandler load(Command::AutoLoadFile, [&] {
        reloads.push_back(Prefs.AutoLoadMode != AutoLoad::None || !LastPattern.isEmpty());
    });

    StartUp();
    // The preference is back once the start is over, which lets the second start reload.
    EXPECT_EQ(Prefs.AutoLoadMode, AutoLoad::LastFile);
    StartUp();

    EXPECT_THAT(reloads, testing::ElementsAre(false, true));
}

TEST(StartUp, AFailureOffersItsCureOnceAndKeepsTheMacros)
{
    WriteSettings();
    SaveLines(MacroFileName(3), {"[MACRO]"});
    // The probe fails at every attempt, so the retry after the Yes fails too, and its message
    // comes without the question.
    const ScopedHandler probe(Command::ProbePrinter, [] { throw Error(ErrorNumber::Overflow, "Overflow"); });
    User().Answers = {Answer::Yes};

    EXPECT_FALSE(StartUp());

    EXPECT_THAT(User().Messages,
                testing::ElementsAre("Oops: Overflow\n\nWould you like to re-initialize Kelo?", "Oops: Overflow"));
    EXPECT_FALSE(FileExists(ProgFileName("ini")));
    EXPECT_TRUE(FileExists(MacroFileName(3)));
}

TEST(StartUp, RunsTheMacroOfTheCommandLine)
{
    SaveLines(MacroFileName(5), {"[MACRO]"});
    Arguments = ParseCommandLine({"/M=05"});
    int ran = 0;
    const ScopedHandler run(Command::RunTaskMacro, [&] { ran = MacroIndex; });
    const ScopedHandler open(Command::ReadPatterns, [] {});
    FinishStartUp();
    EXPECT_EQ(ran, 5);
}

TEST(StartUp, ABatchRunAskedForAMacroWithoutANumberRunsNoneInItsPlace)
{
    SaveLines(MacroFileName(5), {"[MACRO]"});
    // With /s a number outside 0 to 99 leaves runs at 0; a bare /m, or a bad number without /s,
    // falls back on the 5 in MacroIndex.
    const struct {
        QStringList line;
        int ran;
        const char* message;
    } cases[] = {
        {{"/s", "/m=100"}, 0, "Invalid Task Macro Number [100] - OK> 0 to 99"},
        {{"/s", "/m=-2"}, 0, "Invalid Task Macro Number [-2] - OK> 0 to 99"},
        {{"/s", "/m"}, 5, nullptr},
        {{"/m=100"}, 5, nullptr},
    };
    for (const auto& [line, ran, message] : cases) {
        MacroIndex = 5;
        User().Messages.clear();
        Arguments = ParseCommandLine(line);
        int runs = 0;
        const ScopedHandler run(Command::RunTaskMacro, [&] { runs = MacroIndex; });
        const ScopedHandler open(Command::ReadPatterns, [] {});
        FinishStartUp();
        EXPECT_EQ(runs, ran) << line.join(' ').toStdString();
        if (message) {
            EXPECT_THAT(User().Messages, testing::Contains(QString(message))) << line.join(' ').toStdString();
        }
    }
}

TEST(SecondInstance, ItsFilesWaitForARunningMacro)
{
    QStringList opened;
    const ScopedHandler open(Command::ReadDropFiles, [&](const QStringList& files) { opened = files; });
    MacroRunning = 1;
    ReceiveHandOver({"/a.raw"});
    QTest::qWait(100);
    EXPECT_TRUE(opened.isEmpty());

    MacroRunning = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == QStringList{"/a.raw"}; }));
}

} // namespace
} // namespace kelo
