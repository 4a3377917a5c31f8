#include "engine/core/changes.h"
#include "engine/fitting/profiles.h"
#include "engine/model/anodes.h"
#include "engine/model/cards.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/quant/intensities.h"
#include "engine/quant/march.h"
#include "engine/quant/phaseprofiles.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/quant/strings.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/indexscans.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/workfile/workformat.h"
#include "engine/structures/brindley.h"
#include "engine/structures/massabsorption.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "quantfixture.h"
#include "support/engine/flatscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/unreadablebrindley.h"
#include "support/engine/workbytes.h"

#include <QFile>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace kelo {
namespace {

constexpr double Percent = 0.05; // of the values compared, in per cent

/// Three phases of RIR 3.4, 1 and 0.5 and densities 2, 4 and 5, one peak each at I(r) = 100.
void ThreePhases(bool secondPeak = false)
{
    if (secondPeak)
        SetQuantPhases({{3.4F, 2}, {1, 4}, {0.5F, 5}},
                       {{1, 3400}, {2, 2000, 100, 40}, {3, 1000, 100, 50}, {1, 680, 20, 60}});
    else
        SetQuantPhases({{3.4F, 2}, {1, 4}, {0.5F, 5}}, {{1, 3400}, {2, 2000, 100, 40}, {3, 1000, 100, 50}});
}

std::vector<double> Weights()
{
    std::vector<double> weights;
    for (const OverlayRec& phase : RefOverlay)
        weights.push_back(100 * phase.WtPct);
    return weights;
}

TEST(Rir, FractionsThatSumToOneFollowIntensityOverRir)
{
    for (const bool secondPeak : {false, true}) {
        ThreePhases(secondPeak);
        ASSERT_TRUE(CanCalculate(QuantMode::Weights));
        ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
        const std::vector<double> weights = Weights();
        EXPECT_NEAR(weights[0], 20.0, Percent) << secondPeak;
        EXPECT_NEAR(weights[1], 40.0, Percent);
        EXPECT_NEAR(weights[2], 40.0, Percent);
        const std::vector<NormalisedShare> shares = NormalisedShares();
        EXPECT_NEAR(100 * shares[0].Volume, 35.71, Percent);
        EXPECT_NEAR(100 * shares[1].Volume, 35.71, Percent);
        EXPECT_NEAR(100 * shares[2].Volume, 28.57, Percent);
        EXPECT_GT(RefOverlay[1].WtVar, 0);
        EXPECT_GT(shares[2].VolumeSd, 0);
    }
}

TEST(Rir, TheDoubtOfAShareIsWhatTheIntensitiesCarryIntoIt)
{
    // Two shares that sum to 1 move together, by as much each.
    SetQuantPhases({{1, 2}, {1, 4}}, {{1, 3000}, {2, 1000, 100, 40}});
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_NEAR(Weights()[0], 75, Percent);
    EXPECT_GT(RefOverlay[1].WtVar, 0);
    EXPECT_NEAR(RefOverlay[2].WtVar / RefOverlay[1].WtVar, 1, 1e-4);

    // Of three, each share's variance is that of the intensities through the shares' slopes on them.
    ThreePhases();
    const std::vector<std::optional<MeasuredIntensity>> measured = PhaseIntensities();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    std::vector<double> variances;
    for (const OverlayRec& phase : RefOverlay)
        variances.push_back(phase.WtVar);
    std::vector<double> propagated(3);
    constexpr double Step = 0.01; // of an intensity
    for (int k = 1; k <= 3; ++k) {
        const int area = FitProfile[k].AreaCounts;
        std::vector<double> slopes(3);
        for (const int side : {1, -1}) {
            FitProfile[k].AreaCounts = int(std::lround(area * (1 + side * Step)));
            ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
            for (int p = 1; p <= 3; ++p)
                slopes[p - 1] += side * RefOverlay[p].WtPct / (2 * Step * measured[k]->I);
        }
        FitProfile[k].AreaCounts = area;
        for (int p = 1; p <= 3; ++p)
            propagated[p - 1] += slopes[p - 1] * slopes[p - 1] * measured[k]->V;
    }
    for (int p = 1; p <= 3; ++p)
        EXPECT_NEAR(variances[p - 1] / propagated[p - 1], 1, 0.01) << p;

    // A phase weighed alone is all of it whatever it measured, and its weight still goes with the fits.
    SetQuantPhases({{1, 2}, {1, 4}}, {{1, 3000}, {2, 1000, 100, 40}});
    FitProfile[2].RefIntensity = 0;
    RefOverlay[2].Lines.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_FLOAT_EQ(RefOverlay[1].WtPct, 1);
    EXPECT_EQ(RefOverlay[1].WtVar, 0);
    EXPECT_EQ(NormalisedShares()[0].Volume, 1); // and all of the volume
    EXPECT_EQ(NormalisedShares()[0].VolumeSd, 0);
    EraseFits();
    EXPECT_EQ(RefOverlay[1].WtPct, 0);
}

TEST(Rir, AnInternalStandardFixesTheScale)
{
    ThreePhases();
    RefOverlay[2].IntStd = true;
    RefOverlay[2].WtPct = 0.2F;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    const std::vector<double> weights = Weights();
    EXPECT_NEAR(weights[0], 10.0, Percent);
    EXPECT_NEAR(weights[1], 20.0, Percent); // the standard's own value stays
    EXPECT_NEAR(weights[2], 20.0, Percent);
    EXPECT_EQ(RefOverlay[2].WtVar, 0);

    const std::vector<NormalisedShare> shares = NormalisedShares();
    EXPECT_NEAR(100 * shares[0].Weight, 12.5, Percent);
    EXPECT_NEAR(100 * shares[2].Weight, 25.0, Percent);
    EXPECT_EQ(shares[1].Weight, 0); // the standard has no share of its own

    EXPECT_NEAR(100 * shares[0].Volume, 55.56, Percent); // 0.1/2 of 0.1/2 + 0.2/5, the standard left out
    EXPECT_EQ(shares[1].Volume, 0);

    const RestShare rest = OthersAndAmorphous();
    EXPECT_NEAR(100 * rest.Weight, 50.0, Percent);
    EXPECT_NEAR(100 * rest.Normalised, 62.5, Percent);
    // The rest is 1 - K (I1 / R1 + I3 / R3), K the standard's weight and RIR over its intensity: it moves with each
    // phase's intensity by that phase's weight, and with the standard's by both weights together.
    const std::vector<std::optional<MeasuredIntensity>> measured = PhaseIntensities();
    const auto relative = [&measured](int p) { return measured[p]->V / (measured[p]->I * measured[p]->I); };
    const double w1 = RefOverlay[1].WtPct;
    const double w3 = RefOverlay[3].WtPct;
    EXPECT_NEAR(rest.WeightSd,
                std::sqrt(w1 * w1 * relative(1) + w3 * w3 * relative(3) + (w1 + w3) * (w1 + w3) * relative(2)), 1e-6);

    // The work read again, after a calculation without the standard, gives the rest the same deviation.
    const QByteArray work = EncodeWork();
    RefOverlay[2].IntStd = false;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    DecodedWork(work).Commit();
    ASSERT_TRUE(RefOverlay[2].IntStd);
    EXPECT_NEAR(OthersAndAmorphous().WeightSd, rest.WeightSd, 1e-6);
    // A file written before the work kept that deviation holds none: read after other work under a standard, its
    // weights' deviations are their own, not joined by that of the other work's standard.
    const QByteArray older = WithoutChunk(work, "QSTD");
    ASSERT_NE(older, work);
    FitProfile[2].BackCounts *= 10;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    ASSERT_GT(OthersAndAmorphous().WeightSd, rest.WeightSd);
    DecodedWork(older).Commit();
    EXPECT_NEAR(OthersAndAmorphous().WeightSd, std::sqrt(RefOverlay[1].WtVar + RefOverlay[3].WtVar), 1e-6);
    EXPECT_LT(OthersAndAmorphous().WeightSd, rest.WeightSd);

    EXPECT_TRUE(User().Messages.isEmpty()) << User().LastMessage().toStdString();

    // An RIR far too small gives a phase the whole sample beside the others: the weights are said to sum beyond the
    // whole, 130 %, since no sample holds them; 107 %, within three of their deviations, are not.
    for (const auto& [rir, doubted] : {std::pair{0.1F, true}, {0.13F, false}}) {
        ThreePhases();
        RefOverlay[2].IntStd = true;
        RefOverlay[2].WtPct = 0.2F;
        RefOverlay[3].RIR = rir;
        User().Messages.clear();
        ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
        EXPECT_EQ(User().LastMessage().startsWith("Weight Fractions Sum to"), doubted)
            << rir << ' ' << User().LastMessage().toStdString();
    }
    EXPECT_GT(Weights()[0] + Weights()[1] + Weights()[2], 100) << "the sum just beyond the whole";
    ThreePhases();
    RefOverlay[2].IntStd = true;
    RefOverlay[2].WtPct = 0.2F;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));

    // Beside the standard, one phase is the whole of the phases' volume.
    RefOverlay[3].WtPct = 0;
    EXPECT_EQ(NormalisedShares()[0].Volume, 1);
    EXPECT_EQ(NormalisedShares()[1].Volume, 0);

    // Fractions that sum to 1 leave no rest.
    RefOverlay[2].IntStd = false;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_FALSE(OthersAndAmorphous().Any());

    // A phase marked as standard without a weight cannot scale the others: they are weighed to 100 %, as the note
    // says, rather than as though by a standard.
    ThreePhases();
    RefOverlay[2].IntStd = true;
    User().Messages.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_NEAR(Weights()[0] + Weights()[1] + Weights()[2], 100, 1e-3);
    EXPECT_TRUE(User().LastMessage().startsWith("[Phase 2] Cannot Serve as Internal Standard"))
        << User().LastMessage().toStdString();
}

