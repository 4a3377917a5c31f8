#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/quant/calibration.h"
#include "engine/quant/strings.h"
#include "engine/refdb/overlaystore.h"
#include "engine/services/view/listentries.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

/// The phases, and mixtures with (weight fraction, intensity) of each phase; the variance of an intensity is the
/// intensity. Mixture 0 is the sample.
void SetMixtures(int phases, const std::vector<std::vector<std::pair<float, int>>>& mixtures)
{
    RefOverlay.Clear();
    for (int p = 1; p <= phases; ++p)
        RefOverlay.Add({.Name = QString::number(p)});
    QuantSamples.clear();
    for (const auto& mixture : mixtures) {
        QuantSampleRec& sample = QuantSamples.emplace_back();
        sample.PatternFile = QString("mixture%1.xy").arg(QuantSamples.size());
        for (std::size_t p = 0; p < mixture.size(); ++p) {
            sample.Use.at(p) = true;
            sample.WtFrac.at(p) = mixture[p].first;
            sample.Meas[0].at(p) = mixture[p].second;
            sample.MeasVar[0].at(p) = float(mixture[p].second);
        }
    }
}

/// A sample of 30 % of phase 1 and three mixtures of 10 to 40 % on one straight line through the origin, with 10 % of
/// phase 2 in each, the internal standard where the method has one.
void SetStandardMixtures(QuantSource method)
{
    SetMixtures(2, {{{0, 3000}, {0.1F, 1000}},
                    {{0.1F, 1000}, {0.1F, 1000}},
                    {{0.2F, 2000}, {0.1F, 1000}},
                    {{0.4F, 4000}, {0.1F, 1000}}});
    RefOverlay[2].IntStd = method == QuantSource::Internal;
    QuantSetup.ExtZero = true;
    QuantSetup.ExtParabolic = false;
}

/// Calibrates the sample of 30 % of phase 1 by `method`: the doubt that begins so, or none where it is empty, is said,
/// and the weight is read as it was.
void ExpectSaidNotMended(QuantSource method, const QString& start)
{
    const QStringList doubts = CalibrationDoubts(method, Calibrate(method));
    const bool said = start.isEmpty()
                          ? doubts.isEmpty()
                          : std::ranges::any_of(doubts, [&](const QString& doubt) { return doubt.startsWith(start); });
    EXPECT_TRUE(said) << doubts.join('\n').toStdString();
    EXPECT_NEAR(QuantSetup.PhaseCal[1].CalWt, 0.3, 1e-4) << "said, not mended";
}

TEST(Calibration, AnExternalStandardLineThroughTheOrigin)
{
    SetMixtures(1, {{{0, 3000}}, {{0.1F, 1000}}, {{0.2F, 2000}}, {{0.4F, 4000}}});
    QuantSetup.ExtZero = true;
    QuantSetup.ExtParabolic = false;
    const std::vector<PhaseCalibration> phases = Calibrate(QuantSource::External);
    ASSERT_TRUE(phases[0].HasCurve);
    const ExtCoefRec& c = QuantSetup.ExtCoef[0];
    EXPECT_EQ(CoefficientText("A", c.A, c.VarA), "A=0");
    EXPECT_EQ(CoefficientText("B", c.B, c.VarB), "B=10000 (120)");
    const PhaseCalRec& cal = QuantSetup.PhaseCal[1];
    EXPECT_EQ("X=" + WtPercentText(cal.CalWt) + AddParen(WtPercentText(std::sqrt(cal.CalWtVar))), "X=30.0 (0.655)");
    EXPECT_EQ(QuantSetup.ResultSource, QuantSource::External);
    EXPECT_EQ(phases[0].Points.size(), 3);
}

