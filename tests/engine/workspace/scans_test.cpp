#include "engine/fitting/fitfixture.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/profiles.h"
#include "engine/model/fits.h"
#include "engine/model/globals.h"
#include "engine/model/openoptions.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/model/stress.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/operations/absorption.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/operations/stepsize.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/similar/similarsearch.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/view/panes.h"
#include "engine/services/workfile/workfile.h"
#include "engine/stress/stressfit.h"
#include "engine/stress/tiltfits.h"
#include "engine/workspace/commands/filters.h"
#include "engine/workspace/scans/scanadjust.h"
#include "engine/workspace/scans/scanarithmetic.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "patternfiles.h"
#include "support/engine/freshstart.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/tiltseries.h"
#include "support/sandbox.h"

#include <QScopedValueRollback>

#include <array>
#include <functional>
#include <map>
#include <span>
#include <vector>

namespace kelo {
namespace {

Pattern& Overlay(const QString& name, Pattern scan = SiliconScan())
{
    scan.FileName = name;
    AddScanOverlay(std::move(scan));
    return OverlaidScans.back();
}

/// The pattern with three peaks, and overlaid scans "b" and "c" with one each, all found.
void LoadScansWithPeaks()
{
    LoadSilicon();
    Overlay("b", GaussianScan({{30, 5000}}));
    Overlay("c", GaussianScan({{40, 5000}}));
    PeakFind();
    OverlayPeaks();
}

TEST(SwapScan, MirrorsTheAdjustmentsAndKeepsResultsOnlyForALikeRange)
{
    LoadSilicon();
    PeakFind();
    Overlay("near", GaussianScan({{30, 500}}, 20.5F, 60));
    SetScanScale(2, 4);
    SetScanShift(2, 0.1F);
    Overlay("far", GaussianScan({}, 22, 60));
    PlotState.ViewFrom = 28;
    PlotState.ViewTo = 31;

    SelectScanOverlay(2);
    SwapScan();

    EXPECT_EQ(LoadedNames(), QStringList({"near", "far", "sample.xy"}));
    EXPECT_EQ(PlotState.ActiveScan, 3);
    EXPECT_EQ(PatternRecs(3).ScanScale, 0.25F);
    EXPECT_EQ(PatternRecs(3).ScanShift, -0.1F);
    EXPECT_EQ(CurrentScan.ScanScale, 1);
    EXPECT_EQ(PlotState.ViewFrom, 28);
    EXPECT_EQ(PeakList.Count(), 3);

    SelectScanOverlay(2);
    SwapScan();
    EXPECT_TRUE(PeakList.Empty());
}

// The peaks of a scan that becomes the pattern are named by the settings that stand, not by those that found the
// pattern's peaks before.
TEST(SwapScan, ThePeaksOfTheScanSwappedInAreNotNamedByTheSearchOfThePatternBefore)
{
    LoadSilicon();
    Overlay("b", GaussianScan({{30, 5000}}));
    PeakHeader.Sigmas = 5;
    PeakFind();
    ASSERT_TRUE(PeakSearchLine().contains("Threshold=5.0"));
    PeakHeader.Sigmas = 4;
    OverlayPeaks();
    SelectScanOverlay(2);
    SwapScan();
    ASSERT_TRUE(HasPeaksOf(0));
    EXPECT_EQ(PeakSearchLine(LineLabel::Without), CurrentPeakSearchLine());
    EXPECT_TRUE(CurrentPeakSearchLine().contains("Threshold=4.0"));
}

TEST(SwapScan, APeakListKeptFromAnotherPatternFollowsNoScanAndIsThatPatternsOwnWhenItComesIn)
{
    LoadSilicon();
    PeakList = {{.TwoTheta = 35, .Height = 5000, .Background = 10}};
    PeakListKeptFrom = "/lab/a.dif";
    Overlay("b", GaussianScan({{30, 5000}}, 20.5F, 60));
    SelectScanOverlay(2);
    SwapScan();
    ASSERT_EQ(PeakList.Count(), 1);
    EXPECT_EQ(PeakList[1].Tag, 0) << "they were never the peaks of the pattern that went out";
    EXPECT_EQ(PeakListKeptFrom, "/lab/a.dif");

    Pattern a = GaussianScan({{35, 5000}}, 20.5F, 60);
    a.Folder = "/lab/";
    Overlay("a.dif", std::move(a));
    SelectScanOverlay(3);
    SwapScan();
    EXPECT_EQ(CurrentScan.FileName, "a.dif");
    ASSERT_EQ(PeakList.Count(), 1);
    EXPECT_EQ(PeakList[1].Tag, 0);
    EXPECT_TRUE(PeakListKeptFrom.isEmpty()) << "the peaks are those of the pattern that came in";
}

TEST(SwapScan, EachScanShowsItsOwnFitAndBackgroundAndBringsThemBackWhenSwappedInAgain)
{
    LoadSilicon();
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    const NumberedList<BackgroundPoint> points = BackgroundPoints;
    const CountArray curve = BackgroundCurve;
    for (int i = 0; i <= ScanFitSlotCount; ++i) // more than a scan keeps in its file
        FitProfile.Add({.TwoTheta = 22 + 2.5F * float(i)});
    FitSetup.RValue = 0.04F;
    FitSetup.FitGroups[0].HaltedShort = {24.5F, 12}; // its last fit halted short of its minimum
    PublishFits();
    const NumberedList<FitProfileRec> silicon = FitProfile;
    Overlay("other sample"); // of the same range
    SelectScanOverlay(2);
    SwapScan();
    EXPECT_FALSE(HasFits());
    EXPECT_TRUE(CurrentScan.ScanFits.Profiles.empty());
    EXPECT_FALSE(HasBackground());
    EXPECT_EQ(std::ranges::count(BackgroundCurve, 0), CurrentScan.NumPoints());

    FitProfile.Add({.TwoTheta = 28.44F});
    PublishFits();
    SelectScanOverlay(2);
    SwapScan();
    EXPECT_EQ(FitProfile, silicon);
    EXPECT_EQ(FitSetup.RValue, 0.04F);
    EXPECT_EQ(FitSetup.FitGroups[0].HaltedShort, FitGroup::Halt({24.5F, 12}));
    EXPECT_EQ(BackgroundPoints, points);
    EXPECT_EQ(BackgroundCurve, curve);

    SelectScanOverlay(2);
    SwapScan();
    ASSERT_EQ(FitCount(), 1);
    EXPECT_EQ(FitProfile[1].TwoTheta, 28.44F);
    EXPECT_FALSE(HasBackground());
}

TEST(SwapScan, APatternWhoseBackgroundWasRemovedIsNetOfItWhenItComesBackAlsoFromAWorkFile)
{
    // Pure counting noise about a falling level, its background removed and then smoothed, has no peaks while its
    // counts are judged against the noise of the counts before the removal.
    const Pattern noise = CountingNoiseScan(5, 80);
    InstallPattern(noise);
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    const CountArray removed(RemovedBackground().begin(), RemovedBackground().end());
    ASSERT_FALSE(removed.empty());
    Overlay("other sample");
    enum class Overlaid { Only, ThroughWorkFile, GivenAnotherStep };
    for (const Overlaid overlaid : {Overlaid::Only, Overlaid::ThroughWorkFile, Overlaid::GivenAnotherStep}) {
        SCOPED_TRACE(int(overlaid));
        SelectScanOverlay(2);
        SwapScan();
        EXPECT_EQ(BackSet.PurgeState, Purge::None) << "the other sample holds its background";
        if (overlaid == Overlaid::ThroughWorkFile) {
            const QString path = Scratch("net.sav");
            ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, path));
            EraseAllScans();
            LoadSilicon();
            ASSERT_TRUE(ReadWorkFile(path));
        } else if (overlaid == Overlaid::GivenAnotherStep) {
            ResampleScans(0.03F);
        }
        SelectScanOverlay(2);
        SwapScan();
        ASSERT_EQ(CurrentScan.FileName, "noise.xy");
        EXPECT_EQ(BackSet.PurgeState, Purge::Done);
        if (overlaid == Overlaid::GivenAnotherStep)
            EXPECT_EQ(CountOf(RemovedBackground()), WorkCounts.Count());
        else
            EXPECT_TRUE(std::ranges::equal(RemovedBackground(), removed));
    }
    ASSERT_TRUE(DataSmooth(true));
    PeakFind();
    EXPECT_EQ(PeakList.Count(), 0);
}