// A phase whose intensity does not stand out of its deviations is doubted by name, and under a standard whose own does
// not, every weight is; phases that stand out are not.
TEST(Rir, APhaseOrStandardWhoseLinesDoNotStandOutOfTheNoiseIsDoubted)
{
    struct Case {
        int StandardArea;
        int TraceArea;
        bool StandardDoubted;
        bool TraceDoubted;
    };
    for (const Case c : {Case{3000, 3000, false, false}, Case{30, 3000, true, false}, Case{3000, 30, false, true}}) {
        SetQuantPhases({{1, 2}, {1, 4}, {1, 3}},
                       {{1, 5000, 100, 30}, {2, c.StandardArea, 100, 40}, {3, c.TraceArea, 100, 50}});
        RefOverlay[2].IntStd = true;
        RefOverlay[2].WtPct = 0.2F;
        ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
        ASSERT_EQ(FindInternalStandard(), 2);
        const QString doubts = AssayDoubts().join('\n');
        EXPECT_EQ(doubts.contains("[Phase 2] Standard's Intensity Only "), c.StandardDoubted) << qPrintable(doubts);
        EXPECT_EQ(doubts.contains("[Phase 3] Intensity Only "), c.TraceDoubted) << qPrintable(doubts);
        EXPECT_FALSE(doubts.contains("[Phase 1] ")) << qPrintable(doubts);
    }
    // Weighed to 100 % without a standard, the trace is doubted all the same.
    RefOverlay[2].IntStd = false;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_TRUE(AssayDoubts().join('\n').contains("[Phase 3] Intensity Only 0.9 ESDs of Its Counts Above None"))
        << qPrintable(AssayDoubts().join('\n'));

    // Where a card misses its lines, a phase that its counts alone leave in the noise is still said to be; one that
    // only the misfit of the cards puts there is not.
    SetQuantPhases({{1, 2}, {1, 2}, {1, 3}},
                   {{1, 2000, 100, 30}, {2, 100, 100, 40}, {2, 1000, 50, 50}, {2, 6000, 10, 60}, {3, 30, 100, 70}});
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    const QString missed = AssayDoubts().join('\n');
    EXPECT_TRUE(missed.contains("[Phase 2] Lines Miss What Its Card Foretells")) << qPrintable(missed);
    EXPECT_TRUE(missed.contains("[Phase 3] Intensity Only ")) << qPrintable(missed);
    EXPECT_FALSE(missed.contains("[Phase 1] Intensity Only ")) << qPrintable(missed);

    // A minor phase whose line stands out of its counts is there, though a major phase whose lines miss its card, less
    // than the whole of it, leaves every weight a deviation of more than a third of it.
    SetQuantPhases({{1, 2}, {1, 3}}, {{1, 6000, 100, 30}, {1, 2000, 100, 40}, {1, 6000, 100, 45}, {2, 400, 100, 50}});
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    const std::vector<std::optional<MeasuredIntensity>> measured = PhaseIntensities();
    ASSERT_TRUE(measured[2]);
    EXPECT_LT(measured[2]->I, 3 * std::sqrt(measured[2]->V));
    EXPECT_GT(measured[2]->I, 3 * std::sqrt(measured[2]->CountedV));
    const QString minor = AssayDoubts().join('\n');
    EXPECT_FALSE(minor.contains("Lines Miss What Its Card Foretells")) << qPrintable(minor);
    EXPECT_FALSE(minor.contains("Intensity Only ")) << qPrintable(minor);
    // Taken as the standard, the same line leaves every weight that uncertain, and is said to.
    RefOverlay[2].IntStd = true;
    RefOverlay[2].WtComputed = false;
    RefOverlay[2].WtPct = 0.2F;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    ASSERT_EQ(FindInternalStandard(), 2);
    const QString standard = AssayDoubts().join('\n');
    EXPECT_TRUE(standard.contains("[Phase 2] Standard's Intensity Only ")) << qPrintable(standard);

    // A standard that the sample lacks, its line under one of another phase's that its card foretells: the little that
    // the fit gave its profile there weighs the other phase at thousands of per cent, and no weight holds.
    SetQuantPhases({{1, 2}, {1, 4}}, {{1, 5000, 100, 30}, {1, 3000, 60, 40}, {2, 30, 100, 40}, {1, 2000, 40, 50}});
    RefOverlay[2].IntStd = true;
    RefOverlay[2].WtPct = 0.2F;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    ASSERT_EQ(FindInternalStandard(), 2);
    EXPECT_GT(Weights()[0], 1000);
    const QString absent = AssayDoubts().join('\n');
    EXPECT_TRUE(absent.contains("[Phase 2] Standard's Intensity Only 0.4 ESDs Above None")) << qPrintable(absent);
}

TEST(Rir, AWeightThatTheCalculationGaveTheMarkedStandardIsNoStandardsWeight)
{
    // The phase marked as standard has no weight, and is weighed to 100 % with the others: what that gives it is a
    // result of this pattern, not a weight known of the sample.
    ThreePhases();
    RefOverlay[2].IntStd = true;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    const std::vector<double> weighed = Weights();
    ASSERT_GT(weighed[1], 0);
    EXPECT_EQ(FindInternalStandard(), 0);
    // Its normalised share is its weight, as the others' are theirs, and the calculation repeated gives the same.
    for (int p = 1; p <= 3; ++p)
        EXPECT_NEAR(100 * NormalisedShares()[p - 1].Weight, weighed[p - 1], Percent) << p;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    for (int p = 1; p <= 3; ++p)
        EXPECT_NEAR(Weights()[p - 1], weighed[p - 1], Percent) << p;
    // Nor is it the standard's weight in the sample that a calibration reads the other phases against.
    QuantSamples.resize(1);
    QuantSamples.front().WtFrac.at(1) = 0.3F;
    StoreSampleTotals();
    EXPECT_EQ(QuantSamples.front().WtFrac.at(1), 0);

    // One with a weight known of the sample, but no RIR to serve by, keeps the weight that the user gave it, and the
    // others are weighed to 100 % without it.
    ThreePhases();
    RefOverlay[2].IntStd = true;
    RefOverlay[2].WtPct = 0.1F;
    RefOverlay[2].RIR = 0;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_FLOAT_EQ(RefOverlay[2].WtPct, 0.1F);
    EXPECT_FALSE(RefOverlay[2].WtComputed);
    EXPECT_NEAR(Weights()[0] + Weights()[2], 100, 1e-3);
    EXPECT_NEAR(100 * NormalisedShares()[0].Weight, Weights()[0], Percent);
    EXPECT_TRUE(AssayDoubts().join('\n').contains("[Phase 2] Cannot Serve as Internal Standard"))
        << qPrintable(AssayDoubts().join('\n'));
    // The note says that it has no new weight, not that it has none beside the weight that it shows.
    EXPECT_TRUE(AssayDoubts().join('\n').contains("No new weight fraction of [Phase 2]"))
        << qPrintable(AssayDoubts().join('\n'));
    EXPECT_FALSE(AssayDoubts().join('\n').contains("No weight fraction of [Phase 2]"));
    // Beside a standard that serves, it is one of the phases that keep the weights they had, named with them.
    SetQuantPhases({{0, 2}, {1, 4}, {0, 3}, {1, 5}},
                   {{1, 1000, 100, 30}, {2, 1000, 100, 40}, {3, 1000, 100, 50}, {4, 1000, 100, 60}});
    RefOverlay[1].IntStd = true;
    RefOverlay[1].WtPct = 0.1F;
    RefOverlay[2].IntStd = true;
    RefOverlay[2].WtPct = 0.2F;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    ASSERT_EQ(FindInternalStandard(), 2);
    const QStringList unweighed = AssayDoubts().filter("weight fraction of");
    ASSERT_EQ(unweighed.size(), 1) << qPrintable(unweighed.join('\n'));
    EXPECT_TRUE(unweighed[0].startsWith("No new weight fraction of [Phase 1, Phase 3]:")) << qPrintable(unweighed[0]);
    ThreePhases();
    RefOverlay[2].IntStd = true;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));

    // Another pattern: its weight goes with the others', and it scales nothing there.
    EraseFits();
    EXPECT_EQ(Weights(), (std::vector<double>{0, 0, 0}));
    SetQuantPhases({{3.4F, 2}, {1, 4}, {0.5F, 5}}, {{1, 3400}, {2, 4000, 100, 40}, {3, 1000, 100, 50}});
    RefOverlay[2].IntStd = true;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_NEAR(Weights()[0] + Weights()[1] + Weights()[2], 100, 1e-3);
}

