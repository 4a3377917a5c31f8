#include "engine/core/quantities/linewidth.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/wholefit.h"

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
    FwhmCurveIndex = InstrumentProfiles.Count() - 1;
    const InstrumentProfile* curve = FollowedWidthCurve(true);
    WPFModel model = NarrowModel();
    EXPECT_TRUE(SyncCagliotiOption(model.Global, curve));
    EXPECT_TRUE(model.Global.OptCaglioti);
    EXPECT_FALSE(SyncCagliotiOption(model.Global, curve));
    EXPECT_FALSE(SyncCagliotiOption(model.Global, nullptr)) << "the constant FWHM leaves the function as it is";
    InitPhaseProfile(model, 0, curve);
    EXPECT_NEAR(PhaseFwhm(model.Global, model.Phases[0].Rec, 90), 0.08, 1e-6) << "tan 45 degrees = 1";
    EXPECT_NEAR(PhaseFwhm(model.Global, model.Phases[0].Rec, 40), ProfileWidthAt(*curve, 40), 1e-6);
}

} // namespace
} // namespace kelo
