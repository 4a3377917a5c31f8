// Refinements of patterns made from known models: the known values come back, with their ESDs.

#include "engine/model/scans.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/operations/radiation.h"
#include "engine/services/work/loadedscans.h"
#include "engine/structures/anomalous.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/boundedstep.h"
#include "engine/wholefit/refinetips.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/strings.h"
#include "support/engine/gaussianscan.h"
#include "wpfmodels.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ranges>
#include <set>

namespace kelo {
namespace {

class WholeFitRefinement : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
};

void Flag(WPFParamRec& p, float value, int round)
{
    SetParam(p, value);
    p.Flag = true;
    p.Round = round;
}

/// A structure phase of the model from a structure, scale and widths set, nothing refined.
WPFPhase& AddStructurePhase(WPFModel& model, const Structure& s, float scale)
{
    WPFPhase phase = NewWPFPhase();
    phase.Model.Cell = s.Cell;
    phase.Model.Header = s.Header;
    phase.Model.Header.Density = 2.329F;
    for (int i = 0; i < 3; ++i) {
        SetParam(phase.Rec.CellLengths[i], s.Cell.Lengths[i]);
        SetParam(phase.Rec.CellAngles[i], s.Cell.Angles[i]);
    }
    phase.Rec.AtomCount = s.AtomCount();
    phase.Rec.FirstAtom = model.Atoms.Count();
    for (const AtomRec& atom : s.Atoms) {
        model.Atoms.Add(atom);
        WPFAtomRec refine;
        for (int c = 0; c < 3; ++c)
            SetParam(refine.AtomParam[c], atom.Xyz[c]);
        SetParam(refine.AtomParam[3], atom.Biso);
        SetParam(refine.AtomParam[4], atom.Occupancy);
        model.AtomRefine.Add(refine);
    }
    SetParam(phase.Rec.PhaseParam[ScaleFactor], scale);
    phase.Rec.PhaseParam[ScaleFactor].Flag = false;
    SetParam(phase.Rec.FWHMParam[0], 0.08F);
    SetParam(phase.Rec.FWHMParam[1], 0.02F);
    phase.Rec.FWHMParam[0].Flag = false;
    model.Phases.push_back(phase);
    return model.Phases.back();
}

WPFModel SiliconModel(float a, float zero, float scale)
{
    WPFModel model = NewWPFModel();
    WPFGlobalRec& g = model.Global;
    g.From2T = 20;
    g.To2T = 100;
    g.BackOrder = 2;
    g.LPKind = LPGeometry::Diffractometer;
    SetParam(g.BackCoef[0], 80);
    SetParam(g.BackCoef[1], -20);
    SetParam(g.GlobalParam[ZeroOffset], zero);
    SetParam(g.MixParam[0], 0.4F);
    Structure si = Silicon();
    si.Cell.Lengths = {a, a, a};
    AddStructurePhase(model, si, scale);
    return model;
}

TEST_F(WholeFitRefinement, APhaseWhoseAnisotropicValuesAreNoEllipsoidIsToldThatItsBisoIsTaken)
{
    // Silicon of anisotropic values: an ellipsoid, one flat along b and one of a term below zero.
    const struct {
        std::array<float, 6> Aniso;
        bool Invalid;
    } cases[] = {
        {{0.005F, 0.005F, 0.005F, 0.001F, 0, 0}, false},
        {{0.005F, 0, 0.005F, 0, 0, 0}, true},
        {{0.005F, -0.002F, 0.005F, 0, 0, 0}, true},
    };
    const WPFData data = test::PatternOf(SiliconModel(5.43088F, 0, 3e6F), {});
    const QString note = "Silicon: Invalid Temperature Factor [Si]";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Aniso[1]);
        // A new phase, whose scale the fit starts from its strongest line.
        WPFModel model = SiliconModel(5.43088F, 0, 0);
        WPFPhase& si = model.Phases[0];
        si.Model.Name = "Silicon";
        si.Model.Header.ThermalKind = ThermalKind::UAniso;
        si.Rec.PhaseParam[ScaleFactor].Flag = true;
        model.Atoms[si.Rec.FirstAtom + 1].Aniso = c.Aniso;
        const WPFResult first = RefineWholePattern(model, data, {});
        EXPECT_EQ(first.Warnings.contains(note), c.Invalid) << first.Warnings.join('\n').toStdString();
        EXPECT_EQ(first.Log.contains(note), c.Invalid);
        // The next fit of the phase logs it without telling the user again.
        const WPFResult next = RefineWholePattern(first.Model, data, {});
        EXPECT_FALSE(next.Warnings.contains(note));
        EXPECT_EQ(next.Log.contains(note), c.Invalid);
    }
}

TEST_F(WholeFitRefinement, AnisotropicBetaTermsFollowTheRefinedCellAndTheOtherKindsStay)
{
    for (const ThermalKind kind : {ThermalKind::Beta, ThermalKind::UAniso}) {
        SCOPED_TRACE(int(kind));
        WPFModel model = SiliconModel(5.433F, 0, 3e6F);
        WPFPhase& si = model.Phases[0];
        si.Model.Header.ThermalKind = kind;
        Flag(si.Rec.CellLengths[0], 5.433F, 1);
        const std::array<float, 6> aniso{0.004F, 0.005F, 0.006F, 0.001F, 0.002F, 0.003F};
        model.Atoms[si.Rec.FirstAtom + 1].Aniso = aniso;
        const WPFData data = test::PatternOf(model, {});
        // A stored state whose cell is 5.4: the metric terms A, B and C of the cubic cell at 1/5.4^2.
        const WPFParamList params = RefinedParams(model, data, {});
        std::vector<double> values = params.Values;
        int a = 0;
        for (int k = 1; k < int(params.Numbering.Desc.size()) && a == 0; ++k)
            if (params.Numbering.Desc[k].Owner == 1 && params.Numbering.Desc[k].Code == ParamCode::CellLengthFirst)
                a = k;
        ASSERT_GT(a, 0);
        for (int c = 0; c < 3; ++c)
            values[std::size_t(a + c)] = 1 / (5.4 * 5.4);
        WPFResult result;
        result.Model = model;
        result.States = {{1, 1, params.Rounds, values}};
        const auto back = InstallParamState(result, data, {}, 1);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->first.Phases[0].Rec.CellLengths[0].Value, 5.4, 1e-4);
        // b(i,j) = 2 pi^2 a*_i a*_j U(i,j): with the same displacements every term grows by (5.433 / 5.4)^2.
        const double grow = kind == ThermalKind::Beta ? std::pow(5.433 / 5.4, 2) : 1;
        const std::array<float, 6>& now = back->first.Atoms[si.Rec.FirstAtom + 1].Aniso;
        for (std::size_t t = 0; t < aniso.size(); ++t)
            EXPECT_NEAR(now[t], aniso[t] * grow, 1e-8) << t;
    }
}

TEST_F(WholeFitRefinement, APhaseIsDampedByTheOverallBOfTheFitNotByThatOfItsStructure)
{
    const WPFModel plain = SiliconModel(5.43088F, 0, 3e6F);
    const WPFData expected = test::PatternOf(plain, {});
    // The overall B of the structure window, switched on or off there, stays with the structure of a phase.
    for (const bool on : {false, true}) {
        WPFModel stale = plain;
        stale.Phases[0].Model.Header.OverallB = 3;
        stale.Phases[0].Model.Header.OverallBOn = on;
        const WPFData data = test::PatternOf(stale, {});
        ASSERT_EQ(data.Counts.size(), expected.Counts.size());
        for (std::size_t i = 0; i < data.Counts.size(); ++i)
            ASSERT_NEAR(data.Counts[i], expected.Counts[i], 1e-4 * (1 + expected.Counts[i])) << on << " at " << i;
    }
    WPFModel fitted = plain;
    SetParam(fitted.Phases[0].Rec.PhaseParam[OverallB], 3);
    const WPFData damped = test::PatternOf(fitted, {});
    // exp(-B s^2) takes a third or more off the lines of the last quarter, beyond 80 degrees.
    double before = 0;
    double after = 0;
    for (std::size_t i = expected.Counts.size() * 3 / 4; i < expected.Counts.size(); ++i) {
        before += expected.Counts[i];
        after += damped.Counts[i];
    }
    EXPECT_LT(after, 0.8 * before);
}

TEST_F(WholeFitRefinement, AStructurePhaseScattersWithTheAnomalousDispersionOfTheFitsWavelength)
{
    // Hematite's iron, whose K edge lies between cobalt and copper radiation.
    Structure hematite = MakeStructure("R-3c (167) <hex. obverse>", {5.0355F, 5.0355F, 13.7471F, 90, 90, 120},
                                       {{"Fe", {0, 0, 0.35522F}, 0.3F}, {"O", {0.30624F, 0, 0.25F}, 0.3F}});
    hematite.Atoms[1].AtomicNumber = 26;
    hematite.Atoms[2].AtomicNumber = 8;
    hematite.Header.AnomalousCorr = true;
    constexpr float Copper = 1.5405929F;
    constexpr float Cobalt = 1.788965F;
    // The pattern of a phase whose atoms hold the f' and f'' of `held`, calculated at `lambda`.
    const auto patternOf = [&hematite](float held, float lambda, float typedFPrime) {
        Structure s = hematite;
        ReadScatFactors(s, held);
        if (typedFPrime != 0)
            s.Atoms[1].FPrime = typedFPrime;
        WPFModel model = NewWPFModel();
        model.Global.LPKind = LPGeometry::Diffractometer;
        WPFPhase& phase = AddStructurePhase(model, s, 1e5F);
        phase.AnomalousLambda = held;
        WPFData data;
        data.Start = 20;
        data.Step = 0.02;
        data.Lambda1 = lambda;
        data.Ka2Lines = false;
        data.Counts.assign(5001, 0);
        model.Global.From2T = 20;
        model.Global.To2T = 120;
        return SynthesizeWholePattern(model, data, {}).Calc;
    };
    Structure copper = hematite;
    ReadScatFactors(copper, Copper);
    Structure cobalt = hematite;
    ReadScatFactors(cobalt, Cobalt);
    ASSERT_GT(std::abs(cobalt.Atoms[1].FPrime - copper.Atoms[1].FPrime), 1) << "the tables are there";
    const auto near = [](const std::vector<double>& a, const std::vector<double>& b) {
        double most = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            most = std::max(most, std::abs(a[i] - b[i]) / (1 + b[i]));
        return most < 1e-4;
    };
    // Read under copper and fitted to cobalt data: cobalt's values.
    EXPECT_TRUE(near(patternOf(Copper, Cobalt, 0), patternOf(Cobalt, Cobalt, 0)));
    // At the wavelength that they hold, a value typed for the iron stands.
    const float typed = copper.Atoms[1].FPrime - 3;
    EXPECT_FALSE(near(patternOf(Copper, Copper, typed), patternOf(Copper, Copper, 0)));
}

TEST_F(WholeFitRefinement, APhaseOfMoreReflectionsThanAreCalculatedSaysWhereItsLinesEnd)
{
    // A large primitive cell holds some 80000 reflections to 120 degrees; those beyond the 20000 of largest spacing
    // are not calculated, so the phase's lines stop short of the range.
    Structure big = MakeStructure("P1 (1)", {30, 30, 30, 90, 90, 90}, {{"Fe", {0.1F, 0.2F, 0.3F}, 0.3F}});
    big.Atoms[1].AtomicNumber = 26;
    WPFModel model = NewWPFModel();
    model.Global.LPKind = LPGeometry::Diffractometer;
    AddStructurePhase(model, big, 1e5F);
    WPFData data;
    data.Start = 20;
    data.Step = 0.02;
    data.Lambda1 = 1.5405929F;
    data.Ka2Lines = false;
    data.Counts.assign(5001, 10);
    model.Global.From2T = 20;
    model.Global.To2T = 120;
    const QString cut = QStringLiteral("Too Many Reflections - Only Those below ");
    const WPFSynthesis synthesis = SynthesizeWholePattern(model, data, {});
    EXPECT_TRUE(synthesis.Log.join('\n').contains(cut)) << qPrintable(synthesis.Log.join('\n'));
    // A fit of the scale to that pattern at twice its counts ends with the cut among its doubts.
    data.Counts = synthesis.Calc;
    for (double& c : data.Counts)
        c = 2 * c + 10;
    Flag(model.Phases[0].Rec.PhaseParam[ScaleFactor], 1e5F, 1);
    const WPFResult fit = RefineWholePattern(model, data, {});
    ASSERT_TRUE(fit.End == WPFEnd::Converged || fit.End == WPFEnd::Halted) << qPrintable(fit.Message);
    const auto said = std::ranges::find_if(fit.Doubts, [&cut](const QString& d) { return d.contains(cut); });
    ASSERT_NE(said, fit.Doubts.end()) << qPrintable(fit.Doubts.join('\n'));
    const double below =
        QRegularExpression(QStringLiteral("below ([0-9.]+) Degrees")).match(*said).captured(1).toDouble();
    EXPECT_GT(below, 20);
    EXPECT_LT(below, 120);
    EXPECT_TRUE(fit.Message.endsWith(GetResText(Str::FiguresDoubtful))) << qPrintable(fit.Message);

    // A cell whose reflections are all calculated says nothing of it.
    Structure small = MakeStructure("P1 (1)", {5, 5, 5, 90, 90, 90}, {{"Fe", {0.1F, 0.2F, 0.3F}, 0.3F}});
    small.Atoms[1].AtomicNumber = 26;
    WPFModel plain = NewWPFModel();
    plain.Global.LPKind = LPGeometry::Diffractometer;
    AddStructurePhase(plain, small, 1e5F);
    plain.Global.From2T = 20;
    plain.Global.To2T = 120;
    EXPECT_FALSE(SynthesizeWholePattern(plain, data, {}).Log.join('\n').contains(cut));
}

