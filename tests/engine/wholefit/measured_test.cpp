// Refinements of measured patterns against the published structures of their phases.

#include "engine/model/background.h"
#include "engine/model/scans.h"
#include "engine/patternio/patternfile.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/wholefit.h"
#include "measureddata.h"
#include "support/shareddata.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace kelo {
namespace {

using test::Cif;
using test::Measured;

/// The weighted profile R with the weights 1/y.
double ProfileRwp(const WPFData& data, const WPFResult& result)
{
    double residual = 0, total = 0;
    for (int k = 0; k < data.Points(); ++k) {
        const double y = std::max(data.Counts[k], 1.0);
        residual += std::pow(y - result.Pattern.Calc[k], 2) / y;
        total += y;
    }
    return std::sqrt(residual / total);
}

class WholeFitMeasured : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SHARED_DATA();
        ASSERT_FALSE(LoadSGTables(true));
    }
};

TEST_F(WholeFitMeasured, LanthanumHexaborideGivesItsCertifiedCellWithTheDisplacementOfItsSpecimen)
{
    // The lines of this pattern lie 0.03 to 0.08 degrees low. As a zero offset that shift would make the cell
    // 0.001 Angstrom too small; it falls with cos(theta), as a displaced specimen's does.
    const WPFData data = Measured("standards/lab6_nist660_lab.xy", 1.54056);
    const WPFResult result =
        RefineWholePattern(StandardRoundsModel(data, {Cif("lab6")}, {.Displacement = true}), data, {});
    ASSERT_TRUE(result.Model.Phases.size() == 1) << qPrintable(result.Message);
    EXPECT_NEAR(result.Model.Phases[0].Rec.CellLengths[0].Value, 4.1569, 0.0003);
    EXPECT_NEAR(result.Model.Global.GlobalParam[Displacement].Value, -0.075, 0.01);
    EXPECT_LT(ProfileRwp(data, result), 0.06);
}

TEST_F(WholeFitMeasured, AnglesiteGivesItsPublishedCell)
{
    const WPFData data = Measured("standards/pbso4.xy", 1.5405);
    const WPFResult result = RefineWholePattern(StandardRoundsModel(data, {Cif("anglesite")}, {}), data, {});
    ASSERT_TRUE(result.Model.Phases.size() == 1) << qPrintable(result.Message);
    const WPFPhaseRec& r = result.Model.Phases[0].Rec;
    // The CIF's setting takes the axes in the order c, a, b of the published cell.
    EXPECT_NEAR(r.CellLengths[0].Value, 6.9600, 0.001);
    EXPECT_NEAR(r.CellLengths[1].Value, 8.4803, 0.001);
    EXPECT_NEAR(r.CellLengths[2].Value, 5.3986, 0.001);
    EXPECT_LT(ProfileRwp(data, result), 0.12);
    EXPECT_EQ(result.End, WPFEnd::Converged) << qPrintable(result.Message);
}

TEST_F(WholeFitMeasured, AfterTheBackgroundAndKAlpha2WereRemovedTheFitModelsTheCountsAsMeasured)
{
    CurrentScan = {};
    CurrentScan.StartAngle = 5;
    CurrentScan.StepSize = 0.02F;
    for (const double count : Measured("iucr/cpd-1e.xy", 1.54056).Counts)
        WorkCounts.push_back(qRound(count));
    CurrentScan.UpdateExtent();
    Ka2Present = true;
    const CountArray measured = WorkCounts;
    // Weights of the file's own, which go with the removal of K-alpha-2 and come back with the counts as measured.
    for (const int count : WorkCounts)
        CurrentScan.Weights.push_back(1.0F / float(std::max(count, 1)));
    const std::vector<double> weights(CurrentScan.Weights.begin(), CurrentScan.Weights.end());
    const WPFModel start =
        StandardRoundsModel(CurrentWPFData(), {Cif("corundum"), Cif("zincite"), Cif("fluorite")}, {});
    CurrentWPFModel = start;
    const double asRead = RefineCurrentModel({}).Pattern.Agreement.R;

    // As a search does before it looks: the background and the doublet's second line go out of the counts.
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    BackSet.StripKa2 = true;
    RemoveBackground();
    ASSERT_FALSE(Ka2Present);
    ASSERT_NE(WorkCounts, measured);
    EXPECT_TRUE(CurrentScan.Weights.empty());
    EXPECT_EQ(CurrentWPFData().Weights, weights) << "the fit weighs the counts as measured";
    EXPECT_TRUE(PatternHasKa2()) << "the fit's counts have the doublet";
    // The window shows its first synthesis; then it refines.
    CurrentWPFModel = start;
    ShowWholeFitPattern(SynthesizeWholePattern(CurrentWPFModel, CurrentWPFData(), {}), false);
    EXPECT_EQ(WorkCounts, measured);
    EXPECT_EQ(CurrentScan.Weights.size(), measured.size());
    EXPECT_TRUE(Ka2Present);
    EXPECT_GT(BackgroundCurve.Count(), 0);
    const WPFResult stripped = RefineCurrentModel({});
    EXPECT_TRUE(stripped.Options[0]) << "K-alpha2 Peak Present";
    EXPECT_NEAR(stripped.Pattern.Agreement.R, asRead, 1e-6);
}

