/*
 * Checks where the program puts its files, how it finishes interrupted saves and how it reads its
 * command line. SetupFolders chooses UserFolder from a user or project id, and the other paths are
 * then built from the folders it set. FinishSavesIn carries out the journals found in a folder,
 * but only sealed ones whose target belongs to that folder's saves.
 */
#include "engine/core/commandline.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "platform/places.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/killedswap.h"
#include "support/sandbox.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(Folders, AProjectHasItsOwnAndIsRemembered)
{
    // The user's own name in capitals still selects the profile folder itself, not a subfolder of
    // that name.
    ASSERT_TRUE(SetupFolders(CurrentUser.toUpper()));
    EXPECT_EQ(UserFolder, ProfileFolder());
    EXPECT_EQ(WorkFolder, ProfileFolder() + "data/");

    ASSERT_TRUE(SetupFolders("Clay"));
    // With UseLastUser set, the project saved here must come back through UserNameSetup, which the
    // paths below depend on.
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
        // A refused id, the empty one included, leaves UserFolder where it was.
        EXPECT_EQ(UserFolder, ProfileFolder());
    }
}

TEST(Folders, AJournalThatIsNotTheProgramsOwnIsLeftAsItIsAndLogged)
{
    const QString outside = WriteScratch("outside/precious", "keep");
    const QString victim = WriteScratch("shared/victim.txt", "keep");
    const QString settings = WriteScratch("shared/kelo6.ini", "old");
    // Each journal names one target as the base64 of its path. An obeyed journal makes the target
    // disappear, so a file that survives shows that its journal was passed over.
    const auto journal = [](const QString& target, bool sealed = true) {
        return PlantJournal(Scratch("shared"), "forward\nF " + target.toUtf8().toBase64() + "  \n", sealed);
    };
    const QString far = journal(outside);
    const QString other = journal(victim);
    const QString own = journal(settings);
    // A journal that the program did not write is never its own, whatever it names.
    const QString planted = journal(settings, false);
    // Starts the log afresh, so the three lines counted below come from FinishSavesIn alone.
    QFile::remove(ErrLogPath());

    FinishSavesIn(Scratch("shared"));

    EXPECT_EQ(ReadText(outside), "keep");
    EXPECT_EQ(ReadText(victim), "keep");
    EXPECT_TRUE(QFile::exists(far));
    EXPECT_TRUE(QFile::exists(other));
    // A settings file is one that the folder's saves remove, so its journal is obeyed.
    EXPECT_FALSE(QFile::exists(settings));
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_TRUE(QFile::exists(planted));
    QStringList log = ReadLines(ErrLogPath());
    ASSERT_EQ(log.size(), 3);
    log.sort();
    for (const QString& journal : {far, other, planted})
        EXPECT_TRUE(std::ranges::any_of(log, [&](const QString& line) {
            return line.contains(
                "swp A journal of an unfinished save that is not the program's own was left as it is [" + journal +
                ']');
        })) << journal.toStdString();
}

TEST(CommandLine, SwitchesAreWholeArguments)
{
    // The two paths in the first case begin like /s and /w but are files, since a switch must
    // match as a whole. Macro numbers are rounded, with halves going to the even neighbour: 3.6
    // gives 4 and 2.5 gives 2, while 99.5 becomes 100 and is refused like 100 itself. A refused
    // number leaves Macro at its default, but MacroAsked keeps the text as given.
    const std::pair<QStringList, CommandLine> cases[] = {
        {{"/srv/measure/a.raw", "/work/yes.raw"}, {.Files = {"/srv/measure/a.raw", "/work/yes.raw"}}},
        {{"/S", "/M=05"}, {.Silent = true, .RunMacro = true, .Macro = 5, .MacroAsked = "05"}},
        {{"/m=100"}, {.RunMacro = true, .MacroAsked = "100"}},
        {{"/m"}, {.RunMacro = true}},
        {{"/m=7b"}, {.RunMacro = true, .Macro = 7, .MacroAsked = "7b"}},
        {{"/m=2.5"}, {.RunMacro = true, .Macro = 2, .MacroAsked = "2.5"}},
        {{"/m=3.6"}, {.RunMacro = true, .Macro = 4, .MacroAsked = "3.6"}},
        {{"/m=99.5"}, {.RunMacro = true, .MacroAsked = "99.5"}},
        {{"/m=-1"}, {.RunMacro = true, .MacroAsked = "-1"}},
        {{"/m=x"}, {.RunMacro = true, .MacroAsked = "x"}},
        {{"/m="}, {.RunMacro = true}},
        {{"/m=0"}, {.RunMacro = true, .Macro = 0, .MacroAsked = "0"}},
        {{"/YES", "/nol", "/w"}, {.AnotherCopy = true, .NoReload = true, .NoHooks = true}},
        {{"a.raw"}, {.Files = {QDir::current().filePath("a.raw")}}},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_TRUE(ParseCommandLine(arguments) == expected) << arguments.join(' ');
}

} // namespace
} // namespace kelo
