#include "engine/structures/brindley.h"
#include "engine/wholefit/fitdoubts.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfrun.h"
#include "platform/paths.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/unreadablebrindley.h"
#include "wpfmodels.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <tuple>
#include <vector>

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

TEST(WholeFitWeightFractions, TheSpecimensDensityAndAbsorptionAreThoseOfItsPhasesByWeight)
{
    // Phases of 4 and 2 g/cm3, of 30 and 100 cm2/g.
    WPFModel model = Mixture();
    for (const auto& [p, density, absorption] : {std::tuple{0, 4.0F, 30.0F}, std::tuple{1, 2.0F, 100.0F}}) {
        model.Phases[p].Model.Header.Density = density;
        model.Phases[p].Model.Header.MassAbsorption = absorption;
    }
    const std::vector<std::tuple<float, float, double, double>> cases{
        {0.5F, 0.5F, 1 / (0.5 / 4 + 0.5 / 2), 65 / (0.5 / 4 + 0.5 / 2)},
        {0, 0, 1 / (0.5 / 4 + 0.5 / 2), 65 / (0.5 / 4 + 0.5 / 2)},       // no weights yet: the phases count alike
        {1, 0, 4, 120},                                                  // one that weighs nothing counts for nothing
        {0.4F, 0.4F, 1 / (0.5 / 4 + 0.5 / 2), 65 / (0.5 / 4 + 0.5 / 2)}, // beside an amorphous part of 0.2
    };
    for (const auto& [first, second, density, lac] : cases) {
        model.Phases[0].Rec.WtFraction = first;
        model.Phases[1].Rec.WtFraction = second;
        const SpecimenDensity s = SpecimenDensityLac(model);
        EXPECT_NEAR(s.Density, density, 1e-5) << first << " " << second;
        EXPECT_NEAR(s.Lac, lac, 1e-3) << first << " " << second;
    }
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

TEST(WholeFitWeightFractions, AScaleRefinedBelowZeroKeepsTheVariancesOfTheSharesAboveZero)
{
    // Negative scales allowed: a phase refined to -0.5 with a variance of 0.01 beside one of 2. Its variance is capped
    // at the size of its amount, as a positive one's is, and every share keeps a doubt of its own.
    WPFModel model = Mixture();
    model.Global.OptNegScale = true;
    model.Phases[1].Rec.PhaseParam[ScaleFactor].Value = -0.5F;
    CalcWeightPercent(model, 0, 1);
    EXPECT_NEAR(model.Phases[0].Rec.WtFraction, 2 / 1.5, 1e-6);
    EXPECT_NEAR(model.Phases[1].Rec.WtFraction, -0.5 / 1.5, 1e-6);
    // ((1 - w)^2 v_i + w^2 v_other) / sum^2 with both variances 0.01: w = 4/3 for the first, -1/3 for the second.
    EXPECT_NEAR(model.Phases[0].Rec.WtVariance, (1.0 / 9 + 16.0 / 9) * 0.01 / 2.25, 1e-7);
    EXPECT_NEAR(model.Phases[1].Rec.WtVariance, (16.0 / 9 + 1.0 / 9) * 0.01 / 2.25, 1e-7);
    // A variance beyond the size of the amount is capped there: 0.5, not the -0.5 of the amount itself.
    model.Phases[1].Rec.PhaseParam[ScaleFactor].Variance = 4;
    CalcWeightPercent(model, 0, 1);
    EXPECT_NEAR(model.Phases[0].Rec.WtVariance, (1.0 / 9 * 0.01 + 16.0 / 9 * 0.5) / 2.25, 1e-6);
    EXPECT_GT(model.Phases[1].Rec.WtVariance, 0);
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
    if (!BrindleyTableReadable())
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
    if (!BrindleyTableReadable())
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

TEST(WholeFitWeightFractions, WithoutBrindleysTableTheFitSaysSoAmongItsDoubtsAndNoMoreAtEachSynthesis)
{
    WithUnreadableBrindleyTable([] {
        WPFModel model = AbsorbingPair({4, 3}, {30, 100});
        model.Global.Brindley = true;
        model.Global.GlobalParticleSize = 10; // micrometres
        User().Messages.clear();
        // A refinement's syntheses, one after the other: the weights stay uncorrected, and nothing is shown.
        for (int call = 0; call < 5; ++call)
            CalcWeightPercent(model, 0, 1);
        EXPECT_NEAR(model.Phases[1].Rec.WtFraction, 0.5, 1e-6);
        EXPECT_TRUE(User().Messages.isEmpty()) << qPrintable(User().Messages.join('\n'));
        const QString doubts = FitDoubts(model, WPFAgreement{}, 0, false, {}).join('\n');
        EXPECT_TRUE(doubts.contains("Brindley's Correction Not Applied: Its Table [" + FilePart(BrindleyTableFile()) +
                                    "] Is Missing or Invalid"))
            << qPrintable(doubts);
    });
    WPFModel model = AbsorbingPair({4, 3}, {30, 100});
    model.Global.Brindley = true;
    model.Global.GlobalParticleSize = 10;
    CalcWeightPercent(model, 0, 1);
    EXPECT_FALSE(FitDoubts(model, WPFAgreement{}, 0, false, {}).join('\n').contains("Its Table"));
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

/// An internal standard of the scale 1, a structure phase of the scale `other` beside it and an overlaid scan, all
/// with a variance; the standard given as `amount`, a share of the mixture or a ratio to the sample.
WPFModel WithStandard(float other, float amount, bool ofMixture)
{
    WPFModel model = Mixture();
    model.Phases[0].Rec.PhaseParam[ScaleFactor].Value = 1;
    model.Phases[1].Rec.PhaseParam[ScaleFactor].Value = other;
    for (WPFPhase& phase : model.Phases) {
        phase.Rec.PhaseParam[ScaleFactor].Variance = 1e-4F;
        phase.Model.Header.Density = 3; // a gram's intensities, as the fit's weights need
    }
    model.Phases[0].Rec.IsStandard = true;
    model.Phases[0].Rec.WtFraction = amount;
    model.Global.StdOfMixture = ofMixture;
    OverlayPhaseRec scan;
    SetParam(scan.PatternScale, 0.1F);
    scan.PatternScale.Flag = true;
    scan.PatternScale.Variance = 1e-4F;
    scan.RIR = 1;
    model.OverlayPhases.push_back(scan);
    CalcWeightPercent(model, 0, 1);
    return model;
}

TEST(WholeFitWeightFractions, AStandardGivenAsARatioToTheSampleWeighsItAsTheSameShareOfTheMixture)
{
    // A fifth of the mixture is a ratio of a quarter to the sample, which is four fifths of the mixture: every
    // fraction of the sample is that of the mixture over 0.8, and its ESD too.
    const WPFModel mixture = WithStandard(0.5F, 0.2F, true);
    const WPFModel sample = WithStandard(0.5F, 0.25F, false);
    EXPECT_NEAR(mixture.Phases[1].Rec.WtFraction, 0.1, 1e-6);
    EXPECT_NEAR(mixture.OverlayPhases[0].WtFraction, 0.02, 1e-6);
    EXPECT_NEAR(mixture.Global.AmorphFraction, 0.68, 1e-6);
    constexpr double Rest = 0.8;
    const auto same = [](double ofSample, double ofMixture) { EXPECT_NEAR(ofSample, ofMixture / Rest, 1e-6); };
    const auto sameEsd = [](double ofSample, double ofMixture) {
        ASSERT_GT(ofMixture, 0);
        EXPECT_NEAR(std::sqrt(ofSample), std::sqrt(ofMixture) / Rest, 1e-7);
    };
    same(sample.Phases[1].Rec.WtFraction, mixture.Phases[1].Rec.WtFraction);
    sameEsd(sample.Phases[1].Rec.WtVariance, mixture.Phases[1].Rec.WtVariance);
    same(sample.OverlayPhases[0].WtFraction, mixture.OverlayPhases[0].WtFraction);
    sameEsd(sample.OverlayPhases[0].WtVariance, mixture.OverlayPhases[0].WtVariance);
    same(sample.Global.AmorphFraction, mixture.Global.AmorphFraction);
    sameEsd(sample.Global.AmorphVariance, mixture.Global.AmorphVariance);
    // The standard keeps the ratio typed for it.
    EXPECT_EQ(sample.Phases[0].Rec.WtFraction, 0.25F);

    // Half of the mixture, a ratio of 1: phases a little heavier than the sample leave an amorphous part below zero
    // within three of its ESDs, whichever way the standard is given, and one far heavier beyond them either way.
    for (const auto& [other, doubted] : {std::pair{0.94F, false}, {1.3F, true}}) {
        const QStringList ofMixture = FitDoubts(WithStandard(other, 0.5F, true), {}, 0);
        const QStringList ofSample = FitDoubts(WithStandard(other, 1, false), {}, 0);
        EXPECT_EQ(ofMixture.size(), doubted ? 1 : 0) << other << qPrintable(ofMixture.join('\n'));
        EXPECT_EQ(ofSample.size(), ofMixture.size()) << other << qPrintable(ofSample.join('\n'));
    }
}

TEST(WholeFitWeightFractions, AnAmorphousPartWithoutAStandardHasTheEsdOfItsOwnShare)
{
    // Phases of scales 2 and 1, each known to 0.1, and humps of an area of 500: the first phase, as a standard of a
    // fifth of the mixture, calibrates the humps. Without the standard the humps weigh by that calibration, and their
    // share, known without doubt, moves with the sum of the phases' amounts: its ESD is the share times the sum's ESD
    // over the sum, where it had kept the ESD of the part besides the phases that the standard gave.
    WPFModel model = Mixture();
    model.Phases[0].Rec.IsStandard = true;
    model.Phases[0].Rec.WtFraction = 0.2F;
    model.Global.StdOfMixture = true;
    CalcWeightPercent(model, 500, 1);
    ASSERT_GT(model.Global.AmorphRIR, 0);
    const double withStandard = std::sqrt(model.Global.AmorphVariance);
    ASSERT_GT(withStandard, 0);
    model.Phases[0].Rec.IsStandard = false;
    CalcWeightPercent(model, 500, 1);
    const WPFGlobalRec& g = model.Global;
    const double w0 = model.Phases[0].Rec.WtFraction;
    ASSERT_GT(g.AmorphFraction, 0.1);
    EXPECT_NEAR(w0 + model.Phases[1].Rec.WtFraction + g.AmorphFraction, 1, 1e-6);
    const double sum = 2 / w0; // of the amounts, the first phase's being its scale of 2
    const double esd = g.AmorphFraction * std::sqrt(0.02) / sum;
    EXPECT_NEAR(std::sqrt(g.AmorphVariance), esd, 1e-6);
    EXPECT_GT(std::abs(esd - withStandard), 1e-3);
    // Without humps there is no amorphous part, nor an ESD of one.
    CalcWeightPercent(model, 0, 1);
    EXPECT_EQ(g.AmorphFraction, 0);
    EXPECT_EQ(g.AmorphVariance, 0);
}

TEST(WholeFitWeightFractions, TheStandardsDoubtMovesAllFractionsAndTheAmorphousPartTogether)
{
    // One phase of a tenth of the standard's scale, or the same amount as two phases of half of it, both known
    // exactly beside a standard known to 10 %: a fifth of the mixture is the standard, a twentieth the phases.
    const auto amorphousEsd = [](int parts) {
        WPFModel model = Mixture();
        model.Phases.pop_back();
        WPFPhaseRec& standard = model.Phases[0].Rec;
        SetParam(standard.PhaseParam[ScaleFactor], 1);
        standard.PhaseParam[ScaleFactor].Variance = 0.01F;
        standard.IsStandard = true;
        standard.WtFraction = 0.2F;
        model.Global.StdOfMixture = true;
        for (int part = 0; part < parts; ++part) {
            WPFPhase phase = model.Phases[0];
            phase.Rec.IsStandard = false;
            phase.Rec.WtFraction = 0;
            SetParam(phase.Rec.PhaseParam[ScaleFactor], 0.25F / float(parts));
            phase.Rec.PhaseParam[ScaleFactor].Variance = 0;
            model.Phases.push_back(phase);
        }
        CalcWeightPercent(model, 0, 1);
        EXPECT_NEAR(model.Global.AmorphFraction, 0.75, 1e-6) << parts;
        return std::sqrt(model.Global.AmorphVariance);
    };
    // The phases' 0.05 of the mixture is known to the standard's 10 %.
    EXPECT_NEAR(amorphousEsd(1), 0.005, 1e-6);
    EXPECT_NEAR(amorphousEsd(2), 0.005, 1e-6);
}

} // namespace
} // namespace kelo