TEST_F(WholeFitRefinement, SiliconShiftedByAZeroOffsetGivesBackItsCellAndOffset)
{
    // The pattern: silicon at a = 5.43088 with the doublet of copper, shifted by +0.05 degrees.
    const WPFModel truth = SiliconModel(5.43088F, 0.05F, 3e6F);
    WPFData data = test::PatternOf(truth, {});
    test::AddNoise(data);
    ASSERT_GT(*std::max_element(data.Counts.begin(), data.Counts.end()), 5000);

    WPFModel start = SiliconModel(5.433F, 0, 0);
    WPFGlobalRec& g = start.Global;
    for (int c = 0; c <= 2; ++c)
        Flag(g.BackCoef[c], g.BackCoef[c].Value, 1);
    Flag(g.GlobalParam[ZeroOffset], 0, 1);
    WPFPhaseRec& si = start.Phases[0].Rec;
    si.PhaseParam[ScaleFactor].Flag = true;
    si.PhaseParam[ScaleFactor].Round = 1;
    Flag(si.CellLengths[0], 5.433F, 2);
    Flag(si.FWHMParam[0], 0.08F, 2);
    Flag(si.FWHMParam[1], 0.02F, 3);
    Flag(g.MixParam[0], 0.4F, 3);
    start.Title = "Silicon at 0.05 degrees";
    std::vector<QString> lines;
    WPFOptions options;
    options.ShowShifts = true;
    const WPFResult result = RefineWholePattern(start, data, options, [&lines](const QString& line, double) {
        if (!line.isEmpty())
            lines.push_back(line);
        return true;
    });
    EXPECT_EQ(result.End, WPFEnd::Converged) << result.Message.toStdString();
    EXPECT_TRUE(result.Message.startsWith("Fitting Converged at Iteration ")) << result.Message.toStdString();
    const WPFPhaseRec& refined = result.Model.Phases[0].Rec;
    EXPECT_NEAR(refined.CellLengths[0].Value, 5.43088, 1e-4);
    EXPECT_NEAR(result.Model.Global.GlobalParam[ZeroOffset].Value, 0.05, 0.002);
    EXPECT_GT(refined.CellLengths[0].Variance, 0);
    EXPECT_LT(std::sqrt(refined.CellLengths[0].Variance), 1e-4);
    EXPECT_GT(result.Model.Global.GlobalParam[ZeroOffset].Variance, 0);
    EXPECT_NEAR(result.Model.Phases[0].Model.Cell.Lengths[0], refined.CellLengths[0].Value, 1e-6);
    // The same atoms in the smaller cell weigh more to the cubic centimetre.
    EXPECT_NEAR(result.Model.Phases[0].Model.Header.Density, 2.329 * std::pow(5.433 / refined.CellLengths[0].Value, 3),
                1e-5);
    EXPECT_LT(result.Pattern.Agreement.Rwp, 0.05);
    const CellRec handedBack = RefinedCell(result, 0);
    EXPECT_EQ(handedBack.Lengths[0], refined.CellLengths[0].Value);
    EXPECT_GT(handedBack.Esd[0], 0);
    EXPECT_EQ(handedBack.ZeroOffset, result.Model.Global.GlobalParam[ZeroOffset].Value);
    EXPECT_GT(handedBack.Esd[6], 0);
    // The states of the accepted iterations come back on request; the first still has the starting cell nearby.
    ASSERT_GE(result.States.size(), 3U);
    const auto first = InstallParamState(result, data, {}, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->second, 1);
    EXPECT_NEAR(first->first.Phases[0].Rec.CellLengths[0].Value, 5.433, 1e-6) << "the cell is refined from round 2";
    EXPECT_NE(first->first.Phases[0].Rec.PhaseParam[ScaleFactor].Value, refined.PhaseParam[ScaleFactor].Value);
    EXPECT_FALSE(InstallParamState(result, data, {}, result.Iterations + 1));
    // The log has the largest shift of every iteration, of the global parameters and of the phase.
    EXPECT_FALSE(result.Log.filter(QRegularExpression("^    Largest Parameter Shift: (ZO|c\\d)=\\d+%$")).isEmpty())
        << result.Log.join('\n').toStdString();
    EXPECT_FALSE(result.Log.filter(QRegularExpression("^    Largest Parameter Shift: (SF|a)=\\d+%$")).isEmpty());
    // The labels beside the R graph: those of the last trial, one for the global parameters and one for the phase.
    ASSERT_EQ(result.LargestShifts.size(), 2);
    const qsizetype last = result.Log.lastIndexOf(QRegularExpression("    Largest Parameter Shift: .*"));
    ASSERT_GE(last, 1);
    EXPECT_EQ("    Largest Parameter Shift: " + result.LargestShifts[1], result.Log[last]);
    EXPECT_EQ("    Largest Parameter Shift: " + result.LargestShifts[0], result.Log[last - 1]);
    // The log opens with the title of the graphs and the report.
    ASSERT_GE(result.Log.size(), 2);
    EXPECT_EQ(result.Log[1], "** Silicon at 0.05 degrees **");
    EXPECT_EQ(result.Log.back(), result.Message);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(
        QRegularExpression("^Iteration 0 <-2> at Round 1, P=\\d+, R=\\d+\\.\\d\\d?%$").match(lines.front()).hasMatch())
        << lines.front().toStdString();
    // The R% history, the progress lines and the closing R are one agreement factor: that of the refined model is
    // the last iteration's, and the lines show the best R so far, which falls to the best of the history.
    ASSERT_FALSE(result.RHistory.empty());
    EXPECT_NEAR(result.RHistory.back().second, result.Pattern.Agreement.R, 1e-9);
    const double best = 100 * std::ranges::min(result.RHistory | std::views::values);
    double falling = 1000;
    for (const QString& line : lines) {
        const QRegularExpressionMatch r = QRegularExpression("R=(\\d+\\.\\d+)%$").match(line);
        ASSERT_TRUE(r.hasMatch()) << line.toStdString();
        EXPECT_LE(r.captured(1).toDouble(), falling) << line.toStdString();
        EXPECT_GE(r.captured(1).toDouble(), best - 0.005) << line.toStdString();
        falling = r.captured(1).toDouble();
    }

    // A window that shows every accepted iteration gets its whole pattern, and the refinement goes as without.
    std::vector<double> shown;
    options.Accepted = [&shown, &data](const WPFModel&, const WPFSynthesis& pattern) {
        EXPECT_EQ(pattern.Calc.size(), data.Counts.size());
        shown.push_back(pattern.Agreement.R);
    };
    const WPFResult watched = RefineWholePattern(start, data, options);
    EXPECT_EQ(watched.Model, result.Model);
    EXPECT_EQ(shown.size(), result.States.size());
    EXPECT_GT(shown.front(), shown.back());
}

/// What a refinement tells as it goes: the entries of its R history, the largest shifts of its trials and its
/// accepted steps.
struct Watched {
    std::vector<std::pair<int, double>> Recorded;
    std::vector<QStringList> Shifts;
    int Accepted = 0;
};

WPFOptions Watching(Watched& seen)
{
    WPFOptions options;
    options.Recorded = [&seen](int round, double r) { seen.Recorded.emplace_back(round, r); };
    options.Shifted = [&seen](const QStringList& labels) { seen.Shifts.push_back(labels); };
    options.Stepped = [&seen](const WPFStep& step) { seen.Accepted += step.Shifts.empty() ? 0 : 1; };
    return options;
}

/// Silicon with its background, zero offset and scale refined in round 1, its cell in round 2.
WPFModel TwoRoundSilicon(float a, float zero, float scale)
{
    WPFModel model = SiliconModel(a, zero, scale);
    for (int c = 0; c <= 2; ++c)
        Flag(model.Global.BackCoef[c], model.Global.BackCoef[c].Value, 1);
    Flag(model.Global.GlobalParam[ZeroOffset], zero, 1);
    Flag(model.Phases[0].Rec.PhaseParam[ScaleFactor], scale, 1);
    Flag(model.Phases[0].Rec.CellLengths[0], a, 2);
    return model;
}

