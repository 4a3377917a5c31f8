#include "engine/core/folders.h"
#include "engine/model/macros.h"
#include "engine/structures/brindley.h"
#include "platform/files.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/unreadablebrindley.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(Brindley, TheShippedTableIsTheSphereFactor)
{
    ASSERT_TRUE(ReadBrindleyTable(BrindleyTableFile()));
    EXPECT_EQ(SafeFileLen(ProgDirFile("bct")), BrindleyFileSize);
    EXPECT_TRUE(User().Messages.isEmpty());
    EXPECT_TRUE(std::ranges::is_sorted(BrindleyTable, {}, &BrindleyPoint::Argument));
    EXPECT_FLOAT_EQ(BrindleyTable.front().Argument, -0.5F);
    EXPECT_FLOAT_EQ(BrindleyTable.back().Argument, 0.5F);

    // A phase that absorbs like the mean is not corrected; one that absorbs more is weakened.
    const float radius = 5.0F / 20000; // particles of 5 microns
    EXPECT_EQ(BrindleyFactor(100, 100, radius), 1);
    EXPECT_NEAR(BrindleyFactor(500, 100, radius), 0.86, 0.005);    // (mu_i - mu) R = 0.1
    EXPECT_NEAR(BrindleyFactor(100, 500, radius), 1.163, 0.005);   // -0.1
    EXPECT_NEAR(BrindleyFactor(200, 100, 0.001F), 0.8614, 0.0005); // a point of the table
}

TEST(Brindley, BeyondItsEndsTheTableGivesItsLastFactors)
{
    ASSERT_TRUE(ReadBrindleyTable(BrindleyTableFile()));
    const float first = BrindleyTable.front().Factor;
    const float last = BrindleyTable.back().Factor;
    struct Case {
        float T;
        float Factor;
    };
    for (const auto& [t, factor] : {Case{0.0005F, 1}, Case{-0.0009F, 1}, Case{0.6F, last}, Case{0.4995F, last},
                                    Case{-0.6F, first}, Case{-0.4995F, first}})
        EXPECT_EQ(BrindleyFactor(t, 0, 1), factor) << t;

    // Between two points: the straight line through them.
    const BrindleyPoint a = BrindleyTable[20], b = BrindleyTable[21];
    const float middle = (a.Argument + b.Argument) / 2;
    EXPECT_NEAR(BrindleyFactor(middle, 0, 1), (a.Factor + b.Factor) / 2, 1e-6);
    EXPECT_NEAR(BrindleyFactor(a.Argument, 0, 1), a.Factor, 1e-6);
}

TEST(Brindley, ATableThatIsMissingOrNoTableIsLeftToTheResultsToSay)
{
    User().Messages.clear();
    WithUnreadableBrindleyTable([] {
        EXPECT_FALSE(BrindleyTableReadable());
        EXPECT_EQ(BrindleyTableMissing(), "Brindley's Correction Not Applied: Its Table [" +
                                              FilePart(BrindleyTableFile()) +
                                              "] Is Missing or Invalid - Intensities Uncorrected!");
        EXPECT_TRUE(User().Messages.isEmpty()) << qPrintable(User().Messages.join('\n'));
    });
    EXPECT_TRUE(BrindleyTableReadable());
}

// A file of the table that is there and cannot be read is said, once a run: in a message that waits where the user
// works, and in a note where a macro runs, which goes on without the correction.
TEST(Brindley, ATableFileThatCannotBeReadIsSaidOnceNamingItsFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.path() + '/' + FilePart(BrindleyTableFile());
    ASSERT_TRUE(QFile::copy(BrindleyTableFile(), file));
    ASSERT_TRUE(QFile::setPermissions(file, {}));
    if (QFile probe(file); probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads a file that permits no one to";
    const QString said = "Invalid or Missing Brindley Correction Table [" + FilePart(file) + "]";
    for (const bool macro : {false, true}) {
        SCOPED_TRACE(macro ? "in a macro" : "where the user works");
        User().Messages.clear();
        User().Asked.clear();
        MacroRunning = macro ? 1 : 0;
        EXPECT_FALSE(ReadBrindleyTable(file));
        EXPECT_EQ(User().Messages, QStringList{said});
        ASSERT_EQ(User().Asked.size(), macro ? 0 : 1);
        if (!macro) {
            EXPECT_EQ(User().Asked.front().Style, Msg::Critical);
        }
        // Read once a run: the table is not read again, and nothing more is said.
        EXPECT_FALSE(BrindleyTableReadable());
        EXPECT_EQ(User().Messages.size(), 1);
    }
    MacroRunning = 0;
    User().Messages.clear();
    User().Asked.clear();
    ASSERT_TRUE(ReadBrindleyTable(BrindleyTableFile()));
}

} // namespace
} // namespace kelo
