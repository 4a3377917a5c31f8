#include "numlib/maths/doubt.h"

#include <gtest/gtest.h>

#include <array>

namespace kelo {
namespace {

TEST(ScatterBound, IsTheSumOfSquaresThatChanceExceedsOnceInAThousand)
{
    // Degrees of freedom and the chi-square that they exceed with a chance of one in a thousand.
    struct Case {
        int Freedom;
        double ChiSquare;
    };
    constexpr std::array cases{Case{1, 10.83},  Case{2, 13.82},  Case{3, 16.27},   Case{5, 20.52},
                               Case{10, 29.59}, Case{30, 59.70}, Case{100, 149.45}};
    for (const Case& c : cases)
        EXPECT_NEAR(ScatterBound(c.Freedom) / c.ChiSquare, 1, c.Freedom == 1 ? 0.035 : 0.025) << c.Freedom;
    EXPECT_EQ(ScatterBound(0), ScatterBound(1)) << "no freedom is tested as one";
}

} // namespace
} // namespace kelo
