#include "engine/core/changes.h"
#include "engine/core/commandline.h"
#include "engine/core/folders.h"
#include "engine/core/quantities/angles.h"
#include "engine/fitting/fitlist.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/fitwindows.h"
#include "engine/fitting/scanfits.h"
#include "engine/model/macros.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/stress.h"
#include "engine/model/swappedout.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/processing/undocopy.h"
#include "engine/services/files/resultfiles.h"
#include "fitfixture.h"
#include "numlib/fit/fitbackground.h"
#include "numlib/fit/mrqfit.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "support/engine/gaussianscan.h"

#include <QScopedValueRollback>

#include <functional>
#include <numbers>
#include <tuple>
#include <vector>

namespace kelo {
namespace {

using testing::MatchesRegex;

std::string LastStatus()
{
    return User().LastStatus().toStdString();
}

TEST(FitProfiles, MakesProfilesFromThePeaksAndShowsEachIteration)
{
    LoadFourPeaks();
    SetPlotRange(66.5F, 70.5F, 0, 0);
    std::set<float> shownR;
    const Subscription plot(Changed::Fits, [&] { shownR.insert(FitSetup.RValue); });

    EXPECT_EQ(FitProfiles(), FitStatus::Done);

    ASSERT_THAT(FittedPositions(), AreAt({68.15F, 68.62F}));
    EXPECT_NEAR(FitProfile[1].NetHeight(), 12000, 3 * std::sqrt(FitProfile[1].Esd[EsdHeight]));
    EXPECT_NEAR(FitProfile[1].BackCounts, 336, 15);
    EXPECT_GT(shownR.size(), 3U);
    EXPECT_THAT(LastStatus(), MatchesRegex("Fitting Halted at Iteration [0-9]+ <R=[0-9]\\.[0-9][0-9]%>"));
    EXPECT_EQ(CurrentScan.ScanFits.Profiles.at(1), FitProfile[2]);
}

// A batch run shows nobody the steps of a fit, and it ends with the same profiles, areas, R and background as a fit
// that the windows follow step by step. Weights that a calculation gave follow the areas of each step even there.
TEST(FitProfiles, ABatchRunFitsAsAWatchedFitDoesWithoutTellingEachStep)
{
    struct Fitted {
        std::vector<FitProfileRec> Profiles;
        float RValue = 0;
        BackCoefficients Background{};
        int Told = 0;
    };
    const auto fit = [](bool weighed = false) {
        LoadFourPeaks();
        EraseFits();
        RefOverlay.Clear();
        if (weighed)
            RefOverlay.Add(OverlayRec{.WtComputed = true});
        SetPlotRange(66.5F, 70.5F, 0, 0);
        Fitted fitted;
        const Subscription plot(Changed::Fits, [&] { ++fitted.Told; });
        EXPECT_EQ(FitProfiles(), FitStatus::Done);
        for (FitProfileRec profile : FitProfile) {
            profile.GroupNo = 0; // each fit is a group of its own
            fitted.Profiles.push_back(profile);
        }
        fitted.RValue = FitSetup.RValue;
        fitted.Background = FitSetup.BackCoef;
        return fitted;
    };
    const Fitted watched = fit();
    ASSERT_EQ(watched.Profiles.size(), 2U);
    ASSERT_GT(watched.Profiles[0].AreaCounts, 0);
    const QScopedValueRollback batch(Arguments, CommandLine{.Silent = true, .RunMacro = true});
    for (const bool weighed : {false, true}) {
        const Fitted alone = fit(weighed);
        EXPECT_EQ(alone.Profiles, watched.Profiles) << weighed;
        EXPECT_EQ(alone.RValue, watched.RValue) << weighed;
        EXPECT_EQ(alone.Background, watched.Background) << weighed;
        if (weighed)
            EXPECT_EQ(alone.Told, watched.Told);
        else
            EXPECT_LT(alone.Told + 3, watched.Told);
    }
    RefOverlay.Clear();
}

TEST(FitProfiles, StartsFromThePeaksOfTheCountsShown)
{
    // The peak at 30 degrees lies in view under a display zero shift; the view's angles taken as the pattern's own
    // would hold only its flank.
    LoadFourPeaks();
    const QScopedValueRollback shifted(PlotState.ZeroShift, 0.5F);
    SetPlotRange(29.6F, 30.4F, 0, 0);
    ASSERT_TRUE(AddFitPeaks());
    ASSERT_EQ(FitCount(), 1);
    EXPECT_NEAR(FitProfile[1].TwoTheta, 30, 0.05);
}

// Two profiles started on either side of one peak each move halfway to the other and meet on its top, where the fit
// cannot tell them apart. They end as one profile, whose height is known as well as the counts make it.
TEST(FitProfiles, ProfilesThatMeetOnOnePeakEndAsOne)
{
    for (const auto& [below, above] : {std::pair(29.93F, 30.07F), std::pair(29.9F, 30.1F), std::pair(29.96F, 30.04F)}) {
        LoadFourPeaks();
        EraseFits();
        SetZoomFitRange(28.5F, 31.5F);
        AddFitProfileThere(below);
        AddFitProfileThere(above);
        ASSERT_EQ(FitCount(), 2);
        EXPECT_EQ(FitProfiles(), FitStatus::Done);
        const auto starts = ::testing::PrintToString(std::pair(below, above));
        ASSERT_THAT(FittedPositions(), AreAt({30})) << starts;
        EXPECT_NEAR(FitProfile[1].NetHeight(), 9000, 300) << starts;
        EXPECT_GT(FitProfile[1].Esd[EsdHeight], 0) << starts;
        EXPECT_LT(std::sqrt(FitProfile[1].Esd[EsdHeight]), 0.05 * FitProfile[1].NetHeight()) << starts;
    }
}

TEST(FitProfiles, SaysWhichProfilesShrankToNothing)
{
    LoadFourPeaks();
    StartAt(66.5F, 70.5F, {68.15F, 68.62F, 69.8F}); // nothing at the last
    EXPECT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_THAT(LastStatus(), MatchesRegex(".*<R=[0-9.]+%>; Shrunk to Nothing: the Profile\\(s\\) at 69\\.[0-9]{3}"));
}

// A spike of one point, which a profile follows down to the step of the scan, is named as come to nothing; its height
// and area are those of that point's noise, and it keeps none, as the status line says.
TEST(FitProfiles, ASpikeNarrowedToTheStepKeepsNoHeight)
{
    StartPairBesideASpike();
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    ASSERT_THAT(LastStatus(), MatchesRegex(".*; Shrunk to Nothing: the Profile\\(s\\) at 69\\.[78][0-9]{2}"));
    ASSERT_EQ(FitCount(), 3);
    const FitProfileRec& narrowed = FitProfile[3];
    ASSERT_NEAR(narrowed.TwoTheta, 69.8, 0.02);
    EXPECT_LE(narrowed.NetHeight(), 1);
    EXPECT_EQ(narrowed.AreaCounts, 0);
    EXPECT_EQ(narrowed.Esd, (std::array<float, 5>{}));
    EXPECT_NEAR(FitProfile[1].NetHeight(), 12000, 600); // the lines beside it keep theirs
}

// A line that came to nothing at the width of a line, or a spike, carried none of the background's counts: the range is
// not fitted again for it, beyond the three passes of a fit. A range beside a spike had been fitted a fourth time, to
// "Iteration 105".
TEST(FitProfiles, ALineThatCameToNothingGetsNoFitBeyondThePasses)
{
    const auto lineOfNothing = [] {
        LoadFourPeaks();
        StartAt(66.5F, 70.5F, {68.15F, 68.62F, 69.8F});
    };
    for (void (*start)() : {+lineOfNothing, &StartPairBesideASpike}) {
        start();
        ASSERT_EQ(FitProfiles(), FitStatus::Done);
        const std::string status = LastStatus();
        ASSERT_THAT(status, testing::HasSubstr("Shrunk to Nothing"));
        const int iterations = std::stoi(status.substr(status.find("Iteration ") + 10));
        EXPECT_LE(iterations, 3 * FitOptions{}.MostIterations) << status;
    }
}

TEST(FitProfiles, ShiftGivesOneIterationAndEscapeStops)
{
    LoadFourPeaks();
    StartAt(66.5F, 70.5F, {68.14F, 68.6F});
    User().Held = Qt::ShiftModifier;
    FitProfiles();
    EXPECT_THAT(LastStatus(), testing::StartsWith("Fitting Halted at Iteration 1 "));

    User().Held = {};
    User().EscapeAfterPolls = 2;
    EXPECT_EQ(FitProfiles(), FitStatus::Stopped);
    EXPECT_THAT(LastStatus(), testing::StartsWith("Fitting Halted at Iteration 2 "));
}

TEST(FitProfiles, RefittingKeepsTheErrors)
{
    FitOverlappingPair();
    const float variance = FitProfile[1].Esd[EsdTwoTheta];
    FitProfiles();
    EXPECT_NEAR(FitProfile[1].Esd[EsdTwoTheta], variance, 0.01 * variance);
}

TEST(FitProfiles, TheViewIsInShownAngles)
{
    LoadFourPeaks();
    PlotState.ZeroShift = 1;
    StartAt(29.4F, 30.6F, {30});
    FitProfiles();
    EXPECT_THAT(FittedPositions(), AreAt({30}));
    EXPECT_GT(FitProfile[1].AreaCounts, 0);
}

// A weak line far from a strong one: the errors of its window come from the counts of that window, so that over many
// measurements its values scatter as widely as their errors say, no less and no more.
TEST(FitProfiles, TheErrorsOfAWeakLineAreThoseOfItsOwnCounts)
{
    constexpr int Measurements = 40;
    const ProfileValues truth{600, 60, 0.12};
    ProfileValues sumOfSquares{}, sumOfVariances{};
    for (unsigned seed = 1; seed <= Measurements; ++seed) {
        InstallPattern(DoubletScan(20, 80, {{30, 1e6}, {truth[EsdTwoTheta], truth[EsdHeight]}}, seed));
        Ka2Present = true;
        EraseFits();
        StartAt(59, 61.5F, {60.02F});
        ASSERT_EQ(FitProfiles(), FitStatus::Done);
        const ProfileValues fitted = ValuesOf(FitProfile[1]);
        for (const EsdIndex value : {EsdHeight, EsdTwoTheta, EsdFwhm}) {
            sumOfSquares[value] += std::pow(fitted[value] - truth[value], 2);
            sumOfVariances[value] += FitProfile[1].Esd[value];
        }
    }
    for (const EsdIndex value : {EsdHeight, EsdTwoTheta, EsdFwhm})
        EXPECT_NEAR(std::sqrt(sumOfSquares[value] / sumOfVariances[value]), 1, 0.3) << "value " << value;
}

TEST(FitProfiles, SaysWhyItCannotFit)
{
    LoadFourPeaks();
    StartAt(66.5F, 70.5F, {68.14F});
    FitProfile[1].Fwhm = 0;
    FitProfile[1].Refine[RefineFwhm] = false;
    EXPECT_EQ(FitProfiles(), FitStatus::SolverFailed);
    EXPECT_EQ(LastStatus(), "Fitting Halted at Iteration 0");

    for (int i = 0; i < 40; ++i)
        AddFitProfileThere(66.6F + 0.08F * float(i));
    FitProfiles();
    EXPECT_EQ(User().LastMessage(), "Too Many Profiles in Zoom Windows!");

    FitSetup.LockFlags[LockFwhm] = true;
    EXPECT_EQ(CountFitVariables(66, 71).Text(), "41 Profiles and 167 Variables to Refine");
}

// A range that the solver cannot start on is not fitted: the residual shown is not that of the range fitted before it,
// under the name of this one.
TEST(FitProfiles, ARangeThatCannotBeFittedKeepsNoResidualOfAnother)
{
    FitOverlappingPair();
    ASSERT_GT(FitSetup.RValue, 0);
    StartAt(29, 31, {30});
    FitProfile[FitCount()].Fwhm = 0;
    FitProfile[FitCount()].Refine[RefineFwhm] = false;
    ASSERT_EQ(FitProfiles(), FitStatus::SolverFailed);
    EXPECT_LE(FitSetup.RValue, 0);
    EXPECT_EQ(FitResidualText(1), "Residual Error of Fit = (Un-refined)");
}

TEST(FitGroups, WindowsKeepTheirBackgroundsHoweverOftenOneIsRefitted)
{
    LoadFourPeaks();
    for (const float position : {30.0F, 45.0F}) {
        StartAt(position - 1, position + 1, {position});
        FitProfiles();
    }
    FitProfile[2].GroupNo = FitGroupCount - 1;
    FitSetup.FitGroups.back() = FitSetup.FitGroups[2];
    StartAt(66.5F, 70.5F, {68.14F, 68.6F});
    FitProfiles();

    for (const FitProfileRec& profile : FitProfile)
        EXPECT_NEAR(PFitBG(profile.GroupNo, profile.TwoTheta, FitSetup), 200 + 2 * profile.TwoTheta, 15);
    EXPECT_EQ(FitProfile[1].GroupNo, 1);
    EXPECT_NEAR(FitSetup.FitGroups[1].RangeFrom, 29, 0.1);
}

TEST(SetupFitPeaks, FitsEveryPeakAndTheFileReloadsIdentically)
{
    LoadFourPeaks();
    SetupFitPeaks();
    ASSERT_THAT(FittedPositions(), AreAt({30, 45, 68.15F, 68.62F}));
    EXPECT_NE(FitProfile[1].GroupNo, FitProfile[2].GroupNo);
    EXPECT_EQ(PlotState.ViewFrom, 20);

    const auto profiles = FitProfile;
    const auto groups = FitSetup.FitGroups;
    ASSERT_TRUE(SaveProfileFile(WorkFolder + "four.pft"));
    EraseFits();
    EXPECT_EQ(FitSetup.RValue, 0);
    ASSERT_TRUE(ReadProfileFile(WorkFolder + "four.pft"));
    EXPECT_EQ(FitProfile, profiles);
    EXPECT_EQ(FitSetup.FitGroups, groups);
}

TEST(SetupFitPeaks, ARunOfManyOverlappingPeaksIsFittedInWindowsOfFewEnoughValues)
{
    std::vector<KnownPeak> run;
    for (int i = 0; i < 60; ++i)
        run.push_back({30 + 0.3 * i, 4000.0 + 1000 * (i % 3)});
    InstallPattern(DoubletScan(25, 55, run));
    Ka2Present = true;
    User().Messages.clear();
    SetupFitPeaks();
    EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join(' ').toStdString();
    // A profile at each peak that the search keeps; the K-alpha-2 line of a strong one, which the search keeps too,
    // takes no profile of its own beside that of its K-alpha-1 line.
    EXPECT_GE(FitCount(), 40);
    for (int i = 1; i < FitCount(); ++i)
        EXPECT_GT(FitProfile[i + 1].TwoTheta - FitProfile[i].TwoTheta, 0.2) << FitProfile[i].TwoTheta;

    EXPECT_TRUE(std::ranges::all_of(FitProfile, [](const FitProfileRec& profile) { return profile.AreaCounts > 0; }));
}

/// A crowd of lines of several widths, strong and weak, fitted with one width and shape as the instrument gives them:
/// the fit cannot match the counts, and creeps on for long by amounts that no count can tell apart.
std::vector<int> CrowdedAreas(int scale, FitEnd end)
{
    const std::vector<KnownPeak> crowd{{30.2, 3000, 0.1},  {30.55, 800, 0.2},  {30.8, 150, 0.15}, {31.1, 5000, 0.12},
                                       {31.35, 400, 0.3},  {31.7, 2500, 0.1},  {31.9, 90, 0.2},   {32.3, 1200, 0.25},
                                       {32.55, 2000, 0.1}, {32.75, 300, 0.15}, {33.2, 700, 0.12}, {33.6, 1800, 0.2}};
    Pattern scan = DoubletScan(28, 36, crowd);
    for (int& count : scan.Counts)
        count *= scale;
    InstallPattern(std::move(scan));
    Ka2Present = true;
    EraseFits();
    FitSetup.LockFlags[LockFwhm] = FitSetup.LockFlags[LockShape] = FitSetup.LockFlags[LockSkewness] = true;
    SetZoomFitRange(29, 35);
    for (const KnownPeak& peak : crowd)
        AddFitProfileAt(float(peak.TwoTheta + 0.03));
    EXPECT_EQ(FitProfiles(FitBackground::Keep, end), FitStatus::Done);
    std::vector<int> areas;
    for (const FitProfileRec& profile : FitProfile)
        areas.push_back(profile.AreaCounts / scale);
    return areas;
}

TEST(FitProfiles, ASettledFitEndsAlikeAtAnyScaleOfTheCounts)
{
    const std::vector<int> once = CrowdedAreas(1, FitEnd::Settled);
    ASSERT_EQ(once.size(), 12U);
    const auto alike = [&once](const std::vector<int>& other) {
        // Within a share of the strongest area: what a weak line shares with its neighbours moves it far, relatively.
        const int strongest = std::ranges::max(once);
        for (std::size_t i = 0; i < once.size(); ++i)
            if (i >= other.size() || std::abs(once[i] - other[i]) > 0.003 * strongest)
                return false;
        return other.size() == once.size();
    };
    EXPECT_TRUE(alike(CrowdedAreas(4, FitEnd::Settled)));
    // A fit that stops by the counting statistics gets further with more counts.
    EXPECT_FALSE(alike(CrowdedAreas(4, FitEnd::Statistics)));
}

struct MissedLineCase {
    const char* What;
    std::vector<KnownPeak> Peaks;
    std::initializer_list<float> Starts;
    bool Doubted;
    float FixedMixing = -1; // of the profiles, where they are not to refine it
};

TEST(FitDoubts, AFitFarWorseThanItsCountsAllowSaysSo)
{
    const std::vector<MissedLineCase> cases{
        {"both lines of a pair fitted", {{68.15, 12000}, {68.62, 5000}}, {68.14F, 68.6F}, false},
        {"a line left without a profile", {{68.15, 12000}, {68.62, 5000}}, {68.14F}, true},
        {"a strong line beside a weak one left out", {{68.15, 600}, {68.62, 12000}}, {68.14F}, true},
        // A weak line too weak for a profile of its own leaves a large share of the little signal, within the noise.
        {"a weak line beside a weak one left out", {{68.15, 120}, {68.62, 50}}, {68.14F}, false},
        // Far beyond the noise of so many counts, but a small share of them.
        {"a strong line of a shape a little off", {{68.15, 200000}}, {68.14F}, false, 0.3F},
    };
    for (const MissedLineCase& c : cases) {
        EraseFits();
        InstallPattern(DoubletScan(60, 76, c.Peaks));
        Ka2Present = true;
        StartAt(66.5F, 70.5F, c.Starts);
        if (c.FixedMixing >= 0) {
            for (FitProfileRec& profile : FitProfile) {
                profile.Mixing = c.FixedMixing;
                profile.Refine[4] = false;
            }
        }
        ASSERT_EQ(FitProfiles(), FitStatus::Done) << c.What;
        // A lone profile between two lines may also halt on its way to the stronger: that is a doubt of its own.
        const QStringList doubts = ProfileFitDoubts().filter(" of the Net Counts ");
        EXPECT_EQ(doubts.size(), c.Doubted ? 1 : 0) << c.What;
        if (c.Doubted) {
            EXPECT_THAT(doubts.join("").toStdString(),
                        MatchesRegex("Profiles of 66\\.[0-9]+-70\\.[0-9]+° Miss [0-9]+% of the Net Counts Beyond "
                                     "Counting Noise, at an R [0-9.]+ Times What Their Counts Allow - Check for Peaks "
                                     "Without a Profile and the Background!"))
                << c.What;
            EXPECT_THAT(LastStatus(), MatchesRegex("Profiles of 66.*; Fitting Halted at Iteration [0-9]+ <R=[0-9.]+%>"))
                << c.What;
        } else {
            EXPECT_THAT(LastStatus(), MatchesRegex("Fitting Halted at Iteration [0-9]+ <R=[0-9.]+%>")) << c.What;
        }
    }
}

TEST(FitDoubts, CountsPerSecondAreDoubtedAsTheCountsThatTheirCountTimeGives)
{
    // A line left without a profile, in counts per second of 20 s steps.
    Pattern scan = DoubletScan(60, 76, {{68.15, 3000}, {68.62, 600}});
    for (int& count : scan.Counts)
        count = ToInt(count / 20.0);
    scan.DwellTime = 20;
    scan.UpdateExtent();
    for (const bool perSecond : {true, false}) {
        EraseFits();
        InstallPattern(scan);
        Ka2Present = true;
        CountsPerSecond = perSecond;
        StartAt(66.5F, 70.5F, {68.14F});
        ASSERT_EQ(FitProfiles(), FitStatus::Done);
        // Taken for counts, they would leave the line within their noise.
        EXPECT_EQ(ProfileFitDoubts().filter(" of the Net Counts ").size(), perSecond ? 1 : 0) << perSecond;
    }
    CountsPerSecond = false;
}

TEST(FitDoubts, AFitOfTheWholePatternEndsWithThoseOfItsWindows)
{
    // A peak list from which the user took the weaker of a pair of lines, with the K-alpha-2 peaks beside it.
    LoadFourPeaks();
    PeakHeaderRec header = PeakHeader;
    PeakList.Assign(PeakSearch(header));
    ASSERT_EQ(PeakList.RemoveIf([](const PeakRec& peak) { return peak.TwoTheta > 68.3F; }), 3);
    SetupFitPeaks();
    const QStringList doubts = ProfileFitDoubts();
    ASSERT_EQ(doubts.size(), 1) << testing::PrintToString(FittedPositions());
    EXPECT_TRUE(doubts[0].startsWith("Profiles of 6")) << doubts[0].toStdString();
    EXPECT_EQ(LastStatus(), doubts[0].toStdString());

    PeakList.Assign(PeakSearch(header));
    SetupFitPeaks();
    EXPECT_EQ(ProfileFitDoubts(), QStringList());
    EXPECT_THAT(LastStatus(), testing::Not(testing::HasSubstr("Profiles of")));
}

TEST(FitDoubts, NameTheWindowThatMissesALineAmongThoseFitted)
{
    LoadFourPeaks();
    StartAt(27, 33, {30});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    StartAt(66.5F, 70.5F, {68.14F});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    StartAt(42, 48, {45});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);

