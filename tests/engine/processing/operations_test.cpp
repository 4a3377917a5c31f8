#include "engine/core/folders.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/smoothing.h"
#include "engine/model/structure.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/fourier.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/filters/spikes.h"
#include "engine/processing/operations/absorption.h"
#include "engine/processing/operations/combining.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/operations/stepsize.h"
#include "engine/processing/operations/trimming.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/workfile/workformat.h"
#include "numlib/maths/scalar.h"
#include "numlib/signal/kalpha2.h"
#include "support/engine/freshstart.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/workbytes.h"

#include <QScopedValueRollback>
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <string_view>
#include <tuple>

namespace kelo {
namespace {

constexpr int Copper = 0;
constexpr int Molybdenum = 1;
constexpr int Chromium = 5;

int CountsAt(double angle)
{
    return WorkCounts[CurrentScan.PointAt(angle)];
}

Pattern Flat(int counts, float from, float to, double step = 0.02)
{
    Pattern scan = GaussianScan({}, from, to, step);
    std::ranges::fill(scan.Counts, counts);
    scan.UpdateExtent();
    return scan;
}

TEST(Spikes, ASpikeIsRemovedAndPeaksAreNot)
{
    LoadSilicon();
    WorkCounts[1000] = 5000;
    EXPECT_EQ(RemoveSpikes(), 1);
    EXPECT_EQ(WorkCounts, SiliconScan().Counts);
    EXPECT_EQ(RemoveSpikes(), 0);
    EXPECT_EQ(User().LastStatus(), "No Intensity Spike Found!");
    AcceptDerived();
    EXPECT_EQ(WorkCounts[1000], 5000);
}

// A spike on the top of a weak broad line, which a count of the line measured as its top: the peak takes the top of
// the repaired counts, and an undo gives it back as it was.
TEST(Spikes, APeakWhoseTopWasASpikeTakesTheRepairedTop)
{
    InstallPattern(GaussianScan({{40, 100, 0.4}}, 30, 50));
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 1);
    const int top = CurrentScan.PointAt(PeakList[1].TwoTheta + CurrentScan.StepSize / 2);
    WorkCounts[top] += 2000;
    PeakList[1].Height = WorkCounts[top];
    const NumberedList<PeakRec> spiked = PeakList;
    ASSERT_EQ(RemoveSpikes(), 1);
    ASSERT_EQ(PeakList.Count(), 1);
    EXPECT_EQ(PeakList[1].Height, WorkCounts[CurrentScan.PointAt(PeakList[1].TwoTheta + CurrentScan.StepSize / 2)]);
    EXPECT_LT(PeakList[1].Height, spiked[1].Height - 1500);
    EXPECT_GT(PeakList[1].FWHM, spiked[1].FWHM);
    AcceptDerived(); // undone
    EXPECT_EQ(PeakList, spiked);
}

TEST(Spikes, RepairedDropOutsCanBeUndoneToo)
{
    InstallPattern(Flat(400, 20, 60));
    WorkCounts[0] = WorkCounts[2000] = 0;
    EXPECT_EQ(RemoveSpikes(), 2);
    EXPECT_THAT(WorkCounts, testing::Each(400));
    AcceptDerived();
    EXPECT_EQ(WorkCounts[2000], 0);

    Pattern sparse = Flat(400, 20, 60);
    for (int i = 0; i < 50; ++i)
        sparse.Counts[10 * i] = 0;
    EXPECT_EQ(RepairDropOuts(sparse), 0);
}

TEST(Intensities, SlitAndLpConversionsKeepTheTopAndAreReversible)
{
    LoadSilicon();
    SlitConvert(SlitConversion::VariableToFixed);
    EXPECT_EQ(CountsAt(28.44), 10100);
    EXPECT_EQ(CountsAt(56.12), 1619); // 3100 sin(14.22) / sin(28.06)
    SlitConvert(SlitConversion::FixedToVariable);
    EXPECT_NEAR(CountsAt(56.12), 3100, 1);

    LPCorrection();
    EXPECT_GT(CountsAt(47.30), CountsAt(28.44));
    LPCorrection();
    EXPECT_NEAR(CountsAt(56.12), 3100, 2);

    // At 0 degrees the LP factor is 0: the count there goes with it, and the scan keeps its shape and its largest
    // count.
    for (const bool overlaid : {false, true}) {
        InstallPattern(Flat(1000, 0.02F, 60));
        LPCorrection();
        const CountArray expected = WorkCounts;
        LPCorrection();
        InstallPattern(Flat(1000, 0, 60));
        if (overlaid)
            AddOverlaidScan(Flat(1000, 0, 60));
        LPCorrection();
        const Pattern& corrected = PatternRecs(overlaid ? 2 : 1);
        EXPECT_EQ(corrected.Counts[0], 0) << overlaid;
        EXPECT_EQ(std::vector<int>(corrected.Counts.begin() + 1, corrected.Counts.end()),
                  std::vector<int>(expected.begin(), expected.end()))
            << overlaid;
        LPCorrection();
        EXPECT_EQ(PatternRecs(overlaid ? 2 : 1).Counts[0], 0) << overlaid;
        DropOverlaidScans();
    }
    LoadSilicon();

    // An overlaid scan from 0 degrees has no factor there, and is left in the slit mode that it had.
    const Pattern fromZero = Flat(100, 0, 30);
    AddOverlaidScan(fromZero);
    SlitConvert(SlitConversion::VariableToFixed);
    EXPECT_EQ(User().LastStatus(), "1 Overlaid Scan(s) not Converted - Range Reaches 0 or 180 Degrees!");
    EXPECT_EQ(PatternRecs(2).Counts, fromZero.Counts);
    EXPECT_EQ(CountsAt(28.44), 10100);

    InstallPattern(Flat(100, 0, 10));
    SlitConvert(SlitConversion::VariableToFixed);
    EXPECT_EQ(User().LastMessage(), "Data out of range for slit conversion!");
}

/// The conversions and corrections of intensity, each with its reverse.
const struct {
    const char* Name;
    std::function<void()> Forth, Back;
} ReversibleOperations[] = {
    {"slit", [] { SlitConvert(SlitConversion::VariableToFixed); },
     [] { SlitConvert(SlitConversion::FixedToVariable); }},
    {"slit from fixed", [] { SlitConvert(SlitConversion::FixedToVariable); },
     [] { SlitConvert(SlitConversion::VariableToFixed); }},
    {"LP", [] { LPCorrection(); }, [] { LPCorrection(); }},
};

// A correction or conversion kept in a work file is taken back by its reverse once the work is read again in a later
// run, as in the run that made it, where it was made once more; a file written before holds counts as they stand.
TEST(Intensities, WorkReadAgainTakesItsCorrectionsBackAsTheRunThatMadeThem)
{
    for (const auto& [name, forth, back] : ReversibleOperations) {
        SCOPED_TRACE(name);
        FreshStart();
        LoadSilicon();
        AddOverlaidScan(SiliconScan());
        const CountArray measured = WorkCounts;
        forth();
        const CountArray converted = WorkCounts;
        ASSERT_NE(converted, measured);
        const QByteArray work = EncodeWork();
        back();
        const CountArray reversed = WorkCounts;
        const CountArray overlayReversed = PatternRecs(2).Counts;

        FreshStart();
        DecodedWork(work).Commit();
        EXPECT_TRUE(EncodeWork() == work);
        back();
        EXPECT_EQ(WorkCounts, reversed);
        EXPECT_EQ(PatternRecs(2).Counts, overlayReversed);
        for (const int scan : {1, 2}) // as measured again, which the next conversion or correction starts from
            EXPECT_TRUE(!PatternRecs(scan).SlitConverted && !PatternRecs(scan).LPCorrected) << scan;

        FreshStart();
        DecodedWork(WithoutChunkEnd(WithoutChunk(work, "CORR"), "SCAN", 2 + 2 * (2 + 2) + 2)).Commit();
        EXPECT_EQ(WorkCounts, converted);
        forth(); // as in the run that read such a file: made once more
        EXPECT_NE(WorkCounts, converted);
    }
}

TEST(Intensities, AReverseTakesBackOnlyWhatAScanTook)
{
    // A scan overlaid after a conversion or correction came as measured: the reverse leaves it so, and the next one
    // converts or corrects it with the pattern.
    for (const auto& [name, forth, back] : ReversibleOperations) {
        SCOPED_TRACE(name);
        DropOverlaidScans();
        LoadSilicon();
        LPState = false;
        const CountArray measured = WorkCounts;
        forth();
        const CountArray converted = WorkCounts;
        ASSERT_NE(converted, measured);
        AddOverlaidScan(SiliconScan());

        back();
        EXPECT_EQ(PatternRecs(2).Counts, measured) << "the overlay was never converted";
        const auto near = [](const CountArray& counts, const CountArray& expected) {
            for (int i = 0; i < counts.Count(); ++i)
                if (std::abs(counts[i] - expected[i]) > 2)
                    return false;
            return true;
        };
        EXPECT_TRUE(near(WorkCounts, measured));

        forth();
        EXPECT_EQ(PatternRecs(2).Counts, WorkCounts) << "both taken alike";
        EXPECT_TRUE(near(WorkCounts, converted));
        back();
        EXPECT_EQ(PatternRecs(2).Counts, WorkCounts);
        EXPECT_TRUE(near(PatternRecs(2).Counts, measured));
    }
}

TEST(Intensities, OneUndoTakesBackSeveralRescalings)
{
    LoadSilicon();
    User().Texts = {"99.9", "1010", "505"};
    EXPECT_TRUE(RescaleMaxCounts());
    EXPECT_TRUE(RescaleMaxCounts());
    EXPECT_EQ(CountsAt(47.30), 280);
    AcceptDerived();
    EXPECT_EQ(WorkCounts, SiliconScan().Counts);
}

TEST(Intensities, DeadTime)
{
    LoadSilicon();
    Prefs.DeadTime = 90;
    EXPECT_FALSE(DeadTimeCorrect());
    EXPECT_EQ(User().LastMessage(), "Invalid Dead Time or Count Rate Too High!");

    CurrentScan.DwellTime = 2;
    Prefs.DeadTime = 20;
    ASSERT_TRUE(DeadTimeCorrect());
    EXPECT_EQ(CurrentScan.MaxCount, 11235); // 10100 / (1 - 0.101)
    AcceptDerived();
    EXPECT_EQ(CurrentScan.MaxCount, 10100);
}

TEST(Intensities, ThePeaksTakeTheDeadTimeCorrectionWithTheCountsAndGiveItBackOnUndo)
{
    LoadSilicon();
    CurrentScan.DwellTime = 2;
    Prefs.DeadTime = 20; // a loss of a tenth at the top of 10100 counts
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 3);
    const NumberedList<PeakRec> measured = PeakList;
    ASSERT_TRUE(DeadTimeCorrect());
    const NumberedList<PeakRec> corrected = PeakList;
    // The list is that of a search of the corrected counts, but for the rounding of the counts.
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 3);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(corrected[i].TwoTheta);
        EXPECT_EQ(corrected[i].TwoTheta, measured[i].TwoTheta);
        EXPECT_NEAR(corrected[i].Height, PeakList[i].Height, 1);
        EXPECT_NEAR(corrected[i].Background, PeakList[i].Background, 1);
        EXPECT_NEAR(corrected[i].Area, PeakList[i].Area, 0.003 * PeakList[i].Area);
        EXPECT_NEAR(corrected[i].FWHM, PeakList[i].FWHM, 0.005 * PeakList[i].FWHM);
        EXPECT_GT(corrected[i].Area, 1.01 * measured[i].Area); // five times what the background gained
    }
    PeakList = corrected;
    AcceptDerived(); // undone
    EXPECT_EQ(PeakList, measured);
    AcceptDerived(); // redone
    EXPECT_EQ(PeakList, corrected);
}

