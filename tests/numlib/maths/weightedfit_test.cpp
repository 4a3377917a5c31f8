/*
 * Checks weighted least-squares polynomial fits on small data whose answers can be worked out by
 * hand. Coefficients and variances are indexed by power of x, so index 0 is the intercept and
 * index 1 the slope. A fit that the data cannot determine comes back empty, which is why results
 * are tested before they are read.
 */
#include "numlib/maths/weightedfit.h"

#include <gmock/gmock.h>

#include <cmath>

namespace kelo {
namespace {

TEST(WeightedFit, ExternalStandardThroughTheOriginGivesSlopeAndItsEsdFromTheCounts)
{
    // Counts at 10, 20 and 40 %, each with a variance equal to its counts, and no intercept.
    const std::vector<double> x{0.1, 0.2, 0.4}, y{1000, 2000, 4000}, w{1.0 / 1000, 1.0 / 2000, 1.0 / 4000};
    // Entry i holds coefficient i at its value; the slope has no entry and stays free.
    const std::vector<std::optional<double>> fixed{0.0};
    const auto fit = FitWeightedPolynomial(x, y, w, 1, fixed);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->Coefficients[1], 10000, 1e-6);
    EXPECT_EQ(fit->Coefficients[0], 0);
    // The sum of w x² is 1e-5 + 2e-5 + 4e-5 = 7e-5, and sqrt(1 / 7e-5) = 119.52. The points lie
    // exactly on the line, so an esd scaled by their scatter would be 0 instead.
    EXPECT_NEAR(std::sqrt(fit->Variance(1, 1)), 119.52, 0.01);
    EXPECT_EQ(fit->Variance(0, 0), 0);
    EXPECT_EQ(fit->FreeTerms, 1);
}

TEST(WeightedFit, RecoversPolynomialsAndCountsDistinctAbscissae)
{
    // A line through x = 0 and x = 1 is not horizontal.
    const std::vector<double> x{0, 1, 1}, y{1, 3, 3}, w{1, 1, 1};
    // Three points but two distinct x, just enough for two terms.
    const auto line = FitWeightedPolynomial(x, y, w, 1);
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->Coefficients[0], 1, 1e-12);
    EXPECT_NEAR(line->Coefficients[1], 2, 1e-12);

    std::vector<double> px, py, pw;
    for (int i = 0; i < 9; ++i) {
        px.push_back(i - 4);
        py.push_back(2 - 0.5 * px.back() + 0.25 * px.back() * px.back() - 0.01 * std::pow(px.back(), 3));
        pw.push_back(1 + i);
    }
    const auto cubic = FitWeightedPolynomial(px, py, pw, 3);
    ASSERT_TRUE(cubic);
    EXPECT_NEAR(cubic->Coefficients[2], 0.25, 1e-10);
    EXPECT_NEAR(cubic->Coefficients[3], -0.01, 1e-10);
    EXPECT_NEAR(cubic->WeightedSumSq, 0, 1e-15);
    EXPECT_NEAR(cubic->Value(2), 2 - 1 + 1 - 0.08, 1e-10);
}

TEST(WeightedFit, FarFromTheOriginAndDegenerateInput)
{
    std::vector<double> x, y, w;
    for (int i = 0; i < 10; ++i) {
        // Squares near 4e14 swamp a spread of 9 in x, so sums taken about zero would lose the
        // slope to rounding.
        x.push_back(20240101.0 + i);
        y.push_back(3 + 0.5 * i);
        w.push_back(1);
    }
    const auto line = FitWeightedPolynomial(x, y, w, 1);
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->Coefficients[1], 0.5, 1e-6);
    EXPECT_NEAR(line->Value(20240105.0), 5, 1e-5);

    const std::vector<double> one{5}, ones{1};
    EXPECT_FALSE(FitWeightedPolynomial(one, one, ones, 1));                     // one point, two terms
    EXPECT_FALSE(FitWeightedPolynomial(x, y, std::vector<double>(10, 0.0), 1)); // no weight
    const std::vector<double> same{2, 2, 2}, values{1, 2, 3}, unit{1, 1, 1};
    EXPECT_FALSE(FitWeightedPolynomial(same, values, unit, 1)); // one distinct x
    EXPECT_TRUE(FitWeightedPolynomial(same, values, unit, 0));  // the mean
    EXPECT_NEAR(WeightedCorrelation(x, y, w), 1, 1e-12);
    // Without spread in x the quotient would be 0/0; the answer expected is 0, not NaN.
    EXPECT_EQ(WeightedCorrelation(same, values, unit), 0);
}

} // namespace
} // namespace kelo
