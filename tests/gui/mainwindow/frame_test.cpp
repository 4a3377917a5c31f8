#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(MainFrame, ShowsALoadedPattern)
{
    StartWithPatternF();
    EXPECT_EQ(TextOf("txtFile(0)"), "Pattern F");
    Shoot("main");
}

} // namespace
} // namespace kelo
