#include "engine/core/commandline.h"
#include "engine/core/folders.h"
#include "platform/places.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"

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