// The peaks that an undo or a redo gives back are named by the settings that found them, not by those of a search
// of the counts in between.
TEST(Intensities, AnUndoGivesThePeaksBackWithTheSettingsThatFoundThem)
{
    LoadSilicon();
    CurrentScan.DwellTime = 2;
    Prefs.DeadTime = 20;
    PeakFind();
    ASSERT_GT(PeakList.Count(), 0);
    const QString measured = PeakSearchLine();
    ASSERT_TRUE(DeadTimeCorrect());
    PeakHeader.Sigmas = 5;
    PeakFind();
    const QString corrected = PeakSearchLine();
    ASSERT_TRUE(corrected.contains("Threshold=5.0")) << qPrintable(corrected);
    AcceptDerived(); // undone
    EXPECT_EQ(PeakSearchLine(), measured);
    AcceptDerived(); // redone
    EXPECT_EQ(PeakSearchLine(), corrected);
}

// An undo of work read again in a later run gives the peaks back with the counts of the undo copy, as in the run that
// made the copy, where they stayed those of the counts undone; a file written before leaves them as they stand.
TEST(Intensities, AnUndoOfWorkReadAgainGivesThePeaksBackWithTheCounts)
{
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"rescale", [] { ASSERT_TRUE(RescaleMaxCounts(20200)); }},
        {"dead time", [] { ASSERT_TRUE(DeadTimeCorrect()); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        FreshStart();
        LoadSilicon();
        CurrentScan.DwellTime = 2;
        Prefs.DeadTime = 20;
        PeakFind();
        const NumberedList<PeakRec> measured = PeakList;
        operation();
        const NumberedList<PeakRec> changed = PeakList;
        ASSERT_NE(changed, measured);
        const QByteArray work = EncodeWork();

        FreshStart();
        DecodedWork(work).Commit();
        EXPECT_TRUE(EncodeWork() == work);
        AcceptDerived(); // undone
        EXPECT_EQ(PeakList, measured);
        AcceptDerived(); // redone
        EXPECT_EQ(PeakList, changed);

        FreshStart();
        DecodedWork(WithoutChunk(work, "UNDO")).Commit();
        AcceptDerived();
        EXPECT_EQ(PeakList, changed);
    }
}

TEST(Intensities, TheBackgroundAndThePeaksFollowTheCounts)
{
    // Between the lines of silicon the counts are its background of 100 counts, as each operation leaves them.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"rescale", [] { RescaleMaxCounts(20200); }},
        {"slit", [] { SlitConvert(SlitConversion::VariableToFixed); }},
        {"LP", LPCorrection},
    };
    for (const auto& [name, operation] : operations) {
        LoadSilicon();
        BackSet.DownShift = 0;
        ASSERT_TRUE(SampleBackground(Sampling::Quiet)) << name;
        PeakFind();
        ASSERT_EQ(PeakList.Count(), 3) << name;
        operation();
        // So do the peaks: their heights are the counts at their tops.
        for (const PeakRec& peak : PeakList)
            EXPECT_NEAR(peak.Height, CountsAt(peak.TwoTheta), 1 + 0.002 * peak.Height) << name << ' ' << peak.TwoTheta;
        ASSERT_TRUE(HasBackground()) << name;
        for (const double angle : {22.0, 38.0, 52.0}) {
            const int point = CurrentScan.PointAt(angle);
            EXPECT_NEAR(BackgroundCurve[point], WorkCounts[point], 2 + 0.02 * WorkCounts[point])
                << name << ' ' << angle;
        }
        // An undo and a redo take the peaks with the counts.
        for (const char* step : {"undone", "redone"}) {
            FlipOkOops();
            for (const PeakRec& peak : PeakList)
                EXPECT_NEAR(peak.Height, CountsAt(peak.TwoTheta), 1 + 0.002 * peak.Height)
                    << name << ' ' << step << ' ' << peak.TwoTheta;
        }
    }
}

