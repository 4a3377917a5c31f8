/*
 * Compares cosines, sines and sums of phases, all with arguments in whole turns, with the standard
 * library.
 */
#include "numlib/crystal/phasesums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kelo {
namespace {

TEST(PhaseSums, CosinesAndSinesOfAnyPhase)
{
    double worst = 0;
    for (double t = -7.3; t < 7.3; t += 0.000731) {
        worst = std::max(worst, std::abs(CosTurn(t) - std::cos(2 * std::numbers::pi * t)));
        worst = std::max(worst, std::abs(SinTurn(t) - std::sin(2 * std::numbers::pi * t)));
    }
    EXPECT_LT(worst, 1e-11);
    // A quarter past a whole turn has a cosine of zero, and the large whole part must not cost
    // accuracy.
    EXPECT_NEAR(CosTurn(123456.25), 0, 1e-9);

    const std::vector<double> x{0.1, 0.2, 0.3, 0.4}, y{0.5, 0, 0, 0}, z{0, 0, 0.25, 0};
    // Starting from 1 and 0 shows that AddPhaseSums adds to what the arrays hold and does not
    // overwrite it.
    std::vector<double> cosines(4, 1), sines(4, 0);
    AddPhaseSums(4, x.data(), y.data(), z.data(), 2, 1, 4, 0.5, cosines.data(), sines.data());
    for (std::size_t j = 0; j < 4; ++j) {
        const double phase = 2 * std::numbers::pi * (2 * x[j] + y[j] + 4 * z[j] + 0.5);
        EXPECT_NEAR(cosines[j], 1 + std::cos(phase), 1e-12);
        EXPECT_NEAR(sines[j], std::sin(phase), 1e-12);
    }
}

} // namespace
} // namespace kelo
