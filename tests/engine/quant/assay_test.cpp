#include "engine/core/folders.h"
#include "engine/core/quantities/angles.h"
#include "engine/fitting/fitoptions.h"
#include "engine/fitting/fitwindows.h"
#include "engine/fitting/profiles.h"
#include "engine/model/background.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/quantsetup.h"
#include "engine/model/scans.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/operations/stepsize.h"
#include "engine/processing/undocopy.h"
#include "engine/quant/assay.h"
#include "engine/quant/march.h"
#include "engine/quant/phaseprofiles.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/services/work/loadedscans.h"
#include "platform/paths.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/syntheticscan.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

namespace kelo {
namespace {

struct Line {
    float TwoTheta;
    int Percent;
};

/// Two phases of RIR 1 whose strongest lines are 6000 and 4000 counts high, and so weigh 60 and 40 %; at 40 degrees
/// a line of each lies under one peak.
const std::vector<Line> First{{30, 100}, {40, 50}, {55, 30}};
const std::vector<Line> Second{{35, 100}, {40.08F, 60}, {48, 40}};

Pattern Mixture()
{
    std::vector<KnownPeak> peaks;
    for (const auto& [phase, height] : {std::pair{&First, 6000.0}, {&Second, 4000.0}})
        for (const Line& line : *phase)
            peaks.push_back({line.TwoTheta, height * line.Percent / 100});
    return DoubletScan(25, 60, peaks, 7);
}

void OverlayPhases(const std::vector<Line>& first = First, const std::vector<Line>& second = Second)
{
    RefOverlay.Clear();
    for (const auto& [name, phase] : {std::pair{"First", &first}, {"Second", &second}}) {
        OverlayRec& overlay = RefOverlay.Add({.Name = name, .ScaleBase = 100, .RIR = 1, .Density = 3});
        for (const Line& line : *phase)
            overlay.Lines.push_back({.D = TwoThetaToD(line.TwoTheta), .Intensity = line.Percent});
        std::ranges::sort(overlay.Lines, std::greater{}, &LineRec::D);
    }
}

void InstallMixture(Pattern scan, const std::vector<Line>& first = First, const std::vector<Line>& second = Second)
{
    InstallPattern(std::move(scan));
    Ka2Present = true;
    PlotState.AnodeIndex = 0;
    EraseFits();
    OverlayPhases(first, second);
}

/// Overlays the phases on the scan, fits profiles at their lines and weighs them; the first's weight in per cent.
double FirstWeight(Pattern scan)
{
    InstallMixture(std::move(scan));
    EXPECT_TRUE(RunRapidAssay());
    return 100 * RefOverlay[1].WtPct;
}

TEST(RapidAssay, TheSamePowderWeighsTheSameAtAQuarterOfTheStepAndFourTimesTheCounts)
{
    const double measured = FirstWeight(Mixture());
    EXPECT_NEAR(measured, 60, 2);

    Pattern finer = Mixture();
    InterpolateScan(finer, finer.StepSize / 4);
    EXPECT_NEAR(FirstWeight(finer), measured, 1);

    Pattern longer = Mixture();
    for (int& count : longer.Counts)
        count *= 4;
    longer.UpdateExtent();
    EXPECT_NEAR(FirstWeight(longer), measured, 1);
    EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join('\n').toStdString();
}

TEST(RapidAssay, WithNoPhaseDoesNothingAndGivesNoResults)
{
    InstallMixture(Mixture());
    RefOverlay.Clear();
    User().Messages.clear();
    for (const QuantSource source : {QuantSource::Rir, QuantSource::Internal}) {
        QuantSetup.ResultSource = source;
        EXPECT_FALSE(RunRapidAssay());
        EXPECT_EQ(FitCount(), 0);
        EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join('\n').toStdString();
    }
    QuantSetup.ResultSource = QuantSource::Rir;
}

TEST(RapidAssay, CountsThePhasesLinesAsTheirProfilesAreListed)
{
    // The first card foretells a line at 58 degrees that the pattern lacks: the profile fitted there has no height,
    // and is neither listed nor counted, as in the window.
    std::vector<Line> first = First;
    first.push_back({58, 5});
    InstallMixture(Mixture(), first);
    ASSERT_TRUE(RunRapidAssay());
    for (int p = 1; p <= 2; ++p)
        EXPECT_EQ(RefOverlay[p].FitLines, int(PhaseProfiles(p).size())) << p;
    EXPECT_EQ(RefOverlay[1].FitLines, 3);
    EXPECT_NEAR(100 * RefOverlay[1].WtPct, 60, 2);
}

TEST(RapidAssay, AWindowFullOfLinesEndsBeforeTheFlankOfTheNextPeak)
{
    // Thirty lines of the first phase fill a window; the strongest line of the second lies just beyond the last of
    // them, and the window of that last line reaches over it.
    std::vector<Line> many;
    for (int k = 0; k < 30; ++k)
        many.push_back({20 + 0.3F * float(k), 100});
    const std::vector<Line> strong{{29.0F, 100}, {40, 50}};
    std::vector<KnownPeak> peaks;
    for (const auto& [phase, height] : {std::pair{&std::as_const(many), 1000.0}, {&strong, 8000.0}})
        for (const Line& line : *phase)
            peaks.push_back({line.TwoTheta, height * line.Percent / 100});
    InstallMixture(DoubletScan(18, 45, peaks, 7), many, strong);
    ASSERT_TRUE(RunRapidAssay());
    // Equal widths: the weights go as the heights, thirty lines of 1000 counts against 8000 and 4000.
    const double measured = 100 * RefOverlay[1].WtPct;
    EXPECT_NEAR(measured, 100.0 / 9, 1);
    for (const FitProfileRec& profile : FitProfile)
        EXPECT_NEAR(profile.Fwhm, 0.12, 0.01) << profile.TwoTheta;
    // And so at a finer step.
    for (const int parts : {2, 4}) {
        Pattern finer = DoubletScan(18, 45, peaks, 7);
        InterpolateScan(finer, finer.StepSize / float(parts));
        InstallMixture(std::move(finer), many, strong);
        ASSERT_TRUE(RunRapidAssay());
        EXPECT_NEAR(100 * RefOverlay[1].WtPct, measured, 0.5) << parts;
    }
}

/// Two lines of one phase `apart` degrees from each other, overlaid on their scan.
Pattern Pair(double apart)
{
    RefOverlay.Clear();
    OverlayRec& overlay = RefOverlay.Add({.Name = "Pair", .ScaleBase = 100, .RIR = 1, .Density = 3});
    overlay.Lines = {{.D = TwoThetaToD(30), .Intensity = 100}, {.D = TwoThetaToD(float(30 + apart)), .Intensity = 50}};
    return DoubletScan(25, 40, {{30, 3000}, {30 + apart, 1500}}, 7);
}

/// The ranges of the windows in which the assay fits the lines of the overlays.
std::vector<std::pair<float, float>> AssayWindows(Pattern scan)
{
    const auto overlays = RefOverlay;
    InstallPattern(std::move(scan));
    RefOverlay = overlays;
    Ka2Present = true;
    PlotState.AnodeIndex = 0;
    FitPhaseLines();
    std::set<std::pair<float, float>> windows;
    for (const FitProfileRec& profile : FitProfile) {
        const FitGroup& group = FitSetup.FitGroups.at(std::size_t(profile.GroupNo));
        windows.insert({group.RangeFrom, group.RangeTo});
    }
    return {windows.begin(), windows.end()};
}

TEST(RapidAssay, FitsInTheSameWindowsAtAQuarterOfTheStepAndFourTimesTheCounts)
{
    // Far enough apart for a window each, their edges gone out over the background as far as they reach, yet a window
    // that crept up the slope of their counts point by point would take in both at a finer step.
    for (const double apart : {3.3, 3.5}) {
        const auto measured = AssayWindows(Pair(apart));
        ASSERT_EQ(measured.size(), 2U) << apart;
        Pattern finer = Pair(apart);
        InterpolateScan(finer, finer.StepSize / 4);
        const auto finerWindows = AssayWindows(finer);
        ASSERT_EQ(finerWindows.size(), 2U) << apart;
        // Where the counts lie flat, a window ends as far out at either step.
        for (std::size_t k = 0; k < measured.size(); ++k) {
            EXPECT_NEAR(finerWindows[k].first, measured[k].first, 0.02) << apart;
            EXPECT_NEAR(finerWindows[k].second, measured[k].second, 0.02) << apart;
        }
        // Counted four times as long, the counts keep their shape, and the windows their edges.
        Pattern longer = Pair(apart);
        for (int& count : longer.Counts)
            count *= 4;
        longer.UpdateExtent();
        EXPECT_EQ(AssayWindows(longer), measured) << apart;
    }
}

/// The counts of a scan summed over every `parts` points: the same counting at a coarser step.
Pattern Binned(const Pattern& scan, int parts)
{
    Pattern coarser = scan;
    coarser.Counts.clear();
    coarser.StartAngle = scan.StartAngle + scan.StepSize * float(parts - 1) / 2;
    coarser.StepSize = scan.StepSize * float(parts);
    for (int point = 0; point + parts <= scan.NumPoints(); point += parts) {
        int sum = 0;
        for (int k = 0; k < parts; ++k)
            sum += scan.Counts[point + k];
        coarser.Counts.push_back(sum);
    }
    coarser.UpdateExtent();
    return coarser;
}

TEST(RapidAssay, FitsTheSameCountsInTheSameWindowsAtAFourTimesCoarserStep)
{
    // Two lines whose windows meet where their edges go out over the background as far as they reach. Point by point,
    // the lowest of the noisy counts at the finer step lies further below the background than at the coarser one,
    // where each point holds four of them, and for some noise the finer scan's edges stopped short of the others.
    for (const double apart : {3.2, 3.3, 3.4}) {
        for (unsigned seed = 1; seed <= 10; ++seed) {
            RefOverlay.Clear();
            OverlayRec& overlay = RefOverlay.Add({.Name = "Pair", .ScaleBase = 100, .RIR = 1, .Density = 3});
            overlay.Lines = {{.D = TwoThetaToD(30), .Intensity = 100},
                             {.D = TwoThetaToD(float(30 + apart)), .Intensity = 50}};
            // Counted four times as long as one scan, at half its step.
            const auto counted = [&](unsigned again) {
                return DoubletScan(25, 40, {{30, 3000, 0.2}, {30 + apart, 1500, 0.2}}, seed + 100 * again, 0.01F);
            };
            Pattern finer = counted(0);
            for (unsigned again = 1; again < 4; ++again) {
                const Pattern more = counted(again);
                for (int point = 0; point < finer.NumPoints(); ++point)
                    finer.Counts[point] += more.Counts[point];
            }
            finer.UpdateExtent();
            const auto measured = AssayWindows(finer);
            const auto coarser = AssayWindows(Binned(finer, 4));
            ASSERT_EQ(measured.size(), coarser.size()) << apart << " " << seed;
            for (std::size_t k = 0; k < measured.size(); ++k) {
                EXPECT_NEAR(measured[k].first, coarser[k].first, 0.15) << apart << " " << seed;
                EXPECT_NEAR(measured[k].second, coarser[k].second, 0.15) << apart << " " << seed;
            }
        }
    }
}

TEST(RapidAssay, TheNoiseDoesNotSplitCrowdedLinesWhereTheirWindowsMeetInANarrowValley)
{
    // Seven crowded lines, the last strong, and a strong line of its own a little beyond: the valley between the two
    // strong ones is too narrow to reach the background, and the edges of their windows meet in it.
    for (const double apart : {2.2, 2.3, 2.4}) {
        RefOverlay.Clear();
        OverlayRec& overlay = RefOverlay.Add({.Name = "Crowd", .ScaleBase = 100, .RIR = 1, .Density = 3});
        std::vector<KnownPeak> peaks;
        for (int k = 0; k < 8; ++k) {
            const double at = k < 7 ? 20 + 0.7 * k : 24.2 + apart;
            overlay.Lines.push_back({.D = TwoThetaToD(float(at)), .Intensity = 100});
            peaks.push_back({at, k >= 6 ? 30000.0 : 3000.0, 0.3});
        }
        std::ranges::sort(overlay.Lines, std::greater{}, &LineRec::D);
        for (unsigned seed = 1; seed <= 10; ++seed)
            EXPECT_EQ(AssayWindows(DoubletScan(17, 30, peaks, seed)).size(), 1U) << apart << " " << seed;
    }
}

TEST(RapidAssay, TheProfilesOfAWindowShareOneShapeAndTheUsersChoiceStays)
{
    FitSetup.LockFlags = {};
    FirstWeight(Mixture());
    ASSERT_GE(FitCount(), 5); // the two lines at 40 degrees share one peak and one profile
    for (const FitProfileRec& a : FitProfile)
        for (const FitProfileRec& b : FitProfile) {
            if (a.GroupNo != b.GroupNo)
                continue;
            EXPECT_EQ(a.Fwhm, b.Fwhm) << a.TwoTheta << " " << b.TwoTheta;
            EXPECT_EQ(a.ShapeValue(), b.ShapeValue());
            EXPECT_EQ(a.Skewness, b.Skewness);
        }
    EXPECT_EQ(FitSetup.LockFlags, decltype(FitSetup.LockFlags){});
}

TEST(RapidAssay, RefittingItsProfilesFitsEachWindowOnce)
{
    FirstWeight(Mixture());
    std::set<int> windows;
    for (const FitProfileRec& profile : FitProfile)
        windows.insert(profile.GroupNo);
    ASSERT_GE(windows.size(), 2U);
    User().Statuses.clear();
    RefineQuantProfiles();
    EXPECT_EQ(User().Statuses.filter("Fitting Halted at Iteration").size(), qsizetype(windows.size()))
        << User().Statuses.join('\n').toStdString();
}

TEST(RapidAssay, WeighsProfilesThatWereFittedAtThePeaksRatherThanAtThePhasesLines)
{
    InstallMixture(Mixture());
    SetupFitPeaks();
    ASSERT_GE(FitCount(), 5);
    ASSERT_TRUE(std::ranges::none_of(FitProfile, [](const FitProfileRec& p) { return p.Phase != 0; }));
    User().Messages.clear();
    ASSERT_TRUE(RunRapidAssay());
    EXPECT_NEAR(100 * RefOverlay[1].WtPct, 60, 2);
    EXPECT_TRUE(std::ranges::all_of(FitProfile, [](const FitProfileRec& p) { return p.Phase != 0; }));
    EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join('\n').toStdString();
}

TEST(RapidAssay, ProfilesStartedAgainGiveNoWeightsUntilTheyAreFittedAgain)
{
    for (const QuantMeasure measure : {QuantMeasure::Area, QuantMeasure::Height}) {
        QuantSetup.PeakMeasure = measure;
        ASSERT_NEAR(FirstWeight(Mixture()), 60, 2);
        // Started again, the profiles keep the areas of their last fit beside a start width: the weights that they
        // gave go, and the assay fits them again before it weighs.
        InitializeProfiles();
        ASSERT_TRUE(std::ranges::all_of(FitProfile, [](const FitProfileRec& p) { return p.Esd[EsdHeight] == 0; }));
        ASSERT_TRUE(std::ranges::any_of(FitProfile, [](const FitProfileRec& p) { return p.AreaCounts > 0; }));
        EXPECT_EQ(RefOverlay[1].WtPct, 0);
        EXPECT_EQ(RefOverlay[2].WtPct, 0);
        // With the refit stopped, a phase whose profiles were not fitted again has nothing to weigh, rather than a
        // weight from those areas, and the note says so.
        User().Messages.clear();
        User().EscapeAfterPolls = 0;
        RunRapidAssay();
        int unfitted = 0;
        for (int p = 1; p <= 2; ++p) {
            if (std::ranges::any_of(FitProfile,
                                    [p](const FitProfileRec& f) { return f.Phase == p && f.Esd[EsdHeight] > 0; }))
                continue;
            ++unfitted;
            EXPECT_EQ(RefOverlay[p].WtPct, 0) << p;
            EXPECT_TRUE(User().LastMessage().contains('[' + RefOverlay[p].Name + ']')) << p;
        }
        ASSERT_GT(unfitted, 0);
        EXPECT_TRUE(User().LastMessage().startsWith("Unable to Refine Current Profiles.\n"))
            << User().Messages.join('\n').toStdString();
        User().Messages.clear();
        User().EscapeAfterPolls.reset();
        ASSERT_TRUE(RunRapidAssay());
        EXPECT_TRUE(std::ranges::any_of(FitProfile, [](const FitProfileRec& p) { return p.Esd[EsdHeight] > 0; }));
        EXPECT_NEAR(100 * RefOverlay[1].WtPct, 60, 2);
        EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join('\n').toStdString();
    }
    QuantSetup.PeakMeasure = QuantMeasure::Area;
}

TEST(RapidAssay, ACalibrationReadOnAnotherPatternReadsThatPatternsOwnFits)
{
    // An external standard through the origin: mixtures at half and one and a half times the sample's intensities,
    // at 30 and 90 % of the first phase and 20 and 60 % of the second, put the sample at 60 and 40 %.
    Pattern scan = Mixture();
    scan.FileName = "/data/sample.xy";
    InstallMixture(scan);
    ASSERT_TRUE(RunRapidAssay());
    QuantSamples.resize(1);
    for (const float share : {0.5F, 1.5F}) {
        QuantSampleRec mixture = QuantSamples.front();
        mixture.PatternFile = QString("m%1.xy").arg(share);
        for (int p = 0; p < 2; ++p) {
            mixture.WtFrac[p] = share * (p == 0 ? 0.6F : 0.4F);
            for (int m = 0; m < 2; ++m) {
                mixture.Meas[m][p] = int(share * float(QuantSamples.front().Meas[m][p]));
                mixture.MeasVar[m][p] = share * QuantSamples.front().MeasVar[m][p];
            }
        }
        QuantSamples.push_back(mixture);
    }
    QuantSetup.ResultSource = QuantSource::External;
    QuantSetup.ExtZero = true;
    QuantSetup.ExtParabolic = false;
    const QString path = DataFileName("external.wt%", "wt%");
    SaveQuantFile(path);

    // Read on another measurement of the powder, its profiles are fitted before the sample's intensities are taken.
    scan.FileName = "/data/again.xy";
    InstallMixture(scan);
    RefOverlay.Clear();
    QuantSamples.resize(1);
    QuantSamples.front() = {};
    ASSERT_TRUE(ReadQuantFile(path));
    ASSERT_TRUE(RunRapidAssay());
    EXPECT_GT(QuantSamples.front().Meas[0][0], 0);
    EXPECT_EQ(FilePart(QuantSamples.front().PatternFile), "again.xy");
    EXPECT_NEAR(QuantSetup.PhaseCal[1].CalWt, 0.6, 0.02);
    EXPECT_NEAR(QuantSetup.PhaseCal[2].CalWt, 0.4, 0.02);
    QuantSetup = {};
    QuantSamples.resize(1);
}

TEST(RapidAssay, APatternStrippedOfKAlpha2StaysTheCurrentOneWhereOneWithoutItsBackgroundIsWeighedAsMeasured)
{
    for (const bool backgroundRemoved : {false, true}) {
        SCOPED_TRACE(backgroundRemoved ? "background removed" : "K-alpha-2 stripped");
        InstallMixture(Mixture());
        const CountArray measured = WorkCounts;
        ASSERT_TRUE(SampleBackground(Sampling::Quiet));
        if (backgroundRemoved) {
            BackSet.StripKa2 = true;
            RemoveBackground();
        } else {
            ASSERT_TRUE(StripKa2Only());
        }
        const CountArray processed = WorkCounts;
        ASSERT_NE(processed, measured);
        ASSERT_TRUE(RunRapidAssay());
        EXPECT_NEAR(100 * RefOverlay[1].WtPct, 60, 2);
        // The processed counts stay in place where they keep their background; otherwise the undo copy holds them.
        EXPECT_EQ(WorkCounts == processed, !backgroundRemoved);
        EXPECT_EQ(WorkCounts == measured, backgroundRemoved);
        EXPECT_EQ(Ka2Present, backgroundRemoved);
        FlipOkOops();
        EXPECT_EQ(WorkCounts == processed, backgroundRemoved);
    }
}

TEST(RapidAssay, RefittingKeepsAWindowNarrowerThanADegreeToItsOwnRange)
{
    FirstWeight(Mixture());
    // The window of the line at 55 degrees, cut down to less than a degree around it.
    const auto lone =
        std::ranges::find_if(FitProfile, [](const FitProfileRec& p) { return std::abs(p.TwoTheta - 55) < 0.2F; });
    ASSERT_NE(lone, FitProfile.end());
    FitGroup& window = FitSetup.FitGroups.at(std::size_t(lone->GroupNo));
    window.RangeFrom = 54.6F;
    window.RangeTo = 55.4F;
    std::set<int> windows;
    for (const FitProfileRec& profile : FitProfile)
        windows.insert(profile.GroupNo);

    RefineQuantProfiles();
    std::set<int> groups;
    for (const FitProfileRec& profile : FitProfile) {
        groups.insert(profile.GroupNo);
        const FitGroup& own = FitSetup.FitGroups.at(std::size_t(profile.GroupNo));
        EXPECT_LT(own.RangeTo - own.RangeFrom, 10) << profile.TwoTheta;
    }
    EXPECT_EQ(groups.size(), windows.size());
}

TEST(RapidAssay, BeforeAnyFitTwoPhasesWithLinesAndAnRirAreEnoughForWeightsAndRirsNeedEveryWeight)
{
    FitProfile.Clear();
    RefOverlay.Clear();
    for (const auto& [rir, weight] : {std::pair{1.0F, 0.3F}, {2.0F, 0.3F}, {0.0F, 0.0F}}) {
        OverlayRec& phase = RefOverlay.Add({.RIR = rir, .WtPct = weight});
        phase.Lines.push_back({.D = TwoThetaToD(30 + 10 * float(OverlayCount())), .Intensity = 100});
    }
    // The third phase has no RIR: the others can be weighed without it, but its RIR cannot come from no weight.
    EXPECT_TRUE(CanFitAndCalculate(QuantMode::Weights));
    EXPECT_FALSE(CanFitAndCalculate(QuantMode::Rirs));
    RefOverlay[3].WtPct = 0.4F;
    EXPECT_TRUE(CanFitAndCalculate(QuantMode::Rirs));
    // One phase that can be weighed is not enough.
    RefOverlay[2].Lines.clear();
    EXPECT_FALSE(CanFitAndCalculate(QuantMode::Weights));
    EXPECT_FALSE(CanFitAndCalculate(QuantMode::Rirs));
}

TEST(RapidAssay, AWeightMovesLittleByLittleAsTwoLinesDrawApart)
{
    // The second phase's line beside the first's strongest stands twice as high in the specimen as its card says, so
    // that the peaks weigh otherwise where the two lines are measured together than where they are measured apart.
    std::vector<double> weights;
    for (int k = 0; k <= 16; ++k) {
        const float apart = 0.16F + 0.01F * float(k);
        const std::vector<Line> first{{30, 100}, {45, 100}};
        const std::vector<Line> second{{30 + apart, 100}, {40, 100}};
        const std::vector<KnownPeak> peaks{{30, 4000}, {45, 4000}, {30 + apart, 8000}, {40, 4000}};
        InstallMixture(DoubletScan(25, 50, peaks, 7), first, second);
        ASSERT_TRUE(RunRapidAssay()) << apart;
        weights.push_back(100 * RefOverlay[1].WtPct);
    }
    // Apart, the first phase's strongest line is its own and the second's excess no longer lies on it; in between, the
    // weight moves by shares.
    const double whole = weights.front() - weights.back();
    ASSERT_GT(whole, 3);
    for (std::size_t k = 1; k < weights.size(); ++k)
        EXPECT_LT(std::abs(weights[k] - weights[k - 1]), whole / 3) << 0.16 + 0.01 * double(k);
}

TEST(RapidAssay, AWeightIsAsUncertainAsTheCardsMissTheSpecimenHoweverLongItWasCounted)
{
    // The scan's lines at 48 and 55 degrees stand at twice and half the heights that the cards give them, or as the
    // cards give them.
    const auto deviation = [](double missed, int times) {
        std::vector<KnownPeak> peaks;
        for (const auto& [phase, height] : {std::pair{&First, 6000.0}, {&Second, 4000.0}})
            for (const Line& line : *phase)
                peaks.push_back({line.TwoTheta, height * line.Percent / 100});
        peaks[2].Height /= missed;
        peaks[5].Height *= missed;
        Pattern scan = DoubletScan(25, 60, peaks, 7);
        for (int& count : scan.Counts)
            count *= times;
        scan.UpdateExtent();
        InstallMixture(std::move(scan));
        EXPECT_TRUE(RunRapidAssay());
        return 100 * std::sqrt(RefOverlay[1].WtVar);
    };
    const double described = deviation(1, 1);
    const double missed = deviation(2, 1);
    EXPECT_GT(missed, 3 * described) << described << " " << missed;
    EXPECT_GT(deviation(2, 4), 0.8 * missed) << missed;
}
TEST(RapidAssay, AWindowWhoseProfilesLeaveAPeakOutSaysSoBesideTheWeights)
{
    // A peak of neither phase on the flank of the first phase's strongest line, which its window takes in.
    const auto note = [](float foreign) {
        std::vector<KnownPeak> peaks;
        for (const auto& [phase, height] : {std::pair{&First, 6000.0}, {&Second, 4000.0}})
            for (const Line& line : *phase)
                peaks.push_back({line.TwoTheta, height * line.Percent / 100});
        if (foreign != 0)
            peaks.push_back({foreign, 3000});
        InstallMixture(DoubletScan(25, 60, peaks, 7));
        User() = {};
        EXPECT_TRUE(RunRapidAssay());
        return User().Messages.join('\n');
    };
    EXPECT_FALSE(note(0).contains("Beyond Counting Noise")) << qPrintable(note(0));
    const QString said = note(30.5F);
    EXPECT_TRUE(
        said.contains(QRegularExpression("Profiles of 2\\d\\.\\d+-3\\d\\.\\d+° Miss \\d+% of the Net Counts Beyond "
                                         "Counting Noise")))
        << qPrintable(said);
}

} // namespace
} // namespace kelo
