/*
 * Checks that a Subscription's callback runs once per Notify that shares a flag with its mask, and
 * only while the object lives.
 */
#include "engine/core/changes.h"

#include <gtest/gtest.h>

namespace kelo {

TEST(Changes, ReachOnlyThoseWhoAskedAndStillListen)
{
    int calls = 0;
    {
        const Subscription subscription(Changed::Peaks | Changed::Scans, [&] { ++calls; });
        Notify(Changed::Fits);
        Notify(Changed::Peaks | Changed::Scans);
    }
    Notify(Changed::Peaks);
    EXPECT_EQ(calls, 1);
}

TEST(Changes, AListenerMayEndAnotherDuringANotice)
{
    Subscription second;
    // Declared after second, which its callback refers to, so second outlives it.
    const Subscription first(Changed::Peaks, [&] { second = {}; });
    second = Subscription(Changed::Peaks, [] { FAIL() << "called after its end"; });
    Notify(Changed::Peaks);
}

} // namespace kelo