TEST(Rir, OfTwoPhasesMarkedAsStandardTheOneThatCanServeScales)
{
    // The first marked has no weight fraction (for weights) or no RIR (for RIRs): the second is the standard, and its
    // typed weight stays.
    ThreePhases();
    RefOverlay[1].IntStd = true;
    RefOverlay[2].IntStd = true;
    RefOverlay[2].WtPct = 0.2F;
    ASSERT_EQ(FindInternalStandard(), 2);
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    const std::vector<double> weights = Weights();
    EXPECT_NEAR(weights[0], 10.0, Percent);
    EXPECT_NEAR(weights[1], 20.0, Percent);
    EXPECT_NEAR(weights[2], 20.0, Percent);

    ThreePhases();
    for (const auto& [p, weight] : {std::pair{1, 0.2F}, {2, 0.4F}, {3, 0.4F}}) {
        RefOverlay[p].WtPct = weight;
        RefOverlay[p].IntStd = p <= 2;
    }
    RefOverlay[1].RIR = 0;
    ASSERT_EQ(FindInternalStandard(), 2);
    ASSERT_TRUE(CalculateQuant(QuantMode::Rirs));
    EXPECT_FLOAT_EQ(RefOverlay[2].RIR, 1);
    EXPECT_NEAR(RefOverlay[1].RIR, 3.4, 1e-4);
    EXPECT_NEAR(RefOverlay[3].RIR, 0.5, 1e-5);
}

TEST(Rir, RirsFollowFromKnownWeights)
{
    ThreePhases();
    for (const auto& [p, weight] : {std::pair{1, 0.2F}, {2, 0.4F}, {3, 0.4F}}) {
        RefOverlay[p].WtPct = weight;
        RefOverlay[p].RIR = 0;
    }
    ASSERT_TRUE(CanCalculate(QuantMode::Rirs));
    ASSERT_TRUE(CalculateQuant(QuantMode::Rirs));
    // Relative to the first phase, as there is no standard.
    EXPECT_FLOAT_EQ(RefOverlay[1].RIR, 1);
    EXPECT_NEAR(RefOverlay[2].RIR, 1 / 3.4, 1e-5);
    EXPECT_NEAR(RefOverlay[3].RIR, 0.5 / 3.4, 1e-5);

    // With phase 2 as the standard, its RIR becomes 1.
    RefOverlay[2].IntStd = true;
    RefOverlay[2].RIR = 1;
    User().Messages.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Rirs));
    EXPECT_FLOAT_EQ(RefOverlay[2].RIR, 1);
    EXPECT_NEAR(RefOverlay[1].RIR, 3.4, 1e-4);
    EXPECT_NEAR(RefOverlay[3].RIR, 0.5, 1e-5);
    EXPECT_TRUE(User().Messages.isEmpty()) << User().LastMessage().toStdString();

    // A phase without a weight gets no RIR of its own: it keeps the one that it had, on the standard's scale, and the
    // note names it.
    RefOverlay[3].WtPct = 0;
    RefOverlay[3].RIR = 2;
    ASSERT_TRUE(CalculateQuant(QuantMode::Rirs));
    EXPECT_NEAR(RefOverlay[1].RIR, 3.4, 1e-4);
    EXPECT_FLOAT_EQ(RefOverlay[3].RIR, 2);
    EXPECT_TRUE(User().LastMessage().startsWith("No new RIR of [Phase 3]")) << User().LastMessage().toStdString();
}

TEST(Rir, ACalculationWithoutResultSaysSoAndLeavesNoOldWeights)
{
    ThreePhases();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    // The third phase loses its line: the others are weighed without it, and the note says so.
    FitProfile[3].RefIntensity = 0;
    RefOverlay[3].Lines.clear();
    User().Messages.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    ASSERT_EQ(User().Messages.size(), 1);
    EXPECT_TRUE(User().Messages[0].startsWith("No weight fraction of [Phase 3]")) << User().Messages[0].toStdString();
    EXPECT_NEAR(Weights()[0], 100.0 / 3, Percent);
    EXPECT_NEAR(Weights()[1], 200.0 / 3, Percent);
    EXPECT_EQ(Weights()[2], 0);

    // With none that can be weighed there are no fractions at all, and the note says that it is none, not the first.
    for (FitProfileRec& profile : FitProfile)
        profile.RefIntensity = 0;
    for (OverlayRec& phase : RefOverlay)
        phase.Lines.clear();
    User().Messages.clear();
    EXPECT_FALSE(CalculateQuant(QuantMode::Weights));
    ASSERT_EQ(User().Messages.size(), 1);
    EXPECT_TRUE(User().Messages[0].startsWith("No weight fractions: none of the 3 phases has fitted peaks"))
        << User().Messages[0].toStdString();
    EXPECT_FALSE(User().Messages[0].contains("[Phase 1]")) << User().Messages[0].toStdString();
    EXPECT_EQ(Weights(), (std::vector<double>{0, 0, 0}));

    // Where one phase keeps the calculation from a result, the note still names that phase: a standard whose peak is
    // not measured, and without a standard, RIRs of a phase whose weight is not known.
    ThreePhases();
    RefOverlay[2].IntStd = true;
    RefOverlay[2].WtPct = 0.2F;
    FitProfile[2].RefIntensity = 0;
    User().Messages.clear();
    EXPECT_FALSE(CalculateQuant(QuantMode::Weights));
    EXPECT_TRUE(User().LastMessage().startsWith("No weight fractions: [Phase 2] lacks"))
        << User().LastMessage().toStdString();
    ThreePhases();
    for (const auto& [p, weight] : {std::pair{1, 0.2F}, {2, 0.0F}, {3, 0.4F}})
        RefOverlay[p].WtPct = weight;
    User().Messages.clear();
    EXPECT_FALSE(CalculateQuant(QuantMode::Rirs));
    EXPECT_TRUE(User().LastMessage().startsWith("No RIRs: [Phase 2] lacks")) << User().LastMessage().toStdString();

    // A phase with an RIR below 0.01 keeps its value under an internal standard, and the others are computed.
    ThreePhases();
    RefOverlay[2].IntStd = true;
    RefOverlay[2].WtPct = 0.2F;
    RefOverlay[3].RIR = 0.005F;
    RefOverlay[3].WtPct = 0.33F;
    EXPECT_TRUE(CanCalculate(QuantMode::Weights));
    User().Messages.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_NEAR(Weights()[0], 10.0, Percent);
    EXPECT_FLOAT_EQ(RefOverlay[3].WtPct, 0.33F);
    ASSERT_EQ(User().Messages.size(), 1);
    EXPECT_TRUE(User().Messages[0].startsWith("No new weight fraction of [Phase 3]"))
        << User().Messages[0].toStdString();

    // Without a standard the others are weighed without it, and the note gives the RIR as a reason.
    RefOverlay[2].IntStd = false;
    User().Messages.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_NEAR(Weights()[0], 100.0 / 3, Percent);
    EXPECT_NEAR(Weights()[1], 200.0 / 3, Percent);
    EXPECT_EQ(Weights()[2], 0);
    ASSERT_EQ(User().Messages.size(), 1);
    EXPECT_TRUE(User().Messages[0].startsWith("No weight fraction of [Phase 3]")) << User().Messages[0].toStdString();
    EXPECT_TRUE(User().Messages[0].contains("or an RIR")) << User().Messages[0].toStdString();
}