// Overlaid, a pattern whose background was removed has its peaks sought against the noise of its counts before the
// removal, as when it is the pattern: its counting noise, smoothed, has none.
TEST(SwapScan, AnOverlaidScanNetOfItsBackgroundHasItsPeaksSoughtAsThePatternsAre)
{
    const Pattern noise = CountingNoiseScan(5, 80);
    InstallPattern(noise);
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    ASSERT_TRUE(DataSmooth(true));
    PeakFind();
    ASSERT_EQ(PeakList.Count(), 0);
    Overlay("other sample");
    SelectScanOverlay(2);
    SwapScan();
    ASSERT_EQ(OverlaidScans.front().FileName, "noise.xy");
    OverlayPeaks();
    EXPECT_EQ(std::ranges::count(PeakList, 1, &PeakRec::Tag), 0);
}

TEST(SwapScan, APatternThatKeptItsBackgroundComesBackWithoutTheCurveRemovedFromACopyOfItsFile)
{
    // K-alpha-2 alone was stripped: the counts stand on their background and are judged by their own noise, also
    // after another scan of the same file, swapped in, had its background removed.
    LoadSilicon();
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    ASSERT_TRUE(StripKa2Only());
    Overlay("sample.xy");
    SelectScanOverlay(2);
    SwapScan();
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    ASSERT_FALSE(RemovedBackground().empty());
    SelectScanOverlay(2);
    SwapScan();
    EXPECT_EQ(BackSet.PurgeState, Purge::Done);
    EXPECT_TRUE(RemovedBackground().empty());
}

TEST(WorkFileUndo, TakesBackTheRemovalOfTheBackgroundAndDoesItAgainAsBeforeTheFile)
{
    // The counts that an undo gives back hold their background and their K-alpha-2: they are judged by their own
    // counting noise, and the redo's by that of the counts before the removal.
    LoadSilicon();
    const CountArray measured = WorkCounts;
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    ASSERT_FALSE(Ka2Present);
    const CountArray removed(RemovedBackground().begin(), RemovedBackground().end());
    ASSERT_FALSE(removed.empty());
    const QString path = Scratch("removed.sav");
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, path));
    FreshStart(); // as after a restart
    ASSERT_TRUE(ReadWorkFile(path));
    const std::optional<MeasuredCounts> before = CountsBeforePurge();
    ASSERT_TRUE(before);
    EXPECT_EQ(*before->Counts, measured);
    EXPECT_TRUE(before->Ka2);

    FlipOkOops();
    EXPECT_EQ(WorkCounts, measured);
    EXPECT_EQ(BackSet.PurgeState, Purge::None);
    EXPECT_TRUE(RemovedBackground().empty());
    EXPECT_TRUE(Ka2Present);
    FlipOkOops();
    EXPECT_EQ(BackSet.PurgeState, Purge::Done);
    EXPECT_TRUE(std::ranges::equal(RemovedBackground(), removed));
    EXPECT_FALSE(Ka2Present);
}

