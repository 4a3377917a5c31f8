// The rules behind the fields of a phase: its estimated scale, its typed width, its intensity cut-off and the count
// of its reflections.

#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/wholefit/amorphous.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/strings.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// Two cubic phases over a level background: a strong line of the first at 31.6 degrees, the second's at 22.2.
WPFModel TwoLines(float first, float second)
{
    // Both cells have an edge of 4, so (100) has d = 4 and (110) d = 4 / sqrt(2) = 2.83. That
    // keeps the two lines more than 9 degrees apart, and neither adds to the peak of the other.
    WPFModel m = NewWPFModel();
    m.Global.From2T = 15;
    m.Global.To2T = 60;
    SetParam(m.Global.BackCoef[0], 20);
    test::AddCellPhase(m, CrystalSystem::Cubic, 4, 4, {{{1, 1, 0}, 100}});
    test::AddCellPhase(m, CrystalSystem::Cubic, 4, 4, {{{1, 0, 0}, 100}});
    m.Phases[0].Model.Name = "First";
    m.Phases[1].Model.Name = "Second";
    SetParam(m.Phases[0].Rec.PhaseParam[ScaleFactor], first);
    SetParam(m.Phases[1].Rec.PhaseParam[ScaleFactor], second);
    return m;
}

TEST(WholeFitPhaseScale, IsEstimatedFromThePeakOfItsStrongestLineAlone)
{
    const WPFData data = test::PatternOf(TwoLines(1000, 400), {}, 15, 60);
    const WPFData twice = test::PatternOf(TwoLines(1000, 800), {}, 15, 60);
    struct Case {
        PhaseUse Use;
        float Other; // the scale of the other phase, which stays
    };
    // The other phase's scale is far from the 1000 of the pattern, once too low and once too high,
    // and must not pull the estimate with it. The bounds 400 * 0.7 = 280 and 400 / 0.7 = 571 hold
    // for an excluded phase as well as for a refined one.
    for (const Case& c : {Case{PhaseUse::Refined, 3}, Case{PhaseUse::Excluded, 3000}}) {
        WPFModel model = TwoLines(c.Other, 5);
        model.Phases[1].Rec.Use = c.Use;
        // A variance as an earlier fit would leave it, set here so that the check for 0 further
        // down can show that the estimate drops it.
        model.Phases[1].Rec.PhaseParam[ScaleFactor].Variance = 0.5F;
        EXPECT_TRUE(EstimateScale(model, 1, data, {}).isEmpty());
        // This refers into the model, so it shows the new value after the second EstimateScale
        // below. The first estimate is therefore copied to `once` before that call; read
        // afterwards, the ratio would be 1.
        const WPFParamRec& scale = model.Phases[1].Rec.PhaseParam[ScaleFactor];
        EXPECT_GT(scale.Value, 400 * 0.7) << int(c.Use);
        EXPECT_LT(scale.Value, 400 / 0.7) << int(c.Use);
        EXPECT_EQ(scale.Start, scale.Value);
        EXPECT_EQ(scale.Variance, 0);
        EXPECT_EQ(model.Phases[0].Rec.PhaseParam[ScaleFactor].Value, c.Other);
        EXPECT_EQ(model.Phases[1].Rec.Use, c.Use);
        // A peak twice as high gives twice the scale.
        const float once = scale.Value;
        EstimateScale(model, 1, twice, {});
        EXPECT_NEAR(scale.Value / once, 2, 0.1) << int(c.Use);
    }
}

TEST(WholeFitPhaseScale, APhaseWithoutAPeakAtItsStrongestLineIsReported)
{
    WPFModel first = TwoLines(1000, 300);
    first.Phases[1].Rec.Use = PhaseUse::Excluded;
    const WPFData data = test::PatternOf(first, {}, 15, 60);
    WPFModel model = TwoLines(1000, 300);
    // The pattern has no line at 22.2 degrees because the phase was excluded when it was made,
    // whereas the model expects one. The returned list tells of the missing peak, and the scale is
    // set all the same, above 0 and below 300.
    const QStringList warnings = EstimateScale(model, 1, data, {});
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0], "[Second] doesn't seem to match data - check lattice constants or wavelength!");
    EXPECT_GT(model.Phases[1].Rec.PhaseParam[ScaleFactor].Value, 0) << "the least peak it can tell";
    EXPECT_LT(model.Phases[1].Rec.PhaseParam[ScaleFactor].Value, 300);
}