int IterationOfMessage(const WPFResult& result)
{
    const QRegularExpressionMatch m = QRegularExpression("at Iteration (\\d+)").match(result.Message);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

/// Silicon with its background, zero offset, scale, cell and widths all refined in round 1.
WPFModel OneRoundSilicon(float a, float zero = 0)
{
    WPFModel model = SiliconModel(a, zero, 3e6F);
    WPFGlobalRec& g = model.Global;
    for (int c = 0; c <= 2; ++c)
        Flag(g.BackCoef[c], g.BackCoef[c].Value, 1);
    Flag(g.GlobalParam[ZeroOffset], zero, 1);
    WPFPhaseRec& si = model.Phases[0].Rec;
    Flag(si.PhaseParam[ScaleFactor], 3e6F, 1);
    Flag(si.CellLengths[0], a, 1);
    Flag(si.FWHMParam[0], 0.08F, 1);
    Flag(si.FWHMParam[1], 0.02F, 1);
    return model;
}

TEST_F(WholeFitRefinement, ARoundEndsAtItsMinimumNotAfterAFixedNumberOfIterations)
{
    const WPFModel truth = SiliconModel(5.43088F, 0.05F, 3e6F);
    WPFData data = test::PatternOf(truth, {});
    test::AddNoise(data);
    // One round from a cell 0.004 Angstrom off: more steps than the five of a first round.
    const WPFResult result = RefineWholePattern(OneRoundSilicon(5.435F), data, {});
    EXPECT_EQ(result.End, WPFEnd::Converged) << qPrintable(result.Message);
    EXPECT_TRUE(result.Unconverged.empty());
    EXPECT_GT(result.Iterations, 6);
    EXPECT_NEAR(result.Model.Phases[0].Rec.CellLengths[0].Value, 5.43088, 1e-4);
    EXPECT_NEAR(result.Model.Global.GlobalParam[ZeroOffset].Value, 0.05, 0.002);
}

TEST_F(WholeFitRefinement, TheESDsAreThoseOfEveryPointWhateverTheStrideOfThePasses)
{
    // Twice the points at half the step, with the counts of each: the ESDs fall by the square root of two, though the
    // passes of a first round visit every fourth point of the finer pattern and every second of the coarser.
    const WPFModel truth = SiliconModel(5.43088F, 0.05F, 3e6F);
    const auto cellEsd = [&truth](double step) {
        WPFData data = test::PatternOf(truth, {}, 20, 100, step);
        test::AddNoise(data);
        const WPFResult result = RefineWholePattern(OneRoundSilicon(5.4310F, 0.04F), data, {});
        EXPECT_EQ(result.End, WPFEnd::Converged) << step << ": " << qPrintable(result.Message);
        return std::sqrt(result.Model.Phases[0].Rec.CellLengths[0].Variance);
    };
    const double fine = cellEsd(0.01), coarse = cellEsd(0.02);
    ASSERT_GT(coarse, 0);
    EXPECT_NEAR(fine / coarse, 1 / std::numbers::sqrt2, 0.1);
}

TEST_F(WholeFitRefinement, TheLastRoundOfAFinelySteppedPatternReachesTheMinimumOfEveryPoint)
{
    // At a step of 0.005 degree the passes of early rounds visit every ninth point or so: the closing round takes them
    // all, so that the final pass, which judges the shifts over every point, finds the fit at its minimum.
    const WPFModel truth = SiliconModel(5.43088F, 0.05F, 3e6F);
    for (const double step : {0.005, 0.0025}) {
        WPFData data = test::PatternOf(truth, {}, 20, 100, step);
        test::AddNoise(data);
        WPFModel start = OneRoundSilicon(5.4310F, 0.04F);
        Flag(start.Global.MixParam[0], 0.4F, 2);
        const WPFResult result = RefineWholePattern(start, data, {});
        EXPECT_EQ(result.End, WPFEnd::Converged) << step << ": " << qPrintable(result.Message);
        EXPECT_TRUE(result.Unconverged.empty()) << step;
        EXPECT_NEAR(result.Model.Phases[0].Rec.CellLengths[0].Value, 5.43088, 1e-4) << step;
    }
}

TEST_F(WholeFitRefinement, AParameterThatABoundHoldsLeavesTheOthersAtTheMinimumOfTheModelWithoutIt)
{
    // Lines that fall off more slowly than silicon's: an overall B below 0, which the refinement may not take.
    WPFModel truth = SiliconModel(5.43088F, 0.05F, 3e6F);
    SetParam(truth.Phases[0].Rec.PhaseParam[OverallB], -0.3F);
    WPFData data = test::PatternOf(truth, {});
    test::AddNoise(data);
    const WPFModel without = OneRoundSilicon(5.4310F, 0.04F);
    WPFModel with = without;
    Flag(with.Phases[0].Rec.PhaseParam[OverallB], 0.3F, 1);
    ASSERT_FALSE(with.Global.OptNegB);
    const WPFResult plain = RefineWholePattern(without, data, {});
    const WPFResult held = RefineWholePattern(with, data, {});
    EXPECT_EQ(plain.End, WPFEnd::Converged) << qPrintable(plain.Message);
    EXPECT_EQ(held.End, WPFEnd::Converged) << qPrintable(held.Message);
    EXPECT_EQ(held.Model.Phases[0].Rec.PhaseParam[OverallB].Value, 0) << "at its bound";
    // The model with the held parameter contains the one without it: the same minimum.
    EXPECT_NEAR(held.Pattern.Agreement.Rwp, plain.Pattern.Agreement.Rwp, 1e-5);
    EXPECT_NEAR(held.Model.Phases[0].Rec.CellLengths[0].Value, plain.Model.Phases[0].Rec.CellLengths[0].Value, 2e-6);
    EXPECT_NEAR(held.Model.Phases[0].Rec.PhaseParam[ScaleFactor].Value,
                plain.Model.Phases[0].Rec.PhaseParam[ScaleFactor].Value,
                1e-4 * plain.Model.Phases[0].Rec.PhaseParam[ScaleFactor].Value);
}

TEST_F(WholeFitRefinement, AMixingThatWouldTakeALineBeyondItsBoundsStopsThereAndTheFitConverges)
{
    // Lorentzian lines: the least-squares mixing lies at its bound 1, and with the noise beyond it at some lines.
    WPFModel truth = SiliconModel(5.43088F, 0.05F, 3e6F);
    SetParam(truth.Global.MixParam[0], 1);
    WPFData data = test::PatternOf(truth, {});
    test::AddNoise(data);
    WPFModel start = OneRoundSilicon(5.4310F, 0.04F);
    Flag(start.Global.MixParam[0], 0.9F, 2);
    Flag(start.Global.MixParam[1], 0, 2);
    const WPFResult result = RefineWholePattern(start, data, {});
    EXPECT_EQ(result.End, WPFEnd::Converged) << qPrintable(result.Message);
    const WPFGlobalRec& g = result.Model.Global;
    for (const double twoTheta : {20.0, 100.0}) {
        const double mix = g.MixParam[0].Value + g.MixParam[1].Value * twoTheta * std::numbers::pi / 180;
        EXPECT_LE(mix, 1) << twoTheta;
        EXPECT_GT(mix, 0.9) << twoTheta;
    }
    EXPECT_NEAR(result.Model.Phases[0].Rec.CellLengths[0].Value, 5.43088, 1e-4);
}

TEST_F(WholeFitRefinement, TheRHistoryHasEveryAcceptedIterationAndThePassesBelowThirtyPercent)
{
    const WPFModel truth = SiliconModel(5.43088F, 0.05F, 3e6F);
    WPFData data = test::PatternOf(truth, {});
    test::AddNoise(data);
    // A start near the truth: every pass lies below 30 %, and each goes into the history, taken or not.
    WPFModel near = TwoRoundSilicon(5.432F, 0.03F, 2.7e6F);
    Flag(near.Phases[0].Rec.FWHMParam[0], 0.08F, 2);
    Watched seen;
    WPFOptions options = Watching(seen);
    const WPFResult result = RefineWholePattern(near, data, options);
    ASSERT_TRUE(result.End == WPFEnd::Converged || result.End == WPFEnd::Halted) << qPrintable(result.Message);
    ASSERT_GT(seen.Accepted, 1);
    const int accepted = seen.Accepted - 1; // the final pass reports its shifts too
    EXPECT_EQ(int(result.States.size()), accepted);
    EXPECT_GT(int(result.RHistory.size()), accepted) << "the first pass of every round and the rejected trials";
    EXPECT_EQ(seen.Recorded, result.RHistory) << "told as they were recorded";
    for (const auto& [round, r] : result.RHistory)
        EXPECT_LT(r, RecordedR);
    EXPECT_EQ(result.RHistory.front().first, 1);
    EXPECT_EQ(result.RHistory.back().first, 2);
    // The closing message counts the entries, the last of which is the refined model's.
    EXPECT_EQ(IterationOfMessage(result), int(result.RHistory.size()));
    EXPECT_EQ(result.Iterations, int(result.RHistory.size()));
    EXPECT_NEAR(result.RHistory.back().second, result.Pattern.Agreement.R, 1e-9);
    // The stored states are those of the accepted entries: each puts back the R of its entry.
    for (const WPFParamState& state : result.States) {
        SCOPED_TRACE(state.Iteration);
        ASSERT_GE(state.Iteration, 1);
        ASSERT_LE(state.Iteration, int(result.RHistory.size()));
        auto back = InstallParamState(result, data, {}, state.Iteration);
        ASSERT_TRUE(back);
        WPFOptions at;
        at.StartRound = state.Round;
        const double r = SynthesizeWholePattern(back->first, data, at).Agreement.R;
        EXPECT_NEAR(r, result.RHistory[std::size_t(state.Iteration) - 1].second, 2e-3);
    }

    // A start so far off that R stays above 30 %: the accepted iterations still make the graph.
    WPFModel far = SiliconModel(5.433F, 0, 3e6F);
    far.Phases[0].Rec.FWHMParam[0].Value = 0.3F;
    for (int c = 0; c <= 2; ++c)
        Flag(far.Global.BackCoef[c], far.Global.BackCoef[c].Value, 1);
    Flag(far.Phases[0].Rec.PhaseParam[ScaleFactor], 3e6F, 1);
    Watched poor;
    const WPFResult high = RefineWholePattern(far, data, Watching(poor));
    ASSERT_GT(poor.Accepted, 1) << qPrintable(high.Message);
    ASSERT_GE(high.RHistory.size(), std::size_t(poor.Accepted - 1));
    EXPECT_GE(std::ranges::min(high.RHistory | std::views::values), RecordedR) << "a poor fit";
    EXPECT_EQ(IterationOfMessage(high), int(high.RHistory.size()))
        << qPrintable(high.Message) << " " << high.RHistory.size() << " " << high.RHistory.back().second;
    EXPECT_NEAR(high.RHistory.back().second, high.Pattern.Agreement.R, 1e-9);
}

TEST_F(WholeFitRefinement, AStopLeavesThePatternAndTheROfTheStateThatItKeeps)
{
    const WPFModel truth = SiliconModel(5.43088F, 0.05F, 3e6F);
    WPFData data = test::PatternOf(truth, {});
    test::AddNoise(data);
    const WPFModel start = TwoRoundSilicon(5.433F, 0, 2e6F);
    // The stop is asked for in the middle of a pass, at the n-th report of its share, and holds from then on, as
    // ESC does: in a trial pass it ends the refinement with the final pass of the accepted values, elsewhere without.
    WPFOptions options;
    options.Threads = 1; // a report before every batch of points
    // Where the passes lie among the reports: the last report before the first line of round 2 is in the pass that
    // starts that round, the one after the second line of round 1 in a trial pass.
    int roundStart = 0, trial = 0, count = 0;
    RefineWholePattern(start, data, options, [&](const QString& line, double share) {
        if (line.isEmpty() && share > 0)
            ++count;
        else if (line.startsWith("Iteration 0 <-2> at Round 2") && roundStart == 0)
            roundStart = count;
        else if (line.contains("at Round 1") && !line.startsWith("Iteration 0 <-2>") && trial == 0)
            trial = count + 2;
        return true;
    });
    ASSERT_GT(roundStart, 0);
    ASSERT_GT(trial, 0);
    std::set<WPFEnd> ends;
    for (const int at : {trial, roundStart, roundStart + 2}) {
        SCOPED_TRACE(at);
        int reports = 0;
        bool stopped = false;
        const WPFResult result = RefineWholePattern(start, data, options, [&](const QString& line, double share) {
            stopped = stopped || (line.isEmpty() && share > 0 && ++reports >= at);
            return !stopped;
        });
        ASSERT_TRUE(stopped);
        ends.insert(result.End);
        WPFModel kept = result.Model;
        WPFOptions again;
        again.StartRound = result.CurrentRound;
        const WPFSynthesis shown = SynthesizeWholePattern(kept, data, again);
        // As near as the values in single precision of a model allow, as after a refinement that ran to its end.
        EXPECT_NEAR(result.Pattern.Agreement.R, shown.Agreement.R, 2e-3);
        EXPECT_NEAR(result.Model.Global.RFactor, result.Pattern.Agreement.R, 1e-6);
        ASSERT_EQ(result.Pattern.Calc.size(), shown.Calc.size());
        double largest = 0;
        for (std::size_t k = 0; k < shown.Calc.size(); ++k)
            largest = std::max(largest, std::abs(result.Pattern.Calc[k] - shown.Calc[k]) / (1 + shown.Calc[k]));
        EXPECT_LT(largest, 1e-2) << "the calculated pattern shown";
    }
    EXPECT_TRUE(ends.contains(WPFEnd::Stopped));
    EXPECT_TRUE(ends.contains(WPFEnd::Halted) || ends.contains(WPFEnd::Converged));
}

TEST_F(WholeFitRefinement, AFitStoppedBeforeItsFinalPassLeavesTheValuesItMovedWithoutTheESDsOfAnEarlierFit)
{
    const WPFModel truth = SiliconModel(5.43088F, 0, 3e6F);
    WPFData data = test::PatternOf(truth, {});
    test::AddNoise(data);
    // A model as an earlier refinement left it: with the ESDs of its values then.
    WPFModel start = SiliconModel(5.433F, 0, 2e6F);
    WPFPhaseRec& si = start.Phases[0].Rec;
    Flag(si.PhaseParam[ScaleFactor], 2e6F, 1);
    Flag(si.CellLengths[0], 5.433F, 1);
    si.PhaseParam[ScaleFactor].Variance = 1e8F;
    si.CellLengths[0].Variance = 1e-8F;
    start.Phases[0].Model.Cell.Esd[0] = 1e-4F;
    Flag(start.Global.BackCoef[0], start.Global.BackCoef[0].Value, 1);
    start.Global.BackCoef[0].Variance = 4;
    bool stopped = false;
    const WPFResult result = RefineWholePattern(start, data, {}, [&stopped](const QString& line, double) {
        stopped = stopped || line.startsWith("Iteration 2 ");
        return !stopped;
    });
    ASSERT_TRUE(stopped);
    ASSERT_EQ(result.End, WPFEnd::Stopped) << result.Message.toStdString();
    const WPFPhaseRec& left = result.Model.Phases[0].Rec;
    EXPECT_NE(left.PhaseParam[ScaleFactor].Value, 2e6F) << "the steps taken are kept";
    EXPECT_NE(left.CellLengths[0].Value, 5.433F);
    EXPECT_EQ(left.PhaseParam[ScaleFactor].Variance, 0);
    EXPECT_EQ(left.CellLengths[0].Variance, 0);
    EXPECT_EQ(result.Model.Phases[0].Model.Cell.Esd[0], 0);
    EXPECT_EQ(result.Model.Global.BackCoef[0].Variance, 0);
}

TEST_F(WholeFitRefinement, TheLargestShiftsAreReportedAfterEveryTrialUnlessTheWindowSaysNo)
{
    const WPFModel truth = SiliconModel(5.43088F, 0.05F, 3e6F);
    const WPFData data = test::PatternOf(truth, {});
    const WPFModel start = TwoRoundSilicon(5.433F, 0, 2e6F);
    const auto largest = [](const WPFResult& result) {
        return result.Log.filter(QRegularExpression("^    Largest Parameter Shift: "));
    };

    Watched seen;
    WPFOptions options = Watching(seen);
    options.ShowShifts = true;
    options.LogValues = true; // its lines are no labels
    const WPFResult reported = RefineWholePattern(start, data, options);
    ASSERT_GT(seen.Accepted, 1) << qPrintable(reported.Message);
    EXPECT_GE(int(seen.Shifts.size()), seen.Accepted - 1) << "after every trial, taken or not";
    ASSERT_FALSE(seen.Shifts.empty());
    EXPECT_EQ(seen.Shifts.back(), reported.LargestShifts);
    EXPECT_EQ(int(largest(reported).size()), 2 * int(seen.Shifts.size())) << "a global slot and the phase's";
    for (const QStringList& labels : seen.Shifts) {
        ASSERT_EQ(labels.size(), 2);
        EXPECT_TRUE(QRegularExpression("^(GPS<1%|(ZO|c\\d)=\\d+%)$").match(labels[0]).hasMatch())
            << qPrintable(labels[0]);
        EXPECT_TRUE(QRegularExpression("^(PH\\(1\\)<1%|(SF|a)=\\d+%)$").match(labels[1]).hasMatch())
            << qPrintable(labels[1]);
    }

    // While the window shows its FWHM graph the report is not made: no labels, no lines; the steps are the same.
    Watched quiet;
    WPFOptions fwhm = Watching(quiet);
    fwhm.ShowShifts = true;
    fwhm.LogValues = true;
    fwhm.ReportShifts = [] { return false; };
    const WPFResult silent = RefineWholePattern(start, data, fwhm);
    EXPECT_TRUE(quiet.Shifts.empty());
    EXPECT_TRUE(silent.LargestShifts.isEmpty());
    EXPECT_TRUE(largest(silent).isEmpty());
    EXPECT_EQ(silent.Model, reported.Model);
}

TEST_F(WholeFitRefinement, ARangeThatGrowsPerRoundFitsItsBackgroundToTheLastRoundsEndFromTheFirst)
{
    const WPFModel truth = SiliconModel(5.43088F, 0, 3e6F);
    const WPFData data = test::PatternOf(truth, {});
    const auto at = [](double twoTheta) { return static_cast<std::size_t>(std::lround((twoTheta - 20) / 0.02)); };
    WPFModel start = truth;
    WPFGlobalRec& g = start.Global;
    g.To2T = 50;
    g.RangeStep = 10;
    Flag(g.BackCoef[0], g.BackCoef[0].Value, 1);
    WPFPhaseRec& si = start.Phases[0].Rec;
    Flag(si.PhaseParam[ScaleFactor], si.PhaseParam[ScaleFactor].Value, 1);
    Flag(si.FWHMParam[0], si.FWHMParam[0].Value, 3);
    Flag(si.CellLengths[0], si.CellLengths[0].Value, 4);
    ASSERT_EQ(RoundLimit2T(start, {20, 100, 0.02}), 70) << "two rounds of growth";

    // Up to 70 degrees the model is calculated: beyond 50 its background alone, without the line at 56.1; beyond 70
    // the pattern is the measured one.
    const WPFSynthesis synthesis = SynthesizeWholePattern(start, data, {});
    const std::size_t line = at(56.12), outside = at(76.38);
    EXPECT_DOUBLE_EQ(synthesis.Calc[line], synthesis.Background[line]);
    EXPECT_GT(data.Counts[line] - synthesis.Calc[line], 1000);
    EXPECT_DOUBLE_EQ(synthesis.Calc[outside], data.Counts[outside]);
    EXPECT_GT(synthesis.Calc[at(47.3)] - synthesis.Background[at(47.3)], 1000) << "the lines up to 50 degrees";

    // Rounds 3 and 4 bring new parameters, and each takes the lines 10 degrees further; the model that the steps
    // and the end hand on keeps its upper limit as set, so that a second refinement grows from there again.
    std::vector<float> handedOn;
    WPFOptions watching;
    watching.Stepped = [&handedOn](const WPFStep& step) { handedOn.push_back(step.Model.Global.To2T); };
    watching.Accepted = [&handedOn](const WPFModel& model, const WPFSynthesis&) {
        handedOn.push_back(model.Global.To2T);
    };
    const WPFResult result = RefineWholePattern(start, data, watching);
    EXPECT_LT(std::abs(result.Pattern.Calc[line] - data.Counts[line]), 0.01 * data.Counts[line])
        << qPrintable(result.Message);
    EXPECT_EQ(result.Model.Global.To2T, 50);
    EXPECT_EQ(RoundLimit2T(result.Model, {20, 100, 0.02}), 70);
    ASSERT_FALSE(handedOn.empty());
    EXPECT_EQ(std::ranges::count(handedOn, 50.0F), static_cast<std::ptrdiff_t>(handedOn.size()));
}

TEST_F(WholeFitRefinement, TheIsotropicBOptionPutsTheAtomsBValuesInPlaceOfTheirAnisotropicOnes)
{
    WPFModel model = SiliconModel(5.43088F, 0, 3e6F);
    model.Phases[0].Model.Header.ThermalKind = ThermalKind::UAniso;
    for (int a = 1; a <= model.Atoms.Count(); ++a)
        model.Atoms[a].Aniso = {0.02F, 0.02F, 0.02F, 0, 0, 0};
    const WPFData data = test::PatternOf(model, {});
    const auto highLine = [&data](WPFModel m, float b, bool isotropic) {
        m.Global.OptIsoBOnly = isotropic;
        for (int a = 1; a <= m.Atoms.Count(); ++a)
            m.Atoms[a].Biso = b;
        return SynthesizeWholePattern(m, data, {}).Calc[static_cast<std::size_t>(std::lround((94.95 - 20) / 0.02))];
    };
    EXPECT_DOUBLE_EQ(highLine(model, 0.2F, false), highLine(model, 2.0F, false)) << "the U values count";
    EXPECT_GT(highLine(model, 0.2F, true), 1.2 * highLine(model, 2.0F, true)) << "the B values count";
    const double anisotropic = highLine(model, 0, false);
    EXPECT_NEAR(highLine(model, 8 * std::numbers::pi * std::numbers::pi * 0.02F, true), anisotropic, 1e-6 * anisotropic)
        << "B = 8 pi^2 U";
}

TEST_F(WholeFitRefinement, ASpikeInsideAnExcludedRegionChangesNoRefinedValue)
{
    const WPFModel truth = SiliconModel(5.43088F, 0.05F, 3e6F);
    WPFData clean = test::PatternOf(truth, {});
    test::AddNoise(clean);
    WPFModel start = SiliconModel(5.433F, 0, 0);
    WPFGlobalRec& g = start.Global;
    for (int c = 0; c <= 2; ++c)
        Flag(g.BackCoef[c], g.BackCoef[c].Value, 1);
    Flag(g.GlobalParam[ZeroOffset], 0, 1);
    start.Phases[0].Rec.PhaseParam[ScaleFactor].Flag = true;
    Flag(start.Phases[0].Rec.CellLengths[0], 5.433F, 2);
    ASSERT_TRUE(AddExcludedRegions(g, "40 44", {clean.Start, clean.End()}));
    WPFData spiked = clean;
    for (int k = 0; k < spiked.Points(); ++k)
        if (spiked.TwoTheta(k) > 41.5 && spiked.TwoTheta(k) < 42.5)
            spiked.Counts[k] += 50000;

    // With the weights of the counts, and with external weights, which the spike's points carry too.
    for (const bool external : {false, true}) {
        SCOPED_TRACE(external ? "external weights" : "weights of the counts");
        start.Global.OptFileWeights = external;
        for (WPFData* data : {&clean, &spiked}) {
            data->Weights.clear();
            if (external)
                for (double y : data->Counts)
                    data->Weights.push_back(1 / std::max(y, 1.0));
        }
        const WPFResult plain = RefineWholePattern(start, clean, {});
        const WPFResult spike = RefineWholePattern(start, spiked, {});
        ASSERT_EQ(plain.Values.size(), spike.Values.size());
        for (std::size_t i = 1; i < plain.Values.size(); ++i) {
            EXPECT_DOUBLE_EQ(plain.Values[i], spike.Values[i]) << i;
            EXPECT_DOUBLE_EQ(plain.Esd[i], spike.Esd[i]) << "the ESDs leave the region out too: " << i;
        }
        EXPECT_GT(spike.Esd[1], 0);
        EXPECT_DOUBLE_EQ(plain.Pattern.Agreement.R, spike.Pattern.Agreement.R) << "and so does R";
        EXPECT_DOUBLE_EQ(plain.Pattern.Agreement.Rwp, spike.Pattern.Agreement.Rwp);
        EXPECT_NEAR(spike.Model.Phases[0].Rec.CellLengths[0].Value, 5.43088, 2e-4);

        // Ignored, the regions let the spike in.
        WPFOptions ignoring;
        ignoring.IgnoreExcluded = true;
        const WPFResult seen = RefineWholePattern(start, spiked, ignoring);
        EXPECT_NE(seen.Values[1], plain.Values[1]);
        EXPECT_NE(seen.Pattern.Agreement.R, plain.Pattern.Agreement.R);
    }
}

TEST_F(WholeFitRefinement, WeightsOfThePatternsFileWeighTheFitWithoutTheOptionThatReadsAWeightFile)
{
    const WPFData truth = test::PatternOf(SiliconModel(5.43088F, 0, 3e6F), {});
    const WPFModel off = SiliconModel(5.433F, 0, 3e6F);
    // Weights that are not those of the counts: the same for every point.
    const auto agreement = [&off, &truth](bool own, bool option, double first) {
        WPFData data = truth;
        data.Weights.assign(data.Counts.size(), 2);
        data.Weights.front() = first;
        data.OwnWeights = own;
        WPFModel model = off;
        model.Global.OptFileWeights = option;
        return SynthesizeWholePattern(model, data, {}).Agreement.R;
    };
    const double counts = agreement(false, false, 2);
    EXPECT_NE(agreement(true, false, 2), counts) << "the file's own weights";
    EXPECT_DOUBLE_EQ(agreement(true, false, 2), agreement(false, true, 2)) << "as a weight file's";
    EXPECT_DOUBLE_EQ(agreement(true, false, 0), counts) << "a first point without weight: none";

    // The current pattern's weights as its file gave them, a point without one weighed 1.
    CurrentScan = {};
    CurrentScan.StartAngle = 20;
    CurrentScan.StepSize = 0.02F;
    WorkCounts.clear();
    for (int k = 0; k < 3; ++k)
        WorkCounts.push_back(100);
    CurrentScan.UpdateExtent();
    CurrentScan.Weights = {0.5F, 0, 0.25F};
    CurrentWPFModel.Global.OptFileWeights = false;
    const WPFData current = CurrentWPFData();
    EXPECT_TRUE(current.OwnWeights);
    EXPECT_EQ(current.Weights, (std::vector<double>{0.5, 1, 0.25}));
    CurrentScan.Weights.clear();
    EXPECT_FALSE(CurrentWPFData().OwnWeights);
    CurrentScan = {};
    WorkCounts.clear();
}

// An overlaid scan measured with another anode, and not converted to the pattern's, takes part by its d-spacings: its
// line of d 3.1355 (silicon's 111), measured with cobalt at 33.16 degrees, lies at the pattern's 28.44 for copper.
TEST_F(WholeFitRefinement, AnOverlaidScanOfAnotherAnodeTakesPartAtThePatternsAnglesOfItsLines)
{
    constexpr double d = 3.1355;
    const auto angleFor = [](double lambda) { return 2 * std::asin(lambda / (2 * d)) * 180 / std::numbers::pi; };
    InstallPattern(GaussianScan({{angleFor(1.54056), 1000}}));
    Pattern cobalt = GaussianScan({{angleFor(1.78897), 1000}});
    cobalt.Anode = 3; // cobalt
    AddOverlaidScan(cobalt);
    Pattern copper = GaussianScan({{angleFor(1.54056), 1000}});
    AddOverlaidScan(copper);

    const WPFData data = CurrentWPFData();
    ASSERT_EQ(data.Overlays.size(), 2U);
    const auto top = [&data](const std::vector<double>& counts) {
        return data.TwoTheta(int(std::ranges::max_element(counts) - counts.begin()));
    };
    EXPECT_NEAR(top(data.Overlays[0]), 28.44, 0.02) << "the cobalt scan's line";
    EXPECT_NEAR(top(data.Overlays[1]), 28.44, 0.02) << "a scan of the pattern's anode, point by point";
    for (int k = 0; k < data.Points(); ++k)
        ASSERT_EQ(data.Overlays[1][std::size_t(k)], copper.Counts[k]) << k;

    // The work named with another anode, the scans named as the pattern was go with it, and keep their angles.
    SetAnode(4); // iron
    RelabelCurrentPattern(0);
    EXPECT_EQ(OverlaidScans[0].Anode, 3);
    EXPECT_EQ(OverlaidScans[1].Anode, 4);
    EXPECT_EQ(CurrentWPFData().Overlays[1], data.Overlays[1]);
    SetAnode(0);
    DropOverlaidScans();
}

TEST_F(WholeFitRefinement, APatternRescaledWithItsFilesWeightsFitsAsWellAsItDidBefore)
{
    WPFData measured = test::PatternOf(SiliconModel(5.43088F, 0, 3e6F), {});
    test::AddNoise(measured);
    // The file's weights are not those of the counts, so that only they can make the fit's figures.
    CurrentScan = {};
    CurrentScan.StartAngle = float(measured.Start);
    CurrentScan.StepSize = float(measured.Step);
    for (const double y : measured.Counts) {
        WorkCounts.push_back(ToInt(y));
        CurrentScan.Weights.push_back(float(0.5 / std::max(y, 1.0)));
    }
    CurrentScan.UpdateExtent();
    CurrentWPFModel.Global.OptFileWeights = false;

    WPFModel start = SiliconModel(5.433F, 0, 0);
    for (int c = 0; c <= 2; ++c)
        Flag(start.Global.BackCoef[c], start.Global.BackCoef[c].Value, 1);
    start.Phases[0].Rec.PhaseParam[ScaleFactor].Flag = true;
    Flag(start.Phases[0].Rec.CellLengths[0], 5.433F, 2);
    const WPFResult before = RefineWholePattern(start, CurrentWPFData(), {});
    ASSERT_TRUE(RescaleMaxCounts(2 * CurrentScan.MaxCount));
    const WPFResult after = RefineWholePattern(start, CurrentWPFData(), {});

    ASSERT_GT(before.GoodnessOfFit, 0);
    EXPECT_NEAR(after.GoodnessOfFit / before.GoodnessOfFit, 1, 1e-3);
    // The points that stand above their background by twice their deviation are not quite the same.
    EXPECT_NEAR(after.Pattern.Agreement.ExpectedR / before.Pattern.Agreement.ExpectedR, 1, 2e-3);
    EXPECT_NEAR(after.Pattern.Agreement.R, before.Pattern.Agreement.R, 1e-5);
    EXPECT_NEAR(after.Model.Phases[0].Rec.CellLengths[0].Value, before.Model.Phases[0].Rec.CellLengths[0].Value, 1e-5);
    CurrentScan = {};
}

TEST_F(WholeFitRefinement, AWeightFileOfMoreOrFewerPointsThanThePatternHasIsDoubtedWhereItWeighsTheFit)
{
    WPFData measured = test::PatternOf(SiliconModel(5.43088F, 0, 3e6F), {});
    test::AddNoise(measured);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CurrentScan = {};
    CurrentScan.Folder = dir.path() + "/";
    CurrentScan.FileName = "si.dif";
    CurrentScan.StartAngle = float(measured.Start);
    CurrentScan.StepSize = float(measured.Step);
    WorkCounts.clear();
    for (const double y : measured.Counts)
        WorkCounts.push_back(ToInt(y));
    CurrentScan.UpdateExtent();
    const int points = measured.Points();

    WPFModel start = SiliconModel(5.433F, 0, 0);
    for (int c = 0; c <= 2; ++c)
        Flag(start.Global.BackCoef[c], start.Global.BackCoef[c].Value, 1);
    start.Phases[0].Rec.PhaseParam[ScaleFactor].Flag = true;
    Flag(start.Phases[0].Rec.CellLengths[0], 5.433F, 2);

    // A file of the pattern's points, with blank lines after them, and files of another measurement's points.
    const struct {
        int Lines;
        const char* Tail;
        bool Doubted;
    } cases[] = {{points, "\r\n\r\n", false}, {points + 150, "", true}, {points - 150, "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines);
        QFile file(dir.filePath("si.wgt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int k = 0; k < c.Lines; ++k)
            file.write(QByteArray::number(1 / std::max(measured.Counts[std::size_t(k) % measured.Counts.size()], 1.0)) +
                       "\r\n");
        file.write(c.Tail);
        file.close();
        // The option reads the file over the weights that came with the pattern's file too.
        for (const bool own : {false, true}) {
            CurrentScan.Weights.clear();
            if (own) {
                for (const double y : measured.Counts)
                    CurrentScan.Weights.push_back(float(1 / std::max(y, 1.0)));
            }
            for (const bool option : {true, false}) {
                CurrentWPFModel.Global.OptFileWeights = option;
                start.Global.OptFileWeights = option;
                const WPFResult fit = RefineWholePattern(start, CurrentWPFData(), {});
                const QString doubts = fit.Doubts.join('\n');
                const QString said =
                    ResTextSub(Str::DoubtWeightFilePoints, "si.wgt", QString::number(c.Lines), QString::number(points));
                EXPECT_EQ(doubts.contains(said), c.Doubted && option) << own << option << doubts.toStdString();
                EXPECT_EQ(fit.Message.contains(GetResText(Str::FiguresDoubtful)), c.Doubted && option);
            }
        }
    }
    CurrentWPFModel.Global.OptFileWeights = false;
    CurrentScan = {};
    WorkCounts.clear();
}

TEST_F(WholeFitRefinement, APatternInCountsPerSecondFitsAsItsCountsDo)
{
    // A low background, which whole counts per second (a fiftieth of the counts) leave at 0 and 1.
    WPFModel model = SiliconModel(5.43088F, 0.02F, 3e6F);
    SetParam(model.Global.BackCoef[0], 30);
    SetParam(model.Global.BackCoef[1], -10);
    WPFData counts = test::PatternOf(model, {});
    test::AddNoise(counts);
    WPFData perSecond = counts;
    for (double& y : perSecond.Counts)
        y = std::round(y / 50);
    ASSERT_GT(std::ranges::count(perSecond.Counts, 0.0), 400);

    auto refine = [](double scale, const WPFData& data) {
        WPFModel start = SiliconModel(5.4315F, 0, 250 * float(scale));
        SetParam(start.Global.BackCoef[0], 25 * float(scale));
        SetParam(start.Global.BackCoef[1], 0);
        for (int c = 0; c <= 2; ++c)
            Flag(start.Global.BackCoef[c], start.Global.BackCoef[c].Value, 1);
        start.Phases[0].Rec.PhaseParam[ScaleFactor].Flag = true;
        Flag(start.Global.GlobalParam[ZeroOffset], 0, 2);
        Flag(start.Phases[0].Rec.CellLengths[0], 5.4315F, 2);
        return RefineWholePattern(start, data, {});
    };
    const WPFResult a = refine(1, counts);
    const WPFResult b = refine(1.0 / 50, perSecond);
    const auto& ga = a.Model.Global;
    const auto& gb = b.Model.Global;
    const auto& pa = a.Model.Phases[0].Rec;
    const auto& pb = b.Model.Phases[0].Rec;
    auto esd = [](const WPFParamRec& p) { return std::sqrt(std::max(p.Variance, 0.0F)); };
    ASSERT_GT(esd(pb.CellLengths[0]), 0);
    // Alike within the ESDs of the counts per second, the scale by a fiftieth; the background within the half count
    // per second that whole counts per second round it by.
    EXPECT_NEAR(pb.CellLengths[0].Value, pa.CellLengths[0].Value, 2 * esd(pb.CellLengths[0]));
    EXPECT_NEAR(gb.GlobalParam[ZeroOffset].Value, ga.GlobalParam[ZeroOffset].Value,
                2 * esd(gb.GlobalParam[ZeroOffset]));
    EXPECT_NEAR(pb.PhaseParam[ScaleFactor].Value * 50, pa.PhaseParam[ScaleFactor].Value,
                2 * 50 * esd(pb.PhaseParam[ScaleFactor]));
    EXPECT_NEAR(gb.BackCoef[0].Value, ga.BackCoef[0].Value / 50, 0.5);
}

TEST_F(WholeFitRefinement, CountsPerSecondAreJudgedByTheCountsThatTheirCountTimeGives)
{
    // The model misses a third phase, so that its figures have something to doubt. The second joins without a scale,
    // which its strongest peak gives: below 50 counts per second, but well above 50 counts.
    WPFModel model = SiliconModel(5.43088F, 0.02F, 300);
    Structure other = Silicon();
    other.Cell.Lengths = {4.6F, 4.6F, 4.6F};
    AddStructurePhase(model, other, 3);
    Structure missed = Silicon();
    missed.Cell.Lengths = {3.9F, 3.9F, 3.9F};
    AddStructurePhase(model, missed, 12);
    WPFData counts = test::PatternOf(model, {});
    test::AddNoise(counts);
    WPFData perSecond = counts;
    for (double& y : perSecond.Counts)
        y /= 50;
    perSecond.CountingTime = 50;

    auto refine = [](double scale, const WPFData& data) {
        WPFModel start = SiliconModel(5.4315F, 0, 250 * float(scale));
        SetParam(start.Global.BackCoef[0], 70 * float(scale));
        SetParam(start.Global.BackCoef[1], -20 * float(scale));
        for (int c = 0; c <= 2; ++c)
            Flag(start.Global.BackCoef[c], start.Global.BackCoef[c].Value, 1);
        start.Phases[0].Rec.PhaseParam[ScaleFactor].Flag = true;
        Flag(start.Global.GlobalParam[ZeroOffset], 0, 2);
        Flag(start.Phases[0].Rec.CellLengths[0], 5.4315F, 2);
        // A phase that joins the refinement without a scale: its start is taken from its strongest peak.
        Structure weak = Silicon();
        weak.Cell.Lengths = {4.6F, 4.6F, 4.6F};
        AddStructurePhase(start, weak, 0).Rec.PhaseParam[ScaleFactor].Flag = true;
        return RefineWholePattern(start, data, {});
    };
    const WPFResult a = refine(1, counts);
    const WPFResult b = refine(1.0 / 50, perSecond);
    ASSERT_FALSE(a.Doubts.isEmpty());
    EXPECT_EQ(b.Doubts, a.Doubts);
    EXPECT_EQ(b.Warnings, a.Warnings);
    EXPECT_EQ(b.End, a.End);
    EXPECT_NEAR(b.Pattern.Agreement.ExpectedR, a.Pattern.Agreement.ExpectedR, 1e-4);
    EXPECT_NEAR(b.Pattern.Agreement.Excess, a.Pattern.Agreement.Excess, 1e-4);
    EXPECT_EQ(b.Pattern.Agreement.Standing, a.Pattern.Agreement.Standing);
    EXPECT_NEAR(b.GoodnessOfFit, a.GoodnessOfFit, 1e-3 * a.GoodnessOfFit);
    const WPFPhaseRec& pa = a.Model.Phases[0].Rec;
    const WPFPhaseRec& pb = b.Model.Phases[0].Rec;
    EXPECT_NEAR(pb.CellLengths[0].Value, pa.CellLengths[0].Value, 1e-5);
    EXPECT_NEAR(pb.CellLengths[0].Variance, pa.CellLengths[0].Variance, 1e-3 * pa.CellLengths[0].Variance);
    EXPECT_NEAR(pb.PhaseParam[ScaleFactor].Value * 50 / pa.PhaseParam[ScaleFactor].Value, 1, 1e-4);
    EXPECT_NEAR(pb.WtFraction, pa.WtFraction, 1e-4);

    // A pattern read as counts per second takes the count time of its steps.
    CurrentScan = {};
    CurrentScan.DwellTime = 50;
    CountsPerSecond = true;
    EXPECT_EQ(CurrentWPFData().CountingTime, 50);
    CountsPerSecond = false;
    EXPECT_EQ(CurrentWPFData().CountingTime, 1);
    CurrentScan = {};
}

/// The silicon model's pattern set-up without its phase, for a phase of the test's own.
WPFModel EmptySiliconModel()
{
    WPFModel m = SiliconModel(4.25F, 0, 0);
    m.Phases.clear();
    m.Atoms = {};
    m.AtomRefine = {};
    return m;
}

TEST_F(WholeFitRefinement, AnOccupancyEquationKeepsTwoAtomsOfOneSiteAtAFullSiteWhileTheyRefine)
{
    // Magnesium and iron share the metal site of a rock-salt oxide, 0.7 and 0.3 of it.
    const auto model = [](float magnesium) {
        WPFModel m = EmptySiliconModel();
        Structure s =
            MakeStructure("Fm-3m (225)", {4.25F, 4.25F, 4.25F, 90, 90, 90},
                          {{"Mg", {0, 0, 0}, 0.5F}, {"Fe", {0, 0, 0}, 0.5F}, {"O", {0.5F, 0.5F, 0.5F}, 0.6F}});
        s.Atoms[1].Occupancy = magnesium;
        s.Atoms[2].Occupancy = 1 - magnesium;
        AddStructurePhase(m, s, 3e6F);
        m.AtomRefine[2].SameSiteOf = 1;
        return m;
    };
    WPFData data = test::PatternOf(model(0.7F), {});
    test::AddNoise(data);

    WPFModel start = model(0.5F);
    WPFPhaseRec& phase = start.Phases[0].Rec;
    Flag(phase.PhaseParam[ScaleFactor], 2.5e6F, 1);
    for (int c = 0; c <= 1; ++c)
        Flag(start.Global.BackCoef[c], start.Global.BackCoef[c].Value, 1);
    Flag(start.AtomRefine[1].AtomParam[4], 0.5F, 2);
    start.AtomRefine[2].OccTieText = "n2=1-n1";
    // The ESD of an earlier refinement of the occupancy itself.
    start.AtomRefine[2].AtomParam[4].Variance = 0.0004F;
    start.Atoms[2].OccEsd = 0.02F;
    const WPFResult result = RefineWholePattern(start, data, {});
    ASSERT_NE(result.End, WPFEnd::Stopped) << result.Message.toStdString();
    const float n1 = result.Model.AtomRefine[1].AtomParam[4].Value;
    const float n2 = result.Model.AtomRefine[2].AtomParam[4].Value;
    EXPECT_NEAR(n1, 0.7, 0.02) << result.Message.toStdString();
    EXPECT_NEAR(n1 + n2, 1, 1e-5);
    EXPECT_FLOAT_EQ(result.Model.Atoms[2].Occupancy, n2) << "the atom takes its value";
    EXPECT_GT(result.Model.AtomRefine[1].AtomParam[4].Variance, 0);
    EXPECT_EQ(result.Model.AtomRefine[2].AtomParam[4].Variance, 0) << "a constrained value has no ESD of its own";
    EXPECT_EQ(result.Model.Atoms[2].OccEsd, 0);
    // Nor has it the earlier one when the fit is stopped before its final pass.
    bool stopped = false;
    const WPFResult halfway = RefineWholePattern(start, data, {}, [&stopped](const QString& line, double) {
        stopped = stopped || line.startsWith("Iteration 2 ");
        return !stopped;
    });
    ASSERT_EQ(halfway.End, WPFEnd::Stopped) << halfway.Message.toStdString();
    EXPECT_NE(halfway.Model.Atoms[2].Occupancy, 0.5F) << "the steps taken are kept";
    EXPECT_EQ(halfway.Model.AtomRefine[2].AtomParam[4].Variance, 0);
    EXPECT_EQ(halfway.Model.Atoms[2].OccEsd, 0);
}

TEST_F(WholeFitRefinement, TheAtomThatSharesASiteTakesTheRefinedCoordinateWithItsESD)
{
    // Silicon and germanium share one general site, half of it each.
    const auto model = [](float x) {
        WPFModel m = EmptySiliconModel();
        Structure s = MakeStructure(
            "P1 (1)", {4.25F, 4.25F, 4.25F, 90, 90, 90},
            {{"Si", {x, 0.2F, 0.3F}, 0.5F}, {"Ge", {x, 0.2F, 0.3F}, 0.5F}, {"O", {0.6F, 0.7F, 0.85F}, 0.6F}});
        s.Atoms[1].Occupancy = s.Atoms[2].Occupancy = 0.5F;
        AddStructurePhase(m, s, 3e6F);
        m.AtomRefine[2].SameSiteOf = 1;
        return m;
    };
    WPFData data = test::PatternOf(model(0.1F), {});
    test::AddNoise(data);

    WPFModel start = model(0.09F);
    Flag(start.Phases[0].Rec.PhaseParam[ScaleFactor], 3e6F, 1);
    Flag(start.AtomRefine[1].AtomParam[0], 0.09F, 1);
    const WPFResult result = RefineWholePattern(start, data, {});
    ASSERT_TRUE(result.End == WPFEnd::Converged || result.End == WPFEnd::Halted) << result.Message.toStdString();
    const AtomRec& leader = result.Model.Atoms[1];
    const AtomRec& partner = result.Model.Atoms[2];
    EXPECT_NEAR(leader.Xyz[0], 0.1, 2e-3);
    EXPECT_EQ(partner.Xyz[0], leader.Xyz[0]);
    ASSERT_GT(leader.XyzEsd[0], 0);
    EXPECT_EQ(partner.XyzEsd[0], leader.XyzEsd[0]) << "the partner's x has the ESD of the refined one";
    EXPECT_EQ(result.Model.AtomRefine[2].AtomParam[0].Variance, result.Model.AtomRefine[1].AtomParam[0].Variance);
    EXPECT_FALSE(result.Model.AtomRefine[2].AtomParam[0].Flag);
}

TEST_F(WholeFitRefinement, AFinalMatrixThatIsSingularEndsWithAMessageAndNoESDs)
{
    const WPFModel truth = SiliconModel(5.43088F, 0, 3e6F);
    WPFData data = test::PatternOf(truth, {});
    test::AddNoise(data);

    // Two amorphous profiles of one place, width and shape: their heights trade one for the other without end.
    WPFModel twins = SiliconModel(5.43088F, 0, 3e6F);
    for (int a = 0; a < 2; ++a) {
        twins.Global.AmorphShape[a] = AmorphKind::PseudoVoigt;
        const std::array<float, AmorphParamsEach> values{25, 50, 6, 0.5F, 0};
        for (int c = 0; c < AmorphParamsEach; ++c)
            SetParam(twins.Global.AmorphParam[AmorphParamsEach * a + c], values[c]);
        Flag(twins.Global.AmorphParam[AmorphParamsEach * a + 1], 50, 1);
    }
    Flag(twins.Phases[0].Rec.PhaseParam[ScaleFactor], 3e6F, 1);
    const WPFResult singular = RefineWholePattern(twins, data, {});
    EXPECT_EQ(singular.End, WPFEnd::SingularMatrix) << singular.Message.toStdString();
    EXPECT_FALSE(singular.Message.isEmpty());
    EXPECT_EQ(singular.Log.back(), singular.Message);
    EXPECT_EQ(singular.Model.Phases[0].Rec.PhaseParam[ScaleFactor].Variance, 0) << "no ESDs";
    EXPECT_EQ(singular.Model.Global.AmorphParam[1].Variance, 0);
    EXPECT_TRUE(std::ranges::all_of(singular.Esd, [](double e) { return e == 0; }));
    EXPECT_GT(singular.Iterations, 0) << "the damped steps were taken";
}

TEST_F(WholeFitRefinement, AFitThatEndsWithRAtAHundredPercentOrMoreSaysSoAndLeavesNoESDs)
{
    // A pattern of a level background and noise alone, against silicon held at an absurd scale: the level converges,
    // but the lines the pattern does not have keep R far above 100 %.
    WPFData data;
    data.Start = 20;
    data.Step = 0.02;
    data.Counts.assign(4001, 100);
    test::AddNoise(data);

    WPFModel model = SiliconModel(5.43088F, 0, 3e9F);
    Flag(model.Global.BackCoef[0], 80, 1);
    const WPFResult result = RefineWholePattern(model, data, {});
    EXPECT_EQ(result.End, WPFEnd::Diverged) << result.Message.toStdString();
    EXPECT_EQ(result.Message, QString(Str::FitDiverged));
    EXPECT_EQ(result.Message, "R is 100% or more: no ESDs");
    ASSERT_FALSE(result.Log.isEmpty());
    EXPECT_EQ(result.Log.back(), result.Message);
    EXPECT_GE(result.Pattern.Agreement.R, 1);
    EXPECT_GT(result.Iterations, 0) << "the level was refined before the end";
    EXPECT_NE(result.Model.Global.BackCoef[0].Value, 80) << "the accepted steps are kept";
    EXPECT_EQ(result.Model.Global.BackCoef[0].Variance, 0) << "no ESDs";
    EXPECT_TRUE(std::ranges::all_of(result.Esd, [](double e) { return e == 0; }));
}

TEST_F(WholeFitRefinement, TheLogSaysWhatIsComputedAndANewPhaseWithoutAPeakIsReported)
{
    const WPFModel truth = SiliconModel(5.43088F, 0, 3e6F);
    WPFData data = test::PatternOf(truth, {});
    test::AddNoise(data);
    WPFModel start = SiliconModel(5.43088F, 0, 0); // a new phase: its scale from its strongest line
    start.Phases[0].Model.Name = "Silicon";
    start.Phases[0].Model.Header.MassAbsorption = 60.3F; // the specimen's absorption is known: no warning
    start.Phases[0].Rec.PhaseParam[ScaleFactor].Flag = true;
    start.Phases[0].Rec.PhaseParam[ScaleFactor].Round = 1;
    Flag(start.Global.BackCoef[0], start.Global.BackCoef[0].Value, 1);
    WPFOptions logging;
    logging.LogValues = true;
    logging.SynthesisLines = [](const WPFModel& model, const std::vector<int>& used) {
        return QStringList{model.Phases[0].Model.Name + " " + QString::number(used.at(0))};
    };
    const WPFResult result = RefineWholePattern(start, data, logging);
    EXPECT_TRUE(result.Warnings.isEmpty()) << result.Warnings.join('\n').toStdString();
    // The value and shift of every refined parameter but the background's, in each iteration.
    EXPECT_FALSE(result.Log.filter(QRegularExpression("^    SF     = +\\d[\\d.E+]* <[ -]\\d")).isEmpty())
        << result.Log.join('\n').toStdString();
    EXPECT_TRUE(result.Log.filter(QRegularExpression("^    c0 ")).isEmpty());
    EXPECT_TRUE(RefineWholePattern(start, data, {}).Log.filter(QRegularExpression("^    SF     = ")).isEmpty());
    for (const char* line :
         {"Computing Reflection Data...", "Computing Parameter Gradient...", "Computing Parameter Shifts...",
          "Updating Parameters and Display...", "Synthesizing Profile <20.0-100.0> (4001 Data Points)"})
        EXPECT_TRUE(result.Log.contains(line)) << line << "\n" << result.Log.join('\n').toStdString();
    EXPECT_FALSE(result.Log.filter(QRegularExpression("^Computing Agreement R-Factor = \\d+\\.\\d\\d?%$")).isEmpty());
    // What took part in each calculated pattern comes before its agreement factor.
    for (qsizetype k = 1; k < result.Log.size(); ++k) {
        if (result.Log[k].startsWith("Computing Agreement")) {
            EXPECT_TRUE(result.Log[k - 1].startsWith("Silicon ") && !result.Log[k - 1].endsWith(" 0"))
                << result.Log[k - 1].toStdString();
        }
    }
    EXPECT_EQ(result.Log.back(), result.Message);

    // A cell that puts the strongest line where the pattern has none.
    WPFModel wrong = SiliconModel(6.2F, 0, 0);
    wrong.Phases[0].Model.Name = "Silicon";
    wrong.Phases[0].Rec.PhaseParam[ScaleFactor].Flag = true;
    const WPFResult unmatched = RefineWholePattern(wrong, data, {});
    ASSERT_EQ(unmatched.Warnings.size(), 1);
    EXPECT_EQ(unmatched.Warnings[0], "[Silicon] doesn't seem to match data - check lattice constants or wavelength!");
    EXPECT_TRUE(unmatched.Log.contains(unmatched.Warnings[0]));
}

TEST_F(WholeFitRefinement, AModelWhoseWidthsComeBelowTheNextPatternsStepIsRefinedFromTheStep)
{
    // Widths that fall with the angle, as a fit over a shorter range or a finer step may leave them: at 150 degrees
    // they come to 0.022 degree, below the step of 0.025 of the next pattern.
    WPFModel model = SiliconModel(5.4309F, 0, 3e6F);
    WPFPhaseRec& r = model.Phases[0].Rec;
    SetParam(r.FWHMParam[0], 0.03F);
    SetParam(r.FWHMParam[1], 0.0054F);
    SetParam(r.FWHMParam[2], -0.0032F);
    for (WPFParamRec* p : {&r.PhaseParam[ScaleFactor], &r.FWHMParam[0], &r.FWHMParam[1], &r.FWHMParam[2]}) {
        p->Flag = true;
        p->Round = 1;
    }
    WPFModel sound = SiliconModel(5.4309F, 0, 3e6F);
    WPFData next = test::PatternOf(sound, {}, 20, 150, 0.025);
    test::AddNoise(next);
    model.Global.To2T = 150;
    const WPFResult result = RefineWholePattern(model, next, {});
    EXPECT_TRUE(result.End == WPFEnd::Converged || result.End == WPFEnd::Halted) << qPrintable(result.Message);
    EXPECT_TRUE(result.Log.contains("FWHM Below the Scan Step Raised to It"));
    EXPECT_GE(FwhmAt(150, result.Model.Phases[0].Rec.FWHMParam[0].Value, result.Model.Phases[0].Rec.FWHMParam[1].Value,
                     result.Model.Phases[0].Rec.FWHMParam[2].Value, result.Model.Global.OptCaglioti),
              0.025F);
    // Widths that the pattern's step allows are left as they are.
    WPFModel wide = model;
    SetParam(wide.Phases[0].Rec.FWHMParam[0], 0.06F);
    EXPECT_FALSE(RaiseNarrowWidths(wide, SpanOf(next)));
    EXPECT_EQ(wide.Phases[0].Rec.FWHMParam[0].Value, 0.06F);
}

TEST_F(WholeFitRefinement, ACalculatedPatternIsLoggedWithAWarningWhereTheSpecimensAbsorptionIsUnknown)
{
    WPFModel model = SiliconModel(5.4309F, 0, 1);
    WPFData data = test::PatternOf(model, {});
    const QString user = "LAC Unavailable for User-Specified Wavelength";
    const QString heavy = "LAC Unavailable for Elements of Atomic Numbers > 83";
    struct Case {
        float massAbsorption;
        bool userWavelength;
        int atomicNumber; // of the phase's atoms
        QString warning;  // empty for none
    };
    // Without a coefficient of its own, silicon is no phase of elements beyond the tables: no note says it is.
    for (const Case& c : {Case{60.3F, false, 14, {}}, Case{0, false, 14, {}}, Case{0, false, 92, heavy},
                          Case{60.3F, true, 14, user}, Case{0, true, 92, user}}) {
        WPFModel one = model;
        one.Phases[0].Model.Header.MassAbsorption = c.massAbsorption;
        for (AtomRec& atom : one.Atoms.Items())
            atom.AtomicNumber = c.atomicNumber;
        data.UserWavelength = c.userWavelength;
        const WPFSynthesis synthesis = SynthesizeWholePattern(one, data, {});
        const QString log = synthesis.Log.join('\n');
        ASSERT_GE(synthesis.Log.size(), 2) << log.toStdString();
        EXPECT_EQ(synthesis.Log.front(), "Synthesizing Profile <20.0-100.0> (4001 Data Points)");
        EXPECT_TRUE(synthesis.Log.back().startsWith("Computing Agreement R-Factor = ")) << log.toStdString();
        // The warning, when there is one, comes after the pattern is calculated and before its agreement.
        EXPECT_EQ(synthesis.Log.contains(user), c.warning == user) << log.toStdString();
        EXPECT_EQ(synthesis.Log.contains(heavy), c.warning == heavy) << log.toStdString();
        if (!c.warning.isEmpty()) {
            EXPECT_EQ(synthesis.Log[synthesis.Log.size() - 2], c.warning);
        }
    }
    // A pattern of overlaid scans alone has no specimen to warn of.
    WPFModel none = NewWPFModel();
    none.Global.From2T = 20;
    none.Global.To2T = 100;
    SetParam(none.Global.BackCoef[0], 50);
    data.UserWavelength = true;
    const WPFSynthesis background = SynthesizeWholePattern(none, data, {});
    EXPECT_FALSE(background.Log.join('\n').contains("LAC Unavailable")) << background.Log.join('\n').toStdString();
}

TEST_F(WholeFitRefinement, ACalculatedPatternLogsItsExcludedRegionsUnlessTheyAreIgnored)
{
    WPFModel model = SiliconModel(5.4309F, 0, 1);
    const WPFData data = test::PatternOf(model, {});
    model.Global.ExclRegion[0] = {30.0F, 32.5F};
    model.Global.ExclRegion[1] = {60.0F, 61.0F};
    const WPFSynthesis synthesis = SynthesizeWholePattern(model, data, {});
    ASSERT_GE(synthesis.Log.size(), 2) << synthesis.Log.join('\n').toStdString();
    EXPECT_EQ(synthesis.Log[0], "Synthesizing Profile <20.0-100.0> (4001 Data Points)");
    // One message of a line for each region.
    EXPECT_EQ(synthesis.Log[1], "Excluded Region 01: 30.0_32.5\nExcluded Region 02: 60.0_61.0");
    WPFOptions ignoring;
    ignoring.IgnoreExcluded = true;
    const WPFSynthesis ignored = SynthesizeWholePattern(model, data, ignoring);
    EXPECT_FALSE(ignored.Log.join('\n').contains("Excluded Region")) << ignored.Log.join('\n').toStdString();
    model.Global.ExclRegion = {};
    EXPECT_FALSE(SynthesizeWholePattern(model, data, {}).Log.join('\n').contains("Excluded Region"));
}

TEST(WholeFitLog, ALogThatWouldPassItsLimitLosesItsOlderHalfUpToALineBreak)
{
    // 100 lines of 198 characters: 200 each with the line break, 20000 in all.
    QStringList full;
    for (int i = 0; i < 100; ++i)
        full << QString::number(i).rightJustified(198, '.');
    const auto length = [](const QStringList& log) {
        qsizetype n = 0;
        for (const QString& line : log)
            n += line.size() + 2;
        return n;
    };
    ASSERT_EQ(length(full), 20000);
    struct Case {
        QString message;
        qsizetype kept; // lines of the old log that stay
    };
    const QString a(239, 'a');
    for (const Case& c : {
             Case{QString(479, 'm'), 100}, // 20479: at the limit
             Case{QString(480, 'm'), 49},  // past it: cut after line 50, the first to break at or past 10000
             Case{a.left(238) + "\n" + a.left(238), 100}, // 477 characters and an inner break of two: 20478
             Case{a + "\n" + a, 49},                      // 479 and the inner break: 20480
         }) {
        QStringList log = full;
        AppendWPFLog(log, c.message);
        const QStringList lines = c.message.split('\n');
        ASSERT_EQ(log.size(), c.kept + lines.size()) << c.message.size();
        EXPECT_EQ(log.front(), full[100 - c.kept]);
        EXPECT_EQ(log.mid(c.kept), lines);
    }
    // The middle is that of the log before the message: with 20481 characters the cut falls after the first line to
    // break at or past character 10240, line 51 (its break at 10399).
    QStringList log = full;
    AppendWPFLog(log, QString(279, 'm')); // 20281 with its break
    log << QString(198, 'z');             // 20481
    ASSERT_EQ(length(log), 20481);
    AppendWPFLog(log, "x");
    EXPECT_EQ(log.front(), full[52]);
    EXPECT_EQ(log.back(), "x");
    // Many messages keep the log within its limit.
    QStringList many;
    for (int i = 0; i < 2000; ++i) {
        AppendWPFLog(many, {"Synthesizing Profile <20.0-100.0> (4001 Data Points)",
                            "    Silicon [L=11][A=1] Wt%=100\n    Quartz [L=43][A=3] Wt%=0"});
        ASSERT_LE(length(many), RefinementLogLimit + 2);
    }
    EXPECT_GT(length(many), RefinementLogLimit / 2);
    EXPECT_EQ(many.back(), "    Quartz [L=43][A=3] Wt%=0");
}

TEST(WholeFitStart, TwoParallelOrientationVectorsAreNotRefinedTogether)
{
    WPFModel model = NewWPFModel();
    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 4, {{{1, 0, 0}, 50}, {{1, 1, 0}, 100}, {{1, 1, 1}, 30}});
    SetParam(model.Phases[0].Rec.PhaseParam[ScaleFactor], 1000);
    const WPFData data = test::PatternOf(model, {});
    WPFPhase& phase = model.Phases[0];
    phase.Model.Header.OrientVector1 = {0, 0, 1};
    phase.Model.Header.OrientVector2 = {0, 0, 2};
    for (const int term : {MarchR1, MarchR2})
        phase.Rec.PhaseParam[term].Flag = true;
    SetParam(phase.Rec.PhaseParam[ScaleFactor], 800);

    const WPFResult refused = RefineWholePattern(model, data, {});
    EXPECT_EQ(refused.End, WPFEnd::Failed);
    EXPECT_EQ(refused.Message, "Invalid/Identical Orientation Vectors!");
    EXPECT_EQ(refused.Iterations, 0);
    EXPECT_TRUE(refused.Model == model) << "nothing changed";

    // One of them alone, or two that are not parallel, refine.
    phase.Rec.PhaseParam[MarchR2].Flag = false;
    EXPECT_NE(RefineWholePattern(model, data, {}).End, WPFEnd::Failed);
    phase.Rec.PhaseParam[MarchR2].Flag = true;
    phase.Model.Header.OrientVector2 = {1, 1, 0};
    EXPECT_FALSE(BadOrientationPair(model));
}

TEST(WholeFitInitialScale, AWeakNewPhaseRefinesNeitherItsTemperatureFactorNorTheShapeOfItsWidths)
{
    // A strong line at 31.6 degrees and a weak one at 17.7, over a level background.
    const auto model = [](float weakScale) {
        WPFModel m = NewWPFModel();
        m.Global.From2T = 15;
        m.Global.To2T = 60;
        SetParam(m.Global.BackCoef[0], 20);
        test::AddCellPhase(m, CrystalSystem::Cubic, 4, 4, {{{1, 1, 0}, 100}});
        test::AddCellPhase(m, CrystalSystem::Cubic, 5, 5, {{{1, 0, 0}, 100}});
        SetParam(m.Phases[0].Rec.PhaseParam[ScaleFactor], 1000);
        SetParam(m.Phases[1].Rec.PhaseParam[ScaleFactor], weakScale);
        return m;
    };
    struct Case {
        float WeakScale;
        bool Curve; // the widths follow an instrument curve
        bool F1;    // still refined
        bool F2;
    };
    for (const Case& c : {Case{200, false, true, true}, Case{1000.0F / 15, false, true, false},
                          Case{1000.0F / 40, false, false, false}, Case{1000.0F / 40, true, true, true}}) {
        WPFOptions options;
        options.WidthsFollowCurve = c.Curve;
        WPFData data = test::PatternOf(model(c.WeakScale), options, 15, 60);
        WPFModel start = model(0);
        SetParam(start.Phases[0].Rec.PhaseParam[ScaleFactor], 0);
        for (WPFPhase& phase : start.Phases) {
            phase.Rec.PhaseParam[OverallB].Flag = true;
            for (WPFParamRec& term : phase.Rec.FWHMParam)
                term.Flag = true;
        }
        SynthesizeWholePattern(start, data, options);
        const WPFPhaseRec& strong = start.Phases[0].Rec;
        EXPECT_TRUE(strong.PhaseParam[OverallB].Flag && strong.FWHMParam[1].Flag && strong.FWHMParam[2].Flag);
        const WPFPhaseRec& weak = start.Phases[1].Rec;
        EXPECT_GT(weak.PhaseParam[ScaleFactor].Value, 0);
        EXPECT_EQ(weak.PhaseParam[OverallB].Flag, c.WeakScale > 100) << c.WeakScale;
        EXPECT_TRUE(weak.FWHMParam[0].Flag);
        EXPECT_EQ(weak.FWHMParam[1].Flag, c.F1) << c.WeakScale << " " << c.Curve;
        EXPECT_EQ(weak.FWHMParam[2].Flag, c.F2) << c.WeakScale << " " << c.Curve;
    }
}

TEST(WholeFitAgreement, AnOverlaidScanThatTakesPartIsJudgedAsAComponentNotAsBackground)
{
    // A level background under an overlaid scan that the pattern holds once: the model is the pattern.
    WPFModel model = NewWPFModel();
    model.Global.From2T = 20;
    model.Global.To2T = 40;
    SetParam(model.Global.BackCoef[0], 100);
    OverlayPhaseRec scan;
    SetParam(scan.PatternScale, 1);
    scan.PatternScale.Flag = true;
    model.OverlayPhases.push_back(scan);
    WPFData data;
    data.Start = 20;
    data.Step = 0.02;
    std::vector<double> peak(1001);
    for (std::size_t k = 0; k < peak.size(); ++k)
        peak[k] = std::round(1000 * std::exp(-std::pow((data.TwoTheta(int(k)) - 30) / 0.1, 2)));
    data.Overlays = {peak};
    data.Counts.resize(peak.size());
    std::ranges::transform(peak, data.Counts.begin(), [](double c) { return c + 100; });
    const WPFSynthesis fit = SynthesizeWholePattern(model, data, {});
    // No residual: R is that of a sum of 1 in its place, over the net counts of the scan's peak.
    EXPECT_LT(fit.Agreement.R, 0.02) << "the scan's peak stands above the background";
    EXPECT_GT(fit.Agreement.ExpectedR, 0);
    EXPECT_DOUBLE_EQ(fit.Background[500], 100);
    EXPECT_DOUBLE_EQ(fit.Calc[500], 1100);
}

TEST(WholeFitInitialScale, TheStrongestLineOfANewPhaseReachesThePeakWhateverTheSkewnessOfTheLines)
{
    for (const float skew : {0.0F, 0.5F}) {
        WPFModel m = NewWPFModel();
        SetParam(m.Global.BackCoef[0], 20);
        SetParam(m.Global.SkewParam[0], skew);
        test::AddCellPhase(m, CrystalSystem::Cubic, 4, 4, {{{1, 1, 0}, 100}});
        SetParam(m.Phases[0].Rec.PhaseParam[ScaleFactor], 1000);
        const WPFOptions options;
        WPFData data;
        data.Ka2Lines = false;
        data.Start = m.Global.From2T = 25;
        data.Counts.assign(751, 0);
        m.Global.To2T = 40;
        WPFModel shown = m;
        data.Counts = SynthesizeWholePattern(shown, data, options).Calc;
        SetParam(m.Phases[0].Rec.PhaseParam[ScaleFactor], 0);
        SynthesizeWholePattern(m, data, options);
        EXPECT_NEAR(m.Phases[0].Rec.PhaseParam[ScaleFactor].Value / 1000, 1, 0.03) << skew;
    }
}

TEST_F(WholeFitRefinement, APhaseIncludedButNotRefinedKeepsItsWidthsAndLineIntensities)
{
    WPFModel model = SiliconModel(5.43088F, 0, 2e6F);
    test::AddCellPhase(model, CrystalSystem::Cubic, 4.05F, 0, {{{1, 1, 1}, 100}, {{2, 0, 0}, 45}, {{2, 2, 0}, 30}});
    SetParam(model.Phases[1].Rec.PhaseParam[ScaleFactor], 200);
    WPFData data = test::PatternOf(model, {});
    test::AddNoise(data);
    WPFModel start = model;
    SetParam(start.Phases[0].Rec.PhaseParam[ScaleFactor], 1.5e6F);
    start.Phases[0].Rec.PhaseParam[ScaleFactor].Flag = true;
    WPFPhaseRec& fixed = start.Phases[1].Rec;
    fixed.Use = PhaseUse::Fixed;
    fixed.LineIntensityOn = true;
    fixed.WidthMode = true;
    SetParam(fixed.FWHMParam[0], 0.15F);
    fixed.FWHMParam[0].Flag = true;
    fixed.FWHMParam[0].Round = 1;
    const WPFResult result = RefineWholePattern(start, data, {});
    ASSERT_NE(result.End, WPFEnd::NoParameters) << result.Message.toStdString();
    const WPFPhase& kept = result.Model.Phases[1];
    for (int j = 0; j < kept.Rec.IFWCount; ++j)
        EXPECT_EQ(kept.Rec.IFW[j].Value, 0.15F) << j;
    for (const PhaseRefLineRec& line : result.Model.RefLines)
        EXPECT_EQ(line.RefinedI, 0);
    EXPECT_NEAR(result.Model.Phases[0].Rec.PhaseParam[ScaleFactor].Value, 2e6, 2e4);
}

TEST(WholeFitFailure, ACalculatorThatGivesNoReflectionsEndsTheRefinementWithAMessage)
{
    WPFModel model = NewWPFModel();
    model.Global.From2T = 20;
    model.Global.To2T = 100;
    test::AddTestStructure(model, 4.05F, 0.13F, 0.8F);
    model.Phases[0].Model.Name = "Test";
    SetParam(model.Phases[0].Rec.PhaseParam[ScaleFactor], 1);
    WPFOptions options;
    options.Structures = test::TestCalculator;
    WPFData data = test::PatternOf(model, options);
    model.Phases[0].Rec.PhaseParam[ScaleFactor].Flag = true;
    model.AtomRefine[1].AtomParam[0].Flag = true;
    int calls = 0;
    options.Structures = [&calls](const Structure& s, double lambda, double from, double to,
                                  const std::vector<ParamDescRec>& params) {
        return ++calls == 1 ? test::TestCalculator(s, lambda, from, to, params) : StructureLines{};
    };
    const WPFResult result = RefineWholePattern(model, data, options);
    EXPECT_EQ(result.End, WPFEnd::Failed);
    EXPECT_EQ(result.Message, "Oops: No Reflections Calculated for [Test]");
    EXPECT_EQ(result.Model.AtomRefine[1].AtomParam[0].Value, 0.13F) << "the model as it was";
}

TEST_F(WholeFitRefinement, PhasesOfEqualFormulaWeightAtScalesTwoToOneMakeTwoThirdsAndOneThird)
{
    WPFModel model = SiliconModel(5.43088F, 0, 2e6F);
    Structure other = Silicon();
    AddStructurePhase(model, other, 1e6F);
    const WPFData data = test::PatternOf(model, {});
    WPFModel measured = model;
    SynthesizeWholePattern(measured, data, {});
    EXPECT_NEAR(measured.Phases[0].Rec.WtFraction, 2.0 / 3, 1e-6);
    EXPECT_NEAR(measured.Phases[1].Rec.WtFraction, 1.0 / 3, 1e-6);
    EXPECT_NEAR(measured.Global.AmorphFraction, 0, 1e-6);

    // The second one as an internal standard, 20 % of the mixture: the rest of the mixture is amorphous.
    model.Phases[1].Rec.IsStandard = true;
    model.Phases[1].Rec.WtFraction = 0.2F;
    model.Global.StdOfMixture = true;
    SynthesizeWholePattern(model, data, {});
    EXPECT_NEAR(model.Phases[0].Rec.WtFraction, 0.4, 1e-6);
    EXPECT_NEAR(model.Global.AmorphFraction, 0.4, 1e-6);
    // Entered as 25 % of the sample before mixing, it is 20 % of the mixture.
    model.Phases[1].Rec.WtFraction = 0.25F;
    model.Global.StdOfMixture = false;
    SynthesizeWholePattern(model, data, {});
    EXPECT_NEAR(model.Phases[0].Rec.WtFraction, 0.4 / 0.8, 1e-6);
}

/// An empty pattern from 20 to 100 degrees.
WPFData EmptyPattern()
{
    WPFData data;
    data.Start = 20;
    data.Step = 0.02;
    data.Counts.assign(4001, 0);
    return data;
}

/// The net height of the calculated pattern at 2-theta `top` under `options` over that under the default options.
double NetHeightRatio(const WPFModel& model, const WPFOptions& options, double top)
{
    const WPFData data = EmptyPattern();
    WPFModel plain = model;
    WPFModel other = model;
    const WPFSynthesis a = SynthesizeWholePattern(plain, data, {});
    const WPFSynthesis b = SynthesizeWholePattern(other, data, options);
    const auto k = static_cast<std::size_t>(std::lround((top - data.Start) / data.Step));
    return (b.Calc[k] - b.Background[k]) / (a.Calc[k] - a.Background[k]);
}

TEST_F(WholeFitRefinement, AThetaCompensatingSlitScalesTheLinesBySinTheta)
{
    // With the slit opening with theta the Lorentz term loses its sin(theta): a line's net height is sin(theta)
    // times that of a fixed slit, low lines losing most.
    WPFModel model = SiliconModel(5.43088F, 0, 2e6F);
    WPFOptions slit;
    slit.ThetaSlit = true;
    for (const double top : {28.44, 47.30, 88.03})
        EXPECT_NEAR(NetHeightRatio(model, slit, top), std::sin(top / 2 * std::numbers::pi / 180), 0.002) << top;
    // Another geometry has no slit term to change.
    model.Global.LPKind = LPGeometry::Guinier;
    EXPECT_EQ(NetHeightRatio(model, slit, 47.30), 1);
}

TEST_F(WholeFitRefinement, AGuinierCameraScalesTheLinesByTheInclinationOfItsBeam)
{
    // L = sin(theta) |sin(2 theta) cos(2 theta + a)|, and sin(theta) |sin(4 theta)| without an inclination a.
    WPFModel model = SiliconModel(5.43088F, 0, 2e6F);
    model.Global.LPKind = LPGeometry::Guinier;
    WPFOptions camera;
    camera.GuinierAngle = 10;
    for (const double top : {28.44, 47.30, 56.12}) {
        const double x = top * std::numbers::pi / 180, inclination = 10 * std::numbers::pi / 180;
        const double expected = 2 * std::abs(std::cos(x)) / std::abs(std::cos(x + inclination));
        EXPECT_NEAR(NetHeightRatio(model, camera, top) / expected, 1, 0.005) << top;
    }
}

TEST(WholeFitTips, ACoarserStepAndAHighBackground)
{
    WPFModel model = NewWPFModel();
    model.Global.From2T = 10;
    model.Global.To2T = 100;
    WPFData data;
    data.Start = 10;
    data.Step = 0.01;
    data.Counts.assign(9001, 100);
    // A multiple of the step near 0.02 degree, for a range longer than 4001 steps and a polynomial background.
    EXPECT_DOUBLE_EQ(SuggestedStep(model.Global, data).value_or(0), 0.02);
    data.Step = 0.007;
    EXPECT_NEAR(SuggestedStep(model.Global, data).value_or(0), 0.021, 1e-12) << "three steps";
    data.Step = 0.02;
    EXPECT_FALSE(SuggestedStep(model.Global, data)) << "not finer";
    data.Step = 0.01;
    model.Global.To2T = 40;
    EXPECT_FALSE(SuggestedStep(model.Global, data)) << "a short range";
    model.Global.To2T = 100;
    model.Global.BackPoly = false;
    EXPECT_FALSE(SuggestedStep(model.Global, data)) << "a fixed background";

    model.Global.BackPoly = true;
    model.Global.BackOrder = 0;
    SetParam(model.Global.BackCoef[0], 1999);
    EXPECT_FALSE(HighBackground(model, data));
    SetParam(model.Global.BackCoef[0], 2001);
    EXPECT_TRUE(HighBackground(model, data));
    model.Global.BackPoly = false;
    EXPECT_FALSE(HighBackground(model, data)) << "only the polynomial";
}

TEST(WholeFitCurvature, AStepThatOvershotTeachesTheEquationsItsCurvatureAndAShorterStep)
{
    // Two terms that trade against one another: the undamped step x = A^-1 b foretells a fall of b.x, 1.
    const NormalSums sums{{2, 1.9, 1.9, 2}, {1, 1}, 0, 0};
    const std::vector<double> x{1 / 3.9, 1 / 3.9};
    const double bx = 2 / 3.9;
    const auto foretold = [&](const std::vector<double>& c, const std::vector<double>& at) {
        double fall = 0;
        for (std::size_t i = 0; i < 2; ++i)
            for (std::size_t j = 0; j < 2; ++j)
                fall += at[i] * (sums.Matrix[i * 2 + j] + c[i * 2 + j]) * at[j];
        return fall - 2 * (sums.Rhs[0] * at[0] + sums.Rhs[1] * at[1]);
    };
    struct Case {
        double Rise;
        bool Learned;
    };
    // A rise far beyond the parabola's, as of a step that broke the model, shortens the step to a tenth only.
    for (const Case& c : {Case{0.5, true}, Case{3, true}, Case{100, true}, Case{-bx, false}, Case{-2 * bx, false}}) {
        std::vector<double> curvature(4, 0);
        EXPECT_EQ(AddStepCurvature(sums, x, c.Rise, curvature), c.Learned) << c.Rise;
        if (!c.Learned) {
            EXPECT_EQ(curvature, std::vector<double>(4, 0)) << c.Rise;
            continue;
        }
        // The equations with the curvature foretell the rise that the step gave, and stay positive definite.
        const bool broke = c.Rise > 8 * bx;
        EXPECT_NEAR(foretold(curvature, x), broke ? 8 * bx : c.Rise, 1e-9) << c.Rise;
        EXPECT_GT(curvature[0], 0);
        EXPECT_NEAR(curvature[0] * curvature[3] - curvature[1] * curvature[2], 0, 1e-9);
        // Their step along x is as much shorter as the parabola through the two sums has its minimum nearer.
        const double a = sums.Matrix[0] + curvature[0] + sums.Matrix[1] + curvature[1];
        const double t = 1 / a / x[0];
        EXPECT_NEAR(t, broke ? 0.1 : bx / (c.Rise + 2 * bx), 1e-9) << c.Rise;
        EXPECT_LT(t, 1);
    }
    // Equations of another size learn nothing.
    std::vector<double> wrong(9, 0);
    EXPECT_FALSE(AddStepCurvature(sums, x, 1, wrong));
}

} // namespace
} // namespace kelo