TEST(Rir, APhaseWithoutProfilesTakesNoShareOfTheOthersPeaks)
{
    // A fourth phase, checked after the fit, has its strongest line under the third phase's peak and no profile: it is
    // left out, and the others weigh what they weigh without it.
    SetQuantPhases({{3.4F, 2}, {1, 4}, {0.5F, 5}}, {{1, 3400, 100, 30}, {2, 2000, 100, 40}, {3, 1000, 100, 50}});
    RefOverlay.Add({.Name = "Phase 4", .ScaleBase = 100, .RIR = 2, .Density = 3});
    RefOverlay[4].Lines = {{.D = TwoThetaToD(50), .Intensity = 100}, {.D = TwoThetaToD(70), .Intensity = 40}};
    User().Messages.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_NEAR(Weights()[0], 20.0, Percent);
    EXPECT_NEAR(Weights()[1], 40.0, Percent);
    EXPECT_NEAR(Weights()[2], 40.0, Percent);
    EXPECT_EQ(Weights()[3], 0);
    ASSERT_EQ(User().Messages.size(), 1);
    EXPECT_TRUE(User().Messages[0].contains("No weight fraction of [Phase 4]")) << User().Messages[0].toStdString();
}

TEST(Rir, OfTwoPhasesThatOnlyShareOnePeakTheLaterIsLeftOutAndTheOthersAreWeighed)
{
    // The third and fourth phases have one line each, under one peak: nothing tells their shares apart. The fourth is
    // left out and named, and the third takes the peak.
    SetQuantPhases({{3.4F, 2}, {1, 4}, {0.5F, 5}, {2, 3}},
                   {{1, 3400, 100, 30}, {2, 2000, 100, 40}, {3, 1000, 100, 50}, {4, 500, 100, 50.01F}});
    User().Messages.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_NEAR(Weights()[0], 100.0 / 6, Percent);
    EXPECT_NEAR(Weights()[1], 200.0 / 6, Percent);
    EXPECT_NEAR(Weights()[2], 50.0, Percent);
    EXPECT_EQ(Weights()[3], 0);
    ASSERT_EQ(User().Messages.size(), 1);
    EXPECT_TRUE(User().Messages[0].startsWith("No weight fraction of [Phase 4]")) << User().Messages[0].toStdString();
}

TEST(Rir, AWeakOrEmptyPeakWeighsAlikeAtAnyCountingTime)
{
    // The second phase's strongest line finds 60 counts over a background of 100 a point, less than twice their
    // deviation, or nothing at all; its weak line 50. The strong line keeps the phase small however long the powder
    // was counted: four times the counts make its peak stand clearer, not weigh otherwise.
    const auto secondWeight = [](int times, bool empty) {
        SetQuantPhases({{1, 2}, {1, 2}}, {{1, 2000, 100, 30}, {2, 60, 100, 40}, {2, 50, 10, 50}});
        for (FitProfileRec& profile : FitProfile) {
            profile.AreaCounts *= times;
            profile.BackCounts *= times;
            profile.TopCounts = profile.BackCounts + profile.AreaCounts / 5;
        }
        if (empty) {
            // The fit left it no height, and a width that the counts did not give.
            FitProfile[2].TopCounts = FitProfile[2].BackCounts + 1;
            FitProfile[2].AreaCounts = 0;
            FitProfile[2].Fwhm = 40;
        }
        EXPECT_TRUE(CalculateQuant(QuantMode::Weights));
        return 100 * RefOverlay[2].WtPct;
    };
    for (const bool empty : {false, true}) {
        const double once = secondWeight(1, empty);
        if (!empty) {
            EXPECT_LT(once, 10);
        }
        EXPECT_NEAR(secondWeight(4, empty), once, 0.01) << empty;
    }
}

TEST(Rir, ALineThatTheSpecimenDoesNotShowWhereItsOtherLinesSayIsNoEvidence)
{
    // The second phase's card puts its strongest line where the pattern shows next to nothing, while its two other
    // lines say 2000 counts: the card does not describe the specimen there, and the other lines weigh it, at any
    // counting time. A line at half of what the others say, as orientation makes it, still counts.
    const auto secondWeight = [](int times, int strongest) {
        SetQuantPhases({{1, 2}, {1, 2}},
                       {{1, 2000, 100, 30}, {2, strongest, 100, 40}, {2, 1000, 50, 50}, {2, 600, 30, 60}});
        for (FitProfileRec& profile : FitProfile) {
            profile.AreaCounts *= times;
            profile.BackCounts *= times;
            profile.TopCounts = profile.BackCounts + profile.AreaCounts / 5;
        }
        EXPECT_TRUE(CalculateQuant(QuantMode::Weights));
        return 100 * RefOverlay[2].WtPct;
    };
    for (const int times : {1, 4}) {
        EXPECT_NEAR(secondWeight(times, 20), 50, 0.1) << times;
        const double weakened = secondWeight(times, 1000);
        EXPECT_GT(weakened, 30) << times;
        EXPECT_LT(weakened, 45) << times;
    }
}

TEST(Rir, APhaseWhoseLinesMissWhatItsCardForetellsIsDoubtedByName)
{
    // The second phase's weakest line carries most of its counts and its strongest line next to none: the card does
    // not describe the specimen, and its weight cannot be right. Lines as the card has them raise no doubt.
    const auto doubts = [](int strongest, int weakest) {
        SetQuantPhases({{1, 2}, {1, 2}},
                       {{1, 2000, 100, 30}, {2, strongest, 100, 40}, {2, 1000, 50, 50}, {2, weakest, 10, 60}});
        User().Messages.clear();
        EXPECT_TRUE(CalculateQuant(QuantMode::Weights));
        return AssayDoubts();
    };
    EXPECT_TRUE(doubts(2000, 200).isEmpty());
    EXPECT_TRUE(User().Messages.filter("Card").isEmpty()) << qPrintable(User().Messages.join('\n'));
    const QStringList missed = doubts(100, 6000);
    ASSERT_EQ(missed.size(), 1);
    EXPECT_TRUE(missed[0].startsWith("[" + RefOverlay[2].Name.trimmed() + "] Lines Miss What Its Card Foretells by "))
        << qPrintable(missed[0]);
    EXPECT_EQ(User().Messages.filter(missed[0]).size(), 1) << "the calculation's note says it";
}

TEST(Rir, APeakOfLinesOfTwoPhasesIsSharedBetweenThem)
{
    // Both phases give 10 counts per per cent: the first at 30 and 40 degrees (100 and 50 %), the second at 40.02 and
    // 50 (100 and 40 %). The profile at 40 holds the lines of both, and was matched to the second's.
    SetQuantPhases({{1, 2}, {1, 4}}, {{1, 1000}, {2, 1500, 100, 40}, {2, 400, 40, 50}});
    RefOverlay[1].Lines.push_back({.D = TwoThetaToD(40.02F), .Intensity = 50});
    std::ranges::sort(RefOverlay[1].Lines, std::greater{}, &LineRec::D);
    const std::vector<std::optional<MeasuredIntensity>> intensities = PhaseIntensities();
    ASSERT_TRUE(intensities[1] && intensities[2]);
    EXPECT_NEAR(intensities[1]->I, 10, 0.01);
    EXPECT_NEAR(intensities[2]->I, 10, 0.01);
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_NEAR(Weights()[0], 50, Percent);

    // A peak that the lines of the phases do not explain adds nothing.
    SetQuantPhases({{1, 2}, {1, 4}}, {{1, 1000}, {2, 1000, 100, 40}, {0, 5000, 0, 60}});
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_NEAR(Weights()[0], 50, Percent);
}

TEST(Rir, LinesThatCrowdAreMeasuredTogetherHoweverTheFitSharedThemOut)
{
    // Both phases give 10 counts per per cent: the first at 30 and 40 degrees, the second at 40.1 and 50, all 100 %.
    // The two lines at 40 and 40.1 lie nearer than two widths; what the fit gave their profiles, where it left them
    // and which line of the phases it matched them to afterwards does not change the intensities.
    struct Case {
        int AtFirst;
        int AtSecond;
        float SecondAt;
        int SecondPhase;
    };
    for (const Case& c : {Case{1000, 1000, 40.1F, 2}, Case{1800, 200, 40.1F, 2}, Case{200, 1800, 40.03F, 1},
                          Case{1000, 1000, 40.06F, 0}}) {
        SetQuantPhases({{1, 2}, {1, 4}},
                       {{1, 1000, 100, 30}, {2, 1000, 100, 50}, {1, c.AtFirst, 100, 40}, {2, c.AtSecond, 100, 40.1F}});
        FitProfile[4].TwoTheta = c.SecondAt;
        FitProfile[4].Phase = c.SecondPhase;
        const std::vector<std::optional<MeasuredIntensity>> intensities = PhaseIntensities();
        ASSERT_TRUE(intensities[1] && intensities[2]) << c.AtFirst;
        EXPECT_NEAR(intensities[1]->I, 10, 0.01) << c.AtFirst << " " << c.SecondPhase;
        EXPECT_NEAR(intensities[2]->I, 10, 0.01) << c.AtFirst << " " << c.SecondPhase;
    }
}

