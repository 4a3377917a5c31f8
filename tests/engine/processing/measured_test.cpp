// The default settings on measured patterns.

#include "engine/core/quantities/angles.h"
#include "engine/model/anodes.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/patternio/patternfile.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/calibration/standards.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/work/loadedscans.h"
#include "support/engine/scriptedfeedback.h"
#include "support/shareddata.h"

namespace kelo {
namespace {

void Load(const QString& name)
{
    const PatternFile file = ReadPatternFile(SharedData("patterns/" + name));
    ASSERT_TRUE(file);
    InstallPattern(file.Scans.front().Scan);
}

bool HasPeakAt(double twoTheta)
{
    return std::ranges::any_of(PeakList, [&](const PeakRec& peak) { return std::abs(peak.TwoTheta - twoTheta) < 0.1; });
}

TEST(Measured, EveryLineOfLanthanumHexaborideIsFound)
{
    SKIP_WITHOUT_SHARED_DATA();
    Load("standards/lab6_srm660b_lab.xy");
    PeakFind();
    const Standard lab6 = ReadStandards().at(1);
    int lines = 0;
    for (const float d : lab6.Spacings) {
        if (const float angle = SinToTwoTheta(HalfLambda() / d); CurrentScan.Covers(angle)) {
            EXPECT_TRUE(HasPeakAt(angle)) << angle;
            ++lines;
        }
    }
    EXPECT_EQ(lines, 8);
    // The rest are K-beta lines and other traces.
    const auto isStrong = [](const PeakRec& peak) { return peak.NetHeight() > CurrentScan.MaxCount / 50; };
    EXPECT_EQ(std::ranges::count_if(PeakList, isStrong), lines);
}

TEST(Measured, TheLinesOfThreePhasesStandOnTheirBackground)
{
    SKIP_WITHOUT_SHARED_DATA();
    Load("iucr/cpd-1e.xy");
    PeakFind();
    const std::vector<double> corundum{25.57, 35.15, 37.77, 43.35, 52.55, 57.49, 66.51, 68.20, 76.87};
    const std::vector<double> zincite{31.77, 34.42, 36.25, 47.54, 56.59, 62.86, 67.95};
    const std::vector<double> fluorite{28.27, 47.00, 55.76, 68.66, 75.83, 87.37};
    for (const auto& phase : {corundum, zincite, fluorite})
        for (const double angle : phase)
            EXPECT_TRUE(HasPeakAt(angle)) << angle;

    // Between the lines, the curve keeps within the noise of the counts.
    const CountArray curve = AutoBackground({.DownShift = 0}, CurrentScan);
    for (const double angle : {8, 14, 21, 30, 40, 50, 64, 83, 108, 139}) {
        const int point = CurrentScan.PointAt(angle);
        const double level = std::accumulate(&WorkCounts[point - 10], &WorkCounts[point + 10], 0.0) / 20;
        EXPECT_NEAR(curve[point], level, 3 * std::sqrt(level)) << angle;
    }
}

// Points on the flanks of two peaks lift the spline over the valley between them.
TEST(Measured, ABackgroundAboveTheCountsIsSaid)
{
    SKIP_WITHOUT_SHARED_DATA();
    Load("dara/In2O3-30_LaOH3-50_TiO2-20_8min.xy");
    ASSERT_TRUE(ResampleBackground());
    const QString above = "Background Curve Stands above the Counts Between 28.91° and 30.2° - Its Points There Lie "
                          "on Peaks: Please Move Them with the BG Editor!";
    EXPECT_TRUE(User().Statuses.contains(above)) << User().Statuses.join('\n').toStdString();

    User().Statuses.clear();
    Load("iucr/cpd-1e.xy");
    ASSERT_TRUE(ResampleBackground());
    RemoveBackground();
    for (const QString& status : User().Statuses)
        EXPECT_FALSE(status.startsWith("Background Curve Stands")) << status.toStdString();
}

// Two tops of one line, a shoulder and its summit, were both measured and listed a fraction of a step apart.
TEST(Measured, NoTwoPeaksLieWithinAStep)
{
    SKIP_WITHOUT_SHARED_DATA();
    for (const char* name : {"rockjock/goethite.xy", "rruff/alabandite_R070174.xy", "rruff/bournonite_R050364.xy",
                             "rruff/hydroxylherderite_R050520.xy", "rruff/vuagnatite_R050397.xy"}) {
        Load(name);
        PeakFind();
        ASSERT_GT(PeakList.Count(), 10) << name;
        for (int i = 2; i <= PeakList.Count(); ++i)
            EXPECT_GE(PeakList[i].TwoTheta - PeakList[i - 1].TwoTheta, CurrentScan.StepSize)
                << name << " " << PeakList[i].TwoTheta;
    }
}

/// The width curve of a LaB6 standard, with the lines of each standard as an overlay kept from the pattern before: its
/// own card, kept from the last standard measured, lies at most of its lone peaks (the rest are K-beta lines and
/// traces) and says nothing; the lines of another standard leave out most of them, and the curve says that it took
/// only those at them.
TEST(Measured, AWidthCurveAtTheLinesOfAKeptOverlaySaysSoWhereTheyAreAnotherPhases)
{
    SKIP_WITHOUT_SHARED_DATA();
    const auto build = [] {
        User().Statuses.clear();
        User().Messages.clear();
        Refl.Clear();
        BuildFWHMCurve(WidthSource::Peaks);
        return User().Statuses.join('|') + '|' + User().Messages.join('|');
    };
    for (const char* pattern : {"standards/lab6_srm660b_lab.xy", "standards/lab6_nist660_lab.xy"}) {
        Load(pattern);
        PeakFind();
        RefOverlay.Clear();
        OverlayIndex = 0;
        build();
        ASSERT_GT(Refl.Count(), 3) << pattern; // the curve without an overlay
        for (const Standard& standard : ReadStandards()) {
            RefOverlay.Clear();
            OverlayRec& overlay = RefOverlay.Add({.Name = standard.Name, .KeptFrom = "/lab/before.xy"});
            for (const float d : standard.Spacings)
                overlay.Lines.push_back({.D = d, .Intensity = 100});
            OverlayIndex = 1;
            const bool noted = build().contains("It Takes Only the Peaks at the Lines of [" + standard.Name);
            // Two lines or fewer within the pattern choose no peaks.
            const auto within = std::ranges::count_if(
                standard.Spacings, [](float d) { return CurrentScan.Covers(SinToTwoTheta(HalfLambda() / d)); });
            const bool own = standard.Name.startsWith("LaB6");
            EXPECT_EQ(noted, !own && within > 2) << pattern << ", " << standard.Name.toStdString();
        }
    }
    RefOverlay.Clear();
    OverlayIndex = 0;
}

} // namespace
} // namespace kelo