TEST_F(WholeFitMeasured, ACementClinkerOfSixPhasesEndsAtItsMinimumWithItsCertifiedShares)
{
    // Three of the phases below 5 %: the least-squares widths of periclase lie far along a direction in which their
    // three terms trade against one another, while a bolder step of the lattice of the 0.8 % of aphthitalite throws
    // its lines off their peaks. Along those widths the sum of squares curves several times as steeply as the normal
    // equations foretell, so that their undamped steps overshoot: with the angles shifted by 0.3 degrees the last
    // round crept along them until its iterations ran out.
    const std::vector<Structure> phases{Cif("hatrurite"), Cif("larnite"),  Cif("brownmillerite"),
                                        Cif("periclase"), Cif("ca3al2o6"), Cif("aphthitalite")};
    for (const double zero : {0.0, 0.3}) {
        WPFData data = Measured("standards/clinker_srm2686a.xy", 1.540598);
        data.Ka2Lines = false;
        data.Start += zero;
        const WPFResult result = RefineWholePattern(StandardRoundsModel(data, phases, {}), data, {});
        ASSERT_EQ(result.Model.Phases.size(), phases.size()) << qPrintable(result.Message);
        EXPECT_EQ(result.End, WPFEnd::Converged) << zero << " " << qPrintable(result.Message);
        const std::array<double, 6> certified{66, 16.2, 11.1, 4, 1.9, 0.8};
        for (std::size_t i = 0; i < certified.size(); ++i)
            EXPECT_NEAR(100 * result.Model.Phases[i].Rec.WtFraction, certified[i], 1.5) << zero << " " << i;
    }
}

TEST_F(WholeFitMeasured, ABauxiteOfSevenPhasesEndsAtItsMinimumAsMeasuredAndAtAQuarterOfItsStep)
{
    // As measured, a rejected step moved a line of one phase far: the next steps, measured from where it had put the
    // line rather than from where the accepted values have it, looked like a broken lattice and ended the refinement.
    // At a quarter of the step the lattice limits of a step on kaolinite's lines could not all be met at once: the
    // step that broke them moved a line by more than a degree, the pass refused it, and the last round crept on under
    // ever more damping. There kaolinite's lattice wants to move its lines farther than one step takes them: a round
    // that judged the step so cut took it for the minimum, 0.46 % in R above where the fit comes to rest.
    const WPFData measured = Measured("iucr/bauxite.xy", 1.54056);
    const std::vector<Structure> phases{Cif("gibbsite"), Cif("boehmite"),  Cif("hematite"), Cif("goethite"),
                                        Cif("quartz"),   Cif("kaolinite"), Cif("anatase")};
    for (const int parts : {1, 4}) {
        CurrentScan = {};
        CurrentScan.StartAngle = float(measured.Start);
        CurrentScan.StepSize = float(measured.Step / parts);
        WorkCounts.clear();
        // The counts in between on the straight line between the measured points.
        for (std::size_t k = 0; k + 1 < measured.Counts.size(); ++k)
            for (int part = 0; part < parts; ++part)
                WorkCounts.push_back(
                    qRound(measured.Counts[k] + (measured.Counts[k + 1] - measured.Counts[k]) * part / parts));
        WorkCounts.push_back(qRound(measured.Counts.back()));
        CurrentScan.UpdateExtent();
        Ka2Present = true;
        const WPFData data = CurrentWPFData();
        const WPFResult result = RefineWholePattern(StandardRoundsModel(data, phases, {}), data, {});
        ASSERT_EQ(result.Model.Phases.size(), phases.size()) << qPrintable(result.Message);
        EXPECT_EQ(result.End, WPFEnd::Converged) << parts << " " << qPrintable(result.Message);
    }
}