TEST(SwapScan, AWorkFileGivesBackTheFitAndBackgroundThatAnOverlaidScanTookAlong)
{
    LoadSilicon();
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    const NumberedList<BackgroundPoint> points = BackgroundPoints;
    for (int i = 0; i <= ScanFitSlotCount; ++i) // more than a scan keeps in its record
        FitProfile.Add({.TwoTheta = 22 + 2.5F * float(i)});
    FitSetup.RValue = 0.04F;
    FitSetup.FitGroups[0].HaltedShort = {24.5F, 12}; // its last fit halted short of its minimum
    PublishFits();
    const NumberedList<FitProfileRec> silicon = FitProfile;
    Overlay("other sample");
    SelectScanOverlay(2);
    SwapScan(); // the silicon, fitted, is overlaid
    FitProfile.Add({.TwoTheta = 28.44F});
    PublishFits();

    const QString path = Scratch("two.sav");
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, path));
    EraseAllScans();
    LoadSilicon(0.5);
    ASSERT_TRUE(ReadWorkFile(path));
    ASSERT_EQ(FitCount(), 1);
    EXPECT_EQ(FitProfile[1].TwoTheta, 28.44F);

    SelectScanOverlay(2);
    SwapScan();
    EXPECT_EQ(CurrentScan.FileName, "sample.xy");
    EXPECT_EQ(FitProfile, silicon);
    EXPECT_EQ(FitSetup.RValue, 0.04F);
    EXPECT_EQ(FitSetup.FitGroups[0].HaltedShort, FitGroup::Halt({24.5F, 12}));
    EXPECT_EQ(BackgroundPoints, points);

    SelectScanOverlay(2);
    SwapScan();
    ASSERT_EQ(FitCount(), 1);
    EXPECT_EQ(FitProfile[1].TwoTheta, 28.44F);
    EXPECT_FALSE(HasBackground());
}

TEST(SwapScan, AWorkFileKeepsWhatEachScansOwnFitSaysAgainstItsFigures)
{
    // As a fit of every scan leaves the records: the pattern's fit sound, an overlaid scan's halted short.
    LoadSilicon();
    FitProfile.Add({.TwoTheta = 28.44F});
    PublishFits();
    Overlay("other sample");
    ASSERT_EQ(ScanCount(), 2);
    const QString halted = "Profiles of 27.000-30.000° Halted Short of Their Minimum: ...";
    PatternRecs(2).ScanFits.Profiles = {FitProfileRec{.TwoTheta = 28.45F}};
    PatternRecs(2).ScanFits.Doubt = halted;
    CurrentScan.ScanFits.Doubt.clear();
    const QString path = Scratch("doubted.sav");
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, path));

    // Read again over work whose own fit is doubted: the file's say what they said.
    CurrentScan.ScanFits.Doubt = "a doubt of this run's fit";
    PatternRecs(2).ScanFits.Doubt.clear();
    ASSERT_TRUE(ReadWorkFile(path));
    ASSERT_EQ(ScanCount(), 2);
    EXPECT_EQ(PatternRecs(2).ScanFits.Doubt, halted);
    EXPECT_EQ(CurrentScan.ScanFits.Doubt, "");
}

TEST(SwapScan, AWorkFileReadBackKeepsTheDoubtThatItsProfilesBroughtUntilTheyChange)
{
    // A scan comes in with its stored fit, whose profile is in no fit window and brings the doubt of that fit.
    LoadSilicon();
    const QString halted = "Profiles of 29.000-31.000° Halted Short of Their Minimum: ...";
    Overlay("other sample").ScanFits = {.Profiles = {{.TwoTheta = 30}}, .RValue = 0.05F, .Doubt = halted};
    SelectScanOverlay(2);
    SwapScan();
    ASSERT_EQ(FitCount(), 1);
    ASSERT_EQ(ProfileFitDoubts(), QStringList{halted});
    const QString path = Scratch("brought.sav");
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, path));

    // Read back over work whose profiles brought another doubt, it says its own, also once it is stored again with a
    // profile added beside, and none of the work before.
    CurrentScan.ScanFits.Brought = "a doubt that the profiles of the work before brought";
    ASSERT_TRUE(ReadWorkFile(path));
    ASSERT_EQ(FitCount(), 1);
    EXPECT_EQ(ProfileFitDoubts(), QStringList{halted});
    FitProfile.Add({.TwoTheta = 40});
    PublishFits();
    EXPECT_EQ(ProfileFitDoubts(), QStringList{halted});
    EXPECT_EQ(CurrentScan.ScanFits.Doubt, halted);

    // A value of its profile set by hand makes it another fit than the one that the doubt was said of.
    MarkSetByHand(FitProfile[1], EsdHeight);
    PublishFits();
    EXPECT_EQ(ProfileFitDoubts(), QStringList());
}

TEST(WorkFileFits, AWindowReadBackAndFittedAgainSaysOnlyWhatItsFitSaysNowBesideAProfileInNoWindow)
{
    // A window whose profiles leave a line out, and a profile placed by hand beside it, in no window.
    LoadFourPeaks();
    StartAt(66.5F, 70.5F, {68.14F});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    ASSERT_TRUE(AddFitProfileAt(30));
    const QStringList missed = ProfileFitDoubts();
    ASSERT_EQ(missed.size(), 1);
    ASSERT_TRUE(missed[0].contains(" Miss ")) << missed[0];
    const QString path = Scratch("window.sav");
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, path));

    // Read back, the doubt is judged of the window as it stands: once the window takes the line, it is gone.
    EraseFits();
    ASSERT_TRUE(ReadWorkFile(path));
    PublishFits();
    EXPECT_EQ(ProfileFitDoubts(), missed);
    ASSERT_TRUE(AddFitProfileAt(68.62F));
    StartAt(66.5F, 70.5F, {});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_EQ(ProfileFitDoubts(), QStringList());
    EXPECT_TRUE(CurrentScan.ScanFits.Doubt.isEmpty()) << CurrentScan.ScanFits.Doubt;
}