TEST(Rir, APeakWeighsAlikeHoweverManyProfilesTheFitLeftOnIt)
{
    // The second phase's two lines disagree: 400 counts at 40 degrees, 1600 at 50, both 100 %; the lines are weighed by
    // what was counted at each. The fit may leave more than one profile on the peak at 40, as where the lines of two
    // cards coincide or a profile started at a line nearby moved onto it; the counts are shared among them, but the
    // background under the peak was counted once, and the peak weighs as much as when one profile measures it.
    const auto secondWeight = [](std::initializer_list<std::pair<int, float>> at40) {
        SetQuantPhases({{1, 2}, {1, 2}}, {{1, 2000, 100, 30}, {2, 1600, 100, 50}});
        bool first = true;
        for (const auto& [area, twoTheta] : at40) {
            FitProfileRec& profile = FitProfile.Add(FitProfile[2]);
            profile.AreaCounts = area;
            profile.TopCounts = profile.BackCounts + area / 5;
            profile.TwoTheta = twoTheta;
            profile.Phase = first ? 2 : 0;
            profile.RefIntensity = first ? 100 : 0;
            first = false;
        }
        RefOverlay[2].Lines.push_back({.D = TwoThetaToD(40), .Intensity = 100});
        std::ranges::sort(RefOverlay[2].Lines, std::greater{}, &LineRec::D);
        EXPECT_TRUE(CalculateQuant(QuantMode::Weights));
        return 100 * RefOverlay[2].WtPct;
    };
    const double alone = secondWeight({{400, 40}});
    EXPECT_NEAR(secondWeight({{300, 40}, {100, 40}}), alone, 0.01);
    EXPECT_NEAR(secondWeight({{200, 40}, {100, 40}, {100, 40}}), alone, 0.01);
    // Profiles a little off the top spread the peak over a few points more.
    EXPECT_NEAR(secondWeight({{200, 40}, {120, 40.02F}, {80, 40.04F}}), alone, 1);
}

TEST(Rir, TheUsersIntensityOfAPeakAndItsPhaseDecide)
{
    // The first phase has lines at 30 (100 %) and 40 (50 %), 1000 counts under each; the second one line at 50.
    const auto twoPeaks = [] { SetQuantPhases({{1, 2}, {1, 4}}, {{1, 1000}, {1, 1000, 50, 40}, {2, 1000, 100, 50}}); };
    const auto firstIntensity = [] {
        const std::vector<std::optional<MeasuredIntensity>> intensities = PhaseIntensities();
        return intensities[1] ? intensities[1]->I : 0;
    };
    twoPeaks();
    const double both = firstIntensity();
    EXPECT_GT(both, 10.5);
    EXPECT_LT(both, 19.5);
    // The peak at 40 typed as 100 % of the phase, as the one at 30.
    FitProfile[2].RefIntensity = 100;
    EXPECT_NEAR(firstIntensity(), 10, 0.01);
    // The peak at 40 taken from the phase: the one at 30 alone measures it.
    twoPeaks();
    FitProfile[2].Phase = 0;
    EXPECT_NEAR(firstIntensity(), 10, 0.01);
    // Moved by the fit off its line at 40, towards a weak line of the second phase at 40.2, it still stands for it.
    twoPeaks();
    RefOverlay[2].Lines.push_back({.D = TwoThetaToD(40.2F), .Intensity = 10});
    std::ranges::sort(RefOverlay[2].Lines, std::greater{}, &LineRec::D);
    const double onItsLine = firstIntensity();
    FitProfile[2].TwoTheta = 40.12F;
    EXPECT_NEAR(firstIntensity(), onItsLine, 0.01);

    // Given to the second phase, where it has no line, the peak at 40 measures it too, with the intensity typed.
    twoPeaks();
    FitProfile[2].Phase = 2;
    const auto secondIntensity = [](int typed) {
        FitProfile[2].RefIntensity = typed;
        const std::vector<std::optional<MeasuredIntensity>> intensities = PhaseIntensities();
        return intensities[2] ? intensities[2]->I : 0;
    };
    const double asWeak = secondIntensity(25);
    EXPECT_GT(asWeak, 10.2);
    EXPECT_GT(asWeak, secondIntensity(100));
}

TEST(Rir, AProfileGivenToAnotherPhaseTakesThatPhasesLineOrNone)
{
    // The first phase has lines at 30 (100 %, 1 0 1) and 40 (50 %); the second one line at 50 (100 %, 1 1 0) and a
    // weak one at 40.1 (20 %, 2 0 0).
    const auto twoPhases = [] {
        SetQuantPhases({{1, 2}, {1, 4}}, {{1, 1000}, {1, 1000, 50, 40}, {2, 1000, 100, 50}});
        RefOverlay[1].Lines[0].H = RefOverlay[1].Lines[0].L = 1; // at 30
        RefOverlay[2].Lines[0].H = RefOverlay[2].Lines[0].K = 1;
        RefOverlay[2].Lines.push_back({.D = TwoThetaToD(40.1F), .Intensity = 20, .H = 2});
        std::ranges::sort(RefOverlay[2].Lines, std::greater{}, &LineRec::D);
        FitProfile[1].H = FitProfile[1].L = 1;
    };
    struct Line {
        int Intensity, H, K, L;
        bool operator==(const Line&) const = default;
    };
    const auto lineOf = [](int fit) {
        const FitProfileRec& f = FitProfile[fit];
        return Line{f.RefIntensity, f.H, f.K, f.L};
    };
    struct Case {
        const char* What;
        int Fit;
        std::vector<int> Phases; // given in turn
        Line Then;
    };
    for (const Case& c : std::vector<Case>{
             {"moved where the phase has no line", 1, {2}, {0, 0, 0, 0}},
             {"released and given where the phase has no line", 1, {0, 2}, {0, 0, 0, 0}},
             {"moved onto the phase's line", 2, {2}, {20, 2, 0, 0}},
             {"released and given onto the phase's line", 2, {0, 2}, {20, 2, 0, 0}},
             {"released and given back", 1, {0, 1}, {100, 1, 0, 1}},
             {"released, keeping its line", 1, {0}, {100, 1, 0, 1}},
         }) {
        SCOPED_TRACE(c.What);
        twoPhases();
        for (const int phase : c.Phases)
            AssignQuantProfile(c.Fit, phase);
        EXPECT_EQ(FitProfile[c.Fit].Phase, c.Phases.back());
        EXPECT_EQ(lineOf(c.Fit), c.Then);
    }
    // An intensity typed for a line stays when the profile comes back to its phase.
    twoPhases();
    FitProfile[1].RefIntensity = 70;
    AssignQuantProfile(1, 0);
    AssignQuantProfile(1, 1);
    EXPECT_EQ(lineOf(1), (Line{70, 1, 0, 1}));
    // The second phase, given the first one's peak of 3000 counts at 30 where it has no line, is weighed by its own
    // peak alone, 1000 counts at 100 %, and not by the first phase's line.
    SetQuantPhases({{1, 2}, {1, 4}}, {{1, 3000}, {1, 1500, 50, 40}, {2, 1000, 100, 50}});
    AssignQuantProfile(1, 0);
    AssignQuantProfile(1, 2);
    const std::vector<std::optional<MeasuredIntensity>> intensities = PhaseIntensities();
    ASSERT_TRUE(intensities[2]);
    EXPECT_NEAR(intensities[2]->I, 10, 0.01);
}

TEST(Rir, AnOrientationAskedForOfAPhaseWithoutACellIsSaidToBeUncorrected)
{
    // The phases are no cards: none has a cell in which its reflections' angles to a direction could be found. A
    // coefficient without a direction is not corrected for either.
    for (const auto& [coefficient, direction, said] : {std::tuple{1.3F, std::array{0, 0, 1}, true},
                                                       {1.0F, std::array{0, 0, 1}, false},
                                                       {1.3F, std::array{0, 0, 0}, true},
                                                       {1.0F, std::array{0, 0, 0}, false}}) {
        ThreePhases();
        RefOverlay[1].MarchCoef = coefficient;
        RefOverlay[1].MarchHKL = direction;
        User().Messages.clear();
        ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
        EXPECT_NEAR(Weights()[0], 20.0, Percent) << "uncorrected";
        EXPECT_EQ(User().LastMessage().startsWith("Preferred Orientation Not Corrected: [Phase 1]"), said)
            << coefficient << ' ' << User().LastMessage().toStdString();
        EXPECT_EQ(User().LastMessage().contains("No Direction"), said && direction[2] == 0);
    }
}

