/*
 * Checks that a run of 101 days leaves the stored usage unchanged, while one of 3661 seconds is
 * added and raises the count from 6 to 7.
 */
#include "engine/core/usagetime.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(UsageTime, AddsPlausibleRunsOnly)
{
    RegWrite("User", "Elapse", "86400(6)");
    RunStart = QDateTime::currentDateTime().addDays(-101);
    AddUsageTime();
    EXPECT_EQ(RegRead("User", "Elapse"), "86400(6)");

    RunStart = QDateTime::currentDateTime().addSecs(-3661);
    EXPECT_EQ(UsageText(UsageTime()), "1:01:01 (7)");
}

} // namespace
} // namespace kelo