TEST(Calibration, AnExternalCurveHasNoMoreTermsThanPoints)
{
    // One point with a constant term: the line through the origin and it.
    SetMixtures(1, {{{0, 500}}, {{0.2F, 1000}}});
    QuantSetup.ExtZero = false;
    QuantSetup.ExtParabolic = false;
    Calibrate(QuantSource::External);
    EXPECT_EQ(QuantSetup.ExtCoef[0].A, 0);
    EXPECT_NEAR(QuantSetup.ExtCoef[0].B, 5000, 1e-2);
    EXPECT_NEAR(QuantSetup.PhaseCal[1].CalWt, 0.1, 1e-6);

    // Two points and a parabola: the straight line through them.
    SetMixtures(1, {{{0, 1500}}, {{0.2F, 1000}}, {{0.4F, 1800}}});
    QuantSetup.ExtParabolic = true;
    Calibrate(QuantSource::External);
    EXPECT_EQ(QuantSetup.ExtCoef[0].C, 0);
    EXPECT_NEAR(QuantSetup.ExtCoef[0].A, 200, 0.1);
    EXPECT_NEAR(QuantSetup.ExtCoef[0].B, 4000, 0.1);
    EXPECT_NEAR(QuantSetup.PhaseCal[1].CalWt, 0.325, 1e-5);

    // A concave parabola is read at its root nearer the origin.
    SetMixtures(1, {{{0, 1875}}, {{0.1F, 1900}}, {{0.3F, 5100}}, {{0.5F, 7500}}});
    QuantSetup.ExtZero = true;
    Calibrate(QuantSource::External);
    const ExtCoefRec& c = QuantSetup.ExtCoef[0];
    ASSERT_LT(c.C, 0);
    const double x = QuantSetup.PhaseCal[1].CalWt;
    EXPECT_NEAR(ExternalCurve(1, x), 1875, 0.5);
    EXPECT_LT(x, -c.B / (2 * c.C));
}

TEST(Calibration, AnInternalStandardLine)
{
    // Phase 2 is the standard, at 10 % in every mixture; the ratio of intensities is twice the weight of phase 1.
    SetMixtures(2, {{{0, 3000}, {0.1F, 1000}},
                    {{0.1F, 2000}, {0.1F, 1000}},
                    {{0.2F, 4000}, {0.1F, 1000}},
                    {{0.4F, 8000}, {0.1F, 1000}}});
    RefOverlay[2].IntStd = true;
    for (const bool intercept : {false, true}) {
        QuantSetup.IntLine = intercept;
        const std::vector<PhaseCalibration> phases = Calibrate(QuantSource::Internal);
        EXPECT_TRUE(phases[0].HasCurve);
        EXPECT_FALSE(phases[1].HasCurve); // the standard
        EXPECT_NEAR(QuantSetup.PhaseCal[1].IntSlope, 2, 1e-5) << intercept;
        EXPECT_NEAR(QuantSetup.PhaseCal[1].CalWt, 0.15, 1e-6);
        EXPECT_GT(QuantSetup.PhaseCal[1].CalWtVar, 0);
        EXPECT_NEAR(QuantSetup.PhaseCal[1].IntR, 1, 1e-6);
        EXPECT_EQ(QuantSetup.ResultSource, QuantSource::Internal);
    }
    EXPECT_NEAR(QuantSetup.CalCoef[0].A, 0, 1e-6);

    // A sample without the phase's intensity has no weight of it, not the one of the sample before; a sample whose
    // weight is given keeps what was worked out before.
    QuantSamples[0].Meas[0][0] = 0;
    Calibrate(QuantSource::Internal);
    EXPECT_EQ(QuantSetup.PhaseCal[1].CalWt, 0);
    EXPECT_EQ(QuantSetup.PhaseCal[1].CalWtVar, 0);
    QuantSamples[0].Meas[0][0] = 3000;
    Calibrate(QuantSource::Internal);
    QuantSamples[0].WtFrac[0] = 0.12F;
    Calibrate(QuantSource::Internal);
    EXPECT_NEAR(QuantSetup.PhaseCal[1].CalWt, 0.15, 1e-6);
    QuantSamples[0].WtFrac[0] = 0;

    // The sample measured again under another folder and case counts once.
    QuantSamples[0].WtFrac[0] = 0.15F;
    QuantSamples.push_back(QuantSamples[0]);
    QuantSamples.back().PatternFile = "/else/MIXTURE1.XY";
    EXPECT_EQ(Calibrate(QuantSource::Internal)[0].Points.size(), 4);
}