TEST(Rir, AnOrientationAskedForOfAPhaseWhoseLinesOrProfilesHaveNoIndicesIsSaidToBeUncorrected)
{
    // The first phase is zincite, whose card gives it a cell, oriented along c, with two profiles. Without indices on
    // its lines and profiles a reflection's angle to the direction cannot be found; a profile without them keeps its
    // line's intensity uncorrected however its line is indexed, beside the others' corrected ones. The overlay has a
    // name and lines of its own: a card of the starter database is its overlay's whatever that was named or given.
    LoadPDFIndex();
    PhaseIdList.Clear();
    ASSERT_TRUE(FindMineralName("zincite"));
    const QString none = "Preferred Orientation Not Corrected: [Phase 1] Has No Indices (HKL)";
    const auto some = [](const char* share) {
        return QString("Preferred Orientation Not Corrected at %1 of [Phase 1]'s Profiles: They Have No Indices (HKL)")
            .arg(share);
    };
    struct Case {
        bool LinesIndexed;
        int ProfilesIndexed; // the first ones
        QString Doubt;
    };
    for (const auto& [linesIndexed, profilesIndexed, doubt] :
         {Case{false, 0, none}, Case{true, 0, some("2/2")}, Case{true, 1, some("1/2")}, Case{false, 2, {}},
          Case{true, 2, {}}}) {
        SCOPED_TRACE(qPrintable(QString("lines %1, profiles %2").arg(linesIndexed).arg(profilesIndexed)));
        ThreePhases(true);
        RefOverlay[1].Id = PhaseIdList[1].Id;
        RefOverlay[1].Db = PhaseIdList[1].Db;
        RefOverlay[1].IsCard = true;
        RefOverlay[1].MarchHKL = {0, 0, 1};
        RefOverlay[1].MarchCoef = 0.8F;
        ASSERT_TRUE(PhaseMarch(1).Active);
        const std::array<std::array<int, 3>, 2> indices{{{1, 0, 1}, {0, 0, 2}}};
        for (std::size_t j = 0; j < indices.size(); ++j) {
            FitProfileRec& profile = FitProfile[j == 0 ? 1 : 4];
            if (linesIndexed)
                for (LineRec& line : RefOverlay[1].Lines)
                    if (std::abs(line.D - TwoThetaToD(profile.TwoTheta)) < 1e-4F)
                        std::tie(line.H, line.K, line.L) = std::tuple{indices[j][0], indices[j][1], indices[j][2]};
            if (int(j) < profilesIndexed)
                std::tie(profile.H, profile.K, profile.L) = std::tuple{indices[j][0], indices[j][1], indices[j][2]};
        }
        User().Messages.clear();
        ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
        const QString said = AssayDoubts().join('\n');
        EXPECT_EQ(said.contains("Preferred Orientation Not Corrected"), !doubt.isEmpty()) << qPrintable(said);
        if (!doubt.isEmpty()) {
            EXPECT_TRUE(said.contains(doubt)) << qPrintable(said);
            EXPECT_TRUE(User().LastMessage().contains(doubt)) << qPrintable(User().LastMessage());
        }
    }
}

TEST(Rir, RirsWorkedOutKeepTheirDoubtsInAWorkFile)
{
    // Under a standard, a phase without a weight gets no new RIR; the RIRs are of the lines' variable-slit intensities.
    const QScopedValueRollback slit(Prefs.OverlayVariableSlit, true);
    ThreePhases();
    for (const auto& [p, weight] : {std::pair{1, 0.2F}, {2, 0.4F}, {3, 0.0F}}) {
        RefOverlay[p].WtPct = weight;
        RefOverlay[p].IntStd = p == 2;
    }
    ASSERT_TRUE(CalculateQuant(QuantMode::Rirs));
    const QStringList said = ComputedResultDoubts();
    ASSERT_TRUE(said.join('\n').contains("No new RIR of [Phase 3]")) << qPrintable(said.join('\n'));
    ASSERT_TRUE(said.contains(GetResText(Str::VariableSlitLines)));
    const QByteArray work = EncodeWork();

    // Another pattern's profiles take the calculation away; the work read again brings it back with its doubts.
    FitProfile.Clear();
    Notify(Changed::Fits);
    ASSERT_TRUE(ComputedResultDoubts().isEmpty());
    DecodedWork(work).Commit();
    EXPECT_EQ(ComputedResultDoubts(), said);
    // The corrections as the settings stand, as for weights that a work file brings.
    Prefs.OverlayVariableSlit = false;
    EXPECT_FALSE(ComputedResultDoubts().contains(GetResText(Str::VariableSlitLines)));
    EXPECT_TRUE(ComputedResultDoubts().join('\n').contains("No new RIR of [Phase 3]"));

    // Work saved once the RIRs have changed since holds no calculation of them, and its reading leaves none.
    RefOverlay[1].RIR = 2;
    const QByteArray typed = EncodeWork();
    RefOverlay[1].RIR = 3.4F;
    DecodedWork(work).Commit();
    ASSERT_FALSE(ComputedResultDoubts().isEmpty());
    DecodedWork(typed).Commit();
    RefOverlay[1].RIR = 3.4F;
    EXPECT_TRUE(ComputedResultDoubts().isEmpty());

    // A file written before the calculation was kept leaves none either, where one of the same RIRs stood.
    DecodedWork(work).Commit();
    ASSERT_FALSE(ComputedResultDoubts().isEmpty());
    DecodedWork(WithoutChunk(work, "QRIR")).Commit();
    EXPECT_TRUE(ComputedResultDoubts().isEmpty());
}

TEST(Rir, WhereEveryProfileOfThePhasesFoundNothingNoPhaseIsWeighedAndTheNoteSaysSo)
{
    // Two phases with two lines each, a profile given to each line where the pattern shows only its background: the
    // fit left none of them a height. Nothing measures either phase, on a pattern to fit them to again or without one.
    const auto nothingFound = [](int phase = 0) {
        SetQuantPhases({{1, 2}, {1, 2}}, {{1, 2000, 100, 30}, {2, 1000, 100, 40}, {1, 500, 50, 50}, {2, 400, 60, 60}});
        for (FitProfileRec& profile : FitProfile) {
            if (phase == 0 || profile.Phase == phase) {
                profile.AreaCounts = 0;
                profile.TopCounts = profile.BackCounts + 1;
            }
        }
    };
    for (const bool pattern : {false, true}) {
        if (pattern)
            InstallPattern(LevelScan("level.xy", 10, 0.02F, 4001, 100));
        else
            CurrentScan.Counts.clear();
        nothingFound();
        const std::vector<std::optional<MeasuredIntensity>> measured = PhaseIntensities();
        EXPECT_TRUE(std::ranges::none_of(measured, [](const auto& m) { return m.has_value(); })) << pattern;
        User().Messages.clear();
        EXPECT_FALSE(CalculateQuant(QuantMode::Weights)) << pattern;
        EXPECT_EQ(Weights(), (std::vector<double>{0, 0})) << pattern;
        ASSERT_EQ(User().Messages.size(), 1) << pattern;
        EXPECT_TRUE(User().Messages[0].startsWith("Unable to Refine Current Profiles.\nNo weight fraction"))
            << User().Messages[0].toStdString();
    }

    // Where only the second phase's profiles found nothing, the first is weighed without it, and the note names it.
    CurrentScan.Counts.clear();
    nothingFound(2);
    User().Messages.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_EQ(Weights(), (std::vector<double>{100, 0}));
    ASSERT_EQ(User().Messages.size(), 1);
    EXPECT_TRUE(User().Messages[0].contains("No weight fraction of [Phase 2]")) << User().Messages[0].toStdString();
}

TEST(Rir, OnePhaseOrOneProfileCannotBeCalculated)
{
    SetQuantPhases({{1, 2}}, {{1, 1000}, {1, 500, 50}});
    EXPECT_FALSE(CanCalculate(QuantMode::Weights));
    SetQuantPhases({{1, 2}, {2, 3}}, {{1, 1000}});
    EXPECT_FALSE(CanCalculate(QuantMode::Weights));
    EXPECT_FALSE(CanCalculate(QuantMode::Rirs));
}