TEST(Intensities, SmoothedPeaksTakeTheTopsOfTheSmoothedCountsAndWidenAsASearchFindsThem)
{
    // A filter of 25 points brings silicon's top of 10100 counts down to 7883.
    LoadSilicon();
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 3);
    const NumberedList<PeakRec> measured = PeakList;
    const QScopedValueRollback width(SmoothSet.SmoothWidth, 10);
    ASSERT_TRUE(DataSmooth(true));
    const NumberedList<PeakRec> smoothed = PeakList;
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 3);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(measured[i].TwoTheta);
        EXPECT_LT(smoothed[i].Height, 0.8 * measured[i].Height);
        EXPECT_EQ(smoothed[i].Height, PeakList[i].Height);
        EXPECT_EQ(smoothed[i].Background, measured[i].Background);
        EXPECT_EQ(smoothed[i].Area, measured[i].Area); // the filter keeps the counts' sum
        EXPECT_NEAR(smoothed[i].FWHM, PeakList[i].FWHM, 0.05 * PeakList[i].FWHM);
    }
    PeakList = smoothed;
    AcceptDerived(); // undone
    EXPECT_EQ(PeakList, measured);
}

// A filter far wider than the lines rings beside a strong one, and its counts there, cut at 0, leave a weaker line
// 0.3 degree away no top above its background: that line is no peak of the smoothed counts.
TEST(Intensities, ALineThatASmoothingSpreadsIntoItsBackgroundIsNoLongerAPeak)
{
    InstallPattern(GaussianScan({{40, 10000, 0.1}, {40.3, 1000, 0.1}}, 30, 50));
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 2);
    const NumberedList<PeakRec> measured = PeakList;
    const QScopedValueRollback width(SmoothSet.SmoothWidth, 12);
    ASSERT_TRUE(DataSmooth(true));
    ASSERT_EQ(PeakList.Count(), 1);
    EXPECT_NEAR(PeakList[1].TwoTheta, 40, 0.01);
    EXPECT_GT(PeakList[1].NetHeight(), 0);
    AcceptDerived(); // undone
    EXPECT_EQ(PeakList, measured);
}

TEST(Intensities, OverlaidScansSmoothedWithThePatternTakeTheirPeaksWithThem)
{
    LoadSilicon();
    AddOverlaidScan(SiliconScan());
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 3);
    PeakRec overlaid = PeakList[1];
    overlaid.Tag = 1; // the same line in the overlaid scan, as a swap leaves it
    PeakList.Add(overlaid);
    const QScopedValueRollback width(SmoothSet.SmoothWidth, 10);
    ASSERT_TRUE(DataSmooth(true));
    ASSERT_LT(PeakList[1].Height, 0.8 * overlaid.Height);
    EXPECT_EQ(PeakList[4].Height, PeakList[1].Height);
    EXPECT_EQ(PeakList[4].FWHM, PeakList[1].FWHM);
    EXPECT_EQ(PeakList[4].Area, overlaid.Area);
}

TEST(Intensities, AnAcceptedDerivedPatternTakesThePeaksWithItsCountsAndAnUndoGivesThemBack)
{
    // A correction for absorption multiplies them as their counts; lines at other angles, of a calculated pattern or
    // of a derivative are not theirs.
    const std::pair<const char*, std::function<void()>> derived[] = {
        {"absorption", [] { ASSERT_TRUE(CameraAbsorption(CameraCorrection::CylinderAbsorption, 2)); }},
        {"displacement", [] { TurnOnOops(DerivedKind::Displacement, SiliconScan(0.2).Counts); }},
        {"simulation", [] { TurnOnOops(DerivedKind::Simulation, SiliconScan(0.05).Counts); }},
        {"derivative", [] { TurnOnOops(DerivedKind::Smoothing, CountArray(WorkCounts.size(), 50), {}, true); }},
    };
    for (const auto& [name, show] : derived) {
        SCOPED_TRACE(name);
        LoadSilicon();
        PeakFind();
        ASSERT_EQ(PeakList.Count(), 3);
        const NumberedList<PeakRec> measured = PeakList;
        show();
        AcceptDerived();
        if (std::string_view(name) == "absorption") {
            ASSERT_EQ(PeakList.Count(), 3);
            EXPECT_GT(PeakList[1].Height, 1.5 * measured[1].Height);
            for (const PeakRec& peak : PeakList)
                EXPECT_NEAR(peak.Height, CountsAt(peak.TwoTheta), 1 + 0.002 * peak.Height) << peak.TwoTheta;
        } else {
            EXPECT_TRUE(PeakList.Empty());
        }
        const NumberedList<PeakRec> accepted = PeakList;
        AcceptDerived(); // undone
        EXPECT_EQ(WorkCounts, SiliconScan().Counts);
        EXPECT_EQ(PeakList, measured);
        AcceptDerived(); // redone
        EXPECT_EQ(PeakList, accepted);
    }
}

TEST(Intensities, ADisplacementTakesThePatternsPeaksAndLeavesThoseOfTheOverlaidScans)
{
    LoadSilicon();
    AddOverlaidScan(SiliconScan(0.3));
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 3);
    const PeakRec overlaid{.TwoTheta = 56.42F, .FWHM = 0.1F, .Height = 3100, .Background = 100, .Tag = 1};
    PeakList.Add(overlaid);
    const NumberedList<PeakRec> measured = PeakList;
    TurnOnOops(DerivedKind::Displacement, SiliconScan(0.2).Counts);
    AcceptDerived();
    ASSERT_EQ(PeakList.Count(), 1);
    EXPECT_EQ(PeakList[1], overlaid);
    AcceptDerived(); // undone
    EXPECT_EQ(PeakList, measured);
}

TEST(Intensities, AFourierFilterTakesThePeaksOfTheRangeItFilteredAndKeepsTheOthers)
{
    LoadSilicon();
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 3);
    const NumberedList<PeakRec> measured = PeakList;
    const Spectrum spectrum =
        TransformRange(CurrentScan, {CurrentScan.PointAt(44), CurrentScan.PointAt(51)}, FFTSpace::Theta);
    TurnOnOops(DerivedKind::FourierFilter, FilteredCounts(CurrentScan, spectrum, {.Window = 8}));
    AcceptDerived();
    ASSERT_LT(CountsAt(47.30), 0.9 * measured[2].Height); // the line there is lower and wider
    EXPECT_EQ(PeakList.Count(), 2);
    EXPECT_EQ(PeakList[1], measured[1]);
    EXPECT_EQ(PeakList[2], measured[3]);
    const NumberedList<PeakRec> filtered = PeakList;
    for (int pass = 1; pass <= 2; ++pass) {
        AcceptDerived(); // undone
        EXPECT_EQ(PeakList, measured);
        AcceptDerived(); // redone
        EXPECT_EQ(PeakList, filtered);
    }
}

/// A flat pattern whose file gave each point the weight of its count, the reciprocal of its variance.
Pattern WeighedFlat(int counts)
{
    Pattern scan = Flat(counts, 20, 160);
    scan.Weights.assign(scan.Counts.size(), 1.0F / float(counts));
    return scan;
}

TEST(PointWeights, CountsMultipliedByAFactorHaveTheirDeviationsMultipliedByIt)
{
    // A count y0 made f y0 has the weight 1 / (f^2 y0): its weight times its square is y0 again.
    constexpr int Level = 1'000'000;
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"rescaled", [] { ASSERT_TRUE(RescaleMaxCounts(2'500'000)); }},
        {"Lorentz-polarisation", [] { LPCorrection(); }},
        {"to a fixed slit", [] { SlitConvert(SlitConversion::VariableToFixed); }},
        {"camera absorption",
         [] {
             ASSERT_TRUE(CameraAbsorption(CameraCorrection::CylinderAbsorption, 1));
             AcceptDerived();
         }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        InstallPattern(WeighedFlat(Level));
        operation();
        ASSERT_EQ(CurrentScan.Weights.size(), WorkCounts.size());
        EXPECT_NE(WorkCounts, CountArray(WorkCounts.size(), Level));
        for (int i = 0; i < WorkCounts.Count(); i += 700)
            EXPECT_NEAR(CurrentScan.Weights[i] * std::pow(WorkCounts[i], 2) / Level, 1, 1e-4) << i;
    }
}