TEST(WholeFitPhaseScale, ItsPeakIsLookedForWithinTheErrorWindow)
{
    // The pattern's peak stands 0.8 degree above the place where the cell puts the strongest line.
    WPFModel shifted = TwoLines(1000, 400);
    SetParam(shifted.Global.GlobalParam[ZeroOffset], 0.8F);
    const WPFData data = test::PatternOf(shifted, {}, 15, 60);
    // The peak lies near 23.0 degrees, the cell's line at 22.2. A window of 0.3 stops short of it
    // and 1.0 reaches it, so the window is a distance from the line and not a full width: half of
    // 1.0 would miss the 0.8.
    for (const double window : {0.3, 1.0}) {
        WPFModel model = TwoLines(1000, 400);
        WPFOptions options;
        options.PeakWindow = window;
        const QStringList warnings = EstimateScale(model, 1, data, options);
        const float scale = model.Phases[1].Rec.PhaseParam[ScaleFactor].Value;
        if (window > 0.8) {
            EXPECT_TRUE(warnings.isEmpty()) << window;
            EXPECT_GT(scale, 400 * 0.7);
            EXPECT_LT(scale, 400 / 0.7);
        } else {
            EXPECT_EQ(warnings.size(), 1) << window;
            EXPECT_LT(scale, 400 * 0.7);
        }
    }
}

TEST(WholeFitPhaseScale, AnAmorphousHumpUnderItsStrongestLineIsNoPartOfThePeak)
{
    // The same hump goes into the pattern and into the model, so the estimate can know its height
    // under the line. Were it counted as peak, line and hump would make 1 + 2 = 3 times the line's
    // height and a scale near 1200, far over the upper bound of 571.
    const auto humped = [](float height) {
        WPFModel m = TwoLines(1000, 400);
        m.Global.AmorphShape[0] = AmorphKind::PseudoVoigt;
        const std::array<float, AmorphParamsEach> hump{22.2F, height, 6, 0.5F, 0};
        for (int j = 0; j < AmorphParamsEach; ++j)
            SetParam(AmorphParam(m.Global, 0, j), hump[std::size_t(j)]);
        return m;
    };
    // A hump twice as high as the second phase's line under it.
    const WPFData plain = test::PatternOf(TwoLines(1000, 400), {}, 15, 60);
    // With a start of 15 and a step of 0.02 this is point 360. The search below spans 20 points,
    // or 0.4 degree, to either side, and takes off the level background of 20 that TwoLines sets.
    const auto top = plain.Counts.begin() + std::lround((22.2 - plain.Start) / plain.Step);
    const float line = static_cast<float>(*std::max_element(top - 20, top + 20) - 20);
    const WPFData data = test::PatternOf(humped(2 * line), {}, 15, 60);
    WPFModel model = humped(2 * line);
    EXPECT_TRUE(EstimateScale(model, 1, data, {}).isEmpty());
    const float scale = model.Phases[1].Rec.PhaseParam[ScaleFactor].Value;
    EXPECT_GT(scale, 400 * 0.7);
    EXPECT_LT(scale, 400 / 0.7);
}

TEST(WholeFitPhaseWidth, ATypedWidthIsNotTakenFromThePeaks)
{
    const WPFData data = test::PatternOf(TwoLines(1000, 400), {}, 15, 60);
    WPFOptions options;
    options.SeedPeaks = {{22.2, 0.25}, {31.6, 0.25}};
    for (const bool typed : {false, true}) {
        WPFModel model = TwoLines(1000, 400);
        for (WPFPhase& phase : model.Phases) {
            SetStartWidths(phase.Rec);
            phase.Rec.FWHMParam[0].Flag = true;
            // The order matters: SetStartWidths clears TypedWidth, as the end of this test checks,
            // so the mark must be set after it.
            phase.Rec.TypedWidth = typed;
        }
        // The width has the default value in both cases, so it is the mark alone that tells a
        // typed default from an untouched one.
        ASSERT_EQ(HasStartWidths(model.Phases[0].Rec), !typed);
        SynthesizeWholePattern(model, data, options);
        for (const WPFPhase& phase : model.Phases)
            EXPECT_FLOAT_EQ(phase.Rec.FWHMParam[0].Value, typed ? DefaultFWHM : 0.25F) << typed;
    }
    // A phase whose widths start again takes them from the peaks again.
    WPFPhaseRec rec = NewWPFPhase().Rec;
    rec.TypedWidth = true;
    SetStartWidths(rec);
    EXPECT_FALSE(rec.TypedWidth);
}