// The 17th overlay and those after it are no phases of the assay: the first 16 share 100 % among themselves.
TEST(Rir, OverlaysBeyondTheSixteenWeighedAreSaidToBeLeftOut)
{
    const auto noted = [] { return ComputedResultDoubts().filter("Overlays Are Weighed"); };
    SetQuantPhases({{1, 4}, {1, 4}}, {{1, 1000, 100, 30}, {2, 1000, 100, 40}});
    while (OverlayCount() < 16)
        RefOverlay.Add({.Name = QString("Phase %1").arg(OverlayCount() + 1), .ScaleBase = 100, .RIR = 1, .Density = 4});
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_TRUE(noted().isEmpty()) << qPrintable(ComputedResultDoubts().join('\n'));
    for (const QString name : {"Quartz", "Calcite"})
        RefOverlay.Add({.Name = name, .ScaleBase = 100, .RIR = 1, .Density = 4});
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_NEAR(100 * RefOverlay[1].WtPct, 50, Percent);
    EXPECT_EQ(RefOverlay[17].WtComputed, false);
    EXPECT_EQ(noted(),
              QStringList{"Only the First 16 Overlays Are Weighed: 2 from [Quartz] On Are Left Out, and Weights "
                          "Shared to 100 % Leave Them Out Too"});
    // An assay that weighs nothing says so of all the phases, of which 14 have no fits, and that the overlays beyond
    // them were not weighed.
    for (FitProfileRec& profile : FitProfile)
        profile.RefIntensity = 0;
    User().Messages.clear();
    EXPECT_FALSE(CalculateQuant(QuantMode::Weights));
    ASSERT_EQ(User().Messages.size(), 1);
    EXPECT_EQ(User().Messages[0].split('\n'),
              (QStringList{"Unable to Refine Current Profiles.",
                           "No weight fractions: none of the 16 phases has fitted peaks with a reference intensity and "
                           "an area that the other phases do not explain, or an RIR.",
                           "Only the First 16 Overlays Are Weighed: 2 from [Quartz] On Are Left Out, and Weights "
                           "Shared to 100 % Leave Them Out Too"}));
}

TEST(Rir, AnAbsorptionWorkedOutFromTheFormulaFollowsTheAnodeAndOneTypedStays)
{
    ThreePhases();
    RefOverlay[1].Formula = "Fe2 O3";
    RefOverlay[2].Formula = "Si O2";
    RefOverlay[2].MAC = 77; // typed
    const int copper = PlotState.AnodeIndex;
    RefOverlay[1].MAC = 0;
    PrepareQuantPhases();
    const float atCopper = RefOverlay[1].MAC;
    ASSERT_FLOAT_EQ(atCopper, FormulaMAC("Fe2 O3"));

    // Cobalt's K-alpha lies below iron's absorption edge: hematite absorbs it far less than copper's.
    PlotState.AnodeIndex = FindAnode("Co");
    PrepareQuantPhases();
    EXPECT_FLOAT_EQ(RefOverlay[1].MAC, FormulaMAC("Fe2 O3"));
    EXPECT_LT(RefOverlay[1].MAC, atCopper / 2);
    EXPECT_EQ(RefOverlay[2].MAC, 77);
    // The user's anode has no tables: the absorption is not known.
    PlotState.AnodeIndex = UserAnode;
    PrepareQuantPhases();
    EXPECT_EQ(RefOverlay[1].MAC, 0);
    PlotState.AnodeIndex = copper;
    PrepareQuantPhases();
    EXPECT_FLOAT_EQ(RefOverlay[1].MAC, atCopper);
    EXPECT_EQ(RefOverlay[2].MAC, 77);
}

TEST(Rir, WeightsAndRirsOfAPatternOfAnotherRadiationThanCopperAreDoubted)
{
    // The RIRs are of copper radiation: the window asks before it opens on another, a macro weighs without asking.
    // RIRs worked out from the pattern are of its own radiation; the cards' lines that it is measured against are
    // still copper's.
    const QScopedValueRollback anode(PlotState.AnodeIndex);
    const auto doubtOf = [](QuantMode mode) {
        return mode == QuantMode::Weights
                   ? "RIR Quant Assumes Copper Radiation Data - a Pattern of " + FormatNum(Lambda(), 5) +
                         " Å Weighed with the RIRs of Copper Radiation"
                   : "RIR Quant Assumes Copper Radiation Data - RIRs Worked Out from a Pattern of " +
                         FormatNum(Lambda(), 5) + " Å with the Lines' Intensities of Copper Radiation";
    };
    for (const QuantMode mode : {QuantMode::Weights, QuantMode::Rirs})
        for (const auto& [symbol, doubted] : {std::pair{"Cu", false}, {"Co", true}, {"Mo", true}}) {
            PlotState.AnodeIndex = FindAnode(symbol);
            ThreePhases();
            if (mode == QuantMode::Rirs)
                for (const auto& [p, weight] : {std::pair{1, 0.2F}, {2, 0.4F}, {3, 0.4F}})
                    RefOverlay[p].WtPct = weight;
            User().Messages.clear();
            ASSERT_TRUE(CalculateQuant(mode));
            const QString doubt = doubtOf(mode);
            const QString other = doubtOf(mode == QuantMode::Weights ? QuantMode::Rirs : QuantMode::Weights);
            const QString said = ComputedResultDoubts().join('\n');
            EXPECT_EQ(User().LastMessage().startsWith(doubt), doubted)
                << symbol << " " << qPrintable(User().LastMessage());
            EXPECT_EQ(said.contains(doubt), doubted) << symbol << " " << qPrintable(said);
            EXPECT_FALSE(said.contains(other)) << symbol << " " << qPrintable(said);
            // The results are those of the RIRs or the weights as they stand.
            if (mode == QuantMode::Weights)
                EXPECT_NEAR(Weights()[0], 20.0, Percent) << symbol;
            else
                EXPECT_NEAR(RefOverlay[2].RIR, 1 / 3.4, 1e-5) << symbol;
        }
}

TEST(Rir, WeightsWorkedOutBeforeRirsOfAnotherRadiationKeepTheirOwnDoubtOnceTheRirsChange)
{
    // Weighed with copper's RIRs, then RIRs worked out from the weights: once an RIR is typed over, the weights that
    // stand are doubted as they were weighed, not as the RIRs were worked out.
    const QScopedValueRollback anode(PlotState.AnodeIndex);
    PlotState.AnodeIndex = FindAnode("Co");
    ThreePhases();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    const QString weighed = "a Pattern of " + FormatNum(Lambda(), 5) + " Å Weighed with the RIRs of Copper Radiation";
    const QString workedOut = "RIRs Worked Out from a Pattern of " + FormatNum(Lambda(), 5) + " Å";
    ASSERT_TRUE(ComputedResultDoubts().join('\n').contains(weighed));
    ASSERT_TRUE(CalculateQuant(QuantMode::Rirs));
    EXPECT_TRUE(ComputedResultDoubts().join('\n').contains(workedOut));
    RefOverlay[2].RIR = 1.5F;
    const QString said = ComputedResultDoubts().join('\n');
    EXPECT_TRUE(said.contains(weighed)) << qPrintable(said);
    EXPECT_FALSE(said.contains(workedOut)) << qPrintable(said);
}

TEST(Rir, WeightsFromVariableSlitIntensitiesOfTheLinesAreDoubted)
{
    // The lines as the preference shows them, of a variable slit, scaled to each phase's strongest by the sines of
    // their angles: the RIRs are of a fixed slit.
    const QScopedValueRollback slit(Prefs.OverlayVariableSlit, true);
    ThreePhases();
    User().Messages.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    const QString doubt = "RIR Quant Assumes 'Fix-Slit' Data - Weighed with the Variable-Slit Intensities";
    EXPECT_TRUE(User().LastMessage().startsWith(doubt)) << qPrintable(User().LastMessage());
    EXPECT_TRUE(AssayDoubts().join('\n').startsWith(doubt));
    Prefs.OverlayVariableSlit = false;
    EXPECT_TRUE(AssayDoubts().isEmpty()) << qPrintable(AssayDoubts().join('\n'));

    // RIRs worked out from known weights are as doubtful, and the doubts of their calculation stay with them for the
    // reports and the window, as long as the RIRs and the lines that they came from do.
    Prefs.OverlayVariableSlit = true;
    ThreePhases();
    for (const auto& [p, weight] : {std::pair{1, 0.2F}, {2, 0.4F}, {3, 0.4F}})
        RefOverlay[p].WtPct = weight;
    EXPECT_TRUE(ComputedResultDoubts().isEmpty());
    User().Messages.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Rirs));
    EXPECT_TRUE(User().LastMessage().startsWith(doubt)) << qPrintable(User().LastMessage());
    EXPECT_EQ(ComputedResultDoubts().join('\n'), User().LastMessage());
    RefOverlay[2].RIR = 2; // typed
    EXPECT_TRUE(ComputedResultDoubts().isEmpty()) << qPrintable(ComputedResultDoubts().join('\n'));
    ASSERT_TRUE(CalculateQuant(QuantMode::Rirs));
    ASSERT_FALSE(ComputedResultDoubts().isEmpty());
    // Another pattern: its profiles, fitted anew to the same lines, did not give the RIRs, which the phases keep.
    const auto fitted = FitProfile;
    EraseFits();
    FitProfile = fitted;
    PublishFits();
    EXPECT_TRUE(ComputedResultDoubts().isEmpty()) << qPrintable(ComputedResultDoubts().join('\n'));
    ASSERT_TRUE(CalculateQuant(QuantMode::Rirs));
    ASSERT_FALSE(ComputedResultDoubts().isEmpty());
    FitProfile[1].Phase = 0; // its line no longer among those that they came from
    EXPECT_TRUE(ComputedResultDoubts().isEmpty()) << qPrintable(ComputedResultDoubts().join('\n'));
    // A calculation of weights that follows gives its own.
    ThreePhases();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_EQ(ComputedResultDoubts(), AssayDoubts());
}