TEST(PointWeights, BinnedCountsTakeTheVarianceOfTheirSumOrMean)
{
    // Counts of Poisson statistics: a sum of them has the variance of its count, a mean of k of them the k-th part.
    constexpr int Level = 10'000;
    struct Case {
        Answer Binning;
        int Overlapping;
        double WeightTimesCount;
    };
    for (const auto& [binning, overlapping, expected] :
         {Case{Answer::No, 0, 1}, {Answer::No, 1, 1}, {Answer::Yes, 0, 2}, {Answer::Yes, 1, 3}}) {
        SCOPED_TRACE(testing::Message() << (binning == Answer::Yes ? "averaged" : "summed") << ", overlapping "
                                        << overlapping);
        InstallPattern(WeighedFlat(Level));
        UserAverage = overlapping;
        User().Answers = {binning};
        ResampleScans(0.04F);
        UserAverage = 0;
        ASSERT_EQ(CurrentScan.Weights.size(), WorkCounts.size());
        for (const int i : {0, WorkCounts.Count() / 2})
            EXPECT_NEAR(CurrentScan.Weights[i] * WorkCounts[i], expected, 1e-4) << i;
        if (binning == Answer::Yes) { // the scan's odd last point is averaged alone
            EXPECT_NEAR(CurrentScan.Weights.back() * WorkCounts.back(), 1, 1e-4);
        }
    }

    // A count whose weight the file left unset leaves its bin without one; interpolated counts have none of their own.
    Pattern unset = WeighedFlat(Level);
    unset.Weights[3] = 0;
    InstallPattern(unset);
    User().Answers = {Answer::Yes};
    ResampleScans(0.04F);
    EXPECT_EQ(CurrentScan.Weights[1], 0);
    EXPECT_GT(CurrentScan.Weights[2], 0);
    InstallPattern(WeighedFlat(Level));
    ResampleScans(0.03F);
    EXPECT_TRUE(CurrentScan.Weights.empty());
}

TEST(PointWeights, AnUndoGivesThemBackAndAnOperationWithoutARuleForThemDropsThem)
{
    InstallPattern(WeighedFlat(1'000'000));
    const List<float> file = CurrentScan.Weights;

    // n / (1 - n loss) grows by 1 / (1 - n loss)^2 for each count more; n loss is 0.2 here.
    CurrentScan.DwellTime = 100;
    Prefs.DeadTime = 20;
    ASSERT_TRUE(DeadTimeCorrect());
    EXPECT_EQ(CurrentScan.MaxCount, 1'250'000);
    EXPECT_NEAR(CurrentScan.Weights[0] / file[0], std::pow(0.8, 4), 1e-5);
    AcceptDerived();
    EXPECT_EQ(CurrentScan.Weights, file);

    // A derived pattern only shown leaves them; one that has no rule for them drops them once accepted.
    WorkCounts[1000] = 5'000'000;
    ASSERT_EQ(RemoveSpikes(), 1);
    EXPECT_TRUE(CurrentScan.Weights.empty());
    AcceptDerived();
    EXPECT_EQ(CurrentScan.Weights, file);
    ASSERT_TRUE(CameraAbsorption(CameraCorrection::SphereAbsorption, 1));
    EXPECT_EQ(CurrentScan.Weights, file);
}

TEST(Absorption, TheTablesMeetTheClosedFormsForASphere)
{
    // International Tables C, 6.3.3.2: the transmission at 2-theta = 0 and 180 degrees.
    const double x = 2.5;
    const double forward = 1.5 / std::pow(x, 3) * (0.5 - std::exp(-2 * x) * (0.5 + x + x * x));
    const double backward = 0.75 / x * (0.5 - (1 - (1 + 4 * x) * std::exp(-4 * x)) / (16 * x * x));
    const AbsTable sphere = LoadSphereTable(float(x)).value();
    EXPECT_NEAR(AbsTableAt(0, sphere) * forward, 1, 1e-3);
    EXPECT_NEAR(AbsTableAt(200, sphere) * backward, 1, 1e-3);

    // A thick cylinder reflects from its skin: A = 1 / (pi mu R).
    EXPECT_NEAR(AbsTableAt(180, LoadCylinderTable(20).value()), 20 * std::numbers::pi, 0.1);
}

TEST(Absorption, TheCorrectionLiftsTheLowAngles)
{
    InstallPattern(Flat(1000, 20, 160));
    ASSERT_TRUE(CameraAbsorption(CameraCorrection::CylinderAbsorption, 1));
    AcceptDerived();
    EXPECT_EQ(CountsAt(20), 1223);
    EXPECT_EQ(CountsAt(90), 1000);
    ASSERT_TRUE(CameraAbsorption(CameraCorrection::CylinderTransmission, 1));
    EXPECT_THAT(UndoCounts, testing::Each(testing::AllOf(testing::Ge(999), testing::Le(1001))));
}

TEST(Radiation, CopperBecomesMolybdenum)
{
    LoadSilicon();
    SetAnode(Molybdenum);
    ConvertCurrentPattern(Copper);
    EXPECT_EQ(CurrentScan.Anode, Molybdenum);
    EXPECT_NEAR(AngleOfTop(), 12.99, 0.01);
    EXPECT_EQ(std::ranges::max(WorkCounts), 10100);
}

TEST(Radiation, KAlpha2MovesByItsOwnWavelength)
{
    const auto companion = [](double angle, int anode) {
        return CompanionAngle(angle, AnodeTable[anode].KAlpha1, AnodeTable[anode].KAlpha2);
    };
    InstallPattern(GaussianScan({{100, 10000, 0.1}, {companion(100, Copper), 5000, 0.1}}, 90, 110));
    EXPECT_FALSE(ConvertRadiation(CurrentScan, Molybdenum, false, CountArray(WorkCounts.size(), 100)).HeldNoKa2());
    EXPECT_NEAR(CountsAt(companion(AngleOfTop(), Molybdenum)), 5100, 400);
}

TEST(Radiation, ASeparationOfCountsWithoutKAlpha2SaysSo)
{
    // The part of the line that the separation takes for its K-alpha-2 would stand beside it at molybdenum's place.
    InstallPattern(GaussianScan({{100, 10000, 0.1}}, 90, 110));
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    AnodeOptions.ConvertKa2 = true;
    SetAnode(Molybdenum);
    ConvertCurrentPattern(Copper);
    AnodeOptions = {};
    EXPECT_TRUE(User().LastStatus().startsWith("K-alpha2 Separation Took")) << User().LastStatus().toStdString();
}

// Counts net of a removed background are judged against the noise of the counts that were counted, at the points where
// the converted pattern has them: pure counting noise then has no peaks at the new wavelength either.
TEST(Radiation, CountsNetOfTheirBackgroundStayNetOfItAtTheNewWavelength)
{
    const Pattern noise = CountingNoiseScan(20, 80);
    AnodeOptions.ConvertLP = false;
    for (const int anode : {Molybdenum, Chromium}) {
        SCOPED_TRACE(anode);
        SetAnode(Copper);
        InstallPattern(noise);
        ASSERT_TRUE(SampleBackground(Sampling::Quiet));
        RemoveBackground();
        const CountArray before(RemovedBackground().begin(), RemovedBackground().end());
        SetAnode(anode);
        ConvertCurrentPattern(Copper);
        ASSERT_EQ(CountOf(RemovedBackground()), WorkCounts.Count());
        // The curve moves with the counts, and is scaled as they are.
        const auto scaling = [&](double angle) {
            const double moved =
                SinToTwoTheta(std::sin(Scalar::Theta(angle)) * AnodeTable[anode].KAlpha1 / AnodeTable[Copper].KAlpha1);
            return RemovedBackground()[std::size_t(CurrentScan.PointAt(moved))] /
                   double(before[std::size_t(noise.PointAt(angle))]);
        };
        EXPECT_NEAR(scaling(30) / scaling(70), 1, 0.02);
        ASSERT_TRUE(DataSmooth(true));
        PeakFind();
        EXPECT_EQ(PeakList.Count(), 0);
    }
    AnodeOptions = {};
}