TEST(WorkFileFits, AProfileInNoWindowBesideAWindowBringsItsDoubtAsTheWorkIsReadBack)
{
    // A window fitted beside a profile that came in no window with the doubt of its own fit.
    LoadFourPeaks();
    StartAt(66.5F, 70.5F, {68.14F});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    const QString missed = ProfileFitDoubts().value(0);
    ASSERT_TRUE(missed.contains(" Miss ")) << missed;
    const QString halted = "Profiles of 29.000-31.000° Halted Short of Their Minimum: ...";
    FitProfile.Add({.TwoTheta = 30});
    CurrentScan.ScanFits.Brought = halted;
    PublishFits();
    const QStringList both{missed, halted};
    ASSERT_EQ(ProfileFitDoubts(), both);
    const QString path = Scratch("beside.sav");
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, path));

    // Read back, the window's doubt is judged again and the other is the one brought, before and after any change.
    EraseFits();
    ASSERT_TRUE(ReadWorkFile(path));
    EXPECT_EQ(ProfileFitDoubts(), both);
    PublishFits();
    EXPECT_EQ(ProfileFitDoubts(), both);
    EXPECT_EQ(CurrentScan.ScanFits.Brought, halted);

    // So does a value of the window's profile set by hand as soon as the work is read.
    ASSERT_TRUE(ReadWorkFile(path));
    ASSERT_EQ(FitProfile[1].GroupNo, 1);
    MarkSetByHand(FitProfile[1], EsdHeight);
    PublishFits();
    EXPECT_TRUE(ProfileFitDoubts().contains(halted)) << ProfileFitDoubts().join('\n').toStdString();

    // The window fitted again with the line it left out says only the doubt brought.
    ASSERT_TRUE(AddFitProfileAt(68.62F));
    StartAt(66.5F, 70.5F, {});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_EQ(ProfileFitDoubts(), QStringList{halted});
}

TEST(WorkFileFits, AnotherWindowFittedFirstLeavesTheDoubtOfTheWindowReadBackItsOwn)
{
    // A window whose profile leaves a line out, beside a profile in no window that brought the doubt of its fit.
    LoadFourPeaks();
    StartAt(66.5F, 70.5F, {68.14F});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    const QString halted = "Profiles of 29.000-31.000° Halted Short of Their Minimum: ...";
    FitProfile.Add({.TwoTheta = 30});
    CurrentScan.ScanFits.Brought = halted;
    PublishFits();
    const QString path = Scratch("another.sav");
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, path));

    // Read back, another window is fitted first; then the first takes the line that it left out, and its doubt goes.
    ASSERT_TRUE(ReadWorkFile(path));
    StartAt(43.5F, 46.5F, {45});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    ASSERT_TRUE(AddFitProfileAt(68.62F));
    StartAt(66.5F, 70.5F, {});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_EQ(ProfileFitDoubts(), QStringList{halted});
    EXPECT_EQ(CurrentScan.ScanFits.Brought, halted);
}

TEST(SwapScan, AFitMatchedOrRefinedSinceItWasStoredComesBackWhole)
{
    // As the quantification matches the profiles to the phases' lines and refines their areas.
    LoadSilicon();
    for (int i = 0; i <= ScanFitSlotCount; ++i)
        FitProfile.Add({.TwoTheta = 22 + 2.5F * float(i)});
    PublishFits();
    FitProfile[1].Phase = 1;
    FitProfile[1].AreaCounts = 5000;
    const NumberedList<FitProfileRec> matched = FitProfile;
    Overlay("other sample");
    SelectScanOverlay(2);
    SwapScan();
    SelectScanOverlay(2);
    SwapScan();
    EXPECT_EQ(FitProfile, matched);
}

TEST(SwapScan, WeightsWorkedOutOnThePatternThatGoesOutGoWithIt)
{
    // Both patterns were quantified, each with a profile of each phase; the weights are those of the one that goes out.
    LoadSilicon();
    RefOverlay.Clear();
    RefOverlay.Add({.Name = "Phase 1", .RIR = 1, .WtPct = 0.6F, .WtVar = 1e-4F, .WtComputed = true});
    RefOverlay.Add({.Name = "Phase 2", .RIR = 1, .WtPct = 0.4F, .WtVar = 1e-4F, .WtComputed = true});
    RefOverlay.Add({.Name = "Phase 3", .RIR = 1, .WtPct = 0.25F}); // typed
    const auto fit = [] {
        List<FitProfileRec> profiles;
        for (int p = 1; p <= 2; ++p) {
            FitProfileRec& profile = profiles.emplace_back(FitProfileRec{.TwoTheta = 20 + 10.0F * float(p),
                                                                         .TopCounts = 600,
                                                                         .BackCounts = 100,
                                                                         .AreaCounts = 5000,
                                                                         .Phase = p});
            profile.Esd[EsdHeight] = 100; // as a fit measured it
        }
        return profiles;
    };
    for (const FitProfileRec& profile : fit())
        FitProfile.Add(profile);
    PublishFits();
    Overlay("other sample").ScanFits.Profiles = fit();
    SelectScanOverlay(2);
    SwapScan();
    ASSERT_EQ(FitProfile.Count(), 2);
    EXPECT_EQ(RefOverlay[1].WtPct, 0);
    EXPECT_EQ(RefOverlay[2].WtPct, 0);
    EXPECT_FALSE(RefOverlay[1].WtComputed);
    EXPECT_FLOAT_EQ(RefOverlay[3].WtPct, 0.25F);
}