TEST(Rir, BrindleyWeakensWhatAbsorbsMoreThanTheSample)
{
    ThreePhases();
    for (const auto& [p, mac] : {std::pair{1, 20.0F}, {2, 50.0F}, {3, 200.0F}})
        RefOverlay[p].MAC = mac;
    QuantSetup.Brindley = true;
    QuantSetup.ParticleSize = 10;
    // Read at the first calculation that asks for it.
    BrindleyTable = {};
    BrindleyTableRead = false;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    const std::vector<double> weights = Weights();
    // Phase 3 absorbs most: its intensity was too low for its share, so it gains.
    EXPECT_GT(weights[2], 40.5);
    EXPECT_LT(weights[0], 19.9);
    EXPECT_NEAR(weights[0] + weights[1] + weights[2], 100, 1e-3);
    EXPECT_TRUE(User().Messages.isEmpty());
    // Worked by hand from the table: linear absorptions 40, 200 and 1000 per cm against the sample's 371 at 20/40/40,
    // particles of 5 um radius: factors 1.286, 1.138 and 0.629; three more passes, each from the measured
    // intensities with the weights of the one before, settle at a sample of 506 per cm.
    EXPECT_NEAR(weights[0], 13.570, 0.005);
    EXPECT_NEAR(weights[1], 30.685, 0.005);
    EXPECT_NEAR(weights[2], 55.745, 0.005);

    // Particles twice as large put the phase that absorbs least beyond the end of the table, whose factor there
    // corrects it less than it needs: it is named with its argument, the others, within the table, not.
    QuantSetup.ParticleSize = 20;
    User().Messages.clear();
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    const QString beyond = User().Messages.join('\n');
    EXPECT_TRUE(beyond.startsWith("[Phase 1] Absorbs Beyond Brindley's Table: (µi-µ)R = -0.59 with Particles of 20 "
                                  "Microns, Where It Ends"))
        << qPrintable(beyond);
    EXPECT_FALSE(beyond.contains("[Phase 2]") || beyond.contains("[Phase 3]")) << qPrintable(beyond);
    EXPECT_EQ(AssayDoubts().join('\n'), beyond);
    QuantSetup.ParticleSize = 10;
    ThreePhases();
    for (const auto& [p, mac] : {std::pair{1, 20.0F}, {2, 50.0F}, {3, 200.0F}})
        RefOverlay[p].MAC = mac;
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));

    // RIRs from known weights take the factors of those weights, once.
    for (const auto& [p, weight] : {std::pair{1, 0.2F}, {2, 0.4F}, {3, 0.4F}})
        RefOverlay[p].WtPct = weight;
    ASSERT_TRUE(CalculateQuant(QuantMode::Rirs));
    EXPECT_FLOAT_EQ(RefOverlay[1].RIR, 1);
    EXPECT_NEAR(RefOverlay[2].RIR, 1 / 3.4 * 1.28565 / 1.13794, 2e-4);
    EXPECT_NEAR(RefOverlay[3].RIR, 0.5 / 3.4 * 1.28565 / 0.62927, 2e-4);

    // A particle size of 0, or a phase without a density or an absorption, gives the uncorrected values, and the note
    // says that the correction, asked for, was not applied: for want of the size, or naming the phase that kept it.
    struct Change {
        std::function<void()> Make;
        QString Note; // its start; empty for none
    };
    for (const Change& change : std::vector<Change>{
             {[] { QuantSetup.ParticleSize = 0; }, "Brindley's Correction Not Applied: No Particle Size Given"},
             {[] { RefOverlay[2].Density = 0; }, "Brindley's Correction Not Applied: [" + RefOverlay[2].Name.trimmed()},
             {[] { RefOverlay[3].MAC = 0; }, "Brindley's Correction Not Applied: [" + RefOverlay[3].Name.trimmed()},
             // Not asked for: nothing to say.
             {[] {
                  QuantSetup.Brindley = false;
                  QuantSetup.ParticleSize = 0;
              },
              {}}}) {
        ThreePhases();
        for (const auto& [p, mac] : {std::pair{1, 20.0F}, {2, 50.0F}, {3, 200.0F}})
            RefOverlay[p].MAC = mac;
        QuantSetup.ParticleSize = 10;
        change.Make();
        User().Messages.clear();
        ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
        EXPECT_NEAR(Weights()[0], 20.0, Percent);
        const QString said = User().Messages.join('\n');
        EXPECT_TRUE(change.Note.isEmpty() ? said.isEmpty() : said.startsWith(change.Note)) << said.toStdString();
        EXPECT_EQ(AssayDoubts().join('\n'), said);
    }
}

TEST(Rir, BrindleyWithoutItsTableSaysSoOnceAndIsNotReportedAsApplied)
{
    WithUnreadableBrindleyTable([] {
        ThreePhases();
        for (const auto& [p, mac] : {std::pair{1, 20.0F}, {2, 50.0F}, {3, 200.0F}})
            RefOverlay[p].MAC = mac;
        QuantSetup.Brindley = true;
        QuantSetup.ParticleSize = 10;
        User().Messages.clear();
        ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
        // The uncorrected weights, under a note that says so, once; the doubts say the same at every query, and
        // nothing more is shown.
        EXPECT_NEAR(Weights()[0], 20.0, Percent);
        const QString said = User().Messages.join('\n');
        EXPECT_TRUE(said.startsWith("Brindley's Correction Not Applied: Its Table [" + FilePart(BrindleyTableFile()) +
                                    "] Is Missing or Invalid"))
            << qPrintable(said);
        EXPECT_EQ(User().Messages.size(), 1) << qPrintable(said);
        User().Messages.clear();
        EXPECT_EQ(ComputedResultDoubts().join('\n'), said);
        EXPECT_EQ(AssayDoubts().join('\n'), said);
        EXPECT_TRUE(User().Messages.isEmpty()) << qPrintable(User().Messages.join('\n'));
        EXPECT_FALSE(BrindleyApplies());
    });
    QuantSetup.Brindley = false;
}

TEST(Rir, ResultDoubtsDescribeTheCorrectionsThatTheCalculationMade)
{
    const QScopedValueRollback<bool> slit(Prefs.OverlayVariableSlit);
    const QString variable = GetResText(Str::VariableSlitLines);
    // Weights worked out from the lines of one slit keep its doubt, or its want of one, when the preference shows the
    // other slit's.
    for (const bool shown : {false, true}) {
        ThreePhases();
        Prefs.OverlayVariableSlit = shown;
        ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
        const QStringList said = ComputedResultDoubts();
        EXPECT_EQ(said.contains(variable), shown) << qPrintable(said.join('\n'));
        Prefs.OverlayVariableSlit = !shown;
        EXPECT_EQ(ComputedResultDoubts(), said);
        EXPECT_NE(AssayDoubts(), said); // as the settings stand now
    }
    Prefs.OverlayVariableSlit = false;

    // RIRs from known weights under Brindley's correction keep the doubts of those weights when another is typed.
    ThreePhases();
    for (const auto& [p, mac] : {std::pair{1, 20.0F}, {2, 50.0F}, {3, 200.0F}})
        RefOverlay[p].MAC = mac;
    QuantSetup.Brindley = true;
    QuantSetup.ParticleSize = 20;
    for (const auto& [p, weight] : {std::pair{1, 0.4F}, {2, 0.4F}, {3, 0.2F}})
        RefOverlay[p].WtPct = weight;
    ASSERT_TRUE(CalculateQuant(QuantMode::Rirs));
    const QStringList said = ComputedResultDoubts();
    EXPECT_TRUE(said.join('\n').contains("[Phase 3] Absorbs Beyond Brindley's Table: (µi-µ)R = 0.8 "))
        << qPrintable(said.join('\n'));
    // A sample that phase 3 fills absorbs as it does.
    for (const auto& [p, weight] : {std::pair{1, 0.05F}, {2, 0.05F}, {3, 0.9F}})
        RefOverlay[p].WtPct = weight;
    EXPECT_FALSE(AssayDoubts().join('\n').contains("[Phase 3] Absorbs Beyond")) << qPrintable(AssayDoubts().join('\n'));
    EXPECT_EQ(ComputedResultDoubts(), said);
    QuantSetup.Brindley = false;
    QuantSetup.ParticleSize = 0;
}

} // namespace
} // namespace kelo