TEST(Radiation, EachLineInUseKeepsTheDSpacings)
{
    for (const AnodeLine line : {AnodeLine::KAlpha1, AnodeLine::KAlpha, AnodeLine::KBeta}) {
        QScopedValueRollback<AnodeLine> kept(Prefs.WaveLine, line);
        SetAnode(Copper);
        InstallPattern(GaussianScan({{100, 10000, 0.1}}, 90, 110, 0.005));
        const float spacing = TwoThetaToD(AngleOfTop());
        ConvertRadiation(CurrentScan, Molybdenum, false);
        SetAnode(Molybdenum);
        EXPECT_NEAR(TwoThetaToD(AngleOfTop()), spacing, 0.0002) << int(line);
    }
}

TEST(Radiation, ARangeThatCannotBeReachedIsCutOrRefused)
{
    // Chromium takes 83° under copper to 160°: the counts beyond are lost, and said so.
    Pattern scan = GaussianScan({}, 20, 120);
    User().Statuses.clear();
    ConvertRadiation(scan, Chromium, true);
    EXPECT_EQ(scan.EndAngle, 160);
    EXPECT_EQ(
        User().LastStatus(),
        "[sample.xy] Ends at 160.0° After the Conversion: Its Counts Measured Beyond 83.0° Lie Beyond It and Were "
        "Left Out!");
    for (const bool lorentzPolarisation : {true, false}) {
        scan = GaussianScan({}, 20, lorentzPolarisation ? 82 : 84);
        User().Statuses.clear();
        ConvertRadiation(scan, Chromium, lorentzPolarisation);
        EXPECT_LT(scan.EndAngle, lorentzPolarisation ? 160 : 179);
        EXPECT_TRUE(User().Statuses.empty()) << User().LastStatus().toStdString();
    }
    scan = GaussianScan({}, 100, 120);
    EXPECT_THROW(ConvertRadiation(scan, Chromium, true), Error);
    EXPECT_EQ(scan.Anode, Copper);
}

TEST(Radiation, APatternThatCannotBeConvertedKeepsItsWavelengthInUse)
{
    // Chromium takes the lines of 100-120° under copper beyond 180°.
    InstallPattern(GaussianScan({{110, 1000}}, 100, 120));
    SetAnode(Chromium);
    ShowWindow.Handle([](WindowId) { return true; });
    AnodeOptions.ConvertPattern = true;
    EXPECT_THROW(ChangeAnode(Copper), Error);
    ShowWindow.Handle({});
    AnodeOptions = {};
    EXPECT_EQ(PlotState.AnodeIndex, Copper);
    EXPECT_EQ(CurrentScan.Anode, Copper);
    EXPECT_EQ(CurrentScan.StartAngle, 100);
}

TEST(Radiation, RelabellingStoresTheNewAnode)
{
    LoadSilicon();
    SetAnode(Molybdenum);
    EXPECT_EQ(ChangeAnode(Copper), AnodeChange::Cancelled);
    ShowWindow.Handle([](WindowId) { return true; });
    EXPECT_EQ(ChangeAnode(Copper), AnodeChange::Relabelled);
    ShowWindow.Handle({});
    EXPECT_EQ(CurrentScan.Anode, Molybdenum);
    EXPECT_EQ(CurrentScan.StartAngle, 20);
}

TEST(Radiation, APatternRelabelledFromTheUserAnodeHoldsKAlpha2AsOneReadWithTheNewAnode)
{
    // Read while the user's anode was in use, as a file that names no anode is after one that named the user's.
    SetAnode(UserAnode);
    Pattern unnamed = SiliconScan();
    unnamed.Anode = UnknownAnode;
    InstallPattern(unnamed);
    EXPECT_FALSE(Ka2Present);
    SetAnode(Copper);
    RelabelCurrentPattern(UserAnode);
    EXPECT_EQ(CurrentScan.Anode, Copper);
    EXPECT_TRUE(Ka2Present);

    SetAnode(UserAnode);
    RelabelCurrentPattern(Copper);
    EXPECT_FALSE(Ka2Present);

    // Stripped with copper, then labelled the user's and copper again, the counts have no K-alpha-2 to give back.
    SetAnode(Copper);
    LoadSilicon();
    ASSERT_TRUE(Ka2Present);
    BackSet.PurgeState = Purge::Done;
    NoteKa2Stripped();
    SetAnode(UserAnode);
    RelabelCurrentPattern(Copper);
    SetAnode(Copper);
    RelabelCurrentPattern(UserAnode);
    EXPECT_FALSE(Ka2Present);
    BackSet = {};
}

TEST(Radiation, TheUserAnodeIsTakenAsPolarisedAndOthersAsUnpolarised)
{
    float& polarisation = CurrentStructure.Header.Polarization;
    polarisation = 1;
    SetAnode(UserAnode);
    EXPECT_EQ(polarisation, 0);
    SetAnode(Copper);
    EXPECT_EQ(polarisation, 1);
    polarisation = 0.8F; // a monochromator the user entered
    SetAnode(Molybdenum);
    EXPECT_EQ(polarisation, 0.8F);
}

TEST(Combining, ASumTakesTheOverlayAsItIsShownWhereBothHavePoints)
{
    LoadSilicon();
    AddOverlaidScan(Flat(400, 40, 80));
    Pattern& overlay = PatternRecs(2);
    overlay.FileName = "quartz.raw";
    overlay.ScanScale = 0.5F;
    overlay.CountOffset = 100;
    User().Statuses.clear();
    ASSERT_TRUE(CombineScans(Combination::Sum, 2));
    EXPECT_EQ(CurrentScan.FileName, "quartz+sample.dif");
    EXPECT_EQ(CurrentScan.StartAngle, 40);
    EXPECT_EQ(CurrentScan.NumPoints(), 1001);
    EXPECT_EQ(CountsAt(47.30), 5900);
    // The pattern's counts of 20-40° are gone with the sum.
    EXPECT_EQ(User().LastStatus(),
              "[quartz+sample.dif] Covers Only 40.00-60.00°, Where the Scans Overlap: the Counts of [sample.xy] Beyond "
              "Were Left Out!");
    // An overlay that covers the pattern, on a grid of its own, leaves none out.
    for (const float shift : {0.0F, 0.013F}) {
        LoadSilicon();
        DropOverlaidScans();
        AddOverlaidScan(Flat(400, 10, 80));
        PatternRecs(2).StartAngle += shift;
        PatternRecs(2).UpdateExtent();
        User().Statuses.clear();
        ASSERT_TRUE(CombineScans(Combination::Sum, 2));
        EXPECT_TRUE(User().Statuses.empty()) << shift << ": " << User().LastStatus().toStdString();
    }
    LoadSilicon();
    DropOverlaidScans();
    AddOverlaidScan(Flat(400, 40, 80));
    PatternRecs(2).ScanScale = 0.5F;

    PatternRecs(2).CountOffset = 10000;
    EXPECT_FALSE(CombineScans(Combination::Difference, 2));
    EXPECT_EQ(User().LastMessage(), "Difference's Too Small - Conversion Cancelled!");
}

