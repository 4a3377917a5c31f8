#include "numlib/searchmatch/statistics.h"

#include <gtest/gtest.h>

namespace kelo::Sm {
namespace {

TEST(Prior, TheWeightIsTheSlopeOfTheSurpriseAndMoreDegreesNarrowTheTails)
{
    for (const double degrees : {1.0, 3.0, 10.0}) {
        const Prior prior{0.2, 0.01, degrees};
        EXPECT_EQ(prior.Surprise(0.2), 0) << degrees;
        for (const double x : {0.19, 0.215, 0.25, 0.4}) {
            constexpr double H = 1e-7;
            const double slope = (prior.Surprise(x + H) - prior.Surprise(x - H)) / (2 * H);
            EXPECT_NEAR(prior.Weight(x) * (x - prior.Mean), slope, 1e-4 * std::abs(slope)) << degrees << " " << x;
        }
    }
    // One degree of freedom is Cauchy's distribution.
    EXPECT_DOUBLE_EQ((Prior{0, 2}.Surprise(3)), std::log(1 + 9.0 / 4));
    // Five scales off the mean, three degrees cost 87 times the odds, Cauchy's 26.
    EXPECT_NEAR((Prior{0, 1, 3}.Surprise(5)), std::log(87.0), 0.01);
    EXPECT_NEAR((Prior{0, 1}.Surprise(5)), std::log(26.0), 0.01);
}

TEST(Regression, TheOccamFactorChargesEachCoefficientItsSurprise)
{
    Regression regression(2);
    regression.Observe({1, 0}, 0, 100);
    regression.Observe({0, 1}, 0, 100);
    const Regression::Priors priors{Prior{0, 1, 3}, Prior{0, 1}};
    const Regression::Vector atMean{};
    const Regression::Vector off{4, 0};
    // The curvature of the prior changes a little with the place; the surprise is the rest.
    EXPECT_NEAR(regression.LogOccamFactor(atMean, priors) - regression.LogOccamFactor(off, priors),
                priors[0].Surprise(4), 0.01);
}

} // namespace
} // namespace kelo::Sm
