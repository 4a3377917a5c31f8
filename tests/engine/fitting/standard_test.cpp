#include "engine/core/quantities/linewidth.h"
#include "engine/fitting/fitareas.h"
#include "engine/fitting/fitlist.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/fitwindows.h"
#include "engine/fitting/profilepeaks.h"
#include "engine/fitting/profiles.h"
#include "engine/model/peaks.h"
#include "engine/processing/calibration/cellrefinement.h"
#include "engine/processing/editing/backgroundactions.h"
#include "fitfixture.h"
#include "numlib/cell/reflections.h"
#include "numlib/fit/calcfit.h"
#include "numlib/fit/fitbackground.h"
#include "numlib/fit/fitdata.h"
#include "numlib/fit/profilecurve.h"
#include "numlib/maths/cholesky.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/random.h"
#include "platform/textfile.h"
#include "support/shareddata.h"

#include <functional>
#include <set>
#include <vector>

namespace kelo {
namespace {

/// The weighted R of the fits of all windows together, and the range that they cover: R squared is chi-square over the
/// total variance, and both of those add up over the windows.
struct WindowsResidual {
    double RValue = 0;
    float From = 0;
    float To = 0;
};

WindowsResidual ResidualOfAllWindows()
{
    std::set<int> groups;
    for (const FitProfileRec& profile : FitProfile)
        if (const FitGroup& group = FitSetup.FitGroups.at(profile.GroupNo); group.RangeTo > group.RangeFrom)
            groups.insert(profile.GroupNo);
    WindowsResidual whole{.From = CurrentScan.EndAngle, .To = CurrentScan.StartAngle};
    NumberedList<FitProfileRec> profiles = FitProfile;
    double chiSquare = 0;
    double variance = 0;
    for (const int group : groups) {
        FitSetupRec setup = FitWindowSetup(FitSetup.FitGroups.at(group));
        CalcFit(setup, profiles.Items(), CurrentFitData());
        const double own = FitWindow(setup, CurrentFitData()).TotalVariance();
        chiSquare += own * setup.RValue * setup.RValue;
        variance += own;
        whole.From = std::min(whole.From, setup.RangeFrom);
        whole.To = std::max(whole.To, setup.RangeTo);
    }
    whole.RValue = std::sqrt(chiSquare / variance);
    return whole;
}

Pattern ReadColumns(const QString& path)
{
    Pattern scan;
    std::vector<double> angles;
    for (const QString& line : ReadLines(path)) {
        if (const auto numbers = LeadingNumbers(line); numbers.size() >= 2) {
            angles.push_back(numbers[0]);
            scan.Counts.push_back(ToInt(numbers[1]));
        }
    }
    scan.StartAngle = float(angles.front());
    scan.StepSize = float((angles.back() - angles.front()) / double(angles.size() - 1));
    scan.Anode = 0;
    scan.UpdateExtent();
    return scan;
}

TEST(LanthanumHexaboride, FittedDoubletsGiveTheCertifiedCell)
{
    SKIP_WITHOUT_SHARED_DATA();
    InstallPattern(ReadColumns(SharedData("patterns/standards/lab6_nist660_lab.xy")));
    Ka2Present = true;
    SetupFitPeaks();
    AddProfilesToPeaks();

    CellRec cell{.Lengths = {4.157F, 4.157F, 4.157F},
                 .LaueCode = LaueClass::CubicHigh,
                 .MergeLines = true,
                 .TwoThetaLo = CurrentScan.StartAngle,
                 .TwoThetaHi = CurrentScan.EndAngle,
                 .RefineDisplacement = true};
    const double highestDStar = 2 * std::sin(CurrentScan.EndAngle * std::numbers::pi / 360) / 1.54056;
    ReflList reflections = SetReflLines(CalcHKL(cell, {.HighDStar = highestDStar}));
    EXPECT_EQ(CalibratePeakList(cell, reflections), 20);
    for (int pass = 0; pass < 5; ++pass) {
        ASSERT_TRUE(RefineCell(cell, reflections));
        RecalcLineAngles(cell, reflections);
    }

    EXPECT_NEAR(cell.Lengths[0], 4.1568, 0.0003);
    EXPECT_NEAR(std::abs(cell.Displacement), 0.074, 0.002);
    for (const ReflRec& reflection : reflections)
        EXPECT_NEAR(reflection.DeltaTwoTheta, 0, 0.002) << "at " << reflection.TwoThetaCalc;
}

// The figures in parentheses of a fitted line are the roots of the variances of its values: the diagonal of the
// inverse of J'WJ over the points of the fit, J the slopes of the counts by the profile's values and by the
// background's coefficients, W one over each point's variance, times the reduced chi-square of the fit. The slopes are
// taken here by differences of the profile, over the points that it reaches.
TEST(LanthanumHexaboride, TheErrorsOfAFittedLineAreThoseOfItsCovariance)
{
    SKIP_WITHOUT_SHARED_DATA();
    InstallPattern(ReadColumns(SharedData("patterns/standards/lab6_nist660_lab.xy")));
    Ka2Present = true;
    EraseFits();
    SetZoomFitRange(28.7F, 31.9F);
    AddFitProfileAt(30.31F);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    ASSERT_EQ(FitCount(), 1);
    ASSERT_GT(FitSetup.BackTerms, 0);
    const FitProfileRec& profile = FitProfile[1];

    NumberedList<FitProfileRec> profiles = FitProfile;
    const std::vector<double> calculated = CalcFit(FitSetup, profiles.Items(), CurrentFitData());
    const FitWindow window(FitSetup, CurrentFitData());
    const ProfileCurve curve(profile, window.Ka2());
    std::vector<EsdIndex> refined;
    for (const EsdIndex value : {EsdHeight, EsdTwoTheta, EsdFwhm, EsdShape, EsdSkewness})
        if (profile.Refine[RefineFlagOf(profile, value)])
            refined.push_back(value);
    const std::size_t variables = refined.size() + std::size_t(FitSetup.BackTerms);
    std::vector<std::vector<double>> slopes(variables, std::vector<double>(window.Size()));
    for (std::size_t i = 0; i < window.Size(); ++i) {
        const double angle = window.Angle(i);
        for (std::size_t k = 0; k < refined.size(); ++k) {
            ProfileValues above = ValuesOf(profile);
            ProfileValues below = above;
            const double step = refined[k] == EsdHeight ? 1 : 1e-6;
            above[refined[k]] += step;
            below[refined[k]] -= step;
            if (angle >= curve.From() && angle <= curve.To())
                slopes[k][i] = (ProfileCurve(profile.ShapeKind, above, window.Ka2()).At(angle) -
                                ProfileCurve(profile.ShapeKind, below, window.Ka2()).At(angle)) /
                               (2 * step);
        }
        for (int term = 0; term < FitSetup.BackTerms; ++term)
            slopes[refined.size() + std::size_t(term)][i] = std::pow(angle / 100, term);
    }
    SymmetricMatrix normal(variables);
    double chiSquare = 0;
    for (std::size_t i = 0; i < window.Size(); ++i) {
        chiSquare += std::pow(window.Count(i) - calculated[i], 2) / window.Variance(i);
        for (std::size_t a = 0; a < variables; ++a)
            for (std::size_t b = 0; b <= a; ++b)
                normal(a, b) += slopes[a][i] * slopes[b][i] / window.Variance(i);
    }
    const std::vector<double> inverse = Cholesky::Factor(std::move(normal))->InverseDiagonal();
    const double reducedChiSquare = chiSquare / double(window.Size() - variables);
    ASSERT_GT(reducedChiSquare, 2); // so that a root left out or the scaling by it would show
    const auto deviation = [&](EsdIndex value) {
        const auto k = std::size_t(std::ranges::find(refined, value) - refined.begin());
        return std::sqrt(inverse.at(k) * reducedChiSquare);
    };
    for (const EsdIndex value : refined)
        EXPECT_NEAR(std::sqrt(profile.Esd[value]), deviation(value), 0.002 * deviation(value)) << "value " << value;

    const auto shown = [](const QString& text) { return text.section('(', 1).chopped(1).toDouble(); };
    EXPECT_NEAR(shown(CountEsdText(profile.NetHeight(), profile.Esd[EsdHeight])), deviation(EsdHeight), 1);
    EXPECT_NEAR(shown(FWHMEsdText(profile.Fwhm, profile.Esd[EsdFwhm])), deviation(EsdFwhm), 0.0005);
    EXPECT_NEAR(shown(TwoThetaEsdText(profile.TwoTheta, profile.Esd[EsdTwoTheta])), deviation(EsdTwoTheta), 0.0005);
}

TEST(RoundRobinMixture, FittedWindowByWindowLeavesOnlyTheCountingNoise)
{
    SKIP_WITHOUT_SHARED_DATA();
    InstallPattern(ReadColumns(SharedData("patterns/iucr/cpd-1e.xy")));
    Ka2Present = true;
    SetupFitPeaks();
    const WindowsResidual residual = ResidualOfAllWindows();

    // The R that the counts alone give, over the points that the fits cover.
    double total = 0;
    int points = 0;
    for (int point = 1; point <= CurrentScan.NumPoints(); ++point) {
        const float angle = CurrentScan.StartAngle + float(point - 1) * CurrentScan.StepSize;
        if (angle >= residual.From && angle <= residual.To) {
            total += std::max(WorkCounts[point - 1], 1);
            ++points;
        }
    }
    const double expected = std::sqrt(points / total);
    EXPECT_LT(residual.RValue, 1.15 * expected);
    EXPECT_GT(FitCount(), 40);
}

// The automatic background curve of this pattern lies below the counts between its lines, and the peak fit starts a
// profile at a few small humps of that gap. No profile of the fit has an area while it is wider than the range that it
// was fitted in, where it shows no flank and only lifts the background, or wider than half of it with a width that
// the counts leave open; each of those is named as a profile that came to nothing, and keeps its number.
TEST(RoundRobinMixture, NoProfileIsAPeakThatOnlyLiftsTheBackground)
{
    SKIP_WITHOUT_SHARED_DATA();
    InstallPattern(ReadColumns(SharedData("patterns/iucr/cpd-1a.xy")));
    Ka2Present = true;
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    SetupFitPeaks();

    ASSERT_EQ(FitCount(), 38);
    int spread = 0;
    for (const FitProfileRec& profile : FitProfile) {
        const FitGroup& range = FitSetup.FitGroups.at(profile.GroupNo);
        if (profile.NetHeight() <= 1) {
            EXPECT_EQ(profile.AreaCounts, 0) << profile.TwoTheta;
            ++spread;
        } else {
            const float width = range.RangeTo - range.RangeFrom;
            EXPECT_LE(profile.Fwhm, width) << profile.TwoTheta;
            if (profile.Fwhm > width / 2) {
                EXPECT_LT(4 * profile.Esd[EsdFwhm], profile.Fwhm * profile.Fwhm) << profile.TwoTheta;
            }
        }
    }
    EXPECT_GE(spread, 5);
    for (const char* angle : {"89.9", "116.3"})
        EXPECT_EQ(User().Statuses.filter(QString("Shrunk to Nothing: the Profile(s) at ") + angle).size(), 1) << angle;
}

// A profile that spreads over its range stands in for the background, which the fit bends far below the counts, below 0
// even; once cleared, it left its range with neither: a window of bauxite at 78.2-82.5 degrees said R = 371 % over
// counts of 30 to 90, its line at 79.0 degrees on a background of 1 count, 0.48 degrees wide with an area of 1907. Such
// a range is fitted again without the cleared profiles, and its background takes their counts back.
TEST(MeasuredPatterns, ARangeWhoseProfileSpreadIsFittedAgainWithoutIt)
{
    SKIP_WITHOUT_SHARED_DATA();
    for (const char* file :
         {"iucr/bauxite.xy", "iucr/brucite.xy", "rockjock/ilmenite.xy", "rockjock/pyrrhotite.xy", "rockjock/mix2.xy"}) {
        InstallPattern(ReadColumns(SharedData(QString("patterns/") + file)));
        Ka2Present = true;
        SetupFitPeaks();

        std::set<int> groups;
        for (const FitProfileRec& profile : FitProfile)
            if (FitSetup.FitGroups.at(profile.GroupNo).BackTerms > 0)
                groups.insert(profile.GroupNo);
        ASSERT_FALSE(groups.empty()) << file;
        NumberedList<FitProfileRec> profiles = FitProfile;
        for (const int group : groups) {
            FitSetupRec setup = FitWindowSetup(FitSetup.FitGroups.at(group));
            CalcFit(setup, profiles.Items(), CurrentFitData());
            const FitWindow window(setup, CurrentFitData());
            const double countingR = std::sqrt(double(window.Size()) / window.TotalVariance());
            EXPECT_LT(setup.RValue, 8 * countingR) << file << " at " << setup.RangeFrom << "-" << setup.RangeTo;
        }
    }
}

// A hump as wide as an amorphous part whose top stands where the fitted background falls below 0 counts only makes up
// for that background: the range's straight background of prehnite fell to -736 counts at 63.7 degrees, between
// counts of 158 and 267 at its ends, under a hump 1.7 degrees wide, so that the crystalline mineral was said to be
// "Crystallinity = 92.72(?)%". No amorphous profile stands on such a background.
TEST(MeasuredPatterns, NoAmorphousPartStandsOnABackgroundBelowZero)
{
    SKIP_WITHOUT_SHARED_DATA();
    for (const char* file : {"rockjock/brucite.xy", "rockjock/mix3.xy", "rockjock/mix8.xy", "rockjock/prehnite.xy"}) {
        InstallPattern(ReadColumns(SharedData(QString("patterns/") + file)));
        Ka2Present = true;
        SetupFitPeaks();

        for (const FitProfileRec& profile : FitProfile) {
            const FitGroup& range = FitSetup.FitGroups.at(profile.GroupNo);
            if (profile.Amorphous && range.BackTerms > 0) {
                const float top = SkewedPeakValue(SkewedValue::Position, profile);
                // Within the noise of the counts a background may come out below 0, as one of 0 does.
                EXPECT_GE(BackPolynomial(range.BackCoef, range.BackTerms, top), -std::sqrt(profile.TopCounts))
                    << file << " at " << top;
            }
        }
    }
    EXPECT_EQ(CrystallinityText(1), "Crystallinity = ?") << "of the last, which has no amorphous part";
}

// A faint line in a narrow window may come out wider than half the window with a width that its counts leave open;
// it is still a line, as wide as a line can be there, and keeps its height: zincite's (2 1 2) of a mixture with
// 1.4 % of it, 15 counts over the background curve, fitted 0.67 degrees wide in a window of 0.76.
TEST(RoundRobinMixture, AFaintLineWhoseWidthTheCountsLeaveOpenKeepsItsHeight)
{
    SKIP_WITHOUT_SHARED_DATA();
    InstallPattern(ReadColumns(SharedData("patterns/iucr/cpd-1b.xy")));
    Ka2Present = true;
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    FitSetup.LockFlags = {true, true, true};
    StartAt(106.96F, 107.68F, {107.40F});
    ASSERT_EQ(FitProfiles(FitBackground::ResumeGroup, FitEnd::Settled), FitStatus::Done);

    ASSERT_EQ(FitCount(), 1);
    const FitProfileRec& line = FitProfile[1];
    EXPECT_NEAR(line.TwoTheta, 107.35, 0.05);
    EXPECT_GT(line.Fwhm, (FitSetup.RangeTo - FitSetup.RangeFrom) / 2) << "the width that the rule is about";
    EXPECT_GT(line.NetHeight(), 10);
    EXPECT_GT(line.AreaCounts, 0);
    EXPECT_THAT(User().Statuses.back().toStdString(), testing::Not(testing::HasSubstr("Shrunk to Nothing")));
}

// The refit of the lattice lines from (1 0 0) to (2 1 0) of a standard: the weak line beside (1 0 0) ran away into a
// hump skewed so far that its top lay at 17.5 degrees, outside the range, and was counted as an amorphous part.
TEST(LanthanumHexaboride, AProfileWhoseTopLeavesItsRangeIsNoPeakNorAmorphous)
{
    SKIP_WITHOUT_SHARED_DATA();
    InstallPattern(ReadColumns(SharedData("patterns/standards/lab6_srm660b_lab.xy")));
    Ka2Present = true;
    SetupFitPeaks();
    ASSERT_EQ(FitCount(), 14);
    SetZoomFitRange(20.5F, 39.6F);
    FitAllProfiles(true);

    ASSERT_EQ(FitCount(), 14);
    int cleared = 0;
    for (const FitProfileRec& profile : FitProfile) {
        EXPECT_FALSE(profile.Amorphous) << profile.TwoTheta;
        if (profile.NetHeight() <= 1) {
            EXPECT_EQ(profile.AreaCounts, 0) << profile.TwoTheta;
            ++cleared;
            continue;
        }
        const FitGroup& range = FitSetup.FitGroups.at(profile.GroupNo);
        const float top = SkewedPeakValue(SkewedValue::Position, profile);
        EXPECT_GE(top, range.RangeFrom) << profile.TwoTheta;
        EXPECT_LE(top, range.RangeTo) << profile.TwoTheta;
    }
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(User().Statuses.filter("Shrunk to Nothing").size(), 1);
}

// Over the automatic background curve, which lies below corundum's counts, the profile of the weak line at 83.2 degrees
// spreads over the gap into a hump 10 degrees wide, skewed to the bound, which the fit clears. The middle of that width
// lies 6 degrees below, outside the window: no centroid that a list gives lies outside the window of its profile.
TEST(Corundum, NoCentroidListedLiesOutsideTheWindowOfItsProfile)
{
    SKIP_WITHOUT_SHARED_DATA();
    InstallPattern(ReadColumns(SharedData("patterns/iucr/corundum.xy")));
    Ka2Present = true;
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    SetupFitPeaks();

    ASSERT_GT(FitCount(), 40);
    const Table table = FitTable(FitListScope::CurrentScan);
    for (int row = 1; row <= FitCount(); ++row) {
        const FitGroup& range = FitSetup.FitGroups.at(FitProfile[row].GroupNo);
        const QString centroid = table.Row(row).Cells[int(FitColumn::Centroid)];
        if (centroid != "---") {
            EXPECT_GE(centroid.toFloat(), range.RangeFrom) << FitProfile[row].TwoTheta;
            EXPECT_LE(centroid.toFloat(), range.RangeTo) << FitProfile[row].TwoTheta;
        }
    }
}

// A broad hump that the user fits on purpose, its top within the range, stays an amorphous part.
TEST(FitDoubts, AFitThatItsIterationsCutOffShortOfItsMinimumSaysSoUntilItIsFittedAgain)
{
    SKIP_WITHOUT_SHARED_DATA();
    // Of the windows of all open patterns, a few end on the iterations that the passes allow with a value further
    // from where fitting on takes it than its standard deviations tell: here a run of lines at 57-66°.
    InstallPattern(ReadColumns(SharedData("patterns/standards/si3n4_beta.xy")));
    Ka2Present = true;
    SetupFitPeaks();
    const auto halted = [] { return ProfileFitDoubts().filter("Halted Short"); };
    ASSERT_EQ(halted().size(), 1) << ProfileFitDoubts().join('\n').toStdString();
    EXPECT_THAT(
        halted()[0].toStdString(),
        testing::MatchesRegex("Profiles of 56\\.86-65\\.64° Halted Short of Their Minimum: Fitted On, the Profile at "
                              "(5[7-9]|6[0-5])\\.[0-9]{3}° Moves by [0-9]+\\.[0-9] Standard Deviations - Fit Them "
                              "Again or Check the Profiles!"));
    const double esds = halted()[0].section(" Moves by ", 1).section(' ', 0, 0).toDouble();
    EXPECT_GT(esds, 3);
    EXPECT_TRUE(User().LastStatus().contains(halted()[0])) << User().LastStatus().toStdString();

    // Fitted again, as the doubt asks, the window goes on from where it halted to its minimum.
    SetZoomFitRange(56.86F, 65.64F);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_THAT(halted(), testing::IsEmpty()) << halted().join('\n').toStdString();
    EXPECT_FALSE(User().LastStatus().contains("Halted Short")) << User().LastStatus().toStdString();

    // The fit of that window alone, started from its peaks, halts as short, and the status line that ends it says so.
    EraseFits();
    SetZoomFitRange(56.86F, 65.64F);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_THAT(User().LastStatus().toStdString(),
                testing::MatchesRegex("Profiles of 56\\.[0-9]+-65\\.[0-9]+° Halted Short of Their Minimum: .*; Fitting "
                                      "Halted at Iteration [0-9]+ <R=[0-9.]+%>"));

    // Checked by hand, as the doubt asks, a value set or a profile erased, the window's profiles are no longer those
    // of the fit that halted.
    const struct {
        const char* What;
        std::function<void()> Check;
    } checks[] = {
        {"a place set in the list", [] { EditFit(1, FitColumn::TwoTheta, FitProfile[1].TwoTheta + 0.002F); }},
        {"a profile erased", [] { EraseFit(1); }},
        {"the profiles of a zoom within the window erased",
         [] {
             SetZoomFitRange(FitProfile[1].TwoTheta - 0.1F, FitProfile[1].TwoTheta + 0.1F);
             EraseFitsInZoom();
         }},
        {"the window's profiles erased beside one placed by hand",
         [] {
             FitProfile.Add(InitFitProfile(ShapeChoice::Chosen, FitCount() + 1, 80, 1000));
             PublishFits();
             EraseFitsWhere([](const FitProfileRec& profile) { return profile.GroupNo > 0; });
             ASSERT_EQ(FitCount(), 1);
         }},
    };
    for (const auto& c : checks) {
        EraseFits();
        SetZoomFitRange(56.86F, 65.64F);
        ASSERT_EQ(FitProfiles(), FitStatus::Done) << c.What;
        ASSERT_EQ(halted().size(), 1) << c.What;
        c.Check();
        EXPECT_THAT(halted(), testing::IsEmpty()) << c.What;
    }
}

TEST(FitDoubts, AWindowBesideThatFitsAgainTheProfileThatHaltedShortTakesTheDoubtAway)
{
    SKIP_WITHOUT_SHARED_DATA();
    InstallPattern(ReadColumns(SharedData("patterns/standards/si3n4_beta.xy")));
    Ka2Present = true;
    SetZoomFitRange(56.86F, 65.64F);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    const auto halted = [] { return ProfileFitDoubts().filter("Halted Short").filter("Profiles of 56."); };
    ASSERT_EQ(halted().size(), 1) << ProfileFitDoubts().join('\n').toStdString();
    const float at = halted()[0].section(" the Profile at ", 1).section(QChar(0xB0), 0, 0).toFloat();
    float lowest = 90;
    for (const FitProfileRec& profile : FitProfile)
        lowest = std::min(lowest, profile.TwoTheta);
    ASSERT_LT(lowest + 1, at);

    // A window below that takes the lowest of its profiles leaves the doubt, which names another.
    SetZoomFitRange(lowest - 1, lowest + 0.01F);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_EQ(halted().size(), 1) << ProfileFitDoubts().join('\n').toStdString();

    // One above that takes the profile that it names, stopped by ESC before its first iteration, leaves the profile
    // where it was, and the doubt with it.
    SetZoomFitRange(at - 0.01F, at + 2);
    User().EscapeAfterPolls = 0;
    ASSERT_EQ(FitProfiles(), FitStatus::Stopped);
    EXPECT_EQ(halted().size(), 1) << ProfileFitDoubts().join('\n').toStdString();

    // Fitted, it fits the profile elsewhere: the doubt goes, as the window would fit again where it stands.
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_THAT(halted(), testing::IsEmpty()) << halted().join('\n').toStdString();
}

TEST(FitDoubts, EscapeWhileTheFitGoesOnFromWhereItHaltedStopsTheFit)
{
    SKIP_WITHOUT_SHARED_DATA();
    InstallPattern(ReadColumns(SharedData("patterns/standards/si3n4_beta.xy")));
    Ka2Present = true;
    SetZoomFitRange(56.86F, 65.64F);
    constexpr int Never = 1'000'000'000;
    User().EscapeAfterPolls = Never;
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    ASSERT_TRUE(User().LastStatus().contains("Halted Short")) << User().LastStatus().toStdString();
    const int polls = Never - User().EscapeAfterPolls.value();
    const std::vector<FitProfileRec> fitted(FitProfile.begin(), FitProfile.end());

    // The last time the fit asks for ESC, it goes on from where its passes halted: pressed then, the user stops the
    // fit there, as in a pass, and a run of windows stops with it. The profiles are those of the passes.
    EraseFits();
    SetZoomFitRange(56.86F, 65.64F);
    User().EscapeAfterPolls = polls - 1;
    EXPECT_EQ(FitProfiles(), FitStatus::Stopped);
    EXPECT_FALSE(User().EscapeAfterPolls.has_value());
    EXPECT_FALSE(User().LastStatus().contains("Halted Short")) << User().LastStatus().toStdString();
    EXPECT_EQ(std::vector<FitProfileRec>(FitProfile.begin(), FitProfile.end()), fitted);
}

TEST(AmorphousHump, FittedWithinItsRangeStays)
{
    InstallPattern(DoubletScan(10, 50, {{25, 5000}, {30, 1500, 6}}));
    Ka2Present = true;
    StartAt(14, 46, {25, 30});
    FitProfile[2].Fwhm = 5;
    ASSERT_EQ(FitProfiles(), FitStatus::Done);

    ASSERT_EQ(FitCount(), 2);
    const FitProfileRec& hump = FitProfile[2];
    EXPECT_NEAR(SkewedPeakValue(SkewedValue::Position, hump), 30, 0.5);
    EXPECT_GT(hump.NetHeight(), 1000);
    EXPECT_TRUE(hump.Amorphous);
    EXPECT_FALSE(FitProfile[1].Amorphous);
    EXPECT_THAT(User().Statuses.back().toStdString(), testing::Not(testing::HasSubstr("Shrunk to Nothing")));
}

// On a pattern whose background was taken off, a glass's hump 10 degrees wide stands on a background of 0 counts, which
// the fit makes a little less or more than 0; the hump is amorphous, and not cleared as one that only makes up for a
// background sunk below the counts. It had been, leaving "Crystallinity = ?" and an R of 48 %.
TEST(AmorphousHump, OnABackgroundTakenOffStays)
{
    const auto line = [](double x, double fwhm) {
        const double t = std::pow(2 * x / fwhm, 2);
        return (std::exp2(-t) + 1 / (1 + t)) / 2;
    };
    for (const double humpHeight : {60.0, 150.0, 400.0}) {
        Pattern scan;
        scan.StartAngle = 10;
        scan.StepSize = 0.02F;
        Random random(7);
        for (int point = 0; point <= 2500; ++point) {
            const double angle = scan.AngleAt(point);
            double mean = humpHeight * std::exp2(-std::pow((angle - 28) / 5, 2));
            for (const auto& [at, height] : {std::pair(22.0, 3000.0), std::pair(31.0, 2000.0), std::pair(36.0, 1500.0)})
                mean += height * line(angle - at, 0.12);
            scan.Counts.push_back(std::max(0, ToInt(mean + std::sqrt(mean) * random.Gaussian())));
        }
        scan.UpdateExtent();
        InstallPattern(scan);
        Ka2Present = false;
        EraseFits();
        StartAt(15, 45, {22, 28, 31, 36});
        FitProfile[2].Fwhm = 5;
        ASSERT_EQ(FitProfiles(), FitStatus::Done);

        const FitProfileRec& hump = FitProfile[2];
        EXPECT_TRUE(hump.Amorphous) << humpHeight;
        EXPECT_NEAR(hump.NetHeight(), humpHeight, 0.1 * humpHeight);
        EXPECT_LT(FitSetup.RValue, 0.1) << humpHeight;
        EXPECT_NE(CrystallinityText(1), "Crystallinity = ?") << humpHeight;
    }
}

} // namespace
} // namespace kelo
