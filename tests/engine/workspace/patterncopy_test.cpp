/*
 * Checks which files are offered for copying with the current pattern, and what a copy does when
 * the destination already holds a file. The tests work on real files in the scratch folder and set
 * CurrentScan by hand, since its folder and file name decide what belongs to the pattern.
 * User().Answers must be filled before a copy that will ask, and User().Messages, cleared
 * beforehand, then shows what was asked or reported.
 */
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/workspace/files/patterncopy.h"
#include "platform/files.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QStringList>
#include <gtest/gtest.h>

namespace kelo {
namespace {

QStringList FromPatternFolder(const std::vector<CopySource>& sources)
{
    QStringList names;
    for (const CopySource& source : sources)
        if (source.Origin == FileOrigin::PatternFolder)
            names << source.Name;
    return names;
}

TEST(PatternCopy, ListsTheFilesOfThePatternsNameAsItStandsWithoutTakingItForAMask)
{
    // Each name is listed with its companions, never with the file that it would match as a mask.
    const struct {
        const char* stem;
        const char* lookalike;
    } cases[] = {{"a[1]", "a1"}, {"b*", "bx"}, {"c?d", "cxd"}, {"Run 2", "run 2x"}};
    for (const auto& c : cases) {
        // The offset of c in the array numbers the folder, data-0/ to data-3/, so no case lists
        // the files of another. This holds only while c is a reference into cases.
        const QString folder = QString("data-%1/").arg(&c - cases);
        const QString stem = c.stem;
        WriteScratch(folder + stem + ".raw", "pattern");
        // The companion differs from the pattern in letter case, as "A[1].PID" beside "a[1].raw",
        // so it is found only if case is ignored.
        WriteScratch(folder + stem.toUpper() + ".PID", "peaks");
        WriteScratch(folder + c.lookalike + ".pid", "another's peaks");
        CurrentScan.Folder = Scratch(folder);
        CurrentScan.SavedIn.clear();
        CurrentScan.FileName = stem + ".raw";
        EXPECT_EQ(FromPatternFolder(ListCopySources(Scratch("dest"))),
                  (QStringList{stem.toUpper() + ".PID", stem + ".raw"}))
            << c.stem;
    }
}

TEST(PatternCopy, ACopyTakesItsOwnNameAndReplacesNoFileOfTheNameInOtherLettersUnasked)
{
    CurrentScan.Folder = Scratch("data") + '/';
    CurrentScan.SavedIn.clear();
    CurrentScan.FileName = "ab12.raw";
    WriteScratch("data/ab12.raw", "measured today");
    WriteScratch("dest/ab12.RAW", "measured last year");
    User().Messages.clear();
    ASSERT_TRUE(CopyToFolder({FileOrigin::PatternFolder, "ab12.raw"}, Scratch("dest")));
    EXPECT_TRUE(User().Messages.isEmpty());
    EXPECT_EQ(ReadBytes(Scratch("dest/ab12.RAW")), "measured last year");
    EXPECT_EQ(ReadBytes(Scratch("dest/ab12.raw")), "measured today");
    // Two files can stand here only on a file system that tells ab12.RAW from ab12.raw.
    EXPECT_EQ(ListFiles(Scratch("dest")).size(), 2);

    // The file of that very name is replaced only when the user says so.
    WriteScratch("data/ab12.raw", "measured again");
    User().Answers = {Answer::No};
    EXPECT_FALSE(CopyToFolder({FileOrigin::PatternFolder, "ab12.raw"}, Scratch("dest")));
    EXPECT_EQ(ReadBytes(Scratch("dest/ab12.raw")), "measured today");
    User().Answers = {Answer::Yes};
    EXPECT_TRUE(CopyToFolder({FileOrigin::PatternFolder, "ab12.raw"}, Scratch("dest")));
    EXPECT_EQ(ReadBytes(Scratch("dest/ab12.raw")), "measured again");
    EXPECT_EQ(User().Messages.size(), 2);
}

TEST(PatternCopy, AFileReplacedGoesToTheRecycleBinWhenThatIsWantedAndStaysWhenTheBinRefusesIt)
{
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
    // Without XDG_DATA_HOME the path would be /Trash at the root, and the loop below would delete
    // that folder recursively.
    ASSERT_NE(trash, "/Trash");
    CurrentScan.Folder = Scratch("data") + '/';
    CurrentScan.SavedIn.clear();
    CurrentScan.FileName = "ab12.raw";
    const QString target = Scratch("dest/ab12.raw");
    const struct {
        bool recycle;
        bool binTakesIt;
        QByteArray kept; // in the destination
        QByteArray binned;
    } cases[] = {{true, true, "new", "old"}, {false, true, "new", ""}, {true, false, "old", ""}};
    for (const auto& c : cases) {
        QDir(trash).removeRecursively();
        // A bin left by the case before is a folder and a blocker is a plain file, so both kinds
        // of removal are needed.
        QFile::remove(trash);
        if (QFile blocker(trash); !c.binTakesIt) { // a file where the bin would be made
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(QFileInfo(trash).isFile(), !c.binTakesIt);
        WriteScratch("data/ab12.raw", "new");
        WriteScratch("dest/ab12.raw", "old");
        const QScopedValueRollback recycle(Prefs.UseRecycleBin, c.recycle);
        User().Messages.clear();
        User().Answers = {Answer::Yes};
        EXPECT_EQ(CopyToFolder({FileOrigin::PatternFolder, "ab12.raw"}, Scratch("dest")), c.binTakesIt);
        EXPECT_EQ(ReadBytes(target), c.kept);
        EXPECT_EQ(FileExists(trash + "/files/ab12.raw") ? ReadBytes(trash + "/files/ab12.raw") : "", c.binned);
        if (!c.binTakesIt) {
            // Message 0 is the question about replacing; value(1) gives an empty string if no
            // second message came.
            EXPECT_EQ(User().Messages.value(1),
                      "Unable to Copy - the recycle bin cannot take [" + target + "], which is kept");
        }
    }
    // The last case leaves its blocker behind, which would keep later tests from using the bin.
    QFile::remove(trash);
}

} // namespace
} // namespace kelo
