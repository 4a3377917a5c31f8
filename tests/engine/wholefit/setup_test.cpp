/*
 * Pins down how a whole-pattern fitting model is set up and which typed values it takes. The first
 * suite starts with the 2theta range and its excluded regions, then covers the background
 * polynomial, the shape function and the phase terms, each derived from the scan's span and a list
 * of background points. The second suite checks the profile functions of the angle, and then the
 * limit tests that evaluate shape, skew and width over the model's range before accepting a value.
 * State is carried in a global record that the calls change in place, so within a test the order
 * of calls matters and later expectations build on earlier ones.
 */
#include "engine/wholefit/setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kelo {
namespace {

// Gives only the two ends. The tests that need a step size, such as those of the widths, build
// their own span with 0.02 as the third value.
constexpr ScanSpan Scan5To140{5, 140};

// Points lie 5 degrees apart with both ends included, so 5 to 140 gives 28 of them. Multiples of 5
// are exact in a double, which is why the loop reliably reaches the last one.
std::vector<std::pair<double, double>> FlatBackground(double counts, double from, double to)
{
    std::vector<std::pair<double, double>> points;
    for (double t = from; t <= to; t += 5)
        points.emplace_back(t, counts);
    return points;
}

TEST(WholeFitSetup, ResetRangeFollowsThePatternAndTheLineLists)
{
    struct Case {
        ScanSpan Scan;
        float From, To;
    };
    // A scan from 5 to 140 is cut at 120, but one that starts at 95 keeps its end at 140. A start
    // of 0.5 is raised to 1.
    for (const Case& c : {Case{{5, 140}, 5, 120}, {{95, 140}, 95, 140}, {{5, 100}, 5, 100}, {{0.5, 60}, 1, 60}}) {
        WPFModel model = NewWPFModel();
        // The region and the range step are filled in beforehand so that the reset can be seen to
        // clear both.
        model.Global.ExclRegion[0] = {30, 35};
        model.Global.RangeStep = 2;
        InitRange2T(model, c.Scan, true);
        EXPECT_EQ(model.Global.From2T, c.From) << c.Scan.First;
        EXPECT_EQ(model.Global.To2T, c.To) << c.Scan.First;
        EXPECT_EQ(ExclRegionsInUse(model.Global), 0);
        EXPECT_EQ(model.Global.RangeStep, 0);
    }

    // A structureless phase whose last line lies at 80 limits the range, and a higher limit is beyond its lists.
    WPFModel model = NewWPFModel();
    WPFPhase phase = NewWPFPhase();
    // The atom count of -5 is what makes this phase structureless here; apart from its last line,
    // the new phase is left as it is created.
    phase.Rec.AtomCount = -5;
    phase.Model.MaxRef2T = 80;
    model.Phases.push_back(phase);
    InitRange2T(model, Scan5To140, true);
    // The limit is the last line plus a margin of 0.1 degree: 80 + 0.1. A range ending exactly
    // there still counts as covered by the line lists, while one ending at 100 does not.
    EXPECT_FLOAT_EQ(model.Global.To2T, 80.1F);
    EXPECT_FALSE(RangeBeyondLineLists(model, Scan5To140));
    model.Global.To2T = 100;
    EXPECT_TRUE(RangeBeyondLineLists(model, Scan5To140));
    // An excluded phase no longer limits anything, so the same end of 100 is accepted. The phase
    // stays excluded below, which is why the upper end can become 90 rather than 80.1.
    model.Phases[0].Rec.Use = PhaseUse::Excluded;
    EXPECT_FALSE(RangeBeyondLineLists(model, Scan5To140));

    // Limiting keeps the regions; a range narrower than 5 degrees after clamping is the whole pattern.
    model.Global.ExclRegion[0] = {30, 35};
    model.Global.From2T = 2;
    // With false as the last argument the present range is kept and only clamped: 2 to 100 becomes
    // 10 to 90.
    InitRange2T(model, {10, 90}, false);
    EXPECT_EQ(model.Global.From2T, 10);
    EXPECT_EQ(model.Global.To2T, 90);
    EXPECT_EQ(ExclRegionsInUse(model.Global), 1);
    // From 88 to 90 only 2 degrees are left, so both ends fall back to those of the scan.
    model.Global.From2T = 88;
    ClampRange2T(model.Global, {10, 90});
    EXPECT_EQ(model.Global.From2T, 10);
    EXPECT_EQ(model.Global.To2T, 90);
}

TEST(WholeFitSetup, TypedRegionsAreCheckedListedAndErased)
{
    WPFGlobalRec g;
    // Three pairs are typed and two are listed: 20 to 20.5 is too narrow and is dropped silently.
    // The result is true because at least one pair was added.
    EXPECT_TRUE(AddExcludedRegions(g, "10 12 20 20.5 30 35", Scan5To140));
    EXPECT_EQ(ExclRegionItems(g), (QStringList{"01: 10.0_12.0", "02: 30.0_35.0"}));

    // Wholly inside a region: dropped; overlapping or containing one: added; outside the pattern: dropped.
    EXPECT_FALSE(AddExcludedRegions(g, "31,34", Scan5To140));
    // A bar separates numbers just as a space or a comma does. A region must lie in the pattern
    // with both ends: 138 to 142 starts inside but is dropped because it ends beyond 140.
    EXPECT_FALSE(AddExcludedRegions(g, "2|4 138 142", Scan5To140));
    // 33 to 37 overlaps 30 to 35, and 8 to 14 contains 10 to 12. Neither is merged or sorted in;
    // new regions go to the end of the list.
    EXPECT_TRUE(AddExcludedRegions(g, "33 37 8 14", Scan5To140));
    EXPECT_EQ(ExclRegionItems(g), (QStringList{"01: 10.0_12.0", "02: 30.0_35.0", "03: 33.0_37.0", "04: 8.0_14.0"}));

    // The index counts from 0 while the labels count from 01. The later regions move up, so labels
    // and indices held from before the call no longer fit.
    EraseExclRegion(g, 0);
    EXPECT_EQ(ExclRegionItems(g), (QStringList{"01: 30.0_35.0", "02: 33.0_37.0", "03: 8.0_14.0"}));

    // Ten regions fill the list: the eleventh is not taken, neither typed nor zoomed.
    EXPECT_TRUE(AddExcludedRegions(g, "40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55", Scan5To140));
    // Three regions were present and eight pairs are typed, so seven fit and 54 to 55 is left
    // over. The call still returns true, so the result does not tell that a pair was lost.
    EXPECT_EQ(ExclRegionsInUse(g), ExclRegionCount);
    EXPECT_EQ(g.ExclRegion[9].From, 52); // the last pair found no place
    EXPECT_FALSE(AddZoomRegion(g, 100, 110, Scan5To140));
}

// The width limit is exclusive: 20 to 65 is exactly 45 degrees and is refused. As with typed
// regions, one wholly inside an existing region is refused and one that merely overlaps is added.
TEST(WholeFitSetup, ZoomRegionsNarrowerThan45DegreesInsideThePattern)
{
    WPFGlobalRec g;
    EXPECT_FALSE(AddZoomRegion(g, 20, 65, Scan5To140));
    EXPECT_FALSE(AddZoomRegion(g, 2, 20, Scan5To140));
    EXPECT_TRUE(AddZoomRegion(g, 20, 40, Scan5To140));
    EXPECT_FALSE(AddZoomRegion(g, 25, 30, Scan5To140));
    EXPECT_TRUE(AddZoomRegion(g, 35, 50, Scan5To140));
    EXPECT_EQ(ExclRegionItems(g), (QStringList{"01: 20.0_40.0", "02: 35.0_50.0"}));
}

TEST(WholeFitSetup, NewModelOfAScanWithoutBackgroundCurve)
{
    const auto points = FlatBackground(200, 5, 140);
    const WPFModel model = DefaultWPFModel(Scan5To140, false, points);
    const WPFGlobalRec& g = model.Global;
    EXPECT_EQ(g.From2T, 5);
    EXPECT_EQ(g.To2T, 120);
    EXPECT_TRUE(g.BackPoly);
    EXPECT_EQ(g.BackOrder, 3);
    // Indices 0 to 3 are the polynomial up to order 3. Index 8 holds c-2 and index 9 holds c-1,
    // both switched on for a range that starts at 5 degrees; 4 to 7 stay off.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(g.BackCoef[i].Flag, i <= 3 || i >= 8) << i;
    EXPECT_NEAR(g.BackCoef[0].Value, 200, 1e-3);
    EXPECT_NEAR(g.BackCoef[1].Value, 0, 1e-3);
    // The fitted value is also stored as the start value, so the two must agree before any
    // refinement has run.
    EXPECT_EQ(g.BackCoef[0].Start, g.BackCoef[0].Value);
    EXPECT_TRUE(g.OptCaglioti);
    EXPECT_TRUE(g.MixParam[0].Flag);
    EXPECT_EQ(g.MixParam[1].Round, 4);
    EXPECT_EQ(g.GlobalParam[Monochromator].Round, 4);
    EXPECT_EQ(g.GlobalParam[ZeroOffset].Round, 2);
    EXPECT_FALSE(g.GlobalParam[Displacement].Flag);
}

TEST(WholeFitSetup, BackgroundOrdersAndInverseTerms)
{
    struct Case {
        float From, To;
        int Order;
        bool CMinus1, CMinus2;
    };
    // The order follows the width of the range: 125 degrees gives 4, 95 gives 3, 50 gives 2 and 30
    // gives 1. The inverse terms follow its start: both from 5 degrees, c-1 alone from 10, none
    // from 20.
    for (const Case& c : {Case{5, 130, 4, true, true},
                          {10, 105, 3, true, false},
                          {20, 70, 2, false, false},
                          {20, 50, 1, false, false}}) {
        WPFGlobalRec g;
        g.From2T = c.From;
        g.To2T = c.To;
        ChooseBackgroundModel(g, false, false, Scan5To140, FlatBackground(100, 5, 140));
        EXPECT_EQ(g.BackOrder, c.Order) << c.From;
        EXPECT_EQ(g.BackCoef[9].Flag, c.CMinus1) << c.From;
        EXPECT_EQ(g.BackCoef[8].Flag, c.CMinus2) << c.From;
    }

    // The fixed curve has no coefficients to refine; a locked model keeps its order and its inverse terms off.
    WPFGlobalRec g;
    g.From2T = 5;
    g.To2T = 120;
    ChooseBackgroundModel(g, true, false, Scan5To140, {});
    EXPECT_FALSE(g.BackPoly);
    EXPECT_FALSE(g.BackCoef[0].Flag);
    // An order of 6 is not what a range of 115 degrees would be given, so finding it unchanged
    // shows that the locked model was not chosen anew.
    g.BackOrder = 6;
    ChooseBackgroundModel(g, false, true, Scan5To140, {});
    EXPECT_EQ(g.BackOrder, 6);
    EXPECT_FALSE(g.BackCoef[9].Flag);
    EXPECT_EQ(g.BackCoef[0].Value, 1); // too few points to fit: c0 = 1

    // Order 8 leaves only c-1, order 9 neither; c0 switches c1..cn but never the inverse terms.
    g.BackOrder = 8;
    // The inverse terms share the array with the polynomial: order 8 needs index 8 for c8, which
    // leaves no room for c-2, and order 9 takes index 9 from c-1 as well.
    EXPECT_TRUE(HasInverseTerm(g, 9));
    EXPECT_FALSE(HasInverseTerm(g, 8));
    g.BackOrder = 9;
    EXPECT_FALSE(HasInverseTerm(g, 9));
    g.BackOrder = 3;
    g.BackCoef = {};
    SetBackgroundFlag(g, 0, true);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(g.BackCoef[i].Flag, i <= 3) << i;
    // An inverse term is switched by its own index, independently of c0.
    SetBackgroundFlag(g, 9, true);
    EXPECT_TRUE(g.BackCoef[9].Flag);
}

TEST(WholeFitSetup, ARangeThatGrowsPerRoundEndsAStepPerRoundFromTheThirdOnBelowTheUsableLimit)
{
    struct Case {
        float RangeStep;
        int LastRound;
        ScanSpan Scan;
        float LinesEnd; // of a structureless phase in use; 0 for none
        float Limit;
        const char* What;
    };
    // The limit is the upper end plus (last round - 2) steps, as growth starts with round 3: 80 +
    // 3 * 10 = 110 for five rounds and 80 + 2 * 10 = 100 for four. The scan's end or the last line
    // plus 0.1 then caps it. If the scan leaves less than one step, as 80 to 89 does, the range
    // does not grow at all.
    for (const Case& c : {Case{10, 5, {20, 150}, 0, 110, "three rounds of growth"},
                          {10, 4, {20, 150}, 0, 100, "two"},
                          {1, 5, {20, 150}, 0, 80, "a step of 1 degree is no growth"},
                          {10, 5, {20, 100}, 0, 100, "at most the pattern's end"},
                          {10, 5, {20, 89}, 0, 80, "no room for a step"},
                          {10, 5, {20, 150}, 95, 95.1F, "at most the lines of a structureless phase"},
                          {10, 2, {20, 150}, 0, 80, "no round after the second"},
                          {10, 1, {20, 150}, 0, 70, "one round: below the range"}}) {
        WPFModel model = NewWPFModel();
        model.Global.From2T = 20;
        model.Global.To2T = 80;
        model.Global.RangeStep = c.RangeStep;
        // The round of this flagged coefficient serves as the last round of the refinement.
        model.Global.BackCoef[0] = {.Flag = true, .Round = c.LastRound};
        if (c.LinesEnd > 0) {
            WPFPhase phase = NewWPFPhase();
            phase.Rec.AtomCount = -5;
            phase.Model.MaxRef2T = c.LinesEnd;
            model.Phases.push_back(phase);
        }
        EXPECT_FLOAT_EQ(RoundLimit2T(model, c.Scan), c.Limit) << c.What;
    }
}

TEST(WholeFitSetup, TheStartBackgroundOfARangeThatGrowsIsFittedUpToItsLastRound)
{
    // Points on a parabola: a straight line through them depends on how far they go.
    std::vector<std::pair<double, double>> points;
    for (double t = 10; t <= 150; t += 2)
        points.emplace_back(t, 100 + 0.05 * (t - 10) * (t - 10));
    WPFGlobalRec stored;
    stored.From2T = 10;
    stored.To2T = 90;
    stored.BackPoly = true;
    stored.BackOrder = 1;
    stored.BackCoef[0].Flag = stored.BackCoef[1].Flag = true;
    const ScanSpan scan{10, 150};
    // Works on a fresh copy of the stored record each time, so one fit cannot influence the next.
    // A second argument of 0 means that there is no round limit beyond the range itself.
    const auto fitted = [&](float to, float fitTo) {
        WPFGlobalRec g = stored;
        g.To2T = to;
        // Loaded from another pattern's control file, for this one.
        FitLoadedBackground(g, false, false, false, scan, points, fitTo);
        return std::pair(g.BackCoef[0].Value, g.BackCoef[1].Value);
    };
    // Both calls fit the points from 10 to 120, so the coefficients must match exactly, not just
    // nearly.
    EXPECT_EQ(fitted(90, 120), fitted(120, 0)) << "the points up to the round limit";
    EXPECT_EQ(fitted(90, 60), fitted(90, 0)) << "a limit below the range changes nothing";
    // Guards the two checks above: if the limit were ignored altogether, this pair would be equal
    // too.
    EXPECT_NE(fitted(90, 120), fitted(90, 0));
}

TEST(WholeFitSetup, StartBackgroundFitsTheSlopeOfThePoints)
{
    std::vector<std::pair<double, double>> points;
    for (double t = 10; t <= 90; t += 4)
        points.emplace_back(t, 100 + 2 * t);
    // With T = (t - 50) / 40 the angle is t = 50 + 40 T, so 100 + 2 t becomes 200 + 80 T.
    WPFGlobalRec g;
    g.From2T = 10;
    g.To2T = 90;
    g.BackOrder = 1;
    ASSERT_TRUE(FitStartBackground(g, {10, 90}, points, 0));
    // T runs from -1 to 1 across the scan: the line is 200 + 80 T.
    EXPECT_NEAR(g.BackCoef[0].Value, 200, 1e-3);
    EXPECT_NEAR(g.BackCoef[1].Value, 80, 1e-3);
    // One point cannot determine the two coefficients of order 1, so the fit reports failure.
    EXPECT_FALSE(FitStartBackground(g, {10, 90}, std::span(points).first(1), 0));
}

TEST(WholeFitSetup, ALoadedPolynomialBackgroundIsFittedToThePatternItIsLoadedFor)
{
    // Stored for another pattern: order 2, c0 and c1 refined from round 3, c-1 off, stale values with variances.
    WPFGlobalRec stored;
    stored.From2T = 10;
    stored.To2T = 90;
    stored.BackPoly = true;
    stored.BackOrder = 2;
    // The stale values 7, 14, 21 and so on differ from each other and from 0, so a coefficient
    // that was left alone can be told from one that was fitted or cleared.
    for (int i = 0; i < 10; ++i)
        stored.BackCoef[i] = {.Flag = i <= 1, .Round = 3, .Value = 7.0F * float(i + 1), .Start = 1, .Variance = 4};
    std::vector<std::pair<double, double>> points;
    for (double t = 10; t <= 90; t += 4)
        points.emplace_back(t, 100 + 2 * t);
    const ScanSpan scan{10, 90};

    struct Case {
        bool Earlier, Own, Poly;
        const char* What;
    };
    for (const Case& c : {Case{false, false, true, "another pattern's file"},
                          {true, false, true, "earlier layout"},
                          {true, true, true, "earlier layout of the pattern's own file"},
                          {false, true, true, "the pattern's own file"},
                          {false, false, false, "fixed background"}}) {
        WPFGlobalRec g = stored;
        g.BackPoly = c.Poly;
        FitLoadedBackground(g, c.Earlier, c.Own, false, scan, points, 0);
        // Two kinds of background keep values and variances as stored: a fixed one, and one from
        // the pattern's own file in the current layout. An own file in the earlier layout is still
        // fitted again.
        if (!c.Poly || (c.Own && !c.Earlier)) {
            for (int i = 0; i < 10; ++i) {
                EXPECT_EQ(g.BackCoef[i].Value, stored.BackCoef[i].Value) << c.What << i;
                EXPECT_EQ(g.BackCoef[i].Variance, 4) << c.What << i;
            }
            continue;
        }
        // The line 200 + 80 T of this pattern, as the start of the refinement.
        EXPECT_NEAR(g.BackCoef[0].Value, 200, 1e-3) << c.What;
        EXPECT_NEAR(g.BackCoef[1].Value, 80, 1e-3) << c.What;
        for (int i = 0; i < 10; ++i) {
            // Whatever lies above order 2 is set to exactly 0, including both inverse terms, so no
            // stale value can add to the new curve. c2 belongs to the fitted polynomial and is not
            // held to an exact 0.
            if (i > 2) {
                EXPECT_EQ(g.BackCoef[i].Value, 0) << c.What << i;
            }
            // The variance of 4 belonged to the old values and is cleared with them.
            EXPECT_EQ(g.BackCoef[i].Start, g.BackCoef[i].Value) << c.What << i;
            EXPECT_EQ(g.BackCoef[i].Variance, 0) << c.What << i;
        }
        // A current file keeps its flags and rounds; an earlier one is re-initialised: c0..c2 and c-1 (range from 10)
        // refined from round 1.
        for (int i = 0; i < 10; ++i) {
            const bool flag = c.Earlier ? i <= 2 || i == 9 : i <= 1;
            EXPECT_EQ(g.BackCoef[i].Flag, flag) << c.What << i;
            EXPECT_EQ(g.BackCoef[i].Round, c.Earlier ? 1 : 3) << c.What << i;
        }
    }

    // Too few points of the pattern: the stored values stay, as start values.
    WPFGlobalRec g = stored;
    // With a single point no fit is possible. The start value still changes, from the stored 1 to
    // the coefficient's own value of 7.
    FitLoadedBackground(g, false, false, false, scan, std::span(points).first(1), 0);
    EXPECT_EQ(g.BackCoef[0].Value, 7);
    EXPECT_EQ(g.BackCoef[0].Start, 7);
}

TEST(WholeFitSetup, ANewModelTakesTheShapeFunctionItIsGiven)
{
    const auto points = FlatBackground(200, 5, 140);
    // The Gaussian has no mixing term to refine, so the 0.7 passed in is dropped and the value is
    // 0. Pearson VII below keeps its 1.5 and refines it.
    const WPFGlobalRec gauss = DefaultWPFModel(Scan5To140, false, points, WPFShape::Gaussian, 0.7F).Global;
    EXPECT_EQ(gauss.ShapeChoice, WPFShape::Gaussian);
    EXPECT_FALSE(gauss.MixParam[0].Flag);
    EXPECT_EQ(gauss.MixParam[0].Value, 0);
    const WPFGlobalRec pearson = DefaultWPFModel(Scan5To140, false, points, WPFShape::PearsonVII, 1.5F).Global;
    EXPECT_EQ(pearson.ShapeChoice, WPFShape::PearsonVII);
    EXPECT_TRUE(pearson.MixParam[0].Flag);
    EXPECT_EQ(pearson.MixParam[0].Value, 1.5F);
}

TEST(WholeFitSetup, ANewPhaseRefinesItsScaleCellAndWidthsInTheirRounds)
{
    // Both ranges start at 20. The quadratic width term f2 is refined over 100 degrees but not
    // over 20.
    for (const auto& [to, f2] : {std::pair{120.0F, true}, {40.0F, false}}) {
        WPFModel model = NewWPFModel();
        model.Global.From2T = 20;
        model.Global.To2T = to;
        for (int p = 0; p < 2; ++p) {
            WPFPhase phase = NewWPFPhase();
            // All flags are set first, so that the terms expected to be off must have been
            // switched off by the initialisation.
            for (WPFParamRec& term : phase.Rec.PhaseParam)
                term.Flag = true;
            model.Phases.push_back(phase);
        }
        // The second phase goes first on purpose: the displacement flag is shared by the whole
        // model, and once phase 0 had set it, nothing would show that phase 1 leaves it alone.
        InitPhaseParams(model, 1);
        EXPECT_FALSE(model.Global.GlobalParam[Displacement].Flag) << "only the first phase flags SD";
        InitPhaseParams(model, 0);
        EXPECT_TRUE(model.Global.GlobalParam[Displacement].Flag);
        const WPFPhaseRec& r = model.Phases[1].Rec;
        EXPECT_TRUE(r.PhaseParam[ScaleFactor].Flag);
        EXPECT_EQ(r.PhaseParam[ScaleFactor].Round, 1);
        for (const int k : {OverallB, Thickness, MarchR1, MarchR2})
            EXPECT_FALSE(r.PhaseParam[k].Flag) << k;
        // Terms that are switched off are given their round all the same.
        EXPECT_EQ(r.PhaseParam[OverallB].Round, 4);
        EXPECT_EQ(r.PhaseParam[MarchR1].Round, 3);
        EXPECT_EQ(r.CellLengths[0].Round, 2);
        EXPECT_EQ(r.CellAngles[2].Round, 2);
        EXPECT_TRUE(r.FWHMParam[0].Flag && r.FWHMParam[1].Flag);
        EXPECT_EQ(r.FWHMParam[2].Flag, f2) << to;
        EXPECT_EQ(r.FWHMParam[1].Round, 3);
        EXPECT_EQ(r.FWHMParam[2].Round, 4);
    }
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

TEST(WholeFitLimits, ProfileFunctionsOfTheAngle)
{
    const double x = 60; // degrees
    const double r = x * std::numbers::pi / 180;
    // Angles are passed in degrees but the polynomials work in radians: 60 degrees is 1.0472, so
    // p0 + p1 r = 0.5 + 0.2 * 1.0472 = 0.709.
    EXPECT_FLOAT_EQ(ShapeAt(x, 0.5F, 0), 0.5F);
    EXPECT_NEAR(ShapeAt(x, 0.5F, 0.2F), 0.5 + 0.2 * r, 1e-6);
    EXPECT_NEAR(SkewAt(x, 0.3F, 2), 0.3 * std::exp(-2 * r * r), 1e-6);
    EXPECT_NEAR(FwhmAt(x, 0.1F, 0.02F, 0.03F, false), 0.1 + 0.02 * r + 0.03 * r * r, 1e-6);
    // With true as the last argument the width is a polynomial in the tangent of half the angle
    // instead: tan 30 = 0.577 gives 0.1 + 0.0115 + 0.01 = 0.1215, against 0.154 in radians.
    const double t = std::tan(r / 2);
    EXPECT_NEAR(FwhmAt(x, 0.1F, 0.02F, 0.03F, true), 0.1 + 0.02 * t + 0.03 * t * t, 1e-6);
}

TEST(WholeFitLimits, ShapeAndSkewKeepInsideTheirLimitsOverTheRange)
{
    WPFGlobalRec g;
    g.From2T = 10;
    g.To2T = 100;
    const ScanSpan scan{5, 140, 0.02};
    struct Case {
        WPFShape Shape;
        int Term;
        double Value;
        bool Taken;
    };
    // The upper limit depends on the shape function: 4 for Pearson VII and 1 for pseudo-Voigt,
    // both inclusive. 0.49 is already too low for Pearson VII.
    for (const Case& c : {Case{WPFShape::PearsonVII, 0, 4.5, false},
                          {WPFShape::PearsonVII, 0, 4.0, true},
                          {WPFShape::PearsonVII, 0, 0.49, false},
                          {WPFShape::PseudoVoigt, 0, 1.0, true},
                          {WPFShape::PseudoVoigt, 0, 1.01, false},
                          {WPFShape::Gaussian, 0, -0.01, false},
                          // p1 = 1 with p0 = 0.5 passes 1 above 29 degrees; a zero slope is always taken.
                          {WPFShape::PseudoVoigt, 1, 1.0, false},
                          {WPFShape::PseudoVoigt, 1, 0.0, true}}) {
        g.ShapeChoice = c.Shape;
        g.MixParam[0].Value = 0.5F;
        g.MixParam[1].Value = 5; // out of limits, so that only a zero slope passes for term 1
        // For term 0 the slope must be 0, or the stored 5 would push the shape out of its limits
        // whatever p0 is tested.
        if (c.Term == 0)
            g.MixParam[1].Value = 0;
        EXPECT_EQ(MixValid(g, scan, c.Term, c.Value), c.Taken) << int(c.Shape) << " p" << c.Term << "=" << c.Value;
    }
    g.SkewParam = {};
    EXPECT_FALSE(SkewValid(g, scan, 0, 0.95));
    EXPECT_TRUE(SkewValid(g, scan, 0, 0.9));
    EXPECT_TRUE(SkewValid(g, scan, 0, -0.9));
    g.SkewParam[0].Value = 2;
    // s1 = 0 leaves s0 = 2 at every angle; there is no exception for zero.
    EXPECT_FALSE(SkewValid(g, scan, 1, 0));
    // The skew s0 exp(-s1 r r) is largest at the start of the range. At 10 degrees r is 0.1745, so
    // 2 * exp(-100 * 0.0305) is about 0.1, well inside the limits although s0 itself is not.
    EXPECT_TRUE(SkewValid(g, scan, 1, 100));
}

TEST(WholeFitLimits, TheRangeIsLimitedToThePatternBeforeTheTest)
{
    WPFGlobalRec g;
    g.ShapeChoice = WPFShape::PseudoVoigt;
    g.From2T = 1;
    g.To2T = 170;
    g.MixParam[1].Value = 0;
    // The check has a side effect: it writes the clamped range back into the record, so 1 to 170
    // has become 20 to 80 afterwards. A caller that needs the old range must keep a copy.
    EXPECT_TRUE(MixValid(g, {20, 80, 0.02}, 0, 0.5));
    EXPECT_FLOAT_EQ(g.From2T, 20);
    EXPECT_FLOAT_EQ(g.To2T, 80);
}

// The index names the term being tested and the braces hold all three terms f0, f1 and f2. The
// resulting width must hold over the whole range, so a set that is fine at one end can fail at the
// other.
TEST(WholeFitLimits, WidthsBetweenAStepAnd30Degrees)
{
    WPFGlobalRec g;
    g.From2T = 10;
    g.To2T = 100;
    const ScanSpan scan{5, 140, 0.02};
    EXPECT_TRUE(UvwValid(g, scan, 0, {0.1F, 0, 0}));
    EXPECT_FALSE(UvwValid(g, scan, 0, {0.01F, 0, 0})); // below a step
    EXPECT_FALSE(UvwValid(g, scan, 0, {31, 0, 0}));
    // At 10 degrees the width is still above the step of 0.02, so testing the start of the range
    // alone would let this set through.
    EXPECT_FALSE(UvwValid(g, scan, 1, {0.1F, -0.2F, 0})); // negative at 100 degrees
    // f0 below a step fails anywhere, but a zero f2 is taken all the same.
    EXPECT_FALSE(UvwValid(g, scan, 2, {0.001F, 0, 0.5F}));
    EXPECT_TRUE(UvwValid(g, scan, 2, {0.001F, 0, 0}));
    EXPECT_FALSE(UvwValid(g, scan, 0, {0, 0, 0})); // no zero exception for f0
}

TEST(WholeFitLimits, TypedTermsOfTheInstrumentThePhaseAndTheCell)
{
    // The zero offset must stay strictly between -1 and 1, whereas the monochromator term may take
    // both of its ends, 0 and 1.
    EXPECT_FALSE(InstrumentTermValid(ZeroOffset, 1));
    EXPECT_FALSE(InstrumentTermValid(ZeroOffset, -1));
    EXPECT_TRUE(InstrumentTermValid(ZeroOffset, 0.999));
    EXPECT_TRUE(InstrumentTermValid(ZeroOffset, -0.999));
    EXPECT_TRUE(InstrumentTermValid(Monochromator, 0));
    EXPECT_TRUE(InstrumentTermValid(Monochromator, 1));
    EXPECT_FALSE(InstrumentTermValid(Monochromator, -0.1));
    EXPECT_FALSE(InstrumentTermValid(Ka2Broadening, 1.5));

    // The March terms run from 0.2 to 5 with both ends allowed.
    EXPECT_FALSE(PhaseTermValid(MarchR1, 0.19, false));
    EXPECT_FALSE(PhaseTermValid(MarchR2, 5.01, false));
    EXPECT_TRUE(PhaseTermValid(MarchR1, 0.2, false));
    EXPECT_TRUE(PhaseTermValid(MarchR2, 5.0, false));
    EXPECT_FALSE(PhaseTermValid(OverallB, -0.5, false));
    // The last argument permits a negative value for the overall B only; scale factor and
    // thickness stay non-negative even when it is true.
    EXPECT_TRUE(PhaseTermValid(OverallB, -0.5, true));
    EXPECT_FALSE(PhaseTermValid(ScaleFactor, -0.5, true));
    EXPECT_FALSE(PhaseTermValid(Thickness, -0.5, true));

    // Cell edges start at 1 inclusive and end below 1000, while cell angles include both 20 and
    // 160.
    EXPECT_FALSE(CellEdgeValid(0.99));
    EXPECT_FALSE(CellEdgeValid(1000));
    EXPECT_TRUE(CellEdgeValid(1));
    EXPECT_TRUE(CellEdgeValid(999.99));
    EXPECT_TRUE(CellAngleValid(20));
    EXPECT_TRUE(CellAngleValid(160));
    EXPECT_FALSE(CellAngleValid(160.01));
    EXPECT_FALSE(CellAngleValid(19.99));
}

} // namespace
} // namespace kelo