TEST(WholeFitPhaseLines, TheCutOffOfThePhaseReachesTheCalculatorAndTheLinesAreCounted)
{
    WPFModel model = NewWPFModel();
    model.Global.From2T = 20;
    model.Global.To2T = 100;
    test::AddTestStructure(model, 4.05F, 0.13F, 0.8F);
    model.Phases[0].Model.Header.MinIntensity = 0.01F;
    model.Phases[0].Rec.QuantAux = 0.5F;
    SetParam(model.Phases[0].Rec.PhaseParam[ScaleFactor], 1);
    WPFOptions options;
    // A calculator call replaces both values, so a calculator that is never reached fails the
    // checks below.
    float cutoff = -1;
    int lines = 0;
    options.Structures = [&cutoff, &lines](const Structure& s, double lambda, double from, double to,
                                           const std::vector<ParamDescRec>& params) {
        cutoff = s.Header.MinIntensity;
        StructureLines out = test::TestCalculator(s, lambda, from, to, params);
        lines = static_cast<int>(out.Lines.size());
        return out;
    };
    const WPFData data = test::PatternOf(model, options);
    EXPECT_FLOAT_EQ(cutoff, 0.5F) << "the phase's own, not that of the structure it came from";
    EXPECT_EQ(model.Phases[0].Model.LineCount, 0) << "the pattern was made from a copy";
    SynthesizeWholePattern(model, data, options);
    ASSERT_GT(lines, 0);
    EXPECT_EQ(model.Phases[0].Model.LineCount, lines);
}

TEST(WholeFitPhaseLines, TheStrongestAndTheFaintReferenceLinesHoldTheirIntensities)
{
    WPFModel model = NewWPFModel();
    // A 500th of the full scale of 1000 is 2: the line of 1 falls below it and is held, the line
    // of 40 is free. The strongest is held because its intensity and the phase's scale multiply,
    // and refining both would determine no more than their product.
    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 4, {{{1, 0, 0}, 40}, {{1, 1, 0}, 1000}, {{1, 1, 1}, 1}});
    WPFPhase& phase = model.Phases[0];
    phase.Model.IScale = 1000;
    phase.Rec.LineIntensityOn = true;
    SetParam(phase.Rec.PhaseParam[ScaleFactor], 100);
    const WPFData data = test::PatternOf(model, {}, 15, 60);
    SynthesizeWholePattern(model, data, {});
    EXPECT_EQ(model.Phases[0].Model.StrongLine, 2);
    // Line numbers count from 1 within the phase, and FirstAtom is the offset of the phase's lines
    // in RefLines.
    const auto held = [&model](int line) { return model.RefLines[model.Phases[0].Rec.FirstAtom + line].FixedI; };
    EXPECT_FALSE(held(1));
    EXPECT_TRUE(held(2)) << "the scale carries the strongest";
    EXPECT_TRUE(held(3)) << "below a 500th of the full scale";
}

TEST(WholeFitPhaseLines, AVariableSlitTakesTheReferencesOwnColumnForIt)
{
    WPFModel model = NewWPFModel();
    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 4, {{{1, 0, 0}, 100}, {{1, 1, 0}, 50}});
    // The second column reverses the order of the first, 50 and 100 against 100 and 50, so the
    // angle of the strongest line tells which column was used.
    model.RefLines[1].RefI2 = 50;
    model.RefLines[2].RefI2 = 100;
    SetParam(model.Phases[0].Rec.PhaseParam[ScaleFactor], 100);
    const WPFData data = test::PatternOf(model, {}, 15, 60);
    for (const bool slit : {false, true}) {
        // SynthesizeWholePattern writes into its model, so each pass works on a copy and the next
        // starts from the untouched reference lines.
        WPFModel fit = model;
        WPFOptions options;
        options.ThetaSlit = slit;
        SynthesizeWholePattern(fit, data, options);
        // (100) at 22.2 degrees, (110) at 31.6.
        EXPECT_NEAR(fit.Phases[0].Model.MaxLine2T, slit ? 31.6 : 22.2, 0.1) << slit;
    }
    // A reference without that column keeps its intensities.
    WPFModel bare = model;
    bare.RefLines[1].RefI2 = bare.RefLines[2].RefI2 = 0;
    WPFOptions slit;
    slit.ThetaSlit = true;
    SynthesizeWholePattern(bare, data, slit);
    EXPECT_NEAR(bare.Phases[0].Model.MaxLine2T, 22.2, 0.1);
}

/// The table entries of the space groups P1 and P-1; the tables must be loaded.
std::pair<int, int> AcentricAndCentricGroups()
{
    // 0 means not found, which works because the table counts from 1. Of several entries with the
    // same group number the first is taken.
    int acentric = 0, centric = 0;
    for (int i = 1; i <= SpaceGroupTable.Count(); ++i) {
        if (SpaceGroupTable[i].GroupNumber == 1 && acentric == 0)
            acentric = i;
        if (SpaceGroupTable[i].GroupNumber == 2 && centric == 0)
            centric = i;
    }
    return {acentric, centric};
}

