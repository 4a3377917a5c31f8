#include "engine/core/folders.h"
#include "engine/structures/brindley.h"
#include "platform/files.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/unreadablebrindley.h"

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

TEST(Brindley, ATableThatCannotBeReadIsSaidOnceNamingItsFile)
{
    User().Messages.clear();
    int said = 0;
    WithUnreadableBrindleyTable([&said] {
        ++said;
        // The read that failed said so; the table, read once a run, is not read again, and nothing more is said.
        ASSERT_EQ(User().Messages.size(), said);
        EXPECT_EQ(User().Messages.back(),
                  "Invalid or Missing Brindley Correction Table [" + FilePart(BrindleyTableFile()) + "]");
        EXPECT_FALSE(BrindleyTableReadable());
        EXPECT_FALSE(BrindleyTableMissing().isEmpty());
        EXPECT_EQ(User().Messages.size(), said);
    });
    // The shipped table reads without a word.
    EXPECT_EQ(User().Messages.size(), 2);
    EXPECT_TRUE(BrindleyTableReadable());
}

} // namespace
} // namespace kelo
