#include "engine/core/commandline.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "platform/places.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(Folders, AProjectHasItsOwnAndIsRemembered)
{
    ASSERT_TRUE(SetupFolders(CurrentUser.toUpper()));
    EXPECT_EQ(UserFolder, ProfileFolder());
    EXPECT_EQ(WorkFolder, ProfileFolder() + "data/");

    ASSERT_TRUE(SetupFolders("Clay"));
    UseLastUser = true;
    SaveUserRegistry();
    UserNameSetup();

    EXPECT_EQ(ProgFileName("xini"), ProfileFolder() + "Clay/kelo6.ini");
    EXPECT_EQ(WorkFolder, UserFolder);
    EXPECT_EQ(DataFileName("mine", "aff"), ProfileFolder() + "mine.aff");
    EXPECT_EQ(ReadLines(ProgFileName("me")), QStringList{CurrentUser});
}

TEST(Folders, AProjectIdCannotLeaveTheProfile)
{
    for (const QString id : {"..", "../x", "a/b", "a\\b", ""}) {
        EXPECT_FALSE(SetupFolders(id)) << id;
        EXPECT_EQ(UserFolder, ProfileFolder());
    }
}

TEST(Folders, AJournalNamingAFileElsewhereIsRemovedAndLogged)
{
    const QString outside = WriteScratch("outside/precious", "keep");
    const QString journal = WriteScratch("shared/.kelo-swap-far", "forward\n" + outside.toUtf8().toBase64() + "  \n");
    QFile::remove(ErrLogPath());

    FinishSavesIn(Scratch("shared"));

    EXPECT_EQ(ReadText(outside), "keep");
    EXPECT_FALSE(QFile::exists(journal));
    const QStringList log = ReadLines(ErrLogPath());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("swp A journal of an unfinished save named files outside its folder, and was removed "
                                "undone [" +
                                journal + ']'))
        << log[0].toStdString();
}

TEST(CommandLine, SwitchesAreWholeArguments)
{
    const std::pair<QStringList, CommandLine> cases[] = {
        {{"/srv/measure/a.raw", "/work/yes.raw"}, {.Files = {"/srv/measure/a.raw", "/work/yes.raw"}}},
        {{"/S", "/M=05"}, {.Silent = true, .RunMacro = true, .Macro = 5}},
        {{"/m=100"}, {.RunMacro = true}},
        {{"/YES", "/nol", "/w"}, {.AnotherCopy = true, .NoReload = true, .NoHooks = true}},
        {{"a.raw"}, {.Files = {QDir::current().filePath("a.raw")}}},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_TRUE(ParseCommandLine(arguments) == expected) << arguments.join(' ');
}

} // namespace
} // namespace kelo
