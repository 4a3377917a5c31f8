/*
 * Checks where the peak widths of a phase come from: the default FWHM, an instrument curve, or the
 * measured peak nearest the phase's strongest line. The default and the choice of curve are global
 * state (DefaultFWHM, FwhmCurveIndex, InstrumentProfiles), so a test sets them before it starts a
 * phase from them. With a curve the order is FollowedWidthCurve, SyncCagliotiOption, which makes
 * the width function fit the curve's terms, and then InitPhaseProfile. Widths from peaks are taken
 * inside SynthesizeWholePattern, by phases that still have their start widths.
 */
#include "engine/core/quantities/linewidth.h"
#include "engine/wholefit/indexcell.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/wholefit.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// A model of one phase over 20 to 40 degrees, narrow enough that f2 is not refined by default.
WPFModel NarrowModel()
{
    WPFModel model = NewWPFModel();
    model.Global.From2T = 20;
    model.Global.To2T = 40;
    model.Phases.push_back(NewWPFPhase());
    return model;
}

TEST(WholeFitWidths, TheDefaultFwhmIsTheConstantOneOrThreeStepsOfThePatternWhenWider)
{
    struct Case {
        float Constant;
        double Step;
        float Expected;
    };
    // Three steps of 0.02 are 0.06, wider than 0.05 but not than 0.1; three of 0.05 are 0.15. A
    // step of 0 leaves the constant.
    for (const Case c :
         {Case{0.05F, 0.02, 0.06F}, Case{0.1F, 0.02, 0.1F}, Case{0.1F, 0.05, 0.15F}, Case{0.2F, 0.0, 0.2F}}) {
        EXPECT_FLOAT_EQ(DefaultFwhmFor(c.Constant, c.Step), c.Expected) << c.Constant << " and a step of " << c.Step;
    }

    const float constant = ConstantFWHM;
    ConstantFWHM = 0.05F;
    SetDefaultFWHM(0.02);
    // The constant is put back at once, but the DefaultFWHM worked out from 0.05 and the step
    // stays at 0.06 for the phases added below.
    ConstantFWHM = constant;
    EXPECT_FLOAT_EQ(DefaultFWHM, 0.06F);

    // New phases, of a structure or an indexed cell, and a phase whose widths start again, take it.
    Structure s;
    s.Cell.Lengths = {5.43F, 5.43F, 5.43F};
    WPFModel model = NewWPFModel();
    WPFPhaseRec& structurePhase = AddStructurePhase(model, s).Rec;
    EXPECT_FLOAT_EQ(structurePhase.FWHMParam[0].Value, 0.06F);
    EXPECT_FLOAT_EQ(structurePhase.IFW[0].Value, 0.06F);
    EXPECT_FLOAT_EQ(structurePhase.IFW[IFWMax - 1].Value, 0.06F);
    EXPECT_TRUE(HasStartWidths(structurePhase));
    CellRec cell;
    cell.Lengths = {4.9F, 4.9F, 5.4F};
    cell.Angles = {90, 90, 120};
    const WPFPhase* indexed = &AddStructurelessPhase(model, cell, {PhaseRefLineRec{}});
    EXPECT_FLOAT_EQ(indexed->Rec.FWHMParam[0].Value, 0.06F);
    EXPECT_FLOAT_EQ(indexed->Rec.IFW[5].Value, 0.06F);

    WPFPhaseRec& restarted = model.Phases[0].Rec;
    SetParam(restarted.FWHMParam[0], 0.3F);
    restarted.IFW[3].Value = 0.3F;
    InitPhaseProfile(model, 0);
    EXPECT_FLOAT_EQ(restarted.FWHMParam[0].Value, 0.06F);
    EXPECT_FLOAT_EQ(restarted.IFW[3].Value, 0.06F);

    // A width at the constant FWHM is not a start width while three steps of the pattern are wider.
    SetParam(restarted.FWHMParam[0], DefaultConstantFWHM);
    EXPECT_FALSE(HasStartWidths(restarted));
    // Three steps are now 0.03, below the constant, so the default returns to the constant and the
    // same width counts as a start width again: HasStartWidths goes by the present default, not by
    // the one at the time the phase was set up.
    SetDefaultFWHM(0.01);
    EXPECT_FLOAT_EQ(DefaultFWHM, DefaultConstantFWHM);
    EXPECT_TRUE(HasStartWidths(restarted));
}