TEST_F(WholeFitMeasured, AMixtureOfOxidesWithPlatesOfVanadiumPentoxideGivesItsWeighedShares)
{
    const WPFData data = Measured("dara/V2O5-30_TiO2-70_8min.xy", 1.540598);
    const WPFResult result =
        RefineWholePattern(StandardRoundsModel(data, {Cif("shcherbinaite", {0, 0, 1}), Cif("anatase")}, {}), data, {});
    ASSERT_EQ(result.Model.Phases.size(), 2U) << qPrintable(result.Message);
    EXPECT_EQ(result.End, WPFEnd::Converged) << qPrintable(result.Message);
    EXPECT_NEAR(100 * result.Model.Phases[0].Rec.WtFraction, 30.11, 2.0);
    EXPECT_NEAR(100 * result.Model.Phases[1].Rec.WtFraction, 69.89, 2.0);
}

TEST_F(WholeFitMeasured, WithoutRefineToConvergenceTheLastRoundStopsNearItsMinimum)
{
    // Brucite's plates unaccounted for: a slow last round.
    const WPFData data = Measured("iucr/cpd-2.xy", 1.54056);
    WPFModel model = StandardRoundsModel(data, {Cif("corundum"), Cif("zincite"), Cif("fluorite"), Cif("brucite")}, {});
    ASSERT_TRUE(model.Global.OptToConvergence);
    const WPFResult full = RefineWholePattern(model, data, {});
    model.Global.OptToConvergence = false;
    const WPFResult near = RefineWholePattern(model, data, {});
    EXPECT_LT(near.Iterations, full.Iterations);
    EXPECT_GE(ProfileRwp(data, near), ProfileRwp(data, full) - 1e-4);
    EXPECT_LT(ProfileRwp(data, near), ProfileRwp(data, full) + 0.005);
}

TEST_F(WholeFitMeasured, AFreeOverallBNeverRaisesTheResidualOfTheFitWithoutIt)
{
    // The model with an overall B contains the one without: its minimum is no higher, even where B would go below 0.
    for (const auto& [file, wavelength, cif] : {std::tuple("standards/lab6_srm660b_lab.xy", 1.5406, "lab6"),
                                                std::tuple("standards/pbso4.xy", 1.5405, "anglesite")}) {
        const WPFData data = Measured(file, wavelength);
        const WPFResult without = RefineWholePattern(StandardRoundsModel(data, {Cif(cif)}, {}), data, {});
        const WPFResult with = RefineWholePattern(StandardRoundsModel(data, {Cif(cif)}, {.OverallB = true}), data, {});
        EXPECT_EQ(without.End, WPFEnd::Converged) << file << ": " << qPrintable(without.Message);
        EXPECT_EQ(with.End, WPFEnd::Converged) << file << ": " << qPrintable(with.Message);
        EXPECT_LE(ProfileRwp(data, with), ProfileRwp(data, without) + 1e-4) << file;
    }
}

TEST_F(WholeFitMeasured, TheBruciteOfARoundRobinMixtureNeedsTheOrientationOfItsPlates)
{
    const WPFData data = Measured("iucr/cpd-2.xy", 1.54056);
    const double weighed[] = {21.27, 19.94, 22.53, 36.26};
    auto refine = [&](std::array<int, 3> plates) {
        return RefineWholePattern(
            StandardRoundsModel(data, {Cif("corundum"), Cif("zincite"), Cif("fluorite"), Cif("brucite", plates)},
                                {.OverallB = true}),
            data, {});
    };
    const WPFResult random = refine({});
    const WPFResult oriented = refine({0, 0, 1});
    ASSERT_EQ(oriented.Model.Phases.size(), 4U) << qPrintable(oriented.Message);
    EXPECT_GT(ProfileRwp(data, random), 1.5 * ProfileRwp(data, oriented));
    EXPECT_LT(ProfileRwp(data, oriented), 0.13);
    // Plates lying flat strengthen the basal lines: a March coefficient below 1.
    const WPFParamRec& march = oriented.Model.Phases[3].Rec.PhaseParam[MarchR1];
    EXPECT_GT(march.Variance, 0);
    EXPECT_NEAR(march.Value, 0.65, 0.05);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(100 * oriented.Model.Phases[i].Rec.WtFraction, weighed[i], 2.0) << i;
}

