/*
 * Checks the broad humps that a whole-pattern fit adds to its background: their start values,
 * their limits, their areas and their share of the scattering. The first two tests work on a small
 * made-up scan, where a hump's start height and upper limit come from the counts. The third runs
 * the full synthesis on a model with one hump switched on and compares its summed counts with the
 * analytic area. The last calls the two helper functions with plain numbers. The humps' parameters
 * lie in one flat array, AmorphParamsEach entries to a hump, counted from 0.
 */
#include "engine/wholefit/amorphous.h"
#include "engine/wholefit/wholefit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kelo {
namespace {

/// A flat pattern of 100 counts from 10 to 60 degrees, with a dip of 40 counts at 30 degrees.
WPFData FlatPattern()
{
    WPFData data;
    data.Start = 10;
    data.Step = 0.05;
    data.Counts.assign(1001, 100);
    // Point 400 lies at 10 + 400 * 0.05 = 30 degrees.
    data.Counts[400] = 40;
    // The largest count sits on the first point, so a tenth of it, 500, cannot be confused with a
    // height taken from the flat part.
    data.Counts[0] = 5000;
    return data;
}

TEST(WholeFitAmorphous, StartHeightsFromThePatternAndItsBackground)
{
    const WPFData data = FlatPattern();
    WPFGlobalRec g;
    g.BackPoly = true;
    g.BackOrder = 0;
    SetParam(g.BackCoef[0], 30);
    EXPECT_FLOAT_EQ(AmorphousHeightAt(g, data, 5), 500) << "outside: a tenth of the largest count";
    EXPECT_FLOAT_EQ(AmorphousHeightAt(g, data, 30), 10) << "the lowest count less the background, at least 10";
    // 100 counts less the constant background of 30.
    EXPECT_FLOAT_EQ(AmorphousHeightAt(g, data, 40), 70);
    g.BackPoly = false;
    EXPECT_FLOAT_EQ(AmorphousHeightAt(g, data, 40), 100) << "no fixed curve: no background";
}

TEST(WholeFitAmorphous, KindsStartAgainAndTypedValuesKeepTheirLimits)
{
    const WPFData data = FlatPattern();
    WPFGlobalRec g;
    g.From2T = 15;
    g.To2T = 55;
    // The 123 is the start height handed to the humps; with no kind set, their values are filled
    // in but no flag is raised.
    InitAllAmorphous(g, 123);
    EXPECT_EQ(g.AmorphParam[0].Round, 1);
    EXPECT_EQ(g.AmorphParam[2].Round, 2);
    EXPECT_FALSE(g.AmorphParam[0].Flag) << "no kind, nothing refined";
    EXPECT_FLOAT_EQ(g.AmorphParam[AmorphShapeTerm].Value, 1.5F);

    SetAmorphKind(g, 1, AmorphKind::PseudoVoigt, 99);
    // Reads the second hump: its entries begin at AmorphParamsEach. The lambda holds a reference,
    // so it sees the values after each later change of kind.
    const auto value = [&g](int kind) { return g.AmorphParam[AmorphParamsEach + kind].Value; };
    EXPECT_FLOAT_EQ(value(AmorphCentre), 22);
    EXPECT_FLOAT_EQ(value(AmorphHeight), 99);
    EXPECT_FLOAT_EQ(value(AmorphShapeTerm), 0.5F);
    EXPECT_TRUE(g.AmorphParam[AmorphParamsEach].Flag);
    // The upper limit of the shape term belongs to the kind: 1.7 is cut to 1 for a pseudo-Voigt,
    // whose term is a mixing share.
    EXPECT_FLOAT_EQ(ClampAmorphValue(g, data, 1, AmorphShapeTerm, 1.7), 1);
    SetAmorphKind(g, 1, AmorphKind::PearsonVII, 99);
    // Changing the kind starts the shape term again, from 0.5 to 1.5, since the same entry means
    // something else for the new profile.
    EXPECT_FLOAT_EQ(value(AmorphShapeTerm), 1.5F);
    EXPECT_FLOAT_EQ(ClampAmorphValue(g, data, 1, AmorphShapeTerm, 0.2), 0.5F);
    EXPECT_FLOAT_EQ(ClampAmorphValue(g, data, 1, AmorphFwhm, 0.01), 0.05F);
    EXPECT_FLOAT_EQ(ClampAmorphValue(g, data, 1, AmorphCentre, 70), 55);
    // The height is limited by the largest count of the data, here the 5000 at 10 degrees,
    // although the fit range begins at 15.
    EXPECT_FLOAT_EQ(ClampAmorphValue(g, data, 1, AmorphHeight, 1e6), 5000);
    EXPECT_FLOAT_EQ(ClampAmorphValue(g, data, 1, AmorphSkew, -2), -0.9F);
    SetParam(g.AmorphParam[AmorphParamsEach + AmorphFwhm], 7);
    SetAmorphKind(g, 1, AmorphKind::Off, 99);
    EXPECT_FALSE(g.AmorphParam[AmorphParamsEach].Flag);
    EXPECT_FLOAT_EQ(value(AmorphFwhm), 7) << "no kind keeps the values";
}

TEST(WholeFitAmorphous, TheCalculationGivesTheAreaOfEachHump)
{
    WPFModel model = NewWPFModel();
    WPFGlobalRec& g = model.Global;
    g.From2T = 10;
    g.To2T = 80;
    g.BackPoly = true;
    g.BackOrder = 0;
    SetParam(g.BackCoef[0], 100);
    g.AmorphShape[0] = AmorphKind::PseudoVoigt;
    // Centre, height, width, shape and skew, in the order of the parameter indices, as the loop
    // below copies them by position.
    const std::array<float, AmorphParamsEach> hump{40, 500, 4, 0.5F, 0};
    for (int j = 0; j < AmorphParamsEach; ++j)
        SetParam(AmorphParam(g, 0, j), hump[std::size_t(j)]);
    SetParam(AmorphParam(g, 1, AmorphHeight), 500); // a hump without a kind
    WPFData data;
    data.Start = 10;
    data.Step = 0.02;
    data.Counts.assign(3501, 100);
    const WPFSynthesis synthesis = SynthesizeWholePattern(model, data, {});
    // Half Lorentzian, half Gaussian: H w (pi/4 + sqrt(pi / ln 2) / 4) in degrees, in counts per step; the tails
    // beyond the range take some 2 % of it.
    const double area = 500 * 4 * (std::numbers::pi / 4 + std::sqrt(std::numbers::pi / std::log(2.0)) / 4);
    // The area is about 2635 counts times degrees, so near 131763 when summed in steps of 0.02
    // degrees; the 3 % margin leaves room for the lost tails.
    EXPECT_NEAR(synthesis.Global.AmorphSum[0], area / data.Step, 0.03 * area / data.Step);
    EXPECT_EQ(synthesis.Global.AmorphSum[1], 0);
}

TEST(WholeFitAmorphous, AHumpsShareOfTheAreasAndItsStartValues)
{
    EXPECT_DOUBLE_EQ(AmorphousAreaFraction(250, 750), 0.25);
    // A negative second argument is the whole total, this hump included: 250 / 1000. A positive
    // one is the peaks' area, to which the hump is added: 250 / (250 + 750).
    EXPECT_DOUBLE_EQ(AmorphousAreaFraction(250, -1000), 0.25) << "minus the total when there were no peaks";
    EXPECT_DOUBLE_EQ(AmorphousAreaFraction(0, 750), 0);
    // Nothing scattered at all gives 0, not a division by zero.
    EXPECT_DOUBLE_EQ(AmorphousAreaFraction(0, 0), 0);
    EXPECT_FLOAT_EQ(AmorphStartValue(AmorphKind::PseudoVoigt, AmorphShapeTerm, 80), 0.5F);
    EXPECT_FLOAT_EQ(AmorphStartValue(AmorphKind::PearsonVII, AmorphShapeTerm, 80), 1.5F);
    EXPECT_FLOAT_EQ(AmorphStartValue(AmorphKind::Off, AmorphHeight, 80), 80);
    EXPECT_FLOAT_EQ(AmorphStartValue(AmorphKind::Off, AmorphCentre, 80), 22);
}

} // namespace
} // namespace kelo
