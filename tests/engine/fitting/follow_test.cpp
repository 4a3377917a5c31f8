// The fitted profiles follow the operations that change the counts they were fitted to.

#include "engine/fitting/fitresidual.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/prefs.h"
#include "engine/model/smoothing.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/calibration/displacement.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/fourier.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/operations/absorption.h"
#include "engine/processing/operations/combining.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/operations/stepsize.h"
#include "engine/processing/undocopy.h"
#include "fitfixture.h"
#include "support/engine/countoperations.h"
#include "support/engine/flatscan.h"

#include <QScopedValueRollback>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <utility>

namespace kelo {
namespace {

using namespace std::string_view_literals;
using testing::IsEmpty;

std::vector<FitProfileRec> Fits()
{
    return {FitProfile.begin(), FitProfile.end()};
}

TEST(FitsFollow, EachOperationOnTheCountsTakesTheProfilesOrCarriesThemAndAnUndoGivesThemBack)
{
    // Each operation on a fitted pair; where the profiles go, the counts now shown are fitted again. Each undo and
    // redo, twice, brings the counts with the profiles that were fitted to them, and the pattern's copy of them.
    std::vector<CountOperation> operations = CountOperations();
    // A camera absorption multiplies the counts, and carries the profiles with them (below).
    std::erase_if(operations, [](const CountOperation& operation) { return operation.first == "absorption"sv; });
    operations.push_back({"calibration", [] {
                              CalibSet.PolyOrder = 0;
                              CalibSet.Coef = {0.05F};
                              SwapCali(DerivedKind::StoredCurve);
                          }});
    const QScopedValueRollback deadTime(Prefs.DeadTime, 20.0F);
    const QScopedValueRollback smoothing(SmoothSet);
    const QScopedValueRollback calibration(CalibSet);
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        FitOverlappingPair();
        SmoothSet.SmoothMode = SmoothKind::WholePattern;
        CurrentScan.DwellTime = 2;
        BackSet.DownShift = 0;
        BackSet.StripKa2 = true;
        ASSERT_TRUE(SampleBackground(Sampling::Quiet));
        const CountArray measuredCounts = WorkCounts;
        const std::vector<FitProfileRec> measured = Fits();
        operation();
        ASSERT_NE(WorkCounts, measuredCounts);
        EXPECT_EQ(FitCount(), 0);
        EXPECT_TRUE(CurrentScan.ScanFits.Profiles.empty());
        StartAt(66.5F, 70.5F, {68.14F, 68.6F});
        ASSERT_EQ(FitProfiles(), FitStatus::Done);
        const CountArray counts = WorkCounts;
        const std::vector<FitProfileRec> refitted = Fits();
        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            AcceptDerived(); // undone
            EXPECT_EQ(WorkCounts, measuredCounts);
            EXPECT_EQ(Fits(), measured);
            EXPECT_EQ(CurrentScan.ScanFits.Profiles, measured);
            AcceptDerived(); // redone
            EXPECT_EQ(WorkCounts, counts);
            EXPECT_EQ(Fits(), refitted);
        }
    }
}

TEST(FitsFollow, ARescalingScalesTheProfilesAndTheirBackgroundAndAnUndoTakesItBack)
{
    FitOverlappingPair();
    const std::vector<FitProfileRec> measured = Fits();
    const FitSetupRec setup = FitSetup;
    const int group = FitProfile[1].GroupNo;
    ASSERT_GT(group, 0);
    const int under = BackgroundAt(group, 68.14F);
    ASSERT_GT(under, 0);
    ASSERT_TRUE(RescaleMaxCounts(2 * CurrentScan.MaxCount));
    ASSERT_EQ(FitCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(FitProfile[i + 1].TopCounts, 2 * measured[i].TopCounts);
        EXPECT_EQ(FitProfile[i + 1].BackCounts, 2 * measured[i].BackCounts);
        EXPECT_EQ(FitProfile[i + 1].AreaCounts, 2 * measured[i].AreaCounts);
        EXPECT_FLOAT_EQ(FitProfile[i + 1].TwoTheta, measured[i].TwoTheta);
        EXPECT_FLOAT_EQ(FitProfile[i + 1].Fwhm, measured[i].Fwhm);
    }
    EXPECT_EQ(CurrentScan.ScanFits.Profiles, Fits());
    // The fit's own background, drawn under the profiles, is twice as high.
    EXPECT_NEAR(BackgroundAt(group, 68.14F), 2 * under, 1);
    AcceptDerived(); // undone
    EXPECT_EQ(Fits(), measured);
    EXPECT_EQ(FitSetup.FitGroups, setup.FitGroups);
    AcceptDerived(); // redone
    EXPECT_EQ(FitProfile[1].TopCounts, 2 * measured[0].TopCounts);
}