    const QStringList doubts = ProfileFitDoubts();
    ASSERT_EQ(doubts.size(), 1);
    EXPECT_TRUE(doubts[0].startsWith("Profiles of 66.")) << doubts[0].toStdString();
}

TEST(FitDoubts, ProfilesAddedWhereNoneIsInAFitWindowLeaveNoDoubtOfTheProfilesBefore)
{
    // A line left without a profile, its doubt kept with the pattern; then the fit windows cleared, as a document or
    // another background leaves the profiles.
    LoadFourPeaks();
    StartAt(66.5F, 70.5F, {68.14F});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    const QStringList before = ProfileFitDoubts();
    ASSERT_EQ(before.size(), 1);
    ASSERT_TRUE(before[0].contains(" Miss ")) << before[0];
    for (FitProfileRec& profile : FitProfile)
        profile.GroupNo = 0;

    // One added beside the range leaves the doubt as it was judged; one on the line left out changes it, and the doubt
    // of the profiles before is no longer said, nor kept, nor brought on by the next one.
    AddFitProfileAt(30);
    EXPECT_EQ(ProfileFitDoubts(), before);
    AddFitProfileAt(68.62F);
    const QStringList after = ProfileFitDoubts();
    ASSERT_EQ(after.size(), 1) << after.join('\n').toStdString();
    EXPECT_NE(after, before);
    EXPECT_EQ(CurrentScan.ScanFits.Doubt, after[0]);
    AddFitProfileAt(45);
    EXPECT_EQ(ProfileFitDoubts(), after);
    EXPECT_EQ(CurrentScan.ScanFits.Doubt, after[0]);
    EXPECT_TRUE(CurrentScan.ScanFits.Brought.isEmpty()) << CurrentScan.ScanFits.Brought;
}

TEST(FitDoubts, CountsChangedAfterTheFitAreSaidUntilEveryWindowIsFittedAgain)
{
    LoadFourPeaks();
    StartAt(28, 32, {30});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    StartAt(43, 47, {45});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    ASSERT_EQ(FitCount(), 2);
    ASSERT_NE(FitProfile[1].GroupNo, FitProfile[2].GroupNo);
    const auto stale = [] { return ProfileFitDoubts().join('\n').contains("Counts Changed by the LP"); };
    ASSERT_FALSE(stale());
    // As the LP and absorption correction of a tilt scan marks it.
    MarkCountsChangedSinceFit(CurrentScan);
    PublishFits();
    ASSERT_TRUE(stale());
    // Set aside by a smoothing and brought back by its undo, the profiles are still of the counts before.
    ASSERT_TRUE(DataSmooth(false));
    AcceptDerived();
    ASSERT_FALSE(HasFits());
    AcceptDerived();
    ASSERT_EQ(FitCount(), 2);
    EXPECT_TRUE(stale()) << "undone";
    SetZoomFitRange(28, 32);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_TRUE(stale()) << "the profile at 45 is still of the counts before";
    SetZoomFitRange(43, 47);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_FALSE(stale()) << ProfileFitDoubts().join('\n').toStdString();
    EXPECT_FALSE(CurrentScan.ScanFits.Doubt.contains("Counts Changed by the LP"));
}

TEST(FitDoubts, CountsChangedAfterTheFitGoOnceTheProfilesNotFittedAgainAreErasedAndStayThroughAStoppedFit)
{
    const auto stale = [] { return ProfileFitDoubts().join('\n').contains("Counts Changed by the LP"); };
    const auto twoWindowsChanged = [] {
        LoadFourPeaks();
        StartAt(28, 32, {30});
        ASSERT_EQ(FitProfiles(), FitStatus::Done);
        StartAt(43, 47, {45});
        ASSERT_EQ(FitProfiles(), FitStatus::Done);
        MarkCountsChangedSinceFit(CurrentScan);
        PublishFits();
    };
    // The window at 30 fitted again, and the profile at 45, of the counts before, erased: those left are of the
    // counts as they are.
    twoWindowsChanged();
    ASSERT_TRUE(stale());
    SetZoomFitRange(28, 32);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    ASSERT_TRUE(stale());
    EraseFitsWhere([](const FitProfileRec& profile) { return std::abs(profile.TwoTheta - 45) < 1; });
    EXPECT_FALSE(stale()) << "the profile at 30 is fitted again";

    // The window at 30 fitted again, then its profile erased; a fit at 45 stopped before its first iteration takes
    // the number of the window fitted again, and leaves its profile of the counts before.
    twoWindowsChanged();
    SetZoomFitRange(28, 32);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EraseFitsWhere([](const FitProfileRec& profile) { return std::abs(profile.TwoTheta - 30) < 1; });
    ASSERT_TRUE(stale());
    SetZoomFitRange(43, 47);
    User().EscapeAfterPolls = 0;
    EXPECT_EQ(FitProfiles(), FitStatus::Stopped);
    User().EscapeAfterPolls.reset();
    EXPECT_TRUE(stale()) << LastStatus();
    StartAt(28, 32, {30});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_TRUE(stale()) << "the profile at 45 is still of the counts before";
}

TEST(FitDoubts, AnUndoBringsBackTheDoubtThatProfilesInNoFitWindowBrought)
{
    // A profile that came in no fit window, as from a document, with the doubt of its fit.
    LoadFourPeaks();
    const QString halted = "Profiles of 29.000-31.000° Halted Short of Their Minimum: ...";
    FitProfile.Add({.TwoTheta = 30});
    CurrentScan.ScanFits.Doubt = halted;
    CurrentScan.ScanFits.DoubtJudged = false;
    PublishFits();
    ASSERT_EQ(ProfileFitDoubts(), QStringList{halted});

    // Smoothed, the profile is set aside with its doubt; undone and redone, it comes back with it each time.
    ASSERT_TRUE(DataSmooth(false));
    AcceptDerived();
    ASSERT_FALSE(HasFits());
    EXPECT_EQ(ProfileFitDoubts(), QStringList());
    for (int undone = 0; undone < 2; ++undone) {
        AcceptDerived();
        ASSERT_EQ(FitCount(), 1);
        EXPECT_EQ(ProfileFitDoubts(), QStringList{halted});
        EXPECT_EQ(CurrentScan.ScanFits.Doubt, halted);
        AcceptDerived();
        EXPECT_FALSE(HasFits());
    }
}

TEST(FitMacroRanges, FitsPositionsAsWellAsRanges)
{
    LoadFourPeaks();
    MacroOptions.RangeSpec = "30,67/70,45,170";
    FitMacroRanges();
    EXPECT_THAT(FittedPositions(), AreAt({68.15F, 68.62F, 30, 45}));

    // ESC stops the fit of the range, and the positions after it are fitted all the same.
    EraseFits();
    User().EscapeAfterPolls = 1;
    FitMacroRanges();
    ASSERT_EQ(FitCount(), 4);
    const std::vector<float> positions = FittedPositions();
    EXPECT_THAT(std::vector(positions.begin() + 2, positions.end()), AreAt({30, 45}));
    for (const int place : {3, 4})
        EXPECT_GT(FitProfile[place].Esd[EsdTwoTheta], 0) << place;
}

// The positions of a macro are those of the lines as a reference gives them; a pattern with a zero offset has them a
// few widths away, and the fit finds them all the same.
TEST(FitMacroRanges, FindsLinesAFewWidthsFromTheGivenPositions)
{
    LoadFourPeaks();
    for (const char* given : {"30.3,45.25", "29.75,44.7"}) {
        EraseFits();
        MacroOptions.RangeSpec = given;
        FitMacroRanges();
        EXPECT_THAT(FittedPositions(), AreAt({30, 45})) << given;
        EXPECT_LT(FitSetup.RValue, 0.05) << given;
    }
}

// Lines of a reference, or the positions of a macro, a step or two apart climb to the same highest count. One profile
// takes the peak: a second started there would start as the first, and the fit could not tell the two apart.
TEST(StartProfiles, LinesThatClimbToOneCountStartOneProfile)
{
    const auto fitLines = [](std::initializer_list<std::pair<float, float>> lines) {
        RefOverlay.Clear();
        for (const auto& [first, second] : lines) {
            OverlayRec& overlay = RefOverlay.Add({.Name = "Phase", .ScaleBase = 100, .RIR = 1, .Density = 3});
            for (const float line : {first, second})
                overlay.Lines.push_back({.D = TwoThetaToD(line), .Intensity = 100});
        }
        const QScopedValueRollback fromOverlays(FitSetup.FromOverlays, true);
        SetupFitPeaks();
        RefOverlay.Clear();
    };
    const std::vector<std::pair<const char*, std::function<void()>>> starts{
        {"two lines of one phase",
         [&] {
             fitLines({{29.98F, 30.02F}, {45, 45}});
         }},
        {"a line of each of two phases",
         [&] {
             fitLines({{29.98F, 45}, {30.02F, 45.02F}});
         }},
        {"two positions of a macro",
         [] {
             MacroOptions.RangeSpec = "29.98,30.02,45";
             FitMacroRanges();
         }},
    };
    for (const auto& [name, start] : starts) {
        InstallPattern(DoubletScan(20, 55, {{30, 9000}, {45, 6000}}));
        Ka2Present = true;
        start();
        EXPECT_THAT(FittedPositions(), AreAt({30, 45})) << name;
        for (const FitProfileRec& profile : FitProfile) {
            // Its height as certain as its counts make it.
            EXPECT_GT(profile.Esd[EsdHeight], 0) << name;
            EXPECT_LT(std::sqrt(profile.Esd[EsdHeight]), 0.05 * profile.NetHeight()) << name << " " << profile.TwoTheta;
        }
    }
}

TEST(WindowEnds, AProfileHeldAtTheEndOfItsWindowIsDoubted)
{
    // A window that ends before the top of a line 0.12 degree wide holds only its rising flank: the profile climbs to
    // the window's end, narrower than the line, with the height of the flank there.
    for (const auto& [to, doubted] : {std::pair(44.96F, true), {44.90F, true}, {45.04F, false}, {46.0F, false}}) {
        SCOPED_TRACE(to);
        InstallPattern(DoubletScan(40, 50, {{45, 6000}}));
        Ka2Present = true;
        EraseFits();
        StartAt(44, to, {std::min(to, 45.0F) - 0.01F});
        ASSERT_EQ(FitProfiles(), FitStatus::Done);
        ASSERT_EQ(FitCount(), 1);
        const FitProfileRec& profile = FitProfile[1];
        const QString text = "The Profile at " + FormatNum(profile.TwoTheta, 3) +
                             "° Stands at the End of Its Window of " + FormatNum(FitSetup.RangeFrom, 3) + "-" +
                             FormatNum(FitSetup.RangeTo, 3) +
                             "°, Beyond Which Its Top May Lie - Widen the Window and Fit It Again!";
        const QStringList doubts = ProfileFitDoubts();
        EXPECT_EQ(doubts.contains(text), doubted) << doubts.join(" / ").toStdString();
        EXPECT_EQ(FitRangeDoubt().contains(text), doubted);
        if (!doubted) {
            EXPECT_NEAR(profile.TwoTheta, 45, 0.005);
        }
    }
}

class ScanSeries : public testing::Test {
protected:
    ScanSeries()
    {
        InstallPattern(DoubletScan(40, 50, {{45, 6000}}));
        Ka2Present = true;
        AddOverlaidScan(DoubletScan(40, 50, {{45.03, 5000}}, 2));
        AddOverlaidScan(DoubletScan(40, 50, {{45.06, 7000}}, 3));
        StartAt(44, 46, {45});
    }
};

TEST_F(ScanSeries, EachScanKeepsItsOwnFit)
{
    FitProfiles();
    const auto profiles = FitProfile;
    const FitSetupRec setup = FitSetup;
    const CountArray counts = WorkCounts;
    PatternRecs(3).CountOffset = 500;

    EXPECT_TRUE(FitAllScans());

    EXPECT_TRUE(StressSet.StressFitted);
    EXPECT_NEAR(ScanProfiles(2)[0].TwoTheta, 45.03, 0.005);
    EXPECT_NEAR(ScanProfiles(3)[0].TwoTheta, 45.06, 0.005);
    EXPECT_GT(PatternRecs(3).ScanFits.RValue, 0);
    EXPECT_EQ(PatternRecs(3).CountOffset, 500);
    EXPECT_EQ(FitProfile, profiles);
    EXPECT_EQ(FitSetup, setup);
    EXPECT_EQ(WorkCounts, counts);
}

TEST(ScanSeriesBackground, EachScanIsFittedOverItsOwnBackground)
{
    // The pattern's background curve, sampled before its profiles and fitted with none of its own terms, lies 400
    // counts under the second scan and 150 above the third: their heights are theirs, not the gap's.
    Pattern scan = DoubletScan(40, 50, {{45, 6000}});
    InstallPattern(scan);
    Ka2Present = true;
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    ASSERT_EQ(FitSetup.BackTerms, 0);
    StartAt(44, 46, {45});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    const float ownHeight = FitProfile[1].NetHeight();
    EXPECT_NEAR(ownHeight, 6000, 120);
    for (const auto& [seed, height, lift] : {std::tuple(2U, 5000, 400), {3U, 7000, -150}}) {
        Pattern other = DoubletScan(40, 50, {{45.03F, float(height)}}, seed);
        for (int& count : other.Counts)
            count += lift;
        AddOverlaidScan(other);
    }
    const CountArray background = BackgroundCurve;
    ASSERT_TRUE(FitAllScans());
    EXPECT_NEAR(ScanProfiles(2)[0].NetHeight(), 5000, 100);
    EXPECT_NEAR(ScanProfiles(3)[0].NetHeight(), 7000, 140);
    // The pattern keeps its own fit and curve.
    EXPECT_EQ(FitProfile[1].NetHeight(), ownHeight);
    EXPECT_EQ(BackgroundCurve, background);
    EXPECT_EQ(FitSetup.BackTerms, 0);
}

TEST(ScanSeriesAnode, EachScanIsFittedWithTheDoubletOfItsOwnAnode)
{
    constexpr int Molybdenum = 1;
    InstallPattern(DoubletScan(40, 50, {{45, 6000}}));
    Ka2Present = true;
    StartAt(44, 46, {45});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    const FitProfileRec own = FitProfile[1];
    // A scan of molybdenum, whose K-alpha-2 lies 0.29 degree from its K-alpha-1 at 45 degrees, copper's 0.11.
    const AnodeRec& molybdenum = AnodeTable[Molybdenum];
    const double ka2 = CompanionAngle(45.03, molybdenum.KAlpha1, molybdenum.KAlpha2);
    ASSERT_NEAR(ka2 - 45.03, 0.29, 0.01);
    Pattern other = GaussianScan({{45.03, 5000, 0.12}, {ka2, 5000 / molybdenum.Ratio, 0.12}}, 40, 50);
    other.Anode = Molybdenum;
    AddOverlaidScan(other);
    ASSERT_TRUE(FitAllScans());
    const FitProfileRec& fitted = ScanProfiles(2)[0];
    EXPECT_NEAR(fitted.TwoTheta, 45.03, 0.003);
    EXPECT_NEAR(fitted.NetHeight(), 5000, 100);
    EXPECT_EQ(PlotState.AnodeIndex, 0);
    EXPECT_EQ(FitProfile[1], own);
    // The list of the fitted scans gives each one's d at its own wavelength.
    const Table list = FitTable(FitListScope::AllFittedScans);
    ASSERT_EQ(list.RowCount(), 2);
    const auto dOf = [&list](int row) { return list.Row(row).Cells[int(FitColumn::D)].section(u' ', 0, 0).toDouble(); };
    EXPECT_NEAR(dOf(1), 1.5406 / (2 * std::sin(own.TwoTheta * std::numbers::pi / 360)), 0.001);
    EXPECT_NEAR(dOf(2), molybdenum.KAlpha1 / (2 * std::sin(45.03 * std::numbers::pi / 360)), 0.001);
}

TEST_F(ScanSeries, IsNotCalledFittedAfterEscapeOrAFailure)
{
    User().EscapeAfterPolls = 1;
    EXPECT_FALSE(FitAllScans());
    EXPECT_TRUE(ScanProfiles(2).empty());

    std::ranges::fill(PatternRecs(2).Counts, 0);
    EXPECT_FALSE(FitAllScans());
    EXPECT_FALSE(StressSet.StressFitted);
    EXPECT_EQ(ScanProfiles(3).size(), 1U);
}

TEST_F(ScanSeries, NamesEachScanWhoseProfilesMissItsCounts)
{
    // The third scan of the series has a second line in the range that the one profile of the others leaves out.
    Pattern third = DoubletScan(40, 50, {{45.06, 7000}, {45.6, 5000}}, 3);
    third.FileName = "third.xy";
    PatternRecs(3) = third;
    PatternRecs(2).FileName = "second.xy";
    FitProfiles();
    ASSERT_EQ(ProfileFitDoubts(), QStringList());
    const qsizetype notes = User().Messages.size();

    EXPECT_TRUE(FitAllScans());

    ASSERT_EQ(User().Messages.size(), notes + 1);
    EXPECT_THAT(User().LastMessage().toStdString(),
                MatchesRegex("\\[third\\.xy\\] Profiles of 4[34]\\.[0-9]+-46\\.[0-9]+° Miss .*"));
    EXPECT_FALSE(User().LastMessage().contains("second.xy"));

    // A series whose profiles meet every scan says nothing.
    PatternRecs(3) = DoubletScan(40, 50, {{45.06, 7000}}, 3);
    ClearAllPatSlots();
    EXPECT_TRUE(FitAllScans());
    EXPECT_EQ(User().Messages.size(), notes + 1);
}

TEST_F(ScanSeries, EachScanIsFittedWithTheKAlpha2ItsCountsHold)
{
    // The pattern, stripped of its K-alpha-2, lies overlaid as a swap leaves it, and a measured scan that holds its
    // K-alpha-2 is the pattern: the stripped counts hold one line, which a doublet would fit below its place.
    ASSERT_TRUE(ResampleBackground());
    ASSERT_TRUE(StripKa2Only());
    ASSERT_FALSE(Ka2Present);
    Pattern stripped = CurrentScan;
    stripped.SwappedOut = std::make_shared<const SwappedOutResults>(SwappedOutResults{.Ka2Present = false});
    PatternRecs(3) = std::move(stripped);
    InstallPattern(DoubletScan(40, 50, {{45, 6000}}, 4));
    Ka2Present = true;
    StartAt(44, 46, {45});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);

