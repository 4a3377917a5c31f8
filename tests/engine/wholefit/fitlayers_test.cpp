/*
 * Synthesizes a pattern from a small cubic model and checks that the layers drawn over it agree
 * with it: the marks of the lines, the polynomial background and the amorphous hump. The marks
 * come with the synthesis, while the curves are evaluated afterwards from the synthesis's own
 * globals, and their sum must give its background again. The last test needs no pattern and looks
 * at how the options and the model together decide whether a curve is shown.
 */
#include "engine/wholefit/fitlayers.h"
#include "engine/wholefit/wholefit.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

/// A cubic phase over a quadratic background with a broad hump at 30 degrees, and a level pattern of 20 to 100
/// degrees; its (300) and (221) lines coincide.
struct LayerModel {
    WPFModel Model = NewWPFModel();
    WPFData Data;

    LayerModel()
    {
        WPFGlobalRec& g = Model.Global;
        g.From2T = 20;
        g.To2T = 100;
        g.BackOrder = 2;
        SetParam(g.BackCoef[0], 50);
        SetParam(g.BackCoef[1], -10);
        SetParam(g.BackCoef[2], 8);
        SetParam(g.GlobalParam[ZeroOffset], 0.05F);
        g.AmorphShape[0] = AmorphKind::PseudoVoigt;
        for (const auto& [kind, value] : {std::pair{0, 30.0F}, {1, 200.0F}, {2, 5.0F}, {3, 0.5F}, {4, 0.0F}})
            SetParam(g.AmorphParam[kind], value);
        test::AddCellPhase(Model, CrystalSystem::Cubic, 4, 4,
                           {{{1, 0, 0}, 100}, {{1, 1, 0}, 50}, {{3, 0, 0}, 20}, {{2, 2, 1}, 30}});
        SetParam(Model.Phases[0].Rec.PhaseParam[ScaleFactor], 10);
        // The 4001 points end at 20 + 4000 * 0.02 = 100, so the data covers the model's whole
        // range and both of its ends have a point.
        Data.Start = 20;
        Data.Step = 0.02;
        Data.Counts.assign(4001, 10);
        Data.Ka2Lines = false;
    }

    // Takes the nearest point, as the quotient may fall just short of a whole number; 61.3 gives
    // 2065. The index is not checked, so the angle must lie within the data.
    int PointAt(double twoTheta) const { return int(std::lround((twoTheta - Data.Start) / Data.Step)); }
};

double RawTwoTheta(double d)
{
    // Bragg's law solved for the angle in degrees, without the zero offset: d = 4 gives about
    // 22.21.
    return 2 * std::asin(1.540562 / (2 * d)) * 180 / std::acos(-1.0);
}

TEST(WholeFitLayers, AMarkStandsOnTheBackgroundAndReachesTheCalculatedPeak)
{
    LayerModel fixture;
    const WPFSynthesis synthesis = SynthesizeWholePattern(fixture.Model, fixture.Data, {});
    ASSERT_EQ(synthesis.Ticks.size(), 1U);
    const std::vector<WPFTick>& ticks = synthesis.Ticks[0].Ticks;
    ASSERT_EQ(ticks.size(), 3U) << "the coincident (300) and (221) make one mark";
    const std::array<double, 3> d{4, 4 / std::sqrt(2.0), 4.0 / 3};
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const WPFTick& tick = ticks[i];
        EXPECT_NEAR(tick.TwoTheta, RawTwoTheta(d[i]) + 0.05, 1e-4) << "at the corrected position";
        const int point = fixture.PointAt(tick.TwoTheta);
        EXPECT_NEAR(tick.Base, synthesis.Background[point], 0.5) << "background with the hump, rounded";
        // The calculated pattern has its top beside the mark, sampled within half a step of the line.
        double top = 0;
        for (int k = point - 3; k <= point + 3; ++k)
            top = std::max(top, synthesis.Calc[k] - synthesis.Background[k]);
        EXPECT_NEAR(tick.Top - tick.Base, top, 0.05 * top) << tick.TwoTheta;
    }

    // A phase left out of the refinement has no marks.
    fixture.Model.Phases[0].Rec.Use = PhaseUse::Excluded;
    EXPECT_TRUE(SynthesizeWholePattern(fixture.Model, fixture.Data, {}).Ticks.empty());
}

TEST(WholeFitLayers, TheCurvesAreThoseOfTheSynthesis)
{
    LayerModel fixture;
    const WPFSynthesis synthesis = SynthesizeWholePattern(fixture.Model, fixture.Data, {});
    const WPFGlobalRec& g = synthesis.Global;
    EXPECT_NEAR(AmorphousProfileAt(g, 0, 30), 200, 1e-6);
    EXPECT_NEAR(AmorphousProfileAt(g, 0, 32.5), 100, 0.01) << "half its height half its FWHM off";
    EXPECT_EQ(AmorphousProfileAt(g, 1, 30), 0) << "a profile without a kind";
    EXPECT_NEAR(PolynomialBackgroundAt(g, 20, 100, 20), 50 + 10 + 8, 1e-4) << "x runs from -1 to 1";
    for (const double t : {20.0, 35.0, 61.3, 100.0}) {
        const int k = fixture.PointAt(t);
        // The curves are evaluated at the point's own angle rather than at t, so that rounding to
        // a point adds no difference.
        const double angle = fixture.Data.TwoTheta(k);
        EXPECT_NEAR(PolynomialBackgroundAt(g, 20, 100, angle) + AmorphousProfileAt(g, 0, angle),
                    synthesis.Background[k], 1e-6)
            << t;
    }
    WPFGlobalRec negative = g;
    // At 60 degrees x is 0 and the linear term drops out; the constant of -100 then keeps the sum
    // below zero, which must come back as 0.
    SetParam(negative.BackCoef[0], -100);
    EXPECT_EQ(PolynomialBackgroundAt(negative, 20, 100, 60), 0);
}

TEST(WholeFitLayers, EachCurveIsShownByItsOption)
{
    WPFGlobalRec g;
    g.BackPoly = true;
    const int both = WPFDisplay::BackgroundCurve | WPFDisplay::AmorphousProfiles;
    EXPECT_TRUE(ShowsBackgroundCurve(g, both));
    EXPECT_FALSE(ShowsBackgroundCurve(g, WPFDisplay::Default));
    EXPECT_FALSE(ShowsAmorphousProfiles(g, both)) << "no profile has a kind";
    // A kind in slot 4 alone is enough, so a search that stopped at the first slot would fail
    // here.
    g.AmorphShape[4] = AmorphKind::PearsonVII;
    EXPECT_TRUE(ShowsAmorphousProfiles(g, both));
    EXPECT_FALSE(ShowsAmorphousProfiles(g, WPFDisplay::BackgroundCurve));
    g.BackPoly = false;
    EXPECT_FALSE(ShowsBackgroundCurve(g, both)) << "the fixed curve is the pattern's own";
}

} // namespace
} // namespace kelo