TEST(Calibration, StandardAdditionTakesInterceptOverSlope)
{
    // Phase 1 is added; phase 2 is the reference. At 0 % and 10 % added, ratios 1 and 2.
    SetMixtures(2, {{{0, 1000}, {0, 1000}}, {{0.1F, 2000}, {0, 1000}}});
    RefOverlay[1].IntStd = true;
    Calibrate(QuantSource::Spiking, 2);
    EXPECT_NEAR(QuantSetup.CalCoef[1].A, 1, 1e-5);
    EXPECT_NEAR(QuantSetup.CalCoef[1].B, 10, 1e-4);
    EXPECT_NEAR(QuantSetup.PhaseCal[1].CalWt, 0.1, 1e-6);
    EXPECT_EQ(QuantSetup.ResultSource, QuantSource::Spiking);

    // Fewer than two usable mixtures: no line, and no result.
    QuantSamples[1].Use[1] = false;
    Calibrate(QuantSource::Spiking, 2);
    EXPECT_EQ(QuantSetup.CalCoef[1].B, 0);
    EXPECT_EQ(QuantSetup.PhaseCal[1].CalWt, 0);
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

/// A calibration and what its doubts must name, in their order: none for a sound one.
struct DoubtCase {
    const char* Name;
    QuantSource Method;
    std::vector<std::vector<std::pair<float, int>>> Mixtures;
    QStringList Doubts; // the start of each doubt
    bool Parabola = false;
    int Reference = 0;      // the reference phase of standard addition
    bool Intercept = false; // the internal standard's line, or the external standard's parabola, has one
};

TEST(Calibration, SaysWhereItsFiguresCannotBeRight)
{
    using enum QuantSource;
    const std::vector<DoubtCase> cases{
        // Sound: a rising line, a sample near nothing within its ESD, an internal standard, standard addition.
        {"rising line", External, {{{0, 3000}}, {{0.1F, 1000}}, {{0.2F, 2000}}, {{0.4F, 4000}}}, {}},
        {"sample near 0", External, {{{0, 5}}, {{0.1F, 1000}}, {{0.2F, 2000}}, {{0.4F, 4000}}}, {}},
        {"concave parabola", External, {{{0, 1875}}, {{0.1F, 1900}}, {{0.3F, 5100}}, {{0.5F, 7500}}}, {}, true},
        {"internal standard",
         Internal,
         {{{0, 3000}, {0.1F, 1000}}, {{0.1F, 2000}, {0.1F, 1000}}, {{0.2F, 4000}, {0.1F, 1000}}},
         {}},
        {"standard addition",
         Spiking,
         {{{0, 1000}, {0, 1000}}, {{0.1F, 2000}, {0, 1000}}, {{0.2F, 3000}, {0, 1000}}},
         {},
         false,
         2},
        // Sound within their ESDs: a weight a little below 0, a line flat in its noise, a sample a little under the
        // intercept of a convex parabola, which the inversion reads off the straight line.
        {"a little below nothing", External, {{{0, 170}}, {{0.1F, 1200}}, {{0.2F, 2200}}, {{0.4F, 4200}}}, {}},
        {"flat in its noise", External, {{{0, 1000}}, {{0.1F, 1010}}, {{0.2F, 1000}}, {{0.4F, 990}}}, {}},
        // Mixtures a few per cent off their line, far beyond the counts of strong lines, as weighed mixtures are.
        {"a few per cent off",
         External,
         {{{0, 250000}}, {{0.1F, 100000}}, {{0.2F, 206000}}, {{0.3F, 294000}}, {{0.4F, 403000}}},
         {}},
        {"under a convex parabola's start",
         External,
         {{{0, 480}}, {{0.1F, 1100}}, {{0.2F, 1900}}, {{0.3F, 2900}}, {{0.5F, 5500}}},
         {},
         true,
         0,
         true},
        // Doubtful: curves that meet each of their mixtures, which nothing tests, mixtures scattered far beyond their
        // counts (but not where their variances are unknown) and a standard addition without a line.
        {"one point", External, {{{0, 500}}, {{0.2F, 1000}}}, {"[1] Calibration Passes Through Each of Its 1"}},
        {"line through two",
         Internal,
         {{{0, 3000}, {0.1F, 1000}}, {{0.1F, 2000}, {0.1F, 1000}}, {{0.2F, 3000}, {0.1F, 1000}}},
         {"[1] Calibration Passes Through Each of Its 2"},
         false,
         0,
         true},
        {"one addition",
         Spiking,
         {{{0, 1000}, {0, 1000}}, {{0.1F, 2000}, {0, 1000}}},
         {"[1] Calibration Passes Through Each of Its 2"},
         false,
         2},
        {"scattered mixtures",
         External,
         {{{0, 2500}}, {{0.1F, 1000}}, {{0.2F, 3000}}, {{0.3F, 2000}}, {{0.4F, 4000}}},
         {"[1] Mixtures Miss the Calibration by 27%"}},
        {"scattered internal",
         Internal,
         {{{0, 3000}, {0.1F, 1000}},
          {{0.1F, 2000}, {0.1F, 1000}},
          {{0.2F, 2000}, {0.1F, 1000}},
          {{0.3F, 6000}, {0.1F, 1000}}},
         {"[1] Mixtures Miss the Calibration by 33%"}},
        {"scattered additions",
         Spiking,
         {{{0, 1000}, {0, 1000}}, {{0.1F, 3000}, {0, 1000}}, {{0.2F, 2000}, {0, 1000}}, {{0.3F, 4000}, {0, 1000}}},
         {"[1] Mixtures Miss the Calibration by 27%"},
         false,
         2},
        // Sound: weights to a hundredth of a per cent that their rounding makes sum to 100.01 %.
        {"rounded weights",
         External,
         {{{0, 3000}, {0, 0}}, {{0.1235F, 1235}, {0.8766F, 0}}, {{0.2F, 2000}, {0.8F, 0}}, {{0.4F, 4000}, {0.6F, 0}}},
         {}},
        // Doubtful: a mixture whose weights sum beyond the whole, and the sample, whose weights are to be found, not.
        {"mixture over the whole",
         External,
         {{{0, 3000}, {0.8F, 0}}, {{0.1F, 1000}, {0.95F, 0}}, {{0.2F, 2000}, {0.8F, 0}}, {{0.4F, 4000}, {0, 0}}},
         {"[mixture2.xy] Mixture's Weights Sum to 105.0%"}},
        // Doubtful: a sample whose weights are to be read off the internal standard's lines without the standard's
        // weight or intensity in it, which gives none.
        {"standard's weight unknown",
         Internal,
         {{{0, 3000}, {0, 1000}}, {{0.1F, 2000}, {0.1F, 1000}}, {{0.2F, 4000}, {0.1F, 1000}}},
         {"[2] Standard's Weight in the Sample Unknown"}},
        {"standard unmeasured",
         Internal,
         {{{0, 3000}, {0.1F, 0}}, {{0.1F, 2000}, {0.1F, 1000}}, {{0.2F, 4000}, {0.1F, 1000}}},
         {"[2] Standard Without an Intensity in the Sample"}},
        {"no addition", Spiking, {{{0, 1000}, {0, 1000}}}, {"[1] No Standard Addition Line Through 1"}, false, 2},
        // Doubtful: mixtures of one weight, which fix no line with a constant term, nor a parabola.
        {"mixtures of one weight",
         External,
         {{{0, 3000}}, {{0.2F, 2000}}, {{0.2F, 2100}}},
         {"[1] No Calibration Curve Through 2 Mixture(s)"}},
        {"a parabola through one weight",
         External,
         {{{0, 3000}}, {{0.2F, 2000}}, {{0.2F, 2100}}, {{0.2F, 1900}}},
         {"[1] No Calibration Curve Through 3 Mixture(s)"},
         true,
         0,
         true},
        // Doubtful: a falling line, weights below 0 and above the whole, a sample beyond the parabola's top.
        {"falling line",
         External,
         {{{0, 3000}}, {{0.1F, 4000}}, {{0.2F, 3000}}, {{0.4F, 1000}}},
         {"[1] Calibration Falls"}},
        {"above the whole",
         External,
         {{{0, 30000}}, {{0.1F, 1000}}, {{0.2F, 2000}}, {{0.4F, 4000}}},
         {"[1] Calibrated Weight 300"}},
        {"below nothing",
         External,
         {{{0, 100}}, {{0.1F, 1500}}, {{0.2F, 2500}}, {{0.4F, 4500}}},
         {"[1] Calibrated Weight -"}},
        {"beyond the parabola",
         External,
         {{{0, 40000}}, {{0.1F, 1900}}, {{0.3F, 5100}}, {{0.5F, 7500}}},
         {"[1] Sample's Intensity Beyond", "[1] Calibrated Weight"},
         true},
        {"below the parabola's bottom",
         External,
         {{{0, 1000}}, {{0.1F, 2200}}, {{0.2F, 1800}}, {{0.3F, 1800}}, {{0.5F, 3000}}},
         {"[1] Sample's Intensity Beyond"},
         true,
         0,
         true},
        // Doubtful: a sample's weight read off its curve beyond the richest mixture, where no point tests it; the
        // same weight within the mixtures' reach is sound.
        {"beyond the mixtures",
         External,
         {{{0, 6000}}, {{0.1F, 1000}}, {{0.2F, 2000}}, {{0.4F, 4000}}},
         {"[1] Calibrated Weight 60"}},
        {"within richer mixtures", External, {{{0, 6000}}, {{0.1F, 1000}}, {{0.4F, 4000}}, {{0.7F, 7000}}}, {}},
        {"internal beyond the mixtures",
         Internal,
         {{{0, 8000}, {0.1F, 1000}}, {{0.1F, 2000}, {0.1F, 1000}}, {{0.2F, 4000}, {0.1F, 1000}}},
         {"[1] Calibrated Weight 40"}},
        {"internal falling",
         Internal,
         {{{0, 3000}, {0.1F, 1000}},
          {{0.1F, 8000}, {0.1F, 1000}},
          {{0.2F, 6000}, {0.1F, 1000}},
          {{0.4F, 2000}, {0.1F, 1000}}},
         {"[1] Calibration Falls"},
         false,
         0,
         true},
        {"internal above the whole",
         Internal,
         {{{0, 30000}, {0.1F, 1000}}, {{0.1F, 2000}, {0.1F, 1000}}, {{0.2F, 4000}, {0.1F, 1000}}},
         {"[1] Calibrated Weight"}},
        {"adding lowers the ratio",
         Spiking,
         {{{0, 3000}, {0, 1000}}, {{0.1F, 2000}, {0, 1000}}, {{0.2F, 1000}, {0, 1000}}},
         {"[1] Calibration Falls", "[1] Calibrated Weight -"},
         false,
         2},
    };
    for (const DoubtCase& c : cases) {
        SetMixtures(2, [&] {
            // Each mixture gets the second phase where the case has only one.
            auto mixtures = c.Mixtures;
            for (auto& mixture : mixtures)
                if (mixture.size() == 1)
                    mixture.push_back({0, 0});
            return mixtures;
        }());
        QuantSetup.ExtZero = c.Parabola && !c.Intercept;
        QuantSetup.ExtParabolic = c.Parabola;
        QuantSetup.IntLine = c.Intercept;
        RefOverlay[c.Method == Spiking ? 1 : 2].IntStd = c.Method != External;
        const QStringList doubts = CalibrationDoubts(c.Method, Calibrate(c.Method, c.Reference));
        ASSERT_EQ(doubts.size(), c.Doubts.size()) << c.Name << ": " << qPrintable(doubts.join('\n'));
        for (qsizetype i = 0; i < doubts.size(); ++i)
            EXPECT_TRUE(doubts[i].startsWith(c.Doubts[i])) << c.Name << ": " << qPrintable(doubts[i]);
    }
}

TEST(Calibration, SaysWhereTheSamplesProfilesOfAPhaseAreNotFitted)
{
    // The sample has no intensity of phase 1, whose weight is to be read off its curve: it holds none where the phase
    // has no profile in it, and is not measured where its profile, as one read from an analysis saved on another
    // pattern, was not fitted.
    for (const QuantSource method : {QuantSource::External, QuantSource::Internal}) {
        SetMixtures(2, {{{0, 0}, {0.1F, 1000}}, {{0.1F, 2000}, {0.1F, 1000}}, {{0.2F, 4000}, {0.1F, 1000}}});
        RefOverlay[2].IntStd = method == QuantSource::Internal;
        FitProfile.Clear();
        EXPECT_TRUE(CalibrationDoubts(method, Calibrate(method)).isEmpty()) << int(method);
        FitProfileRec& profile = FitProfile.Add({.TwoTheta = 30, .AreaCounts = 500, .Phase = 1});
        QStringList doubts = CalibrationDoubts(method, Calibrate(method));
        ASSERT_EQ(doubts.size(), 1) << int(method);
        EXPECT_TRUE(doubts[0].startsWith("[1] Sample's Profiles Not Fitted")) << qPrintable(doubts[0]);
        profile.Esd[EsdHeight] = 100;
        EXPECT_TRUE(CalibrationDoubts(method, Calibrate(method)).isEmpty()) << int(method);
    }
    FitProfile.Clear();
}

TEST(Calibration, SaysWhereTheSampleWasMeasuredOtherwiseThanItsExternalStandardsMixtures)
{
    // Intensities are sums of counts over the points: a finer step, or a longer count per step, gives more of them.
    // Mixtures at 0.0435 degrees and 1 s, as first measured; the sample's sums here are what those mixtures read.
    struct Case {
        const char* Name;
        QuantSource Method;
        float SampleStep;
        float SampleSeconds;
        float MixtureStep;        // of the first mixture; the others keep 0.0435
        QString Doubt;            // its start; empty for none
        float MixtureSeconds = 1; // of all; 0 where their files gave none
    };
    using enum QuantSource;
    const QString step = "Calibration Mixtures Measured at a Step of ";
    const std::vector<Case> cases{
        {"the same step", External, 0.0435F, 1, 0.0435F, ""},
        {"a step a quarter as long", External, 0.0109F, 1, 0.0435F, step + "0.0435°, the Sample at 0.0109°"},
        {"each step counted twice as long", External, 0.0435F, 2, 0.0435F,
         "Calibration Mixtures Counted 1.0 s per Step, the Sample 2.0 s"},
        {"a step within a hundredth", External, 0.0437F, 1, 0.0435F, ""},
        {"a mixture of another step", External, 0.0435F, 1, 0.0109F, step + "0.0109, 0.0435°, the Sample at 0.0435°"},
        {"a sample whose file gave no step or time", External, 0, 0, 0.0435F, ""},
        {"mixtures of an older file", External, 0.0109F, 1, 0, step + "0.0435°"}, // the others still are known
        // Pairs of steps summed: each point holds the counts of 2 s at twice the step, and the sums are as they were.
        {"a step twice as long counted twice as long", External, 0.087F, 2, 0.0435F, ""},
        {"a step twice as long counted as long", External, 0.087F, 1, 0.0435F, step + "0.0435°, the Sample at 0.087°"},
        {"steps of patterns that give no time summed by four", External, 0.174F, 4, 0.0435F, "", 0},
        {"a step twice as long, the mixtures' times not given", External, 0.087F, 0, 0.0435F,
         step + "0.0435°, the Sample at 0.087°", 0},
        // Ratios of two intensities of one pattern, in which the step cancels.
        {"internal standard", Internal, 0.0109F, 1, 0.0435F, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetStandardMixtures(c.Method);
        for (QuantSampleRec& mixture : QuantSamples) {
            mixture.StepSize = 0.0435F;
            mixture.StepSeconds = c.MixtureSeconds;
        }
        QuantSamples[0].StepSize = c.SampleStep;
        QuantSamples[0].StepSeconds = c.SampleSeconds;
        QuantSamples[1].StepSize = c.MixtureStep;
        const std::vector<PhaseCalibration> result = Calibrate(c.Method);
        const float weight = QuantSetup.PhaseCal[1].CalWt;
        const QStringList doubts = CalibrationDoubts(c.Method, result);
        const bool said = c.Doubt.isEmpty() ? doubts.isEmpty() : std::ranges::any_of(doubts, [&](const QString& doubt) {
            return doubt.startsWith(c.Doubt);
        });
        EXPECT_TRUE(said) << doubts.join('\n').toStdString();
        // Said, not mended: the weight is read off the curve as ever.
        EXPECT_NEAR(weight, 0.3, 1e-4);
    }
    RefOverlay[2].IntStd = false;
}

TEST(Calibration, MixturesMeasuredAtAnotherWavelengthOrOverOtherLinesAreSaid)
{
    struct Case {
        const char* Name;
        QuantSource Method;
        float MixtureWavelength; // of the first mixture; the others are measured as the sample
        float MixtureFrom;
        float MixtureTo;
        QString Doubt; // its start; empty for none
    };
    using enum QuantSource;
    constexpr float Copper = 1.54056F;
    const QString range = "Calibration Mixtures Measured over ";
    const std::vector<Case> cases{
        {"as the sample", External, Copper, 10, 90, ""},
        {"a range that reaches the same lines", External, Copper, 20, 80, ""},
        {"a range without the phase's third line", External, Copper, 10, 60,
         range + "10.0-60.0°, the Sample over 10.0-90.0° - Lines of [1]"},
        {"cobalt", External, 1.78897F, 10, 90, "Calibration Mixtures Measured at 1.78897 Å, the Sample at 1.54056 Å"},
        {"a mixture of an older file", External, 0, 0, 0, ""},
        // The ratio to the standard takes its lines too, which the short range leaves.
        {"internal standard, the standard's line left", Internal, Copper, 20, 75,
         range + "20.0-75.0°, the Sample over 10.0-90.0° - Lines of [2] in One"},
        {"internal standard at cobalt", Internal, 1.78897F, 10, 90, "Calibration Mixtures Measured at 1.78897 Å"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetStandardMixtures(c.Method);
        // Phase 1 at 30, 45 and 70 degrees of copper's K-alpha-1, the standard at 35 and 80.
        RefOverlay[1].Lines = {
            {.D = 2.9761F, .Intensity = 100}, {.D = 2.0126F, .Intensity = 60}, {.D = 1.3431F, .Intensity = 40}};
        RefOverlay[2].Lines = {{.D = 2.5616F, .Intensity = 100}, {.D = 1.1984F, .Intensity = 50}};
        for (QuantSampleRec& mixture : QuantSamples) {
            mixture.Wavelength = Copper;
            mixture.StartAngle = 10;
            mixture.EndAngle = 90;
        }
        QuantSamples[1].Wavelength = c.MixtureWavelength;
        QuantSamples[1].StartAngle = c.MixtureFrom;
        QuantSamples[1].EndAngle = c.MixtureTo;
        ExpectSaidNotMended(c.Method, c.Doubt);
    }
    RefOverlay[2].IntStd = false;
}

TEST(Calibration, ASampleWhoseProfilesSumOtherLinesThanTheMixturesIsSaid)
{
    struct Case {
        const char* Name;
        QuantSource Method;
        int Phase;         // whose shares differ
        float SampleShare; // of that phase's lines in the sample
        float FirstShare;  // in the first mixture; the others' are 0.99, as all of the other phase's
        QString Doubt;     // its start; empty for none
    };
    using enum QuantSource;
    const QString sample = "Profiles of the Sample Hold ";
    const std::vector<Case> cases{
        {"the same lines", External, 1, 0.99F, 0.99F, ""},
        {"a weak phase without its weak lines", External, 1, 0.8F, 0.99F,
         "[1] " + sample + "80% of Its Lines' Intensity in Range, Those of the Mixtures 99%"},
        {"lines within a few per cent", External, 1, 0.96F, 0.99F, ""},
        // Measured mixtures spread so; the curve's scatter bears it.
        {"a sample within the mixtures' spread of lines", External, 1, 0.99F, 0.9F, ""},
        {"a sample below the mixtures' spread", External, 1, 0.8F, 0.9F,
         "[1] " + sample + "80% of Its Lines' Intensity in Range, Those of the Mixtures 90%, 99%"},
        {"mixtures of an older file", External, 1, 0.8F, 0, ""},
        {"the standard's lines", Internal, 2, 0.8F, 0.99F, "[2] " + sample + "80%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetStandardMixtures(c.Method);
        for (QuantSampleRec& mixture : QuantSamples)
            for (int p = 0; p < 2; ++p)
                mixture.LineShare[0][p] = c.FirstShare == 0 && &mixture != &QuantSamples.front() ? 0 : 0.99F;
        QuantSamples[0].LineShare[0][c.Phase - 1] = c.SampleShare;
        QuantSamples[1].LineShare[0][c.Phase - 1] = c.FirstShare;
        ExpectSaidNotMended(c.Method, c.Doubt);
    }
    RefOverlay[2].IntStd = false;
}

TEST(Calibration, LeavesTheScatterOfMixturesWithoutVariancesUntested)
{
    SetMixtures(1, {{{0, 2500}}, {{0.1F, 1000}}, {{0.2F, 3000}}, {{0.3F, 2000}}, {{0.4F, 4000}}});
    QuantSetup.ExtZero = QuantSetup.ExtParabolic = false;
    EXPECT_EQ(CalibrationDoubts(QuantSource::External, Calibrate(QuantSource::External)).size(), 1);
    for (QuantSampleRec& mixture : QuantSamples)
        mixture.MeasVar[0][0] = 0;
    const QStringList doubts = CalibrationDoubts(QuantSource::External, Calibrate(QuantSource::External));
    EXPECT_TRUE(doubts.isEmpty()) << qPrintable(doubts.join('\n'));
}

TEST(Calibration, APhaseKeepsItsMixturesWhenAnotherOverlayIsRemovedOrItIsMoved)
{
    using enum QuantSource;
    // The standard, a phase without a weight in the sample, and one whose weight is to be found.
    SetMixtures(3, {{{0.1F, 1000}, {0, 0}, {0, 3000}},
                    {{0.1F, 1000}, {0.2F, 2000}, {0.1F, 2000}},
                    {{0.1F, 1000}, {0.1F, 1000}, {0.2F, 4000}},
                    {{0.1F, 1000}, {0.3F, 1000}, {0.3F, 6000}}});
    RefOverlay[1].IntStd = true;
    QuantSetup.IntLine = false;
    Calibrate(Internal);
    ASSERT_NEAR(QuantSetup.PhaseCal[3].IntSlope, 2, 1e-5);
    ASSERT_NEAR(QuantSetup.PhaseCal[3].CalWt, 0.15, 1e-5);
    QuantSetup.PhaseCal[3].Marker = 7;
    QuantSamples[1].LineShare[0][2] = 0.9F; // of the phase's lines that the first mixture's area sums

    RemoveRefOverlay(2);
    ASSERT_EQ(RefOverlay[2].Name, "3");
    Calibrate(Internal);
    EXPECT_NEAR(QuantSetup.PhaseCal[2].IntSlope, 2, 1e-5);
    EXPECT_NEAR(QuantSetup.PhaseCal[2].CalWt, 0.15, 1e-5);
    EXPECT_EQ(QuantSetup.PhaseCal[2].Marker, 7);
    EXPECT_EQ(QuantSamples[1].WtFrac[2], 0);
    EXPECT_EQ(QuantSamples[1].LineShare[0][1], 0.9F);
    EXPECT_EQ(QuantSamples[1].LineShare[0][2], 0);

    // Moved before the standard.
    OverlayIndex = 2;
    ASSERT_TRUE(MoveSelectedOverlay(1));
    ASSERT_EQ(StandardPhase(), 2);
    Calibrate(Internal);
    EXPECT_NEAR(QuantSetup.PhaseCal[1].IntSlope, 2, 1e-5);
    EXPECT_NEAR(QuantSetup.PhaseCal[1].CalWt, 0.15, 1e-5);
    EXPECT_EQ(QuantSetup.PhaseCal[1].Marker, 7);
    EXPECT_EQ(QuantSamples[1].LineShare[0][0], 0.9F);
}

TEST(Calibration, SaysWhereItsMixturesHoldAnotherPhaseInThePlaceOfOne)
{
    using enum QuantSource;
    const auto doubtsWith = [](QuantSource method, std::array<QString, MaxQuantPhases> names) {
        SetMixtures(3, {{{0, 3000}, {0.1F, 1000}, {0, 500}},
                        {{0.1F, 2000}, {0.1F, 1000}, {0, 0}},
                        {{0.2F, 4000}, {0.1F, 1000}, {0, 0}},
                        {{0.3F, 6000}, {0.1F, 1000}, {0, 0}}});
        RefOverlay[2].IntStd = method == Internal;
        QuantSetup.ExtZero = true;
        QuantSetup.ExtParabolic = QuantSetup.IntLine = false;
        MixturePhases = std::move(names);
        return CalibrationDoubts(method, Calibrate(method));
    };
    // The mixtures' own phases, or none given: sound.
    EXPECT_TRUE(doubtsWith(External, {"1", "2", "3"}).isEmpty());
    EXPECT_TRUE(doubtsWith(Internal, {" 1", "2"}).isEmpty());
    EXPECT_TRUE(doubtsWith(External, {}).isEmpty());
    // Phases 1 and 2 swapped: each holds the other's, as the internal standard does for the phase calibrated against
    // it; phase 3 has no mixture but the sample.
    const QStringList swapped{ResTextSub(Str::MixturesOfAnotherPhase, "1", "2"),
                              ResTextSub(Str::MixturesOfAnotherPhase, "2", "1")};
    EXPECT_EQ(doubtsWith(External, {"2", "1", "4"}), swapped);
    EXPECT_EQ(doubtsWith(Internal, {"2", "1", "4"}), swapped);
    EXPECT_EQ(doubtsWith(Internal, {"1", "3"}), QStringList{ResTextSub(Str::MixturesOfAnotherPhase, "2", "3")});
}

} // namespace
} // namespace kelo