TEST(SwapScan, ShowsTheFitStoredWithTheScanThatComesIn)
{
    // As a fit of every scan leaves it, or a work file gives it back: also in place of the one it took along.
    LoadSilicon();
    FitProfile.Add({.TwoTheta = 28.44F});
    PublishFits();
    Overlay("other sample").ScanFits = {.Profiles = {{.TwoTheta = 30}}, .RValue = 0.05F};
    SelectScanOverlay(2);
    SwapScan();
    ASSERT_EQ(FitCount(), 1);
    EXPECT_EQ(FitProfile[1].TwoTheta, 30);
    EXPECT_EQ(FitSetup.RValue, 0.05F);

    PatternRecs(2).ScanFits.Profiles = {{.TwoTheta = 47.3F}, {.TwoTheta = 56.12F}};
    SelectScanOverlay(2);
    SwapScan();
    ASSERT_EQ(FitCount(), 2);
    EXPECT_EQ(FitProfile[2].TwoTheta, 56.12F);
}

TEST(SwapScan, AScanThatComesInWithItsStoredFitKeepsWhatItsFitSaysAndTakesNoHaltOfThePatternThatGoesOut)
{
    // The pattern's own fit halted short of its minimum; the overlaid scan's stored fit, of a fit of every scan,
    // halted too, and that scan was never the pattern.
    LoadSilicon();
    FitProfile.Add({.TwoTheta = 28.44F, .GroupNo = 1});
    FitSetup.FitGroups[1] = {.BackTerms = 1, .RangeFrom = 27, .RangeTo = 30};
    FitSetup.FitGroups[1].HaltedShort = {28.44F, 12};
    FitSetup.RValue = 0.04F;
    PublishFits();
    const QString halted = "Profiles of 29.000-31.000° Halted Short of Their Minimum: ...";
    Overlay("other sample").ScanFits = {.Profiles = {{.TwoTheta = 30}}, .RValue = 0.05F, .Doubt = halted};
    SelectScanOverlay(2);
    SwapScan();
    ASSERT_EQ(FitCount(), 1);
    EXPECT_EQ(CurrentScan.ScanFits.Doubt, halted);
    EXPECT_TRUE(
        std::ranges::none_of(FitSetup.FitGroups, [](const FitGroup& group) { return group.HaltedShort.Doubted(); }));
}

/// A tilt series keeps the stress it gives through exchanges of its scans: a profile fit with the tilt scans'
/// profiles shown or hidden, and a parabolic one, whose parabolas stay in the slots and come onto no pattern as
/// profiles. With parabolic fitting chosen but not yet run, the pattern's profiles are its own fit as ever.
TEST(SwapScan, TiltScansKeepTheirFitsAndTheStress)
{
    enum class Fit { Profiles, HiddenProfiles, Parabolas, ParabolasChosen };
    for (const Fit fit : {Fit::Profiles, Fit::HiddenProfiles, Fit::Parabolas, Fit::ParabolasChosen}) {
        InitGlobals();
        LoadTiltSeries({0, 15, 30, 45});
        StressSet.FitPoints = 21;
        StressSet.ParabolicFit = false; // a setting, which the loop's parabolic fit leaves on
        if (fit == Fit::Parabolas)
            SetParabolicFit(true, true, 1);
        else
            FitTiltScans();
        StressSet.TiltScanView = fit == Fit::HiddenProfiles;
        if (fit == Fit::ParabolasChosen) {
            StressSet.ParabolicFit = true;
            StressSet.StressFitted = false;
        }
        const QString stress = AnalyseStress(0).Line.StressText;
        ASSERT_TRUE(stress.startsWith("Compressive Stress = 3")) << int(fit) << stress.toStdString();
        std::map<QString, float> peaks; // of each scan, by its file
        for (int scan = 1; scan <= ScanCount(); ++scan)
            peaks[PatternRecs(scan).FileName] = StressPeakOf(scan)->TwoTheta;
        for (int swap = 0; swap < 3; ++swap) {
            PlotState.ActiveScan = 3;
            SwapScan();
            EXPECT_EQ(AnalyseStress(0).Line.StressText, stress) << int(fit) << " after " << swap + 1;
            EXPECT_EQ(HasFits(), fit != Fit::Parabolas) << int(fit);
            for (int scan = 1; scan <= ScanCount(); ++scan) {
                const FitProfileRec* peak = StressPeakOf(scan);
                ASSERT_NE(peak, nullptr) << int(fit) << " scan " << scan;
                EXPECT_EQ(peak->TwoTheta, peaks[PatternRecs(scan).FileName]) << int(fit) << " scan " << scan;
            }
        }
    }
}

TEST(SwapScan, ATiltScanFitMatchedSinceComesBackMatchedWithTheSameStress)
{
    InitGlobals();
    LoadTiltSeries({0, 15, 30, 45});
    StressSet.FitPoints = 21;
    StressSet.ParabolicFit = false;
    FitTiltScans();
    const QString stress = AnalyseStress(0).Line.StressText;
    ASSERT_TRUE(stress.startsWith("Compressive Stress = 3")) << stress.toStdString();
    FitProfile[1].Phase = 1; // as the quantification matches it to a phase's line
    const int profiles = FitCount();
    PlotState.ActiveScan = 2;
    SwapScan();
    PlotState.ActiveScan = ScanCount(); // the pattern that went out
    SwapScan();
    ASSERT_EQ(FitCount(), profiles);
    EXPECT_EQ(FitProfile[1].Phase, 1);
    EXPECT_EQ(AnalyseStress(0).Line.StressText, stress);
}