TEST(WholeFitPhaseLines, ReflectionsAreCountedAsThePhasePanelCountsThem)
{
    ASSERT_FALSE(LoadSGTables(true));
    const auto [acentric, centric] = AcentricAndCentricGroups();
    ASSERT_GT(acentric, 0);
    ASSERT_GT(centric, 0);
    ASSERT_FALSE(SpaceGroupTable[acentric].CentricFlag);
    ASSERT_TRUE(SpaceGroupTable[centric].CentricFlag);
    struct Case {
        int AtomCount; // > 0 a structure, < 0 so many reference lines
        int Lines;     // at the last calculation
        bool Anomalous;
        int Group;
        int Count;
    };
    // The count is halved for a structure with the anomalous option in a group without a centre,
    // where Friedel mates are separate lines. Halves go to the even number: 65 / 2 = 32.5 gives 32
    // and 67 / 2 = 33.5 gives 34. Reference lines are not halved; their own number, 5, serves
    // until a calculation has left a count, here 3.
    for (const Case& c :
         {Case{3, 65, true, acentric, 32}, Case{3, 67, true, acentric, 34}, Case{3, 65, true, centric, 65},
          Case{3, 65, false, acentric, 65}, Case{-5, 0, true, acentric, 5}, Case{-5, 3, true, acentric, 3},
          Case{3, 0, true, centric, 0}}) {
        WPFModel model = NewWPFModel();
        model.Global.OptAnomalous = c.Anomalous;
        WPFPhase phase = NewWPFPhase();
        phase.Rec.AtomCount = c.AtomCount;
        phase.Model.LineCount = c.Lines;
        phase.Model.Cell.SpaceGroup = c.Group;
        model.Phases.push_back(phase);
        EXPECT_EQ(ReflectionCount(model, 0), c.Count) << c.AtomCount << " " << c.Lines << " " << c.Anomalous;
    }
}

TEST(WholeFitPhaseLines, IndividualWidthsLastUpToThirtyTwoReflectionsCountingFriedelMatesOnce)
{
    ASSERT_FALSE(LoadSGTables(true));
    const auto [acentric, centric] = AcentricAndCentricGroups();
    ASSERT_GT(acentric, 0);
    ASSERT_GT(centric, 0);
    struct Case {
        int Listed; // lines, each with its Friedel mate at the same angle
        int Group;
        bool Anomalous;
        bool Kept;
    };
    // The limit applies after halving: 64 lines count as 32 and keep their widths, 66 count as 33
    // and lose them. With a centre, or without the anomalous option, 40 lines count as 40 and are
    // too many, though they lie at 20 angles.
    for (const Case c :
         {Case{40, acentric, true, true}, Case{64, acentric, true, true}, Case{66, acentric, true, false},
          Case{40, centric, true, false}, Case{40, acentric, false, false}, Case{32, centric, true, true}}) {
        WPFModel model = NewWPFModel();
        model.Global.OptAnomalous = c.Anomalous;
        test::AddTestStructure(model, 5, 0.1F, 0.5F);
        WPFPhase& phase = model.Phases[0];
        phase.Model.Cell.SpaceGroup = c.Group;
        SetParam(phase.Rec.PhaseParam[ScaleFactor], 1);
        phase.Rec.WidthMode = true;
        WPFOptions options;
        options.Structures = [&c](const Structure&, double, double, double, const std::vector<ParamDescRec>&) {
            StructureLines out;
            // Lines come in pairs: j = 0 and 1 give (1,0,0) and (-1,0,0), both at 21 degrees. The
            // longest list, 66, ends at n = 33 and 53 degrees, still inside the range.
            for (int j = 0; j < c.Listed; ++j) {
                const int n = j / 2 + 1;
                const int sign = j % 2 == 0 ? 1 : -1;
                WPFLineRec line;
                line.Hkl = {sign * n, 0, 0};
                line.InvD = n / 10.0;
                line.TwoTheta = 20 + n;
                line.RawI = 100;
                out.Lines.push_back(line);
            }
            return out;
        };
        WPFData data;
        data.Start = model.Global.From2T = 15;
        model.Global.To2T = 60;
        data.Counts.assign(2251, 10);
        SynthesizeWholePattern(model, data, options);
        const WPFPhaseRec& r = model.Phases[0].Rec;
        EXPECT_EQ(r.WidthMode, c.Kept) << c.Listed << " " << c.Group << " " << c.Anomalous;
        // There is one width for each angle, not for each counted reflection: the centric case of
        // 32 lines counts 32 against the limit but gets 16 widths.
        EXPECT_EQ(r.IFWCount, c.Kept ? c.Listed / 2 : 0) << c.Listed << " " << c.Group << " " << c.Anomalous;
    }
}

} // namespace
} // namespace kelo