TEST(WholeFitWidths, FollowTheChosenInstrumentCurveOnlyWhileTheOptionIsOn)
{
    FwhmCurveIndex = 1;
    EXPECT_EQ(FollowedWidthCurve(false), nullptr);
    ASSERT_EQ(FollowedWidthCurve(true), &InstrumentProfiles[1]);
    for (const int index : {0, -1, InstrumentProfiles.Count()}) {
        FwhmCurveIndex = index;
        EXPECT_EQ(FollowedWidthCurve(true), nullptr) << "the constant FWHM, or no curve: " << index;
    }
}

TEST(WholeFitWidths, ANewPhaseStartsFromTheCurveInTwoThetaAndRefinesAllItsTerms)
{
    FwhmCurveIndex = 1; // a curve in 2-theta degrees
    const InstrumentProfile* curve = FollowedWidthCurve(true);
    ASSERT_NE(curve, nullptr);
    WPFModel model = NarrowModel();
    EXPECT_FALSE(SyncCagliotiOption(model.Global, curve)) << "already the polynomial in 2-theta";
    InitPhaseProfile(model, 0, curve);
    InitPhaseParams(model, 0, true);
    const WPFPhaseRec& r = model.Phases[0].Rec;
    for (const double t : {20.0, 60.0, 120.0})
        EXPECT_NEAR(PhaseFwhm(model.Global, r, t), ProfileWidthAt(*curve, float(t)), 1e-5) << t;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(r.FWHMParam[i].Flag) << i;
        EXPECT_EQ(r.FWHMParam[i].Round, i == 0 ? 2 : 3) << i;
        EXPECT_EQ(r.FWHMParam[i].Start, r.FWHMParam[i].Value);
    }

    // Without the curve: the default FWHM alone, f2 not refined over a narrow range and from the fourth round.
    InitPhaseProfile(model, 0);
    InitPhaseParams(model, 0);
    EXPECT_NEAR(PhaseFwhm(model.Global, r, 80), 0.1, 1e-7);
    EXPECT_FALSE(r.FWHMParam[2].Flag);
    EXPECT_EQ(r.FWHMParam[2].Round, 4);
}

TEST(WholeFitWidths, ACurveInTanThetaMakesTheFunctionCagliotis)
{
    InstrumentProfiles.push_back({.ProfileName = "tan", .Coef = {0.05F, 0.02F, 0.01F}, .TanTheta = true});
    // The new curve is the last in the list. The pointer to it is fetched after the push, since
    // growing the list can move its entries.
    FwhmCurveIndex = InstrumentProfiles.Count() - 1;
    const InstrumentProfile* curve = FollowedWidthCurve(true);
    WPFModel model = NarrowModel();
    EXPECT_TRUE(SyncCagliotiOption(model.Global, curve));
    EXPECT_TRUE(model.Global.OptCaglioti);
    EXPECT_FALSE(SyncCagliotiOption(model.Global, curve));
    EXPECT_FALSE(SyncCagliotiOption(model.Global, nullptr)) << "the constant FWHM leaves the function as it is";
    InitPhaseProfile(model, 0, curve);
    // With the tangent at 1 the three terms simply add up: 0.05 + 0.02 + 0.01 = 0.08.
    EXPECT_NEAR(PhaseFwhm(model.Global, model.Phases[0].Rec, 90), 0.08, 1e-6) << "tan 45 degrees = 1";
    EXPECT_NEAR(PhaseFwhm(model.Global, model.Phases[0].Rec, 40), ProfileWidthAt(*curve, 40), 1e-6);
}