TEST(SwapScan, LeavesEveryPeakWithTheScanItWasFoundOn)
{
    LoadScansWithPeaks();
    ASSERT_EQ(PeakList.Count(), 5);
    const auto anglesOf = [](int scan) {
        std::vector<int> angles;
        for (const PeakRec& peak : PeakList)
            if (peak.Tag + 1 == scan)
                angles.push_back(ToInt(peak.TwoTheta));
        return angles;
    };
    const std::vector<int> silicon = anglesOf(1);
    ASSERT_EQ(silicon.size(), 3U);

    SelectScanOverlay(2);
    SwapScan();

    ASSERT_EQ(LoadedNames(), QStringList({"b", "c", "sample.xy"}));
    EXPECT_EQ(PeakList.Count(), 5);
    EXPECT_EQ(anglesOf(1), std::vector<int>{30});
    EXPECT_EQ(anglesOf(2), std::vector<int>{40});
    EXPECT_EQ(anglesOf(3), silicon);

    SelectScanOverlay(3);
    SwapScan();
    ASSERT_EQ(LoadedNames(), QStringList({"sample.xy", "c", "b"}));
    EXPECT_EQ(anglesOf(1), silicon);
    EXPECT_EQ(anglesOf(3), std::vector<int>{30});
}

TEST(SwapScan, SaysWhenTheIncomingScanHoldsCountsBelowZero)
{
    LoadSilicon();
    Pattern net = GaussianScan({{30, 500}}, 20, 60);
    net.Counts[10] = net.Counts[11] = -40; // a file from which another program took the background
    Overlay("net", net);
    SelectScanOverlay(2);
    SwapScan();
    EXPECT_EQ(WorkCounts[10], 0);
    EXPECT_EQ(User().LastStatus(), "Warning: 2 of the 2001 Counts of [net] Lie Below 0 and Are Taken as 0!");

    User().Statuses.clear();
    SwapScan(); // the pattern's counts were none below 0
    EXPECT_EQ(CurrentScan.FileName, "sample.xy");
    EXPECT_FALSE(User().LastStatus().startsWith("Warning")) << User().LastStatus().toStdString();
}

TEST(SwapScan, ThePhasesHitsAndSimilarFilesOfThePatternThatGoesOutAreNotThoseOfTheScanThatComesIn)
{
    LoadSilicon();
    RefOverlay.Add({.IsCard = true, .Name = "Silicon"});
    SMHits.Add({.Name = "Silicon"});
    SimilarFiles.Result.Hits = {FindHit{.FileName = "copy.xy"}};
    SimilarFiles.Selected = 1;
    Overlay("other.xy", SiliconScan(0.1));
    SelectScanOverlay(2);

    SwapScan();
    ASSERT_EQ(CurrentScan.FileName, "other.xy");
    EXPECT_EQ(RefOverlay[1].KeptFrom, "sample.xy");
    EXPECT_EQ(SMHits[1].KeptFrom, "sample.xy");
    EXPECT_FALSE(SimilarFiles.HasHits());
    EXPECT_EQ(SimilarFiles.SelectedHit(), nullptr);

    SwapScan();
    ASSERT_EQ(CurrentScan.FileName, "sample.xy");
    EXPECT_FALSE(RefOverlay[1].IsKept()) << "the pattern that comes back has its phases again";
    EXPECT_FALSE(SMHits[1].IsKept());

    // A copy of its counts, as smoothed or stripped, is of the same specimen: swapped in and back, it keeps the phases
    // and hits as its own, where the phase report called them not identified on it and a search took them off.
    CloneDerived(WorkCounts, {}, "smoothed copy");
    SelectScanOverlay(3);
    SwapScan();
    ASSERT_EQ(CurrentScan.FileName, "sample.drv");
    EXPECT_FALSE(RefOverlay[1].IsKept()) << qPrintable(RefOverlay[1].KeptFrom);
    EXPECT_FALSE(SMHits[1].IsKept());
    SelectScanOverlay(3);
    SwapScan();
    ASSERT_EQ(CurrentScan.FileName, "sample.xy");
    EXPECT_FALSE(RefOverlay[1].IsKept());
}

TEST(SwapScan, EachScanKeepsWhetherItsCountsHoldKAlpha2)
{
    InstallPattern(SiliconDoubletScan());
    ASSERT_TRUE(ResampleBackground());
    ASSERT_TRUE(StripKa2Only());
    ASSERT_FALSE(Ka2Present);
    Overlay("measured", SiliconDoubletScan(0.1));
    SelectScanOverlay(2);

    SwapScan();
    EXPECT_TRUE(Ka2Present) << "the scan that comes in was read with its K-alpha-2, which nothing has taken off";
    SwapScan();
    EXPECT_EQ(CurrentScan.FileName, "sample.xy");
    EXPECT_FALSE(Ka2Present) << "the pattern that comes back was stripped of its K-alpha-2 before it went out";

    // A copy of the stripped counts, overlaid, has no K-alpha-2 either.
    CloneDerived(WorkCounts, {}, "stripped copy");
    Overlay("measured again", SiliconDoubletScan(0.2));
    SelectScanOverlay(4);
    SwapScan();
    ASSERT_TRUE(Ka2Present);
    SelectScanOverlay(3);
    SwapScan();
    EXPECT_EQ(CurrentScan.Title, "stripped copy");
    EXPECT_FALSE(Ka2Present) << "a copy of the counts takes their K-alpha-2 as they hold it";
}