TEST(Combining, ASumOrDifferenceSaysWhereTheOverlayWasCountedForAnotherTimeOrOnAFinerStep)
{
    const auto said = [](const char* start) {
        return std::ranges::count_if(User().Statuses, [start](const QString& text) { return text.startsWith(start); });
    };
    // The overlay's count time and scale, whether its counts are said to stand for another time than the pattern's.
    for (const auto& [time, scale, unstated, note] : {std::tuple(2.0F, 1.0F, false, true),
                                                      {2.0F, 0.5F, false, false},
                                                      {1.0F, 1.0F, false, false},
                                                      {1.0F, 0.5F, false, false},
                                                      {2.0F, 1.0F, true, false}}) {
        for (const Combination combination : {Combination::Sum, Combination::Difference}) {
            SCOPED_TRACE(testing::Message() << time << " s " << scale << unstated << int(combination));
            LoadSilicon();
            DropOverlaidScans();
            AddOverlaidScan(Flat(50, 20, 60));
            Pattern& overlay = PatternRecs(2);
            overlay.FileName = "holder.raw";
            overlay.DwellTime = time;
            overlay.ScanScale = scale;
            overlay.DwellTimeUnstated = unstated;
            User().Statuses.clear();
            ASSERT_TRUE(CombineScans(combination, 2));
            EXPECT_EQ(said("Warning: [holder.raw] Was Counted"), note ? 1 : 0)
                << User().Statuses.join('\n').toStdString();
            if (note) {
                EXPECT_TRUE(
                    User().Statuses.contains("Warning: [holder.raw] Was Counted for 2.0 s a Step, the Pattern for "
                                             "1.0 s - Its Counts Are Taken as Shown, Not Brought to One Count "
                                             "Time!"))
                    << User().Statuses.join('\n').toStdString();
            }
            EXPECT_EQ(said("Warning: [holder"), note ? 1 : 0);
        }
    }
    // On an overlay's finer step the pattern's counts are interpolated between its points; on a coarser one they are
    // taken at its points.
    for (const auto& [step, note] : {std::pair(0.01, true), {0.04, false}, {0.02, false}}) {
        SCOPED_TRACE(step);
        LoadSilicon();
        DropOverlaidScans();
        Pattern overlay = Flat(50, 20, 60, step);
        overlay.FileName = "fine.raw";
        AddOverlaidScan(overlay);
        User().Statuses.clear();
        ASSERT_TRUE(CombineScans(Combination::Sum, 2));
        EXPECT_EQ(User().Statuses.contains("Warning: the Pattern's Counts Interpolated to the Finer Step of 0.01° of "
                                           "[fine.raw] From 0.02° - Not Measured!"),
                  note)
            << User().Statuses.join('\n').toStdString();
        EXPECT_EQ(User().Statuses.filter("[fine.raw]").size(), note ? 1 : 0);
    }
    DropOverlaidScans();
}

TEST(Combining, TheDifferencePatternIsTheCountsLessTheUndoCopy)
{
    // The counts less the undo copy, below 0 taken as 0, however the difference curve is drawn: turned over it is a
    // view, and the other difference is the one of the undo copy swapped in.
    const Pattern peak = GaussianScan({{40, 500}});
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        const QScopedValueRollback<bool> view(PlotState.ReverseDifference, reversed);
        InstallPattern(Flat(100, 20, 60));
        const CountArray flat = WorkCounts;
        WorkCounts = peak.Counts;
        UndoCounts = flat;
        UndoState = UndoStage::Pending;
        ASSERT_TRUE(DifferenceFromUndo());
        EXPECT_EQ(CountsAt(40), 500);
        EXPECT_EQ(CountsAt(30), 0);
        EXPECT_EQ(UndoState, UndoStage::Undone);

        // The other way round every point is 0 or below: refused, and nothing changes.
        WorkCounts = flat;
        UndoCounts = peak.Counts;
        UndoState = UndoStage::Pending;
        EXPECT_FALSE(DifferenceFromUndo());
        EXPECT_EQ(User().LastMessage(), "Difference's Too Small - Conversion Cancelled!");
        EXPECT_EQ(WorkCounts, flat);
        EXPECT_EQ(UndoState, UndoStage::Pending);
    }
    // An undo copy of another length gives nothing, and says nothing.
    User().Messages.clear();
    UndoCounts.resize(10);
    EXPECT_FALSE(DifferenceFromUndo());
    EXPECT_TRUE(User().Messages.empty());
    EraseOops();
}

TEST(Combining, MergingFollowsItsRuleTheCountTimeAndBridgesGaps)
{
    Prefs.NoiseSigma = 0;
    std::vector others{Flat(150, 30, 40), Flat(500, 50, 60)};
    others[0].DwellTime = 0.5F;
    for (const auto& [rule, shared] :
         {std::pair(MergeRule::Average, 200), {MergeRule::Maximum, 300}, {MergeRule::Summation, 400}}) {
        const Pattern merged = MergedScan(Flat(100, 20, 30), others, rule).value();
        ASSERT_EQ(merged.NumPoints(), 2001);
        EXPECT_EQ(merged.Counts[500], shared);
        EXPECT_EQ(merged.Counts[1250], 400);
        EXPECT_EQ(merged.Counts.back(), 500);
    }
    // Counts of 0 that a scan measured, as a pattern without its background has, are no gap to bridge.
    Pattern stripped = Flat(100, 20, 30);
    std::fill(stripped.Counts.begin() + 200, stripped.Counts.begin() + 300, 0);
    const Pattern kept = MergedScan(stripped, others, MergeRule::Average).value();
    EXPECT_EQ(kept.Counts[250], 0);
    EXPECT_EQ(kept.Counts[1250], 400);

    // A scan at 3 degrees a minute counted 0.4 s at each step of 0.02 degrees; the pattern counted 1 s.
    std::vector<Pattern> continuous{Flat(40, 30, 40)};
    continuous[0].DwellTime = -3;
    const Pattern merged = MergedScan(Flat(100, 20, 30), continuous, MergeRule::Maximum).value();
    EXPECT_EQ(merged.Counts.back(), 100);
    // Both at 1 degree a minute: a step of 0.04 degrees counted twice as long as one of 0.02, and as the speed
    // ratio is 1 only that tells the counts apart. Scans of one step stay as they were.
    for (const auto& [step, last] : {std::pair(0.04, 100), {0.02, 200}}) {
        Pattern pattern = Flat(100, 20, 30);
        pattern.DwellTime = -1;
        std::vector others{GaussianScan({}, 30, 40, step)};
        std::ranges::fill(others[0].Counts, 200);
        others[0].DwellTime = -1;
        EXPECT_EQ(MergedScan(pattern, others, MergeRule::Average).value().Counts.back(), last) << step;
    }

    // The points between the scans were filled, not measured, and said so; scans that meet leave none.
    for (const bool apart : {true, false}) {
        LoadSilicon();
        DropOverlaidScans();
        AddOverlaidScan(Flat(100, apart ? 64 : 40, 70));
        if (apart)
            AddOverlaidScan(Flat(100, 80, 90));
        User().Statuses.clear();
        ASSERT_TRUE(MergeScans(MergeRule::Average));
        EXPECT_EQ(User().Statuses.filter("No Scan Covers"),
                  apart ? QStringList("Warning: No Scan Covers 60.02-63.98, 70.02-79.98° - the Merge Filled It With "
                                      "Counts Drawn Between Its Ends, Not Measured!")
                        : QStringList());
    }
    // A scan that starts a step of its own after the pattern's end meets it as closely as its points meet; one that
    // starts further leaves a gap, of the pattern's points.
    for (const auto& [from, step, gap] : {std::tuple(60.04F, 0.04, ""),
                                          {60.1F, 0.1, ""},
                                          {60.05F, 0.05, ""},
                                          {60.2F, 0.1, "60.02-60.18"},
                                          {60.04F, 0.02, "60.02-60.02"},
                                          {60.03F, 0.02, "60.02-60.02"}}) {
        SCOPED_TRACE(testing::Message() << from << ' ' << step);
        LoadSilicon();
        DropOverlaidScans();
        AddOverlaidScan(Flat(100, from, 70, step));
        User().Statuses.clear();
        ASSERT_TRUE(MergeScans(MergeRule::Average));
        EXPECT_EQ(User().Statuses.filter("No Scan Covers"),
                  *gap ? QStringList("Warning: No Scan Covers " + QString(gap) +
                                     "° - the Merge Filled It With Counts Drawn Between Its Ends, Not Measured!")
                       : QStringList());
    }
    DropOverlaidScans();

    LoadSilicon();
    AddOverlaidScan(Flat(100, 700, 710));
    EXPECT_FALSE(MergeScans(MergeRule::Average));
    EXPECT_EQ(User().LastMessage(), "Unable to Merge - Too Many Data Points!");
}