TEST(FitsFollow, AnOperationThatMultipliesTheCountsCarriesTheProfilesWithThem)
{
    // Each operation with the factor of the heights, 0 where they take that of the counts beneath them, and of the
    // areas over the heights. The profiles keep their places and widths.
    const struct {
        const char* Name;
        std::function<void()> Operation;
        double Heights;
        double AreaPerHeight;
    } operations[] = {
        {"variable to fixed slit", [] { SlitConvert(SlitConversion::VariableToFixed); }, 0, 1},
        {"LP correction", [] { LPCorrection(); }, 0, 1},
        {"binned to twice the step",
         [] {
             User().Answers = {Answer::No}; // summed
             ResampleScans(2 * CurrentScan.StepSize);
         },
         2, 0.5},
        {"interpolated to half the step", [] { ResampleScans(CurrentScan.StepSize / 2); }, 1, 2},
        {"camera absorption",
         [] {
             ASSERT_TRUE(CameraAbsorption(CameraCorrection::CylinderAbsorption, 2));
             AcceptDerived();
         },
         0, 1},
    };
    for (const auto& [name, operation, heights, areaPerHeight] : operations) {
        SCOPED_TRACE(name);
        FitOverlappingPair();
        const std::vector<FitProfileRec> measured = Fits();
        const auto countsAt = [](float angle) { return double(WorkCounts[CurrentScan.PointAt(angle)]); };
        std::vector<double> before;
        for (const FitProfileRec& profile : measured)
            before.push_back(countsAt(profile.TwoTheta));
        const int under = BackgroundAt(FitProfile[1].GroupNo, FitProfile[1].TwoTheta);
        operation();
        ASSERT_EQ(FitCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const FitProfileRec& profile = FitProfile[i + 1];
            const double factor = heights != 0 ? heights : countsAt(profile.TwoTheta) / before[std::size_t(i)];
            EXPECT_FLOAT_EQ(profile.TwoTheta, measured[i].TwoTheta);
            EXPECT_FLOAT_EQ(profile.Fwhm, measured[i].Fwhm);
            EXPECT_NEAR(profile.TopCounts, measured[i].TopCounts * factor, 0.01 * profile.TopCounts);
            EXPECT_NEAR(profile.BackCounts, measured[i].BackCounts * factor, 0.01 * profile.BackCounts + 1);
            EXPECT_NEAR(profile.AreaCounts, measured[i].AreaCounts * factor * areaPerHeight, 0.01 * profile.AreaCounts);
        }
        EXPECT_EQ(CurrentScan.ScanFits.Profiles, Fits());
        EXPECT_THAT(ProfileFitDoubts(), IsEmpty()); // the fit still describes the counts of its range
        EXPECT_NEAR(BackgroundAt(FitProfile[1].GroupNo, FitProfile[1].TwoTheta),
                    under * double(FitProfile[1].BackCounts) / measured[0].BackCounts, 0.01 * under + 1);
        // Where an undo takes the operation back, it gives back the profiles as they were fitted.
        if (UndoState == UndoStage::Applied) {
            const std::vector<FitProfileRec> carried = Fits();
            AcceptDerived(); // undone
            EXPECT_EQ(Fits(), measured);
            AcceptDerived(); // redone
            EXPECT_EQ(Fits(), carried);
        }
    }
}

/// The four peaks, the one at 30 degrees fitted alone and the pair at 68 degrees in a window of 66.5 to 70.5 degrees.
void FitAloneAndPair()
{
    LoadFourPeaks();
    StartAt(28, 32, {30});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    StartAt(66.5F, 70.5F, {68.14F, 68.6F});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    ASSERT_EQ(FitCount(), 3);
}

TEST(FitsFollow, AFourierFilterTakesOnlyTheProfilesFittedToTheCountsThatItChanged)
{
    FitAloneAndPair();
    const std::vector<FitProfileRec> measured = Fits();
    const PointInterval filtered{CurrentScan.PointAt(60), CurrentScan.PointAt(75)};
    TurnOnOops(DerivedKind::FourierFilter,
               FilteredCounts(CurrentScan, TransformRange(CurrentScan, filtered, FFTSpace::Theta), {.Window = 8}));
    AcceptDerived();
    ASSERT_EQ(FitCount(), 1);
    EXPECT_EQ(FitProfile[1], measured[0]);
    EXPECT_EQ(CurrentScan.ScanFits.Profiles, Fits());
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        AcceptDerived(); // undone
        EXPECT_EQ(Fits(), measured);
        AcceptDerived(); // redone
        EXPECT_EQ(Fits(), std::vector{measured[0]});
    }
}

TEST(FitsFollow, AMergeKeepsTheProfilesOnlyWhereNoOtherScanChangedTheirCounts)
{
    FitAloneAndPair();
    const FitProfileRec alone = FitProfile[1];
    Pattern other = LevelScan("other.xy", 60, CurrentScan.StepSize, 751, 100); // 60 to 75 degrees
    AddOverlaidScan(other);
    ASSERT_TRUE(MergeScans(MergeRule::Summation));
    ASSERT_EQ(FitCount(), 1);
    EXPECT_EQ(FitProfile[1], alone);
    EXPECT_EQ(CurrentScan.ScanFits.Profiles, Fits());
    // The window of the pair, which the summed counts left without a profile, is not said to miss them.
    EXPECT_THAT(ProfileFitDoubts(), IsEmpty());
}

} // namespace
} // namespace kelo
