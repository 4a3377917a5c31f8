#include "platform/keptresults.h"

#include <QString>
#include <gtest/gtest.h>

using namespace kelo;

// A key asked again gives what was made for it without making it again, until more keys than are kept begin anew.
TEST(KeptResults, MakeEachKeyOnceUntilTheyAreFull)
{
    KeptResults<QString, int, 2> kept;
    int made = 0;
    const auto length = [&made](const QString& key) {
        return [&made, key] {
            ++made;
            return int(key.size());
        };
    };
    EXPECT_EQ(kept.Of("one", length("one")), 3);
    EXPECT_EQ(kept.Of("three", length("three")), 5);
    EXPECT_EQ(kept.Of("one", length("one")), 3);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(kept.Of("eleven", length("eleven")), 6) << "a third key begins anew";
    EXPECT_EQ(kept.Of("eleven", length("eleven")), 6);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(kept.Of("one", length("one")), 3);
    EXPECT_EQ(made, 4) << "made again after the keys began anew";
}