TEST(Combining, AMergeSaysWhereItScaledByACountTimeThatNoFileGave)
{
    // Columns of angles and counts give no count time, taken as 1 s; a scan beside it states 10 s.
    for (const auto& [xyFirst, xyOverlaid, overlaidTime, said] : {std::tuple(true, false, 10.0F, true),
                                                                  {false, true, 10.0F, true},
                                                                  {false, false, 10.0F, false},
                                                                  {true, false, 1.0F, false}}) {
        SCOPED_TRACE(testing::Message() << xyFirst << xyOverlaid << overlaidTime);
        LoadSilicon();
        DropOverlaidScans();
        CurrentScan.DwellTimeUnstated = xyFirst;
        AddOverlaidScan(Flat(100, 40, 50));
        Pattern& overlaid = PatternRecs(2);
        overlaid.FileName = "quartz.raw";
        overlaid.DwellTime = overlaidTime;
        overlaid.DwellTimeUnstated = xyOverlaid;
        User().Statuses.clear();
        ASSERT_TRUE(MergeScans(MergeRule::Summation));
        const QString note = "[" + QString(xyFirst ? "sample.xy" : "quartz.raw") +
                             "] Gives No Count Time, Which Was Taken as 1 s: the Merge Scaled the Counts of "
                             "[quartz.raw] by 0.1 to the Pattern's Count Time!";
        EXPECT_EQ(User().Statuses.contains(note), said) << User().Statuses.join('\n').toStdString();
    }
    DropOverlaidScans();
}

TEST(Combining, AMergeSaysWhereAnOverlayOfACoarserStepWasInterpolated)
{
    for (const auto& [step, note] : {std::pair(0.04, true), {0.02, false}, {0.01, false}}) {
        SCOPED_TRACE(step);
        LoadSilicon();
        DropOverlaidScans();
        Pattern overlay = Flat(50, 50, 80, step);
        overlay.FileName = "coarse.raw";
        AddOverlaidScan(overlay);
        User().Statuses.clear();
        ASSERT_TRUE(MergeScans(MergeRule::Average));
        EXPECT_EQ(CurrentScan.StepSize, 0.02F);
        EXPECT_EQ(User().Statuses.contains("Warning: Counts of [coarse.raw] Interpolated From Its Coarser Step of "
                                           "0.04° to the Pattern's 0.02° - Not Measured!"),
                  note)
            << User().Statuses.join('\n').toStdString();
        EXPECT_EQ(User().Statuses.filter("[coarse.raw]").size(), note ? 1 : 0);
    }
    DropOverlaidScans();
}

TEST(Combining, AMergeKeepsThePeaksOnlyWhereNoOtherScanChangedTheirCounts)
{
    LoadSilicon();
    DropOverlaidScans();
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 3);
    const NumberedList<PeakRec> measured = PeakList;
    AddOverlaidScan(Flat(100, 40, 50));
    ASSERT_TRUE(MergeScans(MergeRule::Summation));
    // The line at 47.3 degrees stands on 200 counts more than it was measured with.
    EXPECT_EQ(CountsAt(47.30), 5500 + 100 + 100);
    ASSERT_EQ(PeakList.Count(), 2);
    EXPECT_EQ(PeakList[1], measured[1]);
    EXPECT_EQ(PeakList[2], measured[3]);
}

TEST(Combining, AScanOfAnotherAnodeIsTakenAsItStandsAndSaidSo)
{
    // The warning of the angles, beside what else the line says of the new pattern.
    const auto warning = [] {
        const auto said =
            std::ranges::find_if(User().Statuses, [](const QString& text) { return text.startsWith("Warning"); });
        return said == User().Statuses.end() ? QString() : *said;
    };
    for (const bool merge : {true, false}) {
        LoadSilicon();
        DropOverlaidScans(); // which a merge leaves
        ASSERT_EQ(CurrentScan.Anode, Copper);
        AddOverlaidScan(Flat(400, 40, 80));
        PatternRecs(2).FileName = "same.raw";
        User().Statuses.clear();
        ASSERT_TRUE(merge ? MergeScans(MergeRule::Average) : CombineScans(Combination::Sum, 2));
        EXPECT_EQ(warning(), "");

        LoadSilicon();
        DropOverlaidScans();
        AddOverlaidScan(Flat(400, 40, 80));
        PatternRecs(2).FileName = "molybdenum.raw";
        PatternRecs(2).Anode = Molybdenum;
        User().Statuses.clear();
        ASSERT_TRUE(merge ? MergeScans(MergeRule::Average) : CombineScans(Combination::Sum, 2));
        EXPECT_EQ(warning(),
                  "Warning: [molybdenum.raw] Was Scanned in Anode Mo, the Pattern in Cu - Its Angles Are Taken as They "
                  "Stand!");
    }
    // Scans of the user's anode are of one wavelength only where their own is the pattern's.
    const AnodeRec user = AnodeTable[UserAnode];
    SetUserWavelength(0.7F);
    for (const bool merge : {true, false}) {
        for (const float wavelength : {0.7F, 1.0F}) {
            LoadSilicon();
            DropOverlaidScans();
            CurrentScan.Anode = UserAnode;
            AddOverlaidScan(Flat(400, 40, 80));
            PatternRecs(2).FileName = "beamline.xye";
            PatternRecs(2).Anode = UserAnode;
            PatternRecs(2).UserWavelength = wavelength;
            User().Statuses.clear();
            ASSERT_TRUE(merge ? MergeScans(MergeRule::Average) : CombineScans(Combination::Sum, 2));
            EXPECT_EQ(warning().isEmpty(), wavelength == 0.7F) << warning().toStdString();
            if (wavelength != 0.7F) {
                EXPECT_EQ(warning(), "Warning: [beamline.xye] Was Scanned at 1.0 Å, the Pattern at 0.7 Å - "
                                     "Its Angles Are Taken as They Stand!");
            }
        }
    }
    AnodeTable[UserAnode] = user;
}

TEST(StepSize, MultiplesAreBinnedAndOthersInterpolated)
{
    LoadSilicon();
    CurrentScan.DwellTime = 1.5F;
    const CountArray measured = WorkCounts;
    User().Texts = {"0.6", "0.04"};
    User().Answers = {Answer::No};
    ASSERT_TRUE(ChangeStepSize());
    // The odd point at the end would make a bin of one step's counting among sums of two.
    EXPECT_EQ(CurrentScan.NumPoints(), 1000);
    EXPECT_EQ(WorkCounts.back(), measured[1998] + measured[1999]);
    EXPECT_FLOAT_EQ(CurrentScan.EndAngle, 59.97F);
    EXPECT_FLOAT_EQ(CurrentScan.StartAngle, 20.01F);
    EXPECT_EQ(WorkCounts[0], 200);
    EXPECT_EQ(BackgroundCurve.size(), WorkCounts.size());
    EXPECT_FLOAT_EQ(CurrentScan.DwellTime, 3) << "the counts of two steps were counted for twice the time";
    // The rate that the dead time is corrected by is that before the summing.
    Prefs.DeadTime = 20;
    const int summed = CurrentScan.MaxCount;
    ASSERT_TRUE(DeadTimeCorrect());
    EXPECT_EQ(CurrentScan.MaxCount, ToInt(summed / (1 - summed * 20e-6 / 3)));

    // A point of the new step holds the counting of the steps summed into it, and of one old step where averaged or
    // interpolated. A scan speed of 2 degrees a minute crosses a step of 0.02 degrees in 0.6 s and one of 0.04 in 1.2
    // s, as long as two steps summed: it stays a speed there, and gives way to the time that the counts were counted
    // for where the new step at that speed would not take it. Rates summed are the counts of their steps by one step's
    // time.
    struct Case {
        float Dwell;
        float Step;
        Answer Binning; // to the question whether bins are averaged
        int Overlapping;
        bool Rates;
        float Expected;
    };
    for (const auto& [dwell, step, binning, overlapping, rates, expected] :
         {Case{1.5F, 0.04F, Answer::Yes, 0, false, 1.5F},
          {1.5F, 0.04F, Answer::No, 1, false, 4.5F},
          {1.5F, 0.03F, Answer::No, 0, false, 1.5F},
          {1.5F, 0.04F, Answer::No, 0, true, 1.5F},
          {-2.0F, 0.04F, Answer::No, 0, false, -2.0F},
          {-2.0F, 0.04F, Answer::No, 1, false, 1.8F},
          {-2.0F, 0.04F, Answer::Yes, 0, false, 0.6F},
          {-2.0F, 0.03F, Answer::No, 0, false, 0.6F},
          {-2.0F, 0.04F, Answer::No, 0, true, 0.6F}}) {
        SCOPED_TRACE(testing::Message() << dwell << " s, step " << double(step) << ", overlapping " << overlapping
                                        << (rates ? ", CPS" : ""));
        LoadSilicon();
        CurrentScan.DwellTime = dwell;
        UserAverage = overlapping;
        CountsPerSecond = rates;
        User().Answers = {binning};
        ResampleScans(step);
        UserAverage = 0;
        CountsPerSecond = false;
        EXPECT_FLOAT_EQ(CurrentScan.DwellTime, expected);
    }

    LoadSilicon();
    User().Statuses.clear();
    ResampleScans(0.03F);
    EXPECT_EQ(CurrentScan.NumPoints(), 1334);
    EXPECT_NEAR(AngleOfTop(), 28.44, 0.015);
    EXPECT_TRUE(User().Statuses.filter("Finer Step").isEmpty());
    // A finer step puts points between those measured, whose counts are taken from their neighbours.
    LoadSilicon();
    DropOverlaidScans();
    User().Statuses.clear();
    ResampleScans(0.01F);
    EXPECT_EQ(CurrentScan.NumPoints(), 4001);
    EXPECT_EQ(User().Statuses.filter("Finer Step"),
              QStringList("[sample.xy] Interpolated to the Finer Step of 0.01° From 0.02°: Its Points Between Those "
                          "Measured Hold No Counts of Their Own!"));
}

