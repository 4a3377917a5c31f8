#include "engine/core/cardtexts/cardlabels.h"
#include "engine/model/anodes.h"
#include "engine/model/globals.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/simulation/overlayphases.h"
#include "engine/simulation/simulation.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/siliconoverlay.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelo {
namespace {

int TopOfCurveNear(float twoTheta)
{
    const int point = CurrentScan.PointAt(twoTheta);
    return *std::max_element(UndoCounts.begin() + point - 10, UndoCounts.begin() + point + 10);
}

/// An empty range stands for the range of the pattern at hand in each run, as a task macro simulates one pattern after
/// another: the second pattern's simulation and fit reach its own last line, not the end of the first pattern.
TEST(LineSimulation, AnEmptyRangeIsThatOfEachPatternInItsTurn)
{
    InitGlobals();
    AddOverlay({.FileName = "two.dsp",
                .Name = "Two lines",
                .Lines = {{.D = 3.1355F, .Intensity = 100, .AltIntensity = 100},    // 28.44 degrees
                          {.D = 1.1086F, .Intensity = 100, .AltIntensity = 100}}}); // 88.03 degrees
    SimSettings.NoiseLevel = 0;
    SimSettings.RangeStart = SimSettings.RangeEnd = 0;
    InstallPattern(GaussianScan({{28.44, 10000}}, 20, 60));
    ASSERT_TRUE(DISimulate(SimulationMode::Curve));
    EXPECT_EQ(SimSettings.RangeStart, SimSettings.RangeEnd) << "still the range of whatever pattern comes";

    InstallPattern(GaussianScan({{28.44, 10000}, {88.03, 10000}}, 20, 100));
    ASSERT_TRUE(DISimulate(SimulationMode::Curve));
    EXPECT_GT(TopOfCurveNear(88.03), 5000) << "the line beyond the first pattern";
    ASSERT_TRUE(DISimulate(SimulationMode::Fit));
    EXPECT_GT(TopOfCurveNear(88.03), 5000) << "fitted there too";
}

/// A pattern of three lines, and an overlay of one line with an RIR of 1 for each.
void ThreeLinesOfThreePhases()
{
    InitGlobals();
    InstallPattern(GaussianScan({{28.44, 10000}, {35.89, 5000}, {47.30, 2500}}, 20, 60));
    for (const float d : {3.1355F, 2.5F, 1.9204F}) {
        AddOverlay(
            {.FileName = "line.dsp", .Name = "Line", .Lines = {{.D = d, .Intensity = 100, .AltIntensity = 100}}});
        RefOverlay.Last().RIR = 1;
    }
}

/// A fit weighs the phases it fitted, which sum to 1, and leaves alone the weight of an overlay left out of it: one
/// typed in the overlay list is still there for the overlay to be shown and simulated again.
TEST(LineSimulation, AFitWeighsThePhasesItFitsAndKeepsTheWeightOfAnOverlayLeftOut)
{
    ThreeLinesOfThreePhases();
    SimSettings.NoiseLevel = 0;
    ASSERT_TRUE(DISimulate(SimulationMode::Fit));
    EXPECT_NEAR(RefOverlay[1].WtPct / RefOverlay[2].WtPct, 2, 0.2);
    EXPECT_NEAR(RefOverlay[1].WtPct + RefOverlay[2].WtPct + RefOverlay[3].WtPct, 1, 1e-5);

    RefOverlay[3].Shown = OverlayShown::Hidden;
    RefOverlay[3].WtPct = 0.25F;
    ASSERT_TRUE(DISimulate(SimulationMode::Fit));
    EXPECT_NEAR(RefOverlay[1].WtPct + RefOverlay[2].WtPct, 1, 1e-5);
    EXPECT_EQ(RefOverlay[3].WtPct, 0.25F) << "typed for the overlay left out";
}

/// The weights that a fit gives from the scales have no ESD: the variance that an earlier calculation from measured
/// lines left is not theirs, nor are they that calculation's, which go with its lines.
TEST(LineSimulation, AFitsWeightsKeepNoVarianceOfAnEarlierCalculation)
{
    ThreeLinesOfThreePhases();
    SimSettings.NoiseLevel = 0;
    for (int p = 1; p <= 3; ++p) {
        RefOverlay[p].WtPct = 0.3F;
        RefOverlay[p].WtVar = 4e-4F;
        RefOverlay[p].WtComputed = true;
    }
    ASSERT_TRUE(DISimulate(SimulationMode::Fit));
    for (int p = 1; p <= 3; ++p) {
        EXPECT_NE(RefOverlay[p].WtPct, 0.3F) << p;
        EXPECT_EQ(RefOverlay[p].WtVar, 0) << p;
        EXPECT_FALSE(RefOverlay[p].WtComputed) << p;
    }
}

/// A fit of a phase without an RIR weighs none of its phases, and says so: the weight fractions that the overlays keep,
/// those of the fit before, were shown and reported as though this fit had given them.
TEST(LineSimulation, AFitOfAPhaseWithoutAnRirSaysItGivesNoWeights)
{
    ThreeLinesOfThreePhases();
    RefOverlay[3].Name = "Third";
    SimSettings.NoiseLevel = 0;
    const auto unweighed = [] { return User().Messages.filter("No Weight Fractions"); };
    User().Messages.clear();
    ASSERT_TRUE(DISimulate(SimulationMode::Fit));
    EXPECT_TRUE(unweighed().isEmpty());
    const float first = RefOverlay[1].WtPct;

    RefOverlay[3].RIR = 0;
    RefOverlay[1].IScale = RefOverlay[2].IScale = RefOverlay[3].IScale = 1;
    ASSERT_TRUE(DISimulate(SimulationMode::Fit));
    ASSERT_EQ(unweighed().size(), 1);
    EXPECT_TRUE(unweighed()[0].contains("[" + RefOverlayCaption(RefOverlay[3], false) + "]"))
        << unweighed()[0].toStdString();
    EXPECT_EQ(RefOverlay[1].WtPct, first) << "kept, as the fit gives none";
    EXPECT_FALSE(HasWeightOfScale(RefOverlay[1]));
    // The phases are classed by their scales, where the weights kept had classed them: a weight of 2 % left from
    // before had made the strongest phase of this fit a trace.
    RefOverlay[1].WtPct = 0.02F;
    ASSERT_TRUE(DISimulate(SimulationMode::Fit));
    EXPECT_EQ(RefOverlay[1].Tag, AmountTag::Major);
}

/// A fit whose search of the zero shift runs out of its four rounds on its way to the peaks says that its lines are
/// still off them, and one that came to rest beside the peaks, further off than a round of the search reaches, says
/// where the lines meet the counts closer: the scale and weights of lines beside their peak had read as the fit's.
TEST(LineSimulation, AFitWhoseZeroShiftStopsShortOfThePeaksSaysSo)
{
    const auto notes = [](const char* text) { return User().Messages.filter(text); };
    struct Case {
        double Off;       // degrees, of the peak from the line
        const char* Note; // the start of the fit's note, or none
    };
    for (const Case& c :
         {Case{0.45, "The Fit Stopped Its Search of the Zero Shift at -0.400° with the Lines Still -0.0"},
          // As far as the round after the last reaches, 0.1 degree, where the peak lies 0.3 degree further.
          Case{0.7, "The Fit Stopped Its Search of the Zero Shift at -0.400° with the Lines Still -0.100° or More Off"},
          Case{0.2, nullptr}, Case{0, nullptr}}) {
        InitGlobals();
        AddOverlay({.FileName = "line.dsp",
                    .Name = "Line",
                    .Lines = {{.D = 3.1355F, .Intensity = 100, .AltIntensity = 100}}}); // 28.44 degrees
        SimSettings.NoiseLevel = 0;
        InstallPattern(GaussianScan({{28.44 + c.Off, 10000, 1.5}}, 20, 40, 0.01));
        User().Messages.clear();
        ASSERT_TRUE(DISimulate(SimulationMode::Fit)) << c.Off;
        const QStringList said = notes("Zero Shift");
        if (!c.Note) {
            EXPECT_TRUE(said.isEmpty()) << c.Off << ": " << qPrintable(said.join('\n'));
            EXPECT_NEAR(PlotState.ZeroShift, -c.Off, 0.03) << "the search came to rest at the peak";
            continue;
        }
        ASSERT_EQ(said.size(), 1) << c.Off << ": " << qPrintable(User().Messages.join('\n'));
        EXPECT_TRUE(said[0].startsWith(c.Note)) << qPrintable(said[0]);
    }

    // Silicon's lines 0.6 degree below its peaks, with a peak of another phase beside the first line: the search
    // comes to rest on that peak, where the three lines fit closer 0.6 degree off.
    InitGlobals();
    OverlaySilicon();
    SimSettings.NoiseLevel = 0;
    InstallPattern(GaussianScan({{28.50, 3000}, {29.04, 10000}, {47.90, 5500}, {56.72, 3000}}));
    User().Messages.clear();
    ASSERT_TRUE(DISimulate(SimulationMode::Fit));
    const QStringList said = notes("Zero Shift");
    ASSERT_EQ(said.size(), 1) << PlotState.ZeroShift << ": " << qPrintable(User().Messages.join('\n'));
    EXPECT_TRUE(said[0].startsWith("The Fitted Lines Meet the Counts Closer at a Zero Shift of -0.600° Than at the "))
        << qPrintable(said[0]);

    // The fit starts its search from a zero shift of 0: the zero shift named, set before fitting again, ends as before,
    // and the pattern's angles corrected by it end with the lines on their peaks.
    const auto fitAgain = [&] {
        User().Messages.clear();
        EXPECT_TRUE(DISimulate(SimulationMode::Fit));
        return notes("Zero Shift");
    };
    PlotState.ZeroShift = -0.6F;
    EXPECT_EQ(fitAgain(), said);
    InstallPattern(GaussianScan({{27.90, 3000}, {28.44, 10000}, {47.30, 5500}, {56.12, 3000}}));
    EXPECT_TRUE(fitAgain().isEmpty()) << qPrintable(User().Messages.join('\n'));
    EXPECT_NEAR(PlotState.ZeroShift, 0, 0.05) << "within a few steps of the peaks";
}

/// With the doublet, a line stands where K-alpha-1 puts its d-spacing and its companion where K-alpha-2 does, whichever
/// wavelength the overlays are drawn at; at the weighted mean, the pair had stood 0.09 degree too high at 88 degrees.
TEST(LineSimulation, TheDoubletStandsAtItsOwnWavelengthsWhicheverLineTheOverlaysAreDrawnAt)
{
    const auto top = [](float from, float to) {
        const auto first = UndoCounts.begin() + CurrentScan.PointAt(from);
        const auto highest = std::max_element(first, UndoCounts.begin() + CurrentScan.PointAt(to));
        return CurrentScan.StartAngle + float(highest - UndoCounts.begin()) * CurrentScan.StepSize;
    };
    for (const AnodeLine line : {AnodeLine::KAlpha1, AnodeLine::KAlpha, AnodeLine::KAlpha2}) {
        InitGlobals();
        Prefs.WaveLine = line;
        AddOverlay(
            {.FileName = "line.dsp", .Name = "Line", .Lines = {{.D = 1.1086F, .Intensity = 100, .AltIntensity = 100}}});
        SimSettings.NoiseLevel = 0;
        SimSettings.Mixing = 0;
        InstallPattern(GaussianScan({{88.03, 10000}}, 80, 95, 0.005));
        Ka2Present = true;
        ASSERT_TRUE(DISimulate(SimulationMode::Curve));
        EXPECT_NEAR(top(87.8, 88.2), 88.03, 0.006) << int(line);
        EXPECT_NEAR(top(88.2, 88.5), 88.30, 0.006) << int(line);
    }
    Prefs.WaveLine = AnodeLine::KAlpha1;
}

/// A wavelength without a doublet has no companion: one at the line itself had doubled every line.
TEST(LineSimulation, AWavelengthWithoutADoubletHasNoCompanion)
{
    for (const auto& [anode, line] : {std::pair{UserAnode, AnodeLine::KAlpha1}, {0, AnodeLine::KBeta}}) {
        InitGlobals();
        Prefs.WaveLine = line;
        AddOverlay(
            {.FileName = "line.dsp", .Name = "Line", .Lines = {{.D = 3.1355F, .Intensity = 100, .AltIntensity = 100}}});
        SimSettings.NoiseLevel = 0;
        RefOverlay.Last().IScale = 0.2F; // below the pattern's counts, which would scale the curve down to them
        InstallPattern(GaussianScan({{28.44, 10000}}, 10, 40));
        PlotState.AnodeIndex = anode;
        int tops[2] = {};
        for (const bool doublet : {false, true}) {
            Ka2Present = doublet;
            ASSERT_TRUE(DISimulate(SimulationMode::Curve));
            tops[int(doublet)] = *std::ranges::max_element(UndoCounts);
        }
        EXPECT_GT(tops[0], 1000);
        EXPECT_EQ(tops[1], tops[0]) << anode;
    }
    Prefs.WaveLine = AnodeLine::KAlpha1;
    PlotState.AnodeIndex = 0;
}

} // namespace
} // namespace kelo
