/*
 * Checks the Lorentz and polarisation factor, taken at 2-theta in degrees, against the written-out
 * formula of each geometry, and the slopes that come with it against numerical differences.
 */
#include "numlib/crystal/lorentz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kelo {
namespace {

double SinDeg(double degrees)
{
    return std::sin(degrees * std::numbers::pi / 180);
}

TEST(LorentzPolarisation, EachGeometryHasItsFormula)
{
    const double t = 50; // 2-theta
    // At 90 degrees the cosine is zero and this term is 1 whatever the polarisation, so the last
    // two checks of the test see the Lorentz part alone.
    const double q = 1 + 0.8 * std::pow(std::cos(t * std::numbers::pi / 180), 2);
    struct Case {
        LPTerms Terms;
        double Expected;
    };
    // The two Guinier cases do not run into each other: sin 2t is 2 sin t cos t, so with a third
    // term of zero the factor is half of what the last formula would give for zero.
    const Case cases[] = {
        {{LorentzKind::SinTheta, 0.8}, q / SinDeg(t / 2)},
        {{LorentzKind::Diffractometer, 0.8}, q / SinDeg(t / 2) / SinDeg(t)},
        {{LorentzKind::SlitCompensated, 0.8}, q / SinDeg(t)},
        {{LorentzKind::Guinier, 0.8}, q / SinDeg(t / 2) / std::abs(SinDeg(2 * t))},
        {{LorentzKind::Guinier, 0.8, 10},
         q / SinDeg(t / 2) / std::abs(SinDeg(t) * std::cos((t + 10) * std::numbers::pi / 180))},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LPFactor(c.Terms, t), c.Expected, 1e-12 * c.Expected) << static_cast<int>(c.Terms.Kind);
    // The Guinier term of an upright beam vanishes at 90 degrees, where the sine of theta is taken alone.
    EXPECT_NEAR(LPFactor({LorentzKind::Guinier}, 90), 1 / SinDeg(45), 1e-12);
    // A given sine of theta replaces that of the angle in the Lorentz term only.
    EXPECT_NEAR(LPFactor({}, 90, 0.5), 1 / 0.5, 1e-12);
}

TEST(LorentzPolarisation, SlopesAreThoseOfTheLogarithm)
{
    const LPTerms all[] = {{LorentzKind::SinTheta, 0.6},
                           {LorentzKind::Diffractometer, 0.8},
                           {LorentzKind::SlitCompensated, 1},
                           {LorentzKind::Guinier, 0.7},
                           {LorentzKind::Guinier, 0.9, -20}};
    for (const LPTerms& lp : all)
        for (const double t : {12.0, 47.5, 88.0, 131.0}) {
            LPSlopes slopes;
            const double f = LPFactor(lp, t, 0, &slopes);
            const double h = 1e-5;
            // The slopes are those of the logarithm, per degree for the angle. The angles tested
            // keep clear of the zeros of the Guinier term, at 90 degrees, or at 110 with a third
            // term of -20, where the logarithm has no slope.
            const double byT = (std::log(LPFactor(lp, t + h)) - std::log(LPFactor(lp, t - h))) / (2 * h);
            LPTerms up = lp, down = lp;
            up.Polarisation += h;
            down.Polarisation -= h;
            const double byK = (std::log(LPFactor(up, t)) - std::log(LPFactor(down, t))) / (2 * h);
            EXPECT_GT(f, 0);
            EXPECT_NEAR(slopes.ByTwoTheta, byT, 1e-6 * (1 + std::abs(byT))) << static_cast<int>(lp.Kind) << " " << t;
            EXPECT_NEAR(slopes.ByPolarisation, byK, 1e-7) << static_cast<int>(lp.Kind) << " " << t;
        }
}

} // namespace
} // namespace kelo