TEST(SwapScan, TheFitOfAnOverlaidScanFollowsItsCountsAsThatOfThePatternDoes)
{
    // Each operation on the fitted pair as the pattern gives the profiles that it must give them as an overlaid scan:
    // those stored with it, drawn over it, and those it brings back when swapped in again. None where they go. So
    // with the background that it takes along.
    const QScopedValueRollback deadTime(Prefs.DeadTime, 20.0F);
    const struct {
        const char* Name;
        std::function<void()> Operation;
    } operations[] = {
        {"variable to fixed slit", [] { SlitConvert(SlitConversion::VariableToFixed); }},
        {"LP correction", [] { LPCorrection(); }},
        {"binned to twice the step",
         [] {
             User().Answers = {Answer::No, Answer::No}; // summed, in each scan
             ResampleScans(2 * CurrentScan.StepSize);
         }},
        {"interpolated to half the step", [] { ResampleScans(CurrentScan.StepSize / 2); }},
        {"dead time", [] { ASSERT_TRUE(DeadTimeCorrect()); }},
    };
    const auto counts = [](std::span<const FitProfileRec> profiles) {
        std::vector<std::array<int, 3>> heights;
        for (const FitProfileRec& profile : profiles)
            heights.push_back({profile.TopCounts, profile.BackCounts, profile.AreaCounts});
        return heights;
    };
    const auto fitPair = [] {
        EraseAllScans();
        LPState = false;
        FitOverlappingPair();
        CurrentScan.DwellTime = 2;
        ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    };
    // The fit windows that no fit used stand at no angle either, where a slit has no factor.
    const auto groupsFinite = [] {
        return std::ranges::all_of(FitSetup.FitGroups, [](const FitGroup& group) {
            return std::ranges::all_of(group.BackCoef, [](float c) { return std::isfinite(c); });
        });
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        fitPair();
        const auto measured = counts(FitProfile.Items());
        operation();
        const auto expected = counts(FitProfile.Items());
        ASSERT_NE(expected, measured);
        EXPECT_TRUE(groupsFinite());
        const NumberedList<BackgroundPoint> background = BackgroundPoints;
        if (HasBackground())
            CalcBackgroundCurve(); // of the counts as they are now, as a scan swapped in draws it
        const CountArray curve = BackgroundCurve;

        fitPair();
        Pattern other = CurrentScan;
        other.ScanFits = {};
        AddScanOverlay(std::move(other));
        SwapScan(); // the fitted pattern is overlaid
        ASSERT_EQ(FitCount(), 0);
        ASSERT_EQ(counts(PatternRecs(2).ScanFits.Profiles), measured);
        operation();
        EXPECT_EQ(counts(PatternRecs(2).ScanFits.Profiles), expected);
        SwapScan();
        EXPECT_EQ(counts(FitProfile.Items()), expected);
        EXPECT_TRUE(groupsFinite());
        EXPECT_EQ(BackgroundPoints, background);
        EXPECT_EQ(BackgroundCurve, curve);
    }

    // Slots of a scan that no fit filled stand at no angle, where a slit has no factor.
    EraseAllScans();
    Overlay("unfitted").ScanFits = {.Profiles = {{}, {}}, .BackCoef = {50, 1}};
    SlitConvert(SlitConversion::VariableToFixed);
    EXPECT_EQ(PatternRecs(2).ScanFits.BackCoef[0], 50);
    EXPECT_EQ(PatternRecs(2).ScanFits.Profiles, List<FitProfileRec>(2));
}

TEST(EraseOver, LeavesEveryPeakWithItsOwnScan)
{
    LoadScansWithPeaks();
    ASSERT_EQ(PeakList.Count(), 5);

    SelectScanOverlay(2);
    EraseOver();

    EXPECT_EQ(LoadedNames(), QStringList({"sample.xy", "c"}));
    ASSERT_EQ(PeakList.Count(), 4);
    const PeakRec& moved = *std::ranges::max_element(PeakList, {}, &PeakRec::Tag);
    EXPECT_EQ(moved.Tag, 1);
    EXPECT_NEAR(moved.TwoTheta, 40, 0.01);

    FlipScansHidden();
    EXPECT_EQ(ScanCountCaption(), "1*");
    EraseOver();
    EXPECT_EQ(PeakList.Count(), 3);
    EXPECT_EQ(ScanCountCaption(), "0");
}

TEST(EraseOver, KeepsTheMarkOfAScanWhoseSearchFoundNoPeakWithThatScan)
{
    LoadSilicon();
    Overlay("b", GaussianScan({{30, 5000}}));
    Overlay("flat", GaussianScan({}));
    Overlay("d", GaussianScan({{40, 5000}}));
    OverlayPeaks();
    Overlay("later", GaussianScan({{45, 5000}}));
    const auto known = [] {
        std::vector<bool> scans;
        for (int scan = 2; scan <= ScanCount(); ++scan)
            scans.push_back(ScanPeaksKnown(scan - 1));
        return scans;
    };
    ASSERT_FALSE(HasPeaksOf(2));
    EXPECT_EQ(known(), (std::vector{true, true, true, false}));

    SelectScanOverlay(2);
    EraseOver();
    EXPECT_EQ(LoadedNames(), QStringList({"sample.xy", "flat", "d", "later"}));
    EXPECT_EQ(known(), (std::vector{true, true, false}));
    SelectScanOverlay(3);
    SwapScan(); // "d" becomes the pattern; the pattern, searched in none of its own, goes last
    EXPECT_EQ(known(), (std::vector{true, false, false}));
}

TEST(ScanAdjustment, FitsScaleAndShiftAndStopsAtItsLimits)
{
    LoadSilicon();
    Pattern& scan = Overlay("b", SiliconScan(0.1));

    ResetOrFitScanShift();
    EXPECT_NEAR(scan.ScanShift, -0.1, 0.0101); // within half a step
    ResetOrFitScanShift();
    EXPECT_EQ(scan.ScanShift, 0);

    scan.MaxCount = 5050;
    ResetOrFitScanScale();
    EXPECT_EQ(scan.ScanScale, 2);

    while (StepScanOffset(StepWay::Secondary).Repeat) {
    }
    EXPECT_EQ(scan.CountOffset, -5050);
    while (StepScanScale(StepWay::Secondary).Repeat) {
    }
    EXPECT_NEAR(scan.ScanScale * 5050, 20, 0.2);
}