TEST(WholeFitWidths, ThePeakNearestALineWithinADegreeGivesItsWidth)
{
    const std::vector<PeakWidth> peaks{{20, 0.1}, {20.5, 0.2}, {30, 0.5}, {40, 3.5}, {45, 0}};
    struct Case {
        double TwoTheta;
        bool Ka2;
        std::optional<double> Fwhm;
    };
    // 20.4 lies nearer to 20.5 than to 20 and takes 0.2; 25 has no peak within a degree, 30.9 has
    // one 0.9 away. With the Ka2 flag the 0.5 at 30 degrees comes down to 0.65 of itself, 0.325,
    // while the narrow 0.1 and 0.2 stay. The widths 3.5 and 0 are refused although their peaks are
    // near enough.
    for (const Case& c :
         {Case{20.1, true, 0.1}, Case{20.4, true, 0.2}, Case{25, true, std::nullopt}, Case{30.9, false, 0.5},
          Case{30, true, 0.325}, Case{39.5, false, std::nullopt}, Case{45, false, std::nullopt}}) {
        const std::optional<double> fwhm = NearestPeakFwhm(peaks, c.TwoTheta, c.Ka2);
        ASSERT_EQ(fwhm.has_value(), c.Fwhm.has_value()) << c.TwoTheta;
        if (fwhm) {
            EXPECT_NEAR(*fwhm, *c.Fwhm, 1e-12) << c.TwoTheta;
        }
    }
    // The limit is five times the widest peak, kept between 1 and 9: 0.1 counts as 0.2 and gives
    // 1, 3.5 would give 17.5 and is cut to 9, and 0.5 gives 2.5.
    EXPECT_EQ(MaxFwhmFromPeaks(std::vector<PeakWidth>{{20, 0.1}}), 1) << "5 x 0.2 at least";
    EXPECT_FLOAT_EQ(MaxFwhmFromPeaks(peaks), 9) << "at most 9";
    EXPECT_FLOAT_EQ(MaxFwhmFromPeaks(std::vector<PeakWidth>{{20, 0.5}, {30, 0.3}}), 2.5F);
}

TEST(WholeFitWidths, ANewPhaseTakesItsFirstWidthFromThePeakAtItsStrongestLine)
{
    // A pattern of lines 0.25 degree wide, and a phase that has just joined with the default FWHM.
    const auto model = [](float fwhm, float scale) {
        WPFModel m = NewWPFModel();
        test::AddCellPhase(m, CrystalSystem::Cubic, 4, 4, {{{1, 0, 0}, 30}, {{1, 1, 0}, 100}});
        WPFPhaseRec& r = m.Phases[0].Rec;
        SetParam(r.FWHMParam[0], fwhm);
        r.FWHMParam[0].Flag = true;
        SetParam(r.PhaseParam[ScaleFactor], scale);
        return m;
    };
    WPFOptions options;
    const WPFData data = test::PatternOf(model(0.25F, 500), options);
    // Bragg's law for (110) of a cell of edge 4: d = 4 / sqrt(2) = 2.83, which gives about 31.6
    // degrees.
    const double strongest = 2 * std::asin(1.540562 / (2 * 4 / std::sqrt(2.0))) * 180 / std::acos(-1.0);
    // Each of the three peaks is within a degree of the line, so nearness has to decide: the one
    // 0.02 away gives 0.25. The widest, 0.6, still sets the limit of 5 * 0.6 = 3 checked below.
    options.SeedPeaks = {{strongest - 0.3, 0.4}, {strongest + 0.02, 0.25}, {strongest + 0.5, 0.6}};

    WPFModel start = model(DefaultFWHM, 500);
    ASSERT_TRUE(HasStartWidths(start.Phases[0].Rec));
    ASSERT_TRUE(WidthsToSeed(start));
    const WPFSynthesis synthesis = SynthesizeWholePattern(start, data, options);
    const WPFPhaseRec& r = start.Phases[0].Rec;
    EXPECT_FLOAT_EQ(r.FWHMParam[0].Value, 0.25F);
    EXPECT_NEAR(r.PhaseParam[ScaleFactor].Value, 500, 50) << "its scale estimated again with that width";
    EXPECT_FLOAT_EQ(start.Global.MaxFWHM, 3) << "five times the widest peak";
    EXPECT_LT(synthesis.Agreement.R, 0.2);
    EXPECT_FALSE(WidthsToSeed(start));

    // A width of its own, or one refined already, stays.
    for (WPFModel kept : {model(0.3F, 500), model(DefaultFWHM, 500)}) {
        // The model at 0.3 is kept for its value alone, with no variance; the one at the default
        // width gets a variance, which marks it as refined already.
        kept.Phases[0].Rec.FWHMParam[0].Variance = kept.Phases[0].Rec.FWHMParam[0].Value == 0.3F ? 0 : 1e-6F;
        const float before = kept.Phases[0].Rec.FWHMParam[0].Value;
        SynthesizeWholePattern(kept, data, options);
        EXPECT_EQ(kept.Phases[0].Rec.FWHMParam[0].Value, before);
    }
    WPFModel unseeded = model(DefaultFWHM, 500);
    SynthesizeWholePattern(unseeded, data, {});
    EXPECT_EQ(unseeded.Phases[0].Rec.FWHMParam[0].Value, DefaultFWHM) << "without peaks";
}

} // namespace
} // namespace kelo
