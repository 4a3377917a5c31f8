#include "engine/core/commandline.h"
#include "engine/core/folders.h"
#include "engine/macros/runner.h"
#include "engine/macros/runstate.h"
#include "engine/macros/stepoptions.h"
#include "engine/model/instrument.h"
#include "engine/model/latticeset.h"
#include "engine/model/macros.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/stress/stressfiles.h"
#include "engine/stress/stressfit.h"
#include "engine/stress/tiltfits.h"
#include "platform/textfile.h"
#include "support/engine/broadenedprofiles.h"
#include "support/engine/freshstart.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/rutilelattice.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/taskmacros.h"
#include "support/engine/tiltseries.h"
#include "support/sandbox.h"

#include <QFile>
#include <gtest/gtest.h>

#include <tuple>

namespace kelo {
namespace {

void RunSteps(const QStringList& steps)
{
    RunMacroInBatch(steps);
    EXPECT_EQ(User().Messages, QStringList());
}

TEST(AnalysisTasks, StressOfAMacroIsThatOfTheWindow)
{
    // What the window's "Fit All" gives.
    LoadTiltSeries({0, 15, 30, 45});
    FitTiltScans();
    const QString byWindow = StressResultText(AnalyseStress(0), ResultLine::Full, false);
    EXPECT_NEAR(AnalyseStress(0).Line.StressText.section(' ', 3, 3).toDouble(), 323.08, 1);

    FreshStart(); // the macro starts from where the window did
    LoadTiltSeries({0, 15, 30, 45});
    const QString report = Scratch("tilts.ksi");
    RunSteps({"[10110]", "[10111] " + report});
    const QString text = ReadText(report);
    EXPECT_TRUE(text.contains(byWindow)) << text.toStdString();
    EXPECT_TRUE(text.contains(" MPa [E=210.0x10^3, v=0.3], R=1.000"));
    EXPECT_TRUE(StressSet.StressFitted);
}

TEST(AnalysisTasks, AStressStepCorrectsTheCountsOnlyWhenTheAnalystAskedForIt)
{
    for (const Answer reply : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(reply == Answer::Yes ? "yes" : "no");
        FreshStart();
        LoadTiltSeries({0, 15, 30, 45});
        // The correction bends the flat background of the wide scans, which a line no longer follows.
        FitSetup.BackTerms = 4;
        const int before = PatternRecs(2).Counts[100];
        TaskMacroRec macro;
        User().Answers = {reply};
        const std::optional<MacroTaskRec> step = SetTaskOptions({10110, "Current Settings"}, macro);
        ASSERT_TRUE(step);
        User().Messages.clear(); // the question
        RunSteps({"[10110] " + step->TaskLine, "[10111] " + Scratch("tilts.ksi")});
        EXPECT_EQ(StressSet.LPACorrected, reply == Answer::Yes);
        EXPECT_EQ(PatternRecs(2).Counts[100] != before, reply == Answer::Yes) << "the counts themselves";
        EXPECT_TRUE(StressSet.StressFitted);
    }
}

TEST(AnalysisTasks, AStressStepThatAsksForTheCorrectionLeavesCorrectedScansAsTheyAre)
{
    // Corrected in the window before the run, or by an earlier step: the correction's switch would take it off.
    FreshStart();
    LoadTiltSeries({0, 15, 30, 45});
    FitSetup.BackTerms = 4;
    ToggleLPACorrection();
    const CountArray corrected = PatternRecs(2).Counts;
    // A tilt that joined the series since takes the correction alone.
    AddOverlaidScan(TiltScan(60));
    RunSteps({"[10110] Current Settings = LPA", "[10111] " + Scratch("tilts.ksi")});
    EXPECT_TRUE(StressSet.LPACorrected);
    EXPECT_EQ(PatternRecs(2).Counts, corrected);
    EXPECT_TRUE(PatternRecs(5).LPACorrected);
    EXPECT_NE(PatternRecs(5).Counts, TiltScan(60).Counts);
    EXPECT_TRUE(ReadText(Scratch("tilts.ksi")).contains("(Lp & Absorption Correction Applied)"));
}

// A preset whose peak the scans have no profile for measures the stress on the first, which the run says with the
// pattern, where it gave that peak's stress as the preset's; a preset of a fitted peak says nothing.
TEST(AnalysisTasks, AStressPresetOfAPeakNotFittedSaysThePeakMeasured)
{
    for (const int peak : {3, 1}) {
        SCOPED_TRACE(peak);
        FreshStart();
        LoadTiltSeries({0, 15, 30, 45});
        StressSet.PeakIndex = peak;
        ASSERT_TRUE(WriteStressPreset(DataFileName("steel", "sip")));
        StressSet.PeakIndex = 1;
        const QString report = Scratch("tilts.ksi");
        RunMacroInBatch({"[10110] steel", "[10111] " + report});
        EXPECT_TRUE(QFile::exists(report));
        EXPECT_EQ(StressSet.PeakIndex, 1);
        const QString said = "Preset [steel.sip]: Its Peak 3 Is Not among the Profiles Fitted - the Stress Is Measured "
                             "on Peak 1";
        if (peak == 1) {
            EXPECT_EQ(User().Messages, QStringList());
        } else {
            ASSERT_FALSE(User().Messages.isEmpty());
            EXPECT_TRUE(User().Messages.last().startsWith("Task Macro [Test] has Left Work Undone:\n" + said))
                << User().Messages.join(" / ").toStdString();
        }
        User().Messages.clear();
        User().Asked.clear();
    }
}

TEST(AnalysisTasks, AStressStepThatWritesNoReportIsWorkLeftUndone)
{
    // Two tilts whose scans are no series, and one tilt whose peak was never fitted.
    const std::array<std::function<void()>, 2> cases{[] {
                                                         LoadTiltSeries({0, 30});
                                                         PatternRecs(2).StartAngle += 5;
                                                     },
                                                     [] {
                                                         LoadTiltSeries({0});
                                                         FitProfile.Clear();
                                                     }};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        FreshStart();
        cases[i]();
        const QString report = Scratch(QString("tilts%1.ksi").arg(i));
        RunMacroInBatch({"[10110]", "[10111] " + report});
        EXPECT_FALSE(QFile::exists(report)) << "case " << i;
        // The reason as the step leaves it, and again at the end of the run, which makes a batch run fail.
        ASSERT_EQ(User().Messages.size(), 2) << "case " << i << ": " << User().Messages.join(" / ").toStdString();
        EXPECT_TRUE(User().Messages[1].startsWith("Task Macro [Test] has Left Work Undone:\n" + User().Messages[0]))
            << User().Messages[1].toStdString();
        User().Messages.clear();
    }
}

TEST(AnalysisTasks, SizeAndStrainOfAMacro)
{
    LoadBroadenedProfiles();
    const QString report = Scratch("size.szs");
    RunSteps({"[10060] 2, 0, 2", "[10061] " + report});
    EXPECT_TRUE(ReadText(report).contains("* Fit Size/Strain: XS(Å) = 500 (5), Strain(%) = 0.1"));
}

TEST(AnalysisTasks, ASizeThatNoCrystalHasIsSaidOfItsPatternAndTheRunGoesOn)
{
    // An instrument's width as large as the narrowest line leaves a size below 0 by many ESDs.
    LoadBroadenedProfiles();
    ConstantFWHM = 0.245F;
    const QString report = Scratch("size.szs");
    RunMacroInBatch({"[10060] 2, 0, 2", "[10061] " + report});
    ASSERT_EQ(User().Messages.size(), 1) << User().Messages.join(" / ").toStdString();
    EXPECT_TRUE(User().Messages[0].startsWith("Intercept -")) << User().Messages[0].toStdString();
    EXPECT_TRUE(User().Messages[0].endsWith('\n' + CurrentScan.Path())) << User().Messages[0].toStdString();
    EXPECT_TRUE(ReadText(report).contains("Intercept -")); // the report, written all the same
}

TEST(AnalysisTasks, ASizeFromLinesWhereTheCurveGivesNoWidthIsSaidOfItsPattern)
{
    // A curve that falls below 0 under 40 degrees: the line at 30 degrees keeps its whole width as broadening.
    LoadBroadenedProfiles();
    InstrumentProfiles.push_back({.ProfileName = "steep", .Coef = {-0.2F, 0.005F, 0}});
    FwhmCurveIndex = InstrumentProfiles.Count() - 1;
    const QString report = Scratch("size.szs");
    RunMacroInBatch({"[10060] 2, 0, 2", "[10061] " + report});
    InstrumentProfiles.Remove(FwhmCurveIndex);
    FwhmCurveIndex = 0;
    ASSERT_EQ(User().Messages.size(), 1) << User().Messages.join(" / ").toStdString();
    EXPECT_TRUE(User().Messages[0].contains("Gives No Width at 1 Points of the Fit (30.00°)"))
        << User().Messages[0].toStdString();
    EXPECT_TRUE(ReadText(report).contains("* Fit Size/Strain: XS(Å) = ")); // the size stands, with its doubt
    EXPECT_TRUE(ReadText(report).contains("Gives No Width at 1 Points"));
}

TEST(AnalysisTasks, LatticeOfAPresetFindsItsPeaksAgain)
{
    ASSERT_TRUE(InstallRutileLattice());

    const QString report = Scratch("rutile.lcc");
    RunSteps({"[10082] rutile", "[10083] " + report});
    const QString text = ReadText(report);
    EXPECT_TRUE(text.contains("PROC: rutile [Tetragonal]")) << text.toStdString(); // the preset of the step
    EXPECT_TRUE(text.contains("Average Lattice Constants = 4.59")) << text.toStdString();
    EXPECT_EQ(Cell.CrystalSystem, CrystalSystem::Tetragonal);
}

/// Indexed peaks of rutile, and rows of the settings that hold indices alone, as a new run restores them.
bool InstallIndexedRutilePeaks()
{
    if (!InstallRutileLattice())
        return false;
    LatticeSet.CellType = 2;
    LatticeSet.Rows[0] = {.H = 1, .K = 1};
    PeakList.Clear();
    for (const auto& [twoTheta, h, k, l] : {std::tuple{27.435F, 1, 1, 0}, {36.079F, 1, 0, 1}, {62.757F, 0, 0, 2}})
        PeakList.Add({.TwoTheta = twoTheta, .Height = 3000, .Background = 10, .H = h, .K = k, .L = l});
    return true;
}

TEST(AnalysisTasks, LatticeOfTheCurrentSettingsTakesThePeaksAsTheWindowDoes)
{
    ASSERT_TRUE(InstallIndexedRutilePeaks());
    const QString report = Scratch("rutile.lcc");
    RunSteps({"[10082] Current Settings", "[10083] " + report});
    EXPECT_TRUE(ReadText(report).contains("Average Lattice Constants = 4.59")) << ReadText(report).toStdString();
}

// Peaks that a hidden list kept from the pattern before are not the pattern's: the lattice has none to take.
TEST(AnalysisTasks, LatticeTakesNoPeaksKeptFromAnotherPattern)
{
    ASSERT_TRUE(InstallIndexedRutilePeaks());
    PeakListKeptFrom = WorkFolder + "other.dif";
    const QString report = Scratch("rutile.lcc");
    RunMacroInBatch({"[10082] Current Settings", "[10083] " + report});
    EXPECT_FALSE(QFile::exists(report));
    EXPECT_TRUE(User().Messages.join('\n').contains("No Peak of [")) << User().Messages.join(" / ").toStdString();
    User().Messages.clear();
    User().Asked.clear();
    PeakListKeptFrom.clear();
}

// The widths of peaks that a hidden list kept from the pattern before are not those of this pattern's instrument: no
// curve is fitted to them, or saved under this pattern's name.
TEST(AnalysisTasks, AWidthCurveIsFittedToNoPeaksKeptFromAnotherPattern)
{
    std::vector<Gaussian> peaks;
    for (double angle = 25; angle < 100; angle += 5)
        peaks.push_back({angle, 5000, 0.15 + 1e-5 * angle * angle});
    InstallPattern(GaussianScan(peaks, 20, 100));
    PeakHeader.OptionBits |= PeakOption::EstimateFwhm;
    PeakFind();
    ASSERT_GE(PeakList.Count(), 10);
    const int curves = InstrumentProfiles.Count();
    PeakListKeptFrom = WorkFolder + "other.dif";
    RunMacroInBatch({"[10055]"});
    EXPECT_EQ(InstrumentProfiles.Count(), curves);
    EXPECT_TRUE(User().Messages.join('\n').contains("The Listed Peaks Were Found on [other.dif]"))
        << User().Messages.join(" / ").toStdString();
    User().Messages.clear();

    // The curve's window, asking for the curve of the list as it stands, says why too.
    BuildFWHMCurve(WidthSource::Either);
    EXPECT_EQ(InstrumentProfiles.Count(), curves);
    const QString told = User().Messages.join('\n');
    EXPECT_TRUE(told.contains("Insufficient Number of Resolved Peaks") &&
                told.contains("The Listed Peaks Were Found on [other.dif]"))
        << told.toStdString();
    User().Messages.clear();

    // Its own peaks give it.
    PeakListKeptFrom.clear();
    RunMacroInBatch({"[10055]"});
    EXPECT_EQ(InstrumentProfiles.Count(), curves + 1) << User().Messages.join(" / ").toStdString();
    InstrumentProfiles.Remove(InstrumentProfiles.Count() - 1);
    EXPECT_EQ(User().Messages, QStringList()) << "widths that a parabola follows";
    User().Messages.clear();
}

// A parabola through three widths, the middle one narrow, dips below 0 between them: the curve is saved as it is, and
// the run says where it gives no width, naming the pattern.
TEST(AnalysisTasks, AWidthCurveThatGivesNoWidthOverAStretchSaysSo)
{
    Pattern scan = GaussianScan({{30, 5000, 0.4}, {35, 5000, 0.1}, {90, 5000, 0.4}}, 20, 100);
    scan.FileName = "three.dif";
    InstallPattern(scan);
    PeakHeader.OptionBits |= PeakOption::EstimateFwhm;
    PeakFind();
    const int curves = InstrumentProfiles.Count();
    RunMacroInBatch({"[10055]"});
    EXPECT_EQ(InstrumentProfiles.Count(), curves + 1);
    ASSERT_EQ(User().Messages.size(), 1) << User().Messages.join(" / ").toStdString();
    EXPECT_TRUE(User().Messages[0].startsWith("FWHM Curve Falls to 0 or Below Between "))
        << User().Messages[0].toStdString();
    EXPECT_TRUE(User().Messages[0].endsWith("\n" + CurrentScan.Path())) << User().Messages[0].toStdString();
    InstrumentProfiles.Remove(InstrumentProfiles.Count() - 1);
    User().Messages.clear();
}

} // namespace
} // namespace kelo