TEST(ScanAdjustment, FitsTheShiftOverThePointsShown)
{
    // Two peaks that the overlay misses in opposite ways; the view shows the first under a display zero shift.
    InstallPattern(GaussianScan({{28.44, 10000}, {29.44, 10000}}));
    Pattern& scan = Overlay("b", GaussianScan({{28.54, 10000}, {29.34, 10000}}));
    const QScopedValueRollback shifted(PlotState.ZeroShift, 0.5F);
    PlotState.ViewFrom = 28.5F;
    PlotState.ViewTo = 29.4F;
    ResetOrFitScanShift();
    EXPECT_NEAR(scan.ScanShift, -0.1, 0.0101);
}

TEST(ScanAdjustment, StackingClearsForeignOffsetsAndThenCycles)
{
    LoadSilicon();
    Overlay("b").CountOffset = 7;
    Overlay("c");
    int level = 0;

    for (const int expected : {0, 2020, 4040, 6060, 0}) {
        StepCursor(Stacking::Coarse, level, StepWay::Primary);
        EXPECT_EQ(PatternRecs(3).CountOffset, expected);
    }
}

TEST(PickScanAt, FindsOnlyTheScansThatAreDrawnAndWhereTheyAreDrawn)
{
    const QScopedValueRollback pane(ZoomBoxSize, QSize(12000, 6000));
    LoadSilicon();
    Overlay("b", GaussianScan({})).CountOffset = 1000;
    Overlay("c", GaussianScan({})).CountOffset = 300;
    PlotState.ViewFrom = 20;
    PlotState.ViewTo = 60;
    PlotState.ViewLo = 0;
    PlotState.ViewHi = 2000;
    const auto pickAt = [](double counts) { return PickScanAt(AnglePoint(33), IntensityToY(counts)); };
    ASSERT_EQ(pickAt(1100), 2);
    ASSERT_EQ(pickAt(400), 3);

    // Alone, "c" is drawn where "b" is when all are.
    SelectScanOverlay(3);
    PlotState.SingleScanView = true;
    EXPECT_EQ(pickAt(1100), 3);
    EXPECT_EQ(pickAt(400), 0);

    PlotState.SingleScanView = false;
    PlotState.ScansHidden = true;
    EXPECT_EQ(pickAt(1100), 0);
    EXPECT_EQ(pickAt(400), 0);
    EXPECT_EQ(pickAt(100), 1);

    // The pattern hidden, the pane draws no scan at all.
    PlotState.ScansHidden = false;
    PlotState.ShowLayers.Pattern = false;
    EXPECT_EQ(pickAt(1100), 0);
    EXPECT_EQ(pickAt(100), 0);
}

TEST(CloneDerived, OverlaysThePendingPatternAboveTheOthers)
{
    LoadSilicon();
    RunFilter(PatternFilter::CloneDerived);
    EXPECT_EQ(ScanCount(), 1);

    DataSmooth(false);
    RunFilter(PatternFilter::CloneDerived);

    EXPECT_EQ(LoadedNames(), QStringList({"sample.xy", "sample.drv"}));
    EXPECT_EQ(PatternRecs(2).Counts, UndoCounts);
    EXPECT_EQ(PatternRecs(2).CountOffset, 1010);
    EXPECT_EQ(OpenOptions.OverlayOffset, 0);
}

TEST(CloneDerived, TakesTheWeightsOfTheDerivedPatternRatherThanThoseOfTheFile)
{
    LoadSilicon();
    CurrentScan.Weights.assign(WorkCounts.size(), 0.01F);
    ASSERT_TRUE(CameraAbsorption(CameraCorrection::CylinderAbsorption, 1));
    RunFilter(PatternFilter::CloneDerived);
    DataSmooth(false);
    RunFilter(PatternFilter::CloneDerived);
    ASSERT_EQ(ScanCount(), 3);

    // The correction multiplies the counts, and their deviations, by its factor; smoothing leaves no rule for them.
    const int peak = CurrentScan.PointAt(28.44);
    const double factor = double(PatternRecs(2).Counts[peak]) / WorkCounts[peak];
    EXPECT_NEAR(PatternRecs(2).Weights[peak] * factor * factor / 0.01, 1, 1e-3);
    EXPECT_TRUE(PatternRecs(3).Weights.empty());
    EXPECT_THAT(CurrentScan.Weights, testing::Each(0.01F));
}

TEST(Merging, EachCommandTakesOnlyItsOwnKindOfScans)
{
    LoadSilicon();
    Overlay("beyond", GaussianScan({}, 61, 70));
    MergeOverlays(MergeRule::Summation);
    EXPECT_EQ(Prefs.MergeMode, MergeRule::Average);
    MergeSegments();
    EXPECT_EQ(ScanCount(), 1);
    EXPECT_NEAR(PlotState.ViewTo, 70, 0.01);

    Overlay("over");
    MergeSegments();
    EXPECT_EQ(ScanCount(), 2);
    MergeOverlays(MergeRule::Summation);
    EXPECT_EQ(ScanCount(), 1);
    EXPECT_EQ(CurrentScan.MaxCount, 20200);
    EXPECT_EQ(Prefs.MergeMode, MergeRule::Summation);
}

TEST(AdoptShownCurve, NeedsTheCurveOnThePlot)
{
    LoadSilicon();
    Overlay("b", GaussianScan({{28.44, 4000}}));
    AdoptShownCurve(ShownCurve::Subtraction);
    EXPECT_EQ(ScanCount(), 2);

    FlipScanDifference();
    AdoptShownCurve(ShownCurve::Subtraction);

    EXPECT_EQ(ScanCount(), 1);
    EXPECT_EQ(CurrentScan.MaxCount, 6000);
}

} // namespace
} // namespace kelo
