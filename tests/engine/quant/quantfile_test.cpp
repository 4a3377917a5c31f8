#include "engine/core/folders.h"
#include "engine/core/quantities/angles.h"
#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/startprofiles.h"
#include "engine/model/anodes.h"
#include "engine/model/overlays.h"
#include "engine/model/scans.h"
#include "engine/quant/calibration.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/strings.h"
#include "engine/services/formats/cardlayouts.h"
#include "engine/services/work/loadedscans.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/safesave.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/syntheticscan.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace kelo {
namespace {

/// A pattern of two phases, a peak each, with profiles assigned to them and their totals in the sample.
void TwoPhasePattern(const QString& file, double scale, float step = 0.02F, float from = 20)
{
    Pattern scan = DoubletScan(from, 60, {{30, 9000 * scale}, {45, 6000 * scale}}, 1, step);
    scan.FileName = file;
    InstallPattern(scan);
    if (RefOverlay.Empty()) {
        RefOverlay.Add({.Name = "First", .ScaleBase = 100, .RIR = 2});
        RefOverlay.Add({.Name = "Second", .ScaleBase = 100, .IntStd = true, .RIR = 1, .WtPct = 0.25F});
    }
    EraseFits();
    SetZoomFitRange(20, 60);
    for (const float angle : {30.0F, 45.0F})
        ASSERT_TRUE(AddFitProfileAt(angle));
    for (int p = 1; p <= 2; ++p) {
        FitProfile[p].Phase = p;
        FitProfile[p].RefIntensity = 100;
        FitProfile[p].Esd[EsdHeight] = 400;
        FitProfile[p].Esd[EsdFwhm] = 1e-6F;
    }
    ComputeFitAreas();
    StoreSampleTotals();
}

TEST(QuantFile, TheBlocksHaveTheirSizes)
{
    Codec out;
    int mixtures = 0;
    XferQuantSetup(out, QuantSetup, mixtures);
    EXPECT_EQ(out.Bytes().size(), 1492);
    Codec sample;
    Xfer(sample, QuantSamples.front());
    EXPECT_EQ(sample.Bytes().size(), 480);
}

TEST(QuantFile, MixturesReloadOnAnotherPatternWithItsAreas)
{
    const QString path = DataFileName("two.wt%", "wt%");
    TwoPhasePattern("/data/long/folder/first.xy", 1);
    SaveQuantFile(path);
    ASSERT_EQ(LastMixture(), 1);
    EXPECT_EQ(QuantSamples[1].PatternFile, "first.xy") << "as the file keeps it";
    EXPECT_EQ(QuantSamples.front().WtFrac[1], 0.25F); // the standard keeps its weight in the sample
    const int firstArea = QuantSamples[1].Meas[0][0];
    ASSERT_GT(firstArea, 0);

    // The same file name in another folder and case replaces its mixture; another name adds one.
    TwoPhasePattern("/elsewhere/FIRST.xy", 1);
    SaveQuantFile(path);
    EXPECT_EQ(LastMixture(), 1);
    TwoPhasePattern("/data/second.xy", 1.5);
    QuantSetup.Brindley = true;
    QuantSetup.PhaseCal[1].Marker = 3;
    SaveQuantFile(path);
    ASSERT_EQ(LastMixture(), 2);

    QuantSamples.resize(1);
    QuantSetup = {};
    TwoPhasePattern("/data/third.xy", 2);
    EraseFits();
    RefOverlay.Clear();
    ASSERT_TRUE(ReadQuantFile(path));
    EXPECT_EQ(LastMixture(), 2);
    EXPECT_EQ(QuantSamples[1].PatternFile, "FIRST.xy");
    EXPECT_EQ(QuantSamples[2].PatternFile, "second.xy");
    EXPECT_EQ(QuantSamples[1].Meas[0][0], firstArea);
    EXPECT_TRUE(QuantSetup.Brindley);
    EXPECT_EQ(QuantSetup.PhaseCal[1].Marker, 3);
    ASSERT_EQ(OverlayCount(), 2);
    EXPECT_TRUE(RefOverlay[2].IntStd);
    EXPECT_EQ(MixturePhases[0], RefOverlay[1].Name.trimmed()) << "the mixtures' phases are the file's";
    EXPECT_TRUE(MixturePhases[2].isEmpty());
    ASSERT_EQ(FitCount(), 2);
    EXPECT_EQ(FitProfile[1].Phase, 1);
    EXPECT_EQ(FitProfile[2].RefIntensity, 100);
    // The areas are those of this pattern, twice as high as the first.
    EXPECT_NEAR(double(FitProfile[1].AreaCounts) / firstArea, 2, 0.1);
}

TEST(QuantFile, AMixtureMeasuredFromBelowZeroReadsBack)
{
    const QString path = DataFileName("below.wt%", "wt%");
    QuantSamples.resize(1);
    RefOverlay.Clear();
    TwoPhasePattern("/data/below.xy", 1, 0.02F, -2);
    SaveQuantFile(path);
    ASSERT_EQ(LastMixture(), 1);
    QuantSamples.resize(1);
    ASSERT_TRUE(ReadQuantFile(path));
    ASSERT_EQ(LastMixture(), 1);
    EXPECT_FLOAT_EQ(QuantSamples[1].StartAngle, -2);
    EXPECT_NEAR(QuantSamples[1].EndAngle, 60, 0.02);
    QuantSamples.resize(1);
}

TEST(QuantFile, MixturesKeepTheStepTheyWereMeasuredAtAndOlderFilesReadAsBefore)
{
    const QString path = DataFileName("steps.wt%", "wt%");
    QuantSamples.resize(1);
    RefOverlay.Clear();
    TwoPhasePattern("/data/first.xy", 1);
    // Each phase with its line of the profile and a weaker one that none stands for.
    for (const auto& [p, angle] : {std::pair{1, 30.0}, {2, 45.0}})
        RefOverlay[p].Lines = {{.D = TwoThetaToD(angle), .Intensity = 100}, {.D = TwoThetaToD(55), .Intensity = 25}};
    CurrentScan.DwellTime = 2;
    StoreSampleTotals();
    SaveQuantFile(path);
    TwoPhasePattern("/data/second.xy", 2);
    SaveQuantFile(path);
    ASSERT_EQ(LastMixture(), 2);
    // A file written before ends with the overlays: without the steps and times of its two mixtures; later ones end
    // after them, without the wavelengths and ranges, and after those, without the shares of the lines summed.
    constexpr int Steps = 8;
    constexpr int Ranges = 12;
    constexpr int Shares = 2 * MaxQuantPhases * 4;
    const int flags = 2 * OverlayCount(); // whether each phase's weight was worked out, after all of them
    const QString older = DataFileName("older.wt%", "wt%");
    const QString stepped = DataFileName("stepped.wt%", "wt%");
    const QString ranged = DataFileName("ranged.wt%", "wt%");
    const QByteArray bytes = ReadBytes(path);
    SaveBytes(older, bytes.first(bytes.size() - flags - 2 * (Steps + Ranges + Shares)));
    SaveBytes(stepped, bytes.first(bytes.size() - flags - 2 * (Ranges + Shares)));
    SaveBytes(ranged, bytes.first(bytes.size() - flags - 2 * Shares));

    // The sample measured at a quarter of the step; the first phase is read off the mixtures' line.
    const auto calibrated = [](const QString& file) -> std::optional<std::pair<QStringList, float>> {
        QuantSamples.resize(1);
        QuantSetup = {};
        if (!ReadQuantFile(file))
            return std::nullopt;
        TwoPhasePattern("/data/fine.xy", 1.5, 0.005F);
        QuantSamples[1].WtFrac[0] = 0.2F;
        QuantSamples[2].WtFrac[0] = 0.4F;
        QuantSetup.ExtZero = true;
        QuantSetup.ExtParabolic = false;
        const QStringList doubts = CalibrationDoubts(QuantSource::External, Calibrate(QuantSource::External));
        return std::pair{doubts, QuantSetup.PhaseCal[1].CalWt};
    };
    // A file that is not read leaves one sample: the test stops before it looks at mixtures that are not there.
    const auto read = calibrated(path);
    ASSERT_TRUE(read) << qPrintable(path);
    const auto& [doubts, weight] = *read;
    EXPECT_EQ(QuantSamples[1].StepSize, 0.02F);
    EXPECT_EQ(QuantSamples[1].StepSeconds, 2) << "as its file gave it";
    EXPECT_EQ(QuantSamples[2].StepSeconds, 0) << "1 s is what a pattern that gives no time is read with";
    EXPECT_TRUE(doubts.filter("Calibration Mixtures Measured at a Step of 0.02°, the Sample at 0.005°").size() == 1)
        << doubts.join('\n').toStdString();
    EXPECT_EQ(QuantSamples[1].Wavelength, Lambda());
    EXPECT_EQ(QuantSamples[1].StartAngle, 20);
    EXPECT_NEAR(QuantSamples[2].EndAngle, 60, 0.02);
    EXPECT_FLOAT_EQ(QuantSamples[1].LineShare[0][0], 0.8F) << "of 100 and 25";
    EXPECT_EQ(QuantSamples[1].LineShare, QuantSamples[2].LineShare) << "the same lines in both";
    const auto rangedRead = calibrated(ranged);
    ASSERT_TRUE(rangedRead) << qPrintable(ranged);
    const auto& [rangedDoubts, rangedWeight] = *rangedRead;
    EXPECT_EQ(QuantSamples[1].Wavelength, Lambda());
    EXPECT_EQ(QuantSamples[1].LineShare[0][0], 0);
    EXPECT_EQ(rangedWeight, weight);
    const auto steppedRead = calibrated(stepped);
    ASSERT_TRUE(steppedRead) << qPrintable(stepped);
    const auto& [steppedDoubts, steppedWeight] = *steppedRead;
    EXPECT_EQ(QuantSamples[1].StepSize, 0.02F);
    EXPECT_EQ(QuantSamples[1].Wavelength, 0);
    EXPECT_EQ(steppedWeight, weight);
    const auto olderRead = calibrated(older);
    ASSERT_TRUE(olderRead) << qPrintable(older);
    const auto& [olderDoubts, olderWeight] = *olderRead;
    EXPECT_EQ(QuantSamples[1].StepSize, 0);
    EXPECT_TRUE(olderDoubts.filter("Step").isEmpty()) << olderDoubts.join('\n').toStdString();
    EXPECT_EQ(olderWeight, weight);
    EXPECT_GT(weight, 0);

    // Measured at the mixtures' step, the sample is read against them without a word of it.
    ASSERT_TRUE(ReadQuantFile(path));
    TwoPhasePattern("/data/fine.xy", 1.5);
    QuantSamples[1].WtFrac[0] = 0.2F;
    QuantSamples[2].WtFrac[0] = 0.4F;
    EXPECT_TRUE(CalibrationDoubts(QuantSource::External, Calibrate(QuantSource::External)).filter("Step").isEmpty());
}

TEST(QuantFile, MixturesThatHoldOtherPhasesThanTheOverlaysAreNotSavedUnderThem)
{
    // The file keeps the mixtures by their places under the overlays: overlays that came in another order would take
    // the mixtures' weights and intensities as theirs once read back, where the calibrations no longer see it.
    const QString path = DataFileName("order.wt%", "wt%");
    TwoPhasePattern("/data/first.xy", 1);
    SaveQuantFile(path);
    ASSERT_EQ(LastMixture(), 1);
    const QByteArray saved = ReadBytes(path);
    const std::vector<QuantSampleRec> mixtures = QuantSamples;

    std::vector<OverlayRec> phases(RefOverlay.begin(), RefOverlay.end());
    RefOverlay.Clear();
    RefOverlay.Add(phases[1]);
    RefOverlay.Add(phases[0]);
    TwoPhasePattern("/data/second.xy", 1.5);
    const QStringList out{ResTextSub(Str::MixturesSavedAsAnother, "Second", "First"),
                          ResTextSub(Str::MixturesSavedAsAnother, "First", "Second")};
    EXPECT_EQ(MixturesOutOfPlace(), out);
    EXPECT_THROW(SaveQuantFile(path), Error);
    EXPECT_EQ(ReadBytes(path), saved) << "the file stays as it was";
    ASSERT_EQ(LastMixture(), 1) << "the pattern joins no mixtures of other phases";
    EXPECT_EQ(QuantSamples[1].Meas, mixtures[1].Meas);

    // In the mixtures' order again, the analysis is saved with the pattern among them.
    RefOverlay.Clear();
    RefOverlay.Add(phases[0]);
    RefOverlay.Add(phases[1]);
    TwoPhasePattern("/data/second.xy", 1.5);
    EXPECT_TRUE(MixturesOutOfPlace().isEmpty());
    SaveQuantFile(path);
    EXPECT_EQ(LastMixture(), 2);
}

TEST(QuantFile, ProfilesAreMadeAgainAtTheirOwnAnglesWithTheCountsThere)
{
    const QString path = DataFileName("angles.wt%", "wt%");
    TwoPhasePattern("/data/first.xy", 1);
    FitProfile[1].TwoTheta = 30.013F; // between two points, as a fit leaves it
    FitProfile[2].TwoTheta = 45.05F;  // beside the top of its peak
    SaveQuantFile(path);
    TwoPhasePattern("/data/other.xy", 2);
    EraseFits();
    ASSERT_TRUE(ReadQuantFile(path));
    ASSERT_EQ(FitCount(), 2);
    EXPECT_EQ(FitProfile[1].TwoTheta, 30.013F);
    EXPECT_EQ(FitProfile[2].TwoTheta, 45.05F);
    const int there = WorkCounts[CurrentScan.PointAt(45.05)];
    EXPECT_LE(FitProfile[2].TopCounts, there);
    EXPECT_LT(there, WorkCounts[CurrentScan.PointAt(45)]) << "not the top of the peak";
}

TEST(QuantFile, AStoredWeightFractionWithAVarianceIsOneThatWasComputed)
{
    // However a work or parameter file came to hold them, typed weights are stored without a variance.
    for (const float variance : {0.0F, 1e-4F}) {
        OverlayRec phase{.Name = "Stored", .WtPct = 0.3F, .WtVar = variance, .WtComputed = variance == 0};
        Codec out;
        XferOverlayRec(out, phase);
        Codec in(out.Bytes());
        OverlayRec read;
        XferOverlayRec(in, read);
        EXPECT_EQ(read.WtComputed, variance > 0) << variance;
    }
}

TEST(QuantFile, AWeightWorkedOutWithoutAVarianceIsNotReadBackAsTyped)
{
    // The weights worked out on the pattern that the file was saved with go when it is read; a typed one stays. A
    // phase weighed alone has 100 % with no deviation: a file written before, which tells them apart by the variance
    // alone, reads it as typed.
    const QString path = DataFileName("alone.wt%", "wt%");
    QuantSamples.resize(1);
    RefOverlay.Clear();
    TwoPhasePattern("/data/first.xy", 1);
    for (const auto& [p, weight, workedOut] : {std::tuple{1, 1.0F, true}, {2, 0.3F, false}}) {
        RefOverlay[p].WtPct = weight;
        RefOverlay[p].WtVar = 0;
        RefOverlay[p].WtComputed = workedOut;
    }
    SaveQuantFile(path);
    const QByteArray bytes = ReadBytes(path);
    const QString older = DataFileName("alone-older.wt%", "wt%");
    SaveBytes(older, bytes.first(bytes.size() - 2 * OverlayCount()));
    for (const auto& [file, forgotten] : {std::pair{path, true}, {older, false}}) {
        ASSERT_TRUE(ReadQuantFile(file));
        EXPECT_EQ(RefOverlay[1].WtPct, forgotten ? 0 : 1) << qPrintable(file);
        EXPECT_EQ(RefOverlay[2].WtPct, 0.3F);
        EXPECT_FALSE(RefOverlay[2].WtComputed);
    }
}

TEST(QuantFile, WithoutAPatternTheFileGivesItsPhasesAndNoProfiles)
{
    const QString path = DataFileName("none.wt%", "wt%");
    TwoPhasePattern("/data/first.xy", 1);
    SaveQuantFile(path);
    InstallPattern(Pattern{});
    ASSERT_TRUE(ReadQuantFile(path));
    EXPECT_EQ(OverlayCount(), 2);
    EXPECT_EQ(FitCount(), 0);
}

TEST(QuantFile, AParticleSizeBeyondWhatItsFieldHoldsIsLimitedAsTyped)
{
    const QString path = DataFileName("size.wt%", "wt%");
    for (const auto& [stored, read] : {std::pair{20.0F, 20.0F}, {80.0F, 50.0F}, {-5.0F, 0.0F}, {NAN, 5.0F}}) {
        TwoPhasePattern("first.xy", 1);
        QuantSetup.ParticleSize = stored;
        SaveQuantFile(path);
        QuantSetup.ParticleSize = 1;
        ASSERT_TRUE(ReadQuantFile(path));
        EXPECT_EQ(QuantSetup.ParticleSize, read) << stored;
    }
    QuantSetup = {};
    QuantSamples.resize(1);
}

TEST(QuantFile, ADamagedFileChangesNothing)
{
    const QString path = DataFileName("cut.wt%", "wt%");
    ASSERT_TRUE(path.endsWith("/cut.wt%"));
    TwoPhasePattern("first.xy", 1);
    SaveQuantFile(path);
    const QByteArray whole = ReadBytes(path);
    TwoPhasePattern("second.xy", 2);
    const std::vector<FitProfileRec> profiles(FitProfile.begin(), FitProfile.end());
    RefOverlay[1].Name = "Kept";
    QuantSetup.Brindley = true;

    for (const QByteArray& damaged : {whole.left(whole.size() - 10), whole.left(700), "R4" + whole.mid(2)}) {
        SaveBytes(path, damaged);
        User().Messages.clear();
        EXPECT_FALSE(ReadQuantFile(path));
        EXPECT_EQ(User().Messages, QStringList{"[cut.wt%] is invalid or obsolete!"});
        EXPECT_EQ(RefOverlay[1].Name, "Kept");
        EXPECT_TRUE(QuantSetup.Brindley);
        EXPECT_EQ(LastMixture(), 1);
        EXPECT_EQ(std::vector<FitProfileRec>(FitProfile.begin(), FitProfile.end()), profiles);
    }
}

} // namespace
} // namespace kelo