    EXPECT_TRUE(FitAllScans());

    EXPECT_NEAR(FitProfile[1].TwoTheta, 45, 0.005) << "the measured doublet";
    EXPECT_NEAR(ScanProfiles(2)[0].TwoTheta, 45.03, 0.005) << "another measured doublet";
    EXPECT_NEAR(ScanProfiles(3)[0].TwoTheta, 45, 0.005) << "the stripped line";
    EXPECT_TRUE(Ka2Present);
}

TEST_F(ScanSeries, EachScanIsFittedOverTheRangeThatTheViewShowsOfIt)
{
    // The second scan, measured 0.2 degrees high, is shifted down onto the pattern: the view shows its lines 0.02 above
    // the pattern's, and the data of the line at 45.97 lie beyond the end of the view in the pattern's angles.
    InstallPattern(DoubletScan(40, 50, {{45, 6000}, {45.95, 6000}}));
    Ka2Present = true;
    PatternRecs(2) = DoubletScan(40, 50, {{45.22, 6000}, {46.17, 6000}}, 2);
    PatternRecs(2).ScanShift = -0.2F;
    PatternRecs(3) = DoubletScan(40, 50, {{45, 6000}, {45.95, 6000}}, 3);
    StartAt(44, 46, {45, 45.95F});
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    const FitSetupRec setup = FitSetup;

    EXPECT_TRUE(FitAllScans());

    ASSERT_EQ(ScanProfiles(2).size(), 2U);
    EXPECT_NEAR(ScanProfiles(2)[0].TwoTheta, 45.22, 0.005);
    EXPECT_NEAR(ScanProfiles(2)[1].TwoTheta, 46.17, 0.005) << "the line at the end of the view";
    EXPECT_NEAR(ScanProfiles(3)[1].TwoTheta, 45.95, 0.005);
    EXPECT_EQ(FitSetup.RangeFrom, setup.RangeFrom);
    EXPECT_EQ(FitSetup.RangeTo, setup.RangeTo);
}

TEST_F(ScanSeries, MustBeOfOneLength)
{
    PatternRecs(3).Counts.resize(WorkCounts.size() + 6);
    MacroRunning = 3;
    EXPECT_FALSE(FitAllScans());
    EXPECT_EQ(MacroRunning, 0);
}

} // namespace
} // namespace kelo