TEST(StepSize, AStepThatWouldLeaveAScanOnePointIsRefused)
{
    // Overlaid scans of 16 points over 0.3 degrees and of 5 over 0.08. At 0.45 any binning keeps the first's first
    // count alone, and the box refuses the step. At 0.3 (and 0.06 for the second) an average keeps the bin that the end
    // cuts short, two points, where a sum keeps its one whole bin: the answer decides.
    struct Case {
        const char* Step;
        float End;
        std::deque<Answer> Answers;
        int Points; // 0 where it is refused
        const char* Status;
    };
    const char* beyond =
        "Stepsize Exceeds the 0.3° Range of [short.raw], Which It Would Leave One Point - Please Reduce Stepsize!";
    const char* sum = "Summed in Whole Bins of the Stepsize, [short.raw] Would Keep One Point - Average Adjacent Data "
                      "Points or Reduce Stepsize!";
    const Case cases[] = {
        {"0.45", 40.3F, {}, 0, beyond},
        {"0.3", 40.3F, {Answer::Yes, Answer::No}, 0, sum},
        {"0.3", 40.3F, {Answer::Yes, Answer::Yes}, 2, ""},
        {"0.06", 40.08F, {Answer::Yes, Answer::No}, 0, sum},
        {"0.06", 40.08F, {Answer::Yes, Answer::Yes}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Step) +
                     (c.Answers.empty() || c.Answers.back() == Answer::Yes ? " average" : " sum"));
        LoadSilicon();
        DropOverlaidScans();
        AddOverlaidScan(Flat(400, 40, c.End));
        PatternRecs(2).FileName = "short.raw";
        const int points = PatternRecs(2).NumPoints();
        const CountArray measured = WorkCounts;
        User().Texts = {c.Step};
        User().Answers = c.Answers;
        if (c.Points == 0) {
            EXPECT_FALSE(ChangeStepSize());
            EXPECT_EQ(User().LastStatus(), c.Status);
            EXPECT_EQ(WorkCounts, measured);
            EXPECT_EQ(PatternRecs(2).NumPoints(), points);
        } else {
            ASSERT_TRUE(ChangeStepSize()) << User().LastStatus().toStdString();
            EXPECT_EQ(PatternRecs(2).NumPoints(), c.Points);
            EXPECT_EQ(PatternRecs(2).Counts, CountArray({400, 400}));
        }
        EXPECT_TRUE(User().Answers.empty());
    }
    // A step within the range of every scan is taken.
    LoadSilicon();
    DropOverlaidScans();
    AddOverlaidScan(Flat(400, 40, 40.3F));
    User().Texts = {"0.25"};
    ASSERT_TRUE(ChangeStepSize());
    EXPECT_EQ(PatternRecs(2).NumPoints(), 2);
}

TEST(StepSize, ThePeaksTakeTheNewCountsAndPoints)
{
    // A sum of two steps doubles the tops over half the points; an average or an interpolation keeps the tops over
    // half or two thirds of the points more.
    struct Case {
        float Step;
        Answer Binning;
        double Height;
        double Area;
    };
    for (const auto& [step, binning, height, area] :
         {Case{0.04F, Answer::No, 2, 1}, {0.04F, Answer::Yes, 1, 0.5}, {0.03F, Answer::No, 1, 2.0 / 3}}) {
        SCOPED_TRACE(testing::Message() << double(step) << (binning == Answer::Yes ? " averaged" : ""));
        LoadSilicon();
        PeakFind();
        ASSERT_FALSE(PeakList.Empty());
        const PeakRec before = PeakList[1];
        User().Answers = {binning};
        ResampleScans(step);
        EXPECT_NEAR(PeakList[1].Height, height * before.Height, 1);
        EXPECT_NEAR(PeakList[1].Background, height * before.Background, 1);
        EXPECT_NEAR(PeakList[1].Area, area * before.Area, 1);
    }
}

TEST(Trimming, KeepsThePointsAndPeaksThatRemain)
{
    const auto trimmed = [](Trim trim, float from, float to) {
        LoadSilicon();
        PeakFind();
        PlotState.ViewFrom = from;
        PlotState.ViewTo = to;
        if (CanTrim(trim))
            TrimPattern(trim);
        return std::tuple(ToInt(CurrentScan.StartAngle), CurrentScan.NumPoints(), PeakList.Count());
    };
    EXPECT_EQ(trimmed(Trim::ToZoom, 25, 50), std::tuple(25, 1251, 2));
    EXPECT_EQ(trimmed(Trim::OffZoom, 50, 60), std::tuple(20, 1501, 2));
    EXPECT_EQ(trimmed(Trim::OffZoom, 20, 30), std::tuple(30, 1501, 2));
    EXPECT_NEAR(AngleOfTop(), 47.30, 1e-3);
    EXPECT_EQ(trimmed(Trim::OffZoom, 20, 45), std::tuple(20, 2001, 3));
    EXPECT_EQ(trimmed(Trim::ToZoom, 30, 30.98F), std::tuple(20, 2001, 3));

    // The display's zero shift moves what the view shows; the trim keeps the counts shown, and the view shows them.
    const QScopedValueRollback shifted(PlotState.ZeroShift, 0.5F);
    EXPECT_EQ(trimmed(Trim::ToZoom, 25.5F, 50.5F), std::tuple(25, 1251, 2));
    EXPECT_FLOAT_EQ(PlotState.ViewFrom, 25.5F);
    EXPECT_FLOAT_EQ(PlotState.ViewTo, 50.5F);
    EXPECT_EQ(trimmed(Trim::OffZoom, 20.5F, 30.5F), std::tuple(30, 1501, 2));
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

// A filter of 45 points spreads a strong line onto the flank of a weaker one 0.25 degree away, which has a top of
// four times its own there: the peak stays as wide as it was measured, where it took a quarter of its width.
TEST(Intensities, ASmoothedPeakWhoseTopRisesKeepsItsWidth)
{
    InstallPattern(GaussianScan({{40, 10000, 0.1}, {40.25, 300, 0.1}}, 30, 50));
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 2);
    const PeakRec strong = PeakList[1];
    const PeakRec weak = PeakList[2];
    const QScopedValueRollback width(SmoothSet.SmoothWidth, 20);
    ASSERT_TRUE(DataSmooth(true));
    ASSERT_EQ(PeakList.Count(), 2);
    EXPECT_GT(PeakList[2].NetHeight(), 3 * weak.NetHeight());
    EXPECT_EQ(PeakList[2].FWHM, weak.FWHM);
    EXPECT_GT(PeakList[1].FWHM, strong.FWHM) << "the strong line, whose top falls, widens";
}

} // namespace
} // namespace kelo
