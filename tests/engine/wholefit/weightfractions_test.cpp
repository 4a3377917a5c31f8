#include "engine/structures/brindley.h"
#include "engine/wholefit/wholefit.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace kelo {
namespace {

/// Two structure phases and a card phase of RIR 2 with its strongest line at 100.
WPFModel Mixture()
{
    WPFModel model = NewWPFModel();
    for (float scale : {2.0F, 1.0F}) {
        WPFPhase phase = NewWPFPhase();
        phase.Rec.AtomCount = 1;
        phase.Model.MaxLineI = 1000;
        phase.Rec.RIR = 1;
        SetParam(phase.Rec.PhaseParam[ScaleFactor], scale);
        phase.Rec.PhaseParam[ScaleFactor].Variance = 0.01F;
        model.Phases.push_back(phase);
    }
    return model;
}

TEST(WholeFitWeightFractions, ScalesOfStructurePhasesGiveTheirShares)
{
    WPFModel model = Mixture();
    CalcWeightPercent(model, 0, 1);
    EXPECT_NEAR(model.Phases[0].Rec.WtFraction, 2.0 / 3, 1e-6);
    EXPECT_NEAR(model.Phases[1].Rec.WtFraction, 1.0 / 3, 1e-6);
    // ((1 - w)^2 v_i + w^2 (the others' variances)) / sum^2: (1/9 0.01 + 4/9 0.01) / 9 for the first, the same
    // for the second, as each share is one less the other.
    EXPECT_NEAR(model.Phases[0].Rec.WtVariance, 0.05 / 81, 1e-7);
    EXPECT_NEAR(model.Phases[1].Rec.WtVariance, 0.05 / 81, 1e-7);
    // A phase left out of the fractions keeps its old value, and the others share all, without doubt.
    model.Phases[1].Rec.NoQuant = true;
    model.Phases[1].Rec.WtFraction = 0.5F;
    CalcWeightPercent(model, 0, 1);
    EXPECT_NEAR(model.Phases[0].Rec.WtFraction, 1, 1e-6);
    EXPECT_NEAR(model.Phases[0].Rec.WtVariance, 0, 1e-9);
    EXPECT_EQ(model.Phases[1].Rec.WtFraction, 0.5F);
}

TEST(WholeFitWeightFractions, AStructurelessPhaseCountsThroughItsRIR)
{
    WPFModel model = Mixture();
    model.Phases.pop_back();
    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 0, {{{1, 1, 1}, 100}});
    WPFPhase& card = model.Phases[1];
    card.Model.MaxLineI = 100;
    card.Rec.RIR = 0; // without an RIR it has no amount
    SetParam(card.Rec.PhaseParam[ScaleFactor], 10);
    CalcWeightPercent(model, 0, 1);
    EXPECT_NEAR(model.Phases[0].Rec.WtFraction, 1, 1e-6);
    card.Rec.RIR = 1;
    CalcWeightPercent(model, 0, 1);
    // Basis RIR/MaxLineI of the structure phase = 1/1000: the card's amount is 10 * 100 / 1 / 1000 = 1.
    EXPECT_NEAR(model.Phases[1].Rec.WtFraction, 1.0 / 3, 1e-6);
}

/// The two structure phases at equal scales, of the densities and mass absorption coefficients given.
WPFModel AbsorbingPair(std::array<float, 2> density, std::array<float, 2> massAbsorption)
{
    WPFModel model = Mixture();
    model.Phases[1].Rec.PhaseParam[ScaleFactor].Value = 2;
    for (int i = 0; i < 2; ++i) {
        model.Phases[i].Model.Header.Density = density[std::size_t(i)];
        model.Phases[i].Model.Header.MassAbsorption = massAbsorption[std::size_t(i)];
    }
    return model;
}

TEST(WholeFitWeightFractions, BrindleyFactorsLowerTheShareOfTheMoreAbsorbingPhase)
{
    if (!LoadBrindleyTable())
        GTEST_SKIP() << "no Brindley table";
    WPFModel model = AbsorbingPair({4, 3}, {30, 100}); // mu = 120 and 300 / cm
    CalcWeightPercent(model, 0, 1);
    EXPECT_NEAR(model.Phases[0].Rec.WtFraction, 0.5, 1e-6);
    model.Global.Brindley = true;
    model.Global.GlobalParticleSize = 10; // micrometres
    CalcWeightPercent(model, 0, 1);
    // The absorbing phase diffracts less than its share, so the same scale stands for more of it.
    EXPECT_GT(model.Phases[1].Rec.WtFraction, 0.51);
    EXPECT_NEAR(model.Phases[0].Rec.WtFraction + model.Phases[1].Rec.WtFraction, 1, 1e-6);
}

TEST(WholeFitWeightFractions, BrindleyFactorsComeToAgreeWithTheFractionsThatTheyCorrect)
{
    if (!LoadBrindleyTable())
        GTEST_SKIP() << "no Brindley table";
    WPFModel model = AbsorbingPair({2.5F, 7}, {20, 150}); // mu = 50 and 1050 / cm
    model.Global.Brindley = true;
    model.Global.GlobalParticleSize = 10; // micrometres
    CalcWeightPercent(model, 0, 1);
    const float once = model.Phases[1].Rec.WtFraction;
    // Each synthesis weighs by the factors of the one before, as a refinement's syntheses follow one another.
    for (int call = 0; call < 30; ++call)
        CalcWeightPercent(model, 0, 1);
    const float settled = model.Phases[1].Rec.WtFraction;
    EXPECT_GT(std::abs(settled - once), 0.001);
    // The factors are those of the specimen that the fractions make up, and the fractions those that they give.
    const double mu = SpecimenDensityLac(model).Lac;
    const double radius = 10 / 20000.0;
    const double tau0 = BrindleyFactor(50, static_cast<float>(mu), static_cast<float>(radius));
    const double tau1 = BrindleyFactor(1050, static_cast<float>(mu), static_cast<float>(radius));
    EXPECT_NEAR(model.Phases[0].Model.Tau, tau0, 1e-5);
    EXPECT_NEAR(model.Phases[1].Model.Tau, tau1, 1e-5);
    EXPECT_NEAR(settled, 2 / tau1 / (2 / tau0 + 2 / tau1), 1e-5);
    // Without the correction the factors weigh nothing.
    model.Global.Brindley = false;
    CalcWeightPercent(model, 0, 1);
    EXPECT_NEAR(model.Phases[1].Rec.WtFraction, 0.5, 1e-6);
}

TEST(WholeFitWeightFractions, AnRIRFoundFromKnownFractionsGivesThemBack)
{
    WPFModel model = Mixture();
    model.Phases.pop_back();
    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 0, {{{1, 1, 1}, 100}});
    WPFPhase& card = model.Phases[1];
    card.Model.MaxLineI = 100;
    SetParam(card.Rec.PhaseParam[ScaleFactor], 10);
    model.Phases[0].Rec.WtFraction = 0.6F;
    card.Rec.WtFraction = 0.4F;
    CalcWeightPercent(model, 0, 1, true);
    ASSERT_GT(card.Rec.RIR, 0);
    EXPECT_NE(card.Rec.RIR, 1);
    model.Phases[0].Rec.WtFraction = 0;
    card.Rec.WtFraction = 0;
    CalcWeightPercent(model, 0, 1);
    EXPECT_NEAR(model.Phases[0].Rec.WtFraction, 0.6, 1e-5);
    EXPECT_NEAR(card.Rec.WtFraction, 0.4, 1e-5);
}

} // namespace
} // namespace kelo
