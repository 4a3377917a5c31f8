/*
 * Calculates powder patterns from a small ICSD into two card sets, one of all entries and one of
 * minerals, and reads the cards back. The first test checks the contents of both sets. The second
 * kills the build at one step after another while the new files are put in place, and requires
 * that the next load finds both sets old or both new. It needs a build that was stopped early as
 * the old state, and comparisons that leave out the time of calculation.
 */
#include "engine/core/commands/refdb.h"
#include "engine/refdb/builder/icsdpatterns.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/scattering.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "samplecards.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/smallicsd.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(IcsdPatterns, ASmallIcsdGivesBothSetsAndCardsThatCanBeRetrieved)
{
    ASSERT_FALSE(LoadSGTables(true));
    IcsdConversion c = SmallIcsdConversion();
    c.Settings.MinIntensity = 0.05F;
    const IcsdConversionResult r = BuildIcsdDatabases(c, true);
    CloseIcsd();
    EXPECT_EQ(r.Read, 2);
    EXPECT_TRUE(FileExists(c.Folder + "ICSD-ALL.csd"));
    EXPECT_TRUE(FileExists(c.Folder + "ICSD-MIN.csd"));

    // An empty result means that the set is not in the index, so both are asserted before they are
    // used as indices into RefDB.
    const std::optional<int> all = FindDB("ICSD-ALL");
    const std::optional<int> minerals = FindDB("ICSD-MIN");
    ASSERT_TRUE(all && minerals);
    EXPECT_EQ(RefDB[*all].Count, 2);
    EXPECT_EQ(RefDB[*minerals].Count, 1);

    // Sodium chloride has the lower code, so it is 60-0001; periclase is 60-0002, and the mineral file's only card.
    CardEntry salt{.Id = {60, 1}, .Db = "ICSD-ALL"};
    ASSERT_TRUE(ReadCard(salt));
    const std::optional<ReferencePattern> pattern = ReadPattern(salt);
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->Summary.SGNumber, 225);
    EXPECT_NEAR(pattern->Summary.Edge[0], 5.64, 1e-4);
    ASSERT_GE(pattern->Lines.size(), 3u);
    // With an edge of 5.64, the 200 line lies at 5.64 / 2 = 2.82. The 111 line lies at 5.64 / √3 =
    // 3.26 and comes first, which puts 200 in place 1.
    EXPECT_EQ(pattern->Lines[1].Hkl(), (Miller{2, 0, 0})); // the strongest line of rock salt
    // Intensities are scaled so that the strongest line has 1000.
    EXPECT_EQ(pattern->Lines[1].Intensity, 1000);
    CardEntry periclase{.Id = {60, 2}, .Db = "ICSD-MIN"};
    EXPECT_TRUE(ReadCard(periclase));
    // The mineral file names its minerals, and both say how and from what they were calculated.
    EXPECT_TRUE(ReadText(DBFileName(*minerals, "who")).contains("60-0002 Periclase"));
    EXPECT_TRUE(FileExists(DBFileName(*minerals, "mid")));
    EXPECT_FALSE(FileExists(DBFileName(*all, "mid")));
    EXPECT_TRUE(ReadText(DBFileName(*all, "xrd")).contains("KELO: Calculate XRD Powder Pattern"));
    EXPECT_TRUE(ReadText(DBFileName(*all, "fid")).contains(c.IcsdPath));
    // Places count from 0, and a set holds the numbers 1 to 9999. Place 0 is 60-0001, so place
    // 9999 is the first of the next set, 61-0001.
    EXPECT_EQ(IcsdPatternId(9999).Set, 61);
    EXPECT_EQ(IcsdPatternId(9999).Number, 1);
}

/// The index folder's files, without the time of the calculation that the settings texts carry.
QMap<QString, QByteArray> UntimedIndexFiles()
{
    auto files = IndexFolderFiles();
    // The pairs hold references into the map, so the assignment to bytes below changes files
    // itself.
    for (auto [name, bytes] : files.asKeyValueRange()) {
        if (!name.endsWith(".xrd"))
            continue;
        QByteArrayList lines = bytes.split('\n');
        // Two builds of the same cards differ in this line alone, which would make equal indexes
        // look different.
        lines.removeIf([](const QByteArray& line) { return line.startsWith("DATE: "); });
        bytes = lines.join('\n');
    }
    return files;
}

TEST(IcsdPatterns, BothFilesAreTheOldOrTheNewOnesAfterAKillAtAnyStep)
{
    ASSERT_FALSE(LoadSGTables(true));
    const IcsdConversion c = SmallIcsdConversion();
    IcsdConversion first = c;
    // The count lives in the function object: the first call gives true (0 < 1), the second false
    // (1 < 1), and the build stops after one entry. The function is set on a copy, so builds from
    // c run through.
    first.Proceed = [entries = 0](double) mutable { return entries++ < 1; }; // sodium chloride only, no mineral
    BuildIcsdDatabases(first, true);
    CloseIcsd();
    const auto files = IndexFolderFiles();
    const auto before = UntimedIndexFiles();
    const auto sets = FolderFiles(c.Folder);
    const auto build = [&c] { BuildIcsdDatabases(c, true); };
    // Step 0 kills nothing: the build runs to its end and gives the new state to compare with.
    ASSERT_TRUE(RunKilledAtSwapStep(0, build));
    const auto after = UntimedIndexFiles();
    // If old and new were equal, the checks in the loop could not tell a finished swap from one
    // that never began.
    ASSERT_NE(after, before);

    bool finished = false;
    for (int step = 1; !finished; ++step) {
        // Each round starts from the old state in both folders, as the round before may have left
        // either state behind. The loop ends with the first step that lies beyond the last one of
        // the swap, where the build finishes.
        RestoreIndexFolder(files);
        RestoreFolder(c.Folder, sets);
        finished = RunKilledAtSwapStep(step, build);
        User().Messages.clear();
        // The files are compared after this load, so what counts is the state in which the next
        // start leaves them. The messages are cleared first, so that those checked come from the
        // load.
        LoadPDFIndex();
        const auto now = UntimedIndexFiles();
        EXPECT_TRUE(now == before || now == after) << "killed at step " << step;
        EXPECT_EQ(User().Messages, QStringList()) << step;
        const std::optional<int> all = FindDB("ICSD-ALL");
        const std::optional<int> minerals = FindDB("ICSD-MIN");
        ASSERT_TRUE(all) << step;
        EXPECT_EQ(RefDB[*all].Count, now == after ? 2 : 1) << step;
        // Old is one card and no mineral set, new is two cards and one mineral. A mixture such as
        // two cards without minerals fails.
        EXPECT_EQ(minerals ? RefDB[*minerals].Count : 0, now == after ? 1 : 0) << step;
        // Sodium chloride is in the old and in the new set, so it must be readable after each
        // kill. This also shows that index and card file belong together.
        CardEntry salt{.Id = {60, 1}, .Db = "ICSD-ALL"};
        EXPECT_TRUE(ReadCard(salt) && ReadPattern(salt)) << step;
    }
}

} // namespace
} // namespace kelo