TEST_F(WholeFitMeasured, APhaseThatIsNotThereVanishesAndLeavesTheFitOfTheOthersAsWithoutIt)
{
    // Quartz is no phase of the mixture: its scale falls to its least value, and its cell and widths, of which the
    // pattern then says nothing, keep their start values instead of pulling every other step to nothing.
    const WPFData data = Measured("iucr/cpd-1e.xy", 1.54056);
    const WPFResult three =
        RefineWholePattern(StandardRoundsModel(data, {Cif("corundum"), Cif("zincite"), Cif("fluorite")}, {}), data, {});
    const WPFModel model =
        StandardRoundsModel(data, {Cif("corundum"), Cif("zincite"), Cif("fluorite"), Cif("quartz")}, {});
    const WPFResult four = RefineWholePattern(model, data, {});
    ASSERT_EQ(four.Model.Phases.size(), 4U) << qPrintable(four.Message);
    EXPECT_EQ(four.End, WPFEnd::Converged) << qPrintable(four.Message);
    EXPECT_LT(ProfileRwp(data, four), ProfileRwp(data, three) + 0.001);
    const double weighed[] = {55.12, 15.25, 29.62};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(100 * four.Model.Phases[i].Rec.WtFraction, weighed[i], 2.0) << i;
    const WPFPhaseRec& quartz = four.Model.Phases[3].Rec;
    EXPECT_LT(quartz.PhaseParam[ScaleFactor].Value, 0.01F);
    for (int c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ(quartz.CellLengths[c].Value, model.Phases[3].Rec.CellLengths[c].Value) << c;
}

TEST_F(WholeFitMeasured, APhaseThatIsNotThereRefinedBelowZeroLeavesEveryESDANumber)
{
    // Negative scales allowed, quartz goes below zero; its lattice, which the pattern then hardly determines, has
    // variances that rounding leaves just below zero. The cell that goes back to the indexing has no ESD there, and
    // every weight keeps its own.
    const WPFData data = Measured("iucr/cpd-1e.xy", 1.54056);
    WPFModel model = StandardRoundsModel(data, {Cif("corundum"), Cif("zincite"), Cif("fluorite"), Cif("quartz")},
                                         {.OverallB = true});
    model.Global.OptNegScale = true;
    const WPFResult result = RefineWholePattern(model, data, {});
    ASSERT_EQ(result.Model.Phases.size(), 4U) << qPrintable(result.Message);
    ASSERT_LT(result.Model.Phases[3].Rec.PhaseParam[ScaleFactor].Value, 0) << "the case is gone";
    for (int p = 0; p < 4; ++p) {
        const WPFPhase& phase = result.Model.Phases[p];
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(std::isfinite(phase.Model.Cell.Esd[i]) && phase.Model.Cell.Esd[i] >= 0) << p << " " << i;
        EXPECT_GT(phase.Rec.WtVariance, 0) << p;
    }
}

TEST_F(WholeFitMeasured, AStructurePhaseHasTheIOverIcOfItsCalculatedPattern)
{
    // Corundum is the reference of I/Ic; the others as their cards give them for copper radiation.
    for (const auto& [name, rir] : {std::pair{"corundum", 1.0}, {"zincite", 5.4}, {"fluorite", 4.6}}) {
        const StructureLines lines = CalculateStructureLines(Cif(name), 1.54056, 5, 120, {});
        ASSERT_FALSE(lines.Lines.empty()) << name;
        EXPECT_NEAR(lines.RIR, rir, 0.15 * rir) << name;
    }
}

} // namespace
} // namespace kelo
