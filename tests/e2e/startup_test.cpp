#include "e2e/runkelo.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/shell/handover.h"
#include "engine/model/peaks.h"
#include "engine/services/workfile/workfile.h"
#include "platform/files.h"
#include "platform/places.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// Runs a script of this folder with the program and these arguments on a screen of its own, where it starts a window
/// manager; answers its exit status. The script fails a step that waits too long; the time limit here is only for what
/// no step foresees.
int RunOnAScreen(const QString& script, const QStringList& arguments)
{
    return QProcess::execute("xvfb-run", QStringList{"-a", "-s", "-screen 0 1280x800x24", "env", "QT_QPA_PLATFORM=xcb",
                                                     "timeout", "900", ProgramFolder() + "../../tests/e2e/" + script,
                                                     ProgramFolder() + "kelo6"} +
                                             arguments);
}

TEST(Program, ABatchRunWithoutItsMacroFailsEvenBesideARunningCopy)
{
    const HandOverListener runningCopy([](const QStringList&) {});

    const Ending ending = RunKelo({"/s", "/m=7"});

    EXPECT_EQ(ending.Status, 1);
    EXPECT_EQ(ending.Errors, "Missing File [" + ProgFileName("m07") + "]\n");
    EXPECT_TRUE(FileStartsWith(ProgFileName("ini"), "G6R1="));
    EXPECT_TRUE(FileStartsWith(ProgFileName("did"), "G6") && FileStartsWith(ProgFileName("pal"), "G6"));
}

TEST(Program, ACopyOfItsFoldersRunsOnTheLibraryCopiedBesideIt)
{
    // The numeric library is a file of its own: a copy of the program must not go on running the one it was built
    // beside, which a later build replaces with other code; nor one that lies in the folder it is started in.
    const QString program = Scratch("copy/bin/kelo6");
    const QString library = Scratch("copy/lib/libkelo6.so");
    ASSERT_TRUE(QDir().mkpath(Scratch("copy/bin")) && QDir().mkpath(Scratch("copy/lib")));
    ASSERT_TRUE(QFile::copy(ProgramFolder() + "kelo6", program));
    ASSERT_TRUE(QFile::copy(ProgramFolder() + "../lib/libkelo6.so", Scratch("libkelo6.so")));

    const Ending alone = RunKeloAt(program, {"/s", "/m=7"});
    EXPECT_NE(alone.Status, 1);
    EXPECT_TRUE(alone.Errors.contains("libkelo6.so")) << alone.Errors.toStdString();

    ASSERT_TRUE(QFile::copy(ProgramFolder() + "../lib/libkelo6.so", library));
    const Ending withLibrary = RunKeloAt(program, {"/s", "/m=7"});
    EXPECT_EQ(withLibrary.Status, 1);
    EXPECT_TRUE(withLibrary.Errors.endsWith("Missing File [" + ProgFileName("m07") + "]\n"))
        << withLibrary.Errors.toStdString();
}

TEST(Program, ACopyWithoutItsWindowsSaysThatItMustBeInstalledAgainAndFails)
{
    ASSERT_TRUE(QDir().mkpath(Scratch("copy/bin")) && QDir().mkpath(Scratch("copy/lib")));
    ASSERT_TRUE(QFile::copy(ProgramFolder() + "kelo6", Scratch("copy/bin/kelo6")));
    ASSERT_TRUE(QFile::copy(ProgramFolder() + "../lib/libkelo6.so", Scratch("copy/lib/libkelo6.so")));

    const Ending missing = RunKeloAt(Scratch("copy/bin/kelo6"), {}, "offscreen");
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Errors, "Oops: File not found [" + Scratch("copy/bin") + "/../lib/libkelo6-windows.so" +
                                  "]  You must reinstall Kelo.\n");

    WriteScratch("copy/lib/libkelo6-windows.so", "not a library");
    const Ending damaged = RunKeloAt(Scratch("copy/bin/kelo6"), {}, "offscreen");
    EXPECT_EQ(damaged.Status, 1);
    EXPECT_TRUE(damaged.Errors.startsWith("Oops: ") && damaged.Errors.endsWith("  You must reinstall Kelo.\n"))
        << damaged.Errors.toStdString();
}

TEST(Program, ADisplayThatCannotBeReachedEndsTheStartWithAFailureNotACrash)
{
    const Ending ending = RunKelo({}, {}, ":987");

    EXPECT_EQ(ending.Status, 1);
    EXPECT_TRUE(ending.Errors.contains("could not connect to display :987")) << ending.Errors.toStdString();
}

TEST(Program, ASecondStartHandsItsFileOverAndEnds)
{
    QStringList received;
    const HandOverListener runningCopy([&](const QStringList& files) { received = files; });

    EXPECT_EQ(RunKelo({"a b.raw"}, "offscreen").Status, 0);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{Scratch("a b.raw")});
}

TEST(Program, OnARealDisplayItOpensAPatternObeysTheKeyboardAndEnds)
{
    const QString pattern = WriteScratch("quartz.qlv", BytesOf(ShippedFile("demo/01-quartz.qlv")));

    EXPECT_EQ(RunOnAScreen("desktop.sh", {pattern}), 0);

    ASSERT_TRUE(ReadWorkFile(ProgFileName("sav")));
    EXPECT_GT(PeakList.Count(), 20);
    EXPECT_FALSE(FileExists(ErrLogPath()));
}

// The message comes while the program ends, after its main window has gone.
TEST(Program, OnARealDisplaySettingsThatCannotBeSavedAreToldOfBeforeItEnds)
{
    const QString pattern = WriteScratch("quartz.qlv", BytesOf(ShippedFile("demo/01-quartz.qlv")));
    ASSERT_TRUE(QDir().mkpath(ProgFileName("ini"))); // no file can take its place

    EXPECT_EQ(RunOnAScreen("unsavedsettings.sh", {pattern}), 0);

    EXPECT_TRUE(BytesOf(ErrLogPath()).contains("wsp="));
    QDir(ProgFileName("ini")).removeRecursively();
}

TEST(Program, OnARealDisplayAWindowAsLargeAsTheScreenKeepsItsFrameOnIt)
{
    // The search/match display asks for more height than this screen has; Ctrl+J steps through the standard sizes
    // to the whole work area.
    const QString pattern = WriteScratch("quartz.qlv", BytesOf(ShippedFile("demo/01-quartz.qlv")));
    const QStringList keys{"F8", "ctrl+j", "ctrl+j", "ctrl+j", "ctrl+j"};

    EXPECT_EQ(RunOnAScreen("framedwindow.sh", QStringList{pattern, "Search/Match Display"} + keys), 0);
}

} // namespace
} // namespace kelo
