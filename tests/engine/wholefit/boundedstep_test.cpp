// The bounded step of the refinement's normal equations and the shift test on it.

#include "engine/wholefit/boundedstep.h"
#include "engine/wholefit/wpfstate.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

TEST(WholeFitBoundedStep, AStepThatTheLatticesReachCutsIsJudgedByItsLeastSquaresShift)
{
    // A cubic card whose cell edge alone is refined; its lines (h00) move with the metric term A only.
    WPFModel model = NewWPFModel();
    model.Global.From2T = 20;
    model.Global.To2T = 100;
    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 4, {{{1, 0, 0}, 100}, {{2, 0, 0}, 60}, {{3, 0, 0}, 30}});
    WPFPhaseRec& rec = model.Phases[0].Rec;
    SetParam(rec.PhaseParam[ScaleFactor], 10);
    rec.CellLengths[0].Flag = true;
    rec.CellLengths[0].Round = 1;
    WPFData data;
    data.Start = 20;
    data.Step = 0.02;
    data.Counts.assign(4001, 10);
    WPFState state(model, data, {}, {});
    state.Used = true;
    SetRange(state);
    BuildPhaseLines(state);
    state.Numbering = NumberParams(state.Model);
    CollectParams(state);
    ASSERT_EQ(PrepareLineTerms(state, state.Value), TermStatus::Ok);
    const int a = state.Phases[0].Base + Slot::Metric;
    ASSERT_TRUE(state.IsActive(a));
    const auto j = static_cast<std::size_t>(std::ranges::find(state.Active, a) - state.Active.begin());
    // The shift of A that moves the line which moves farthest by one of its widths.
    double perWidth = 0;
    for (const LineTermRec& t : state.Phases[0].Terms)
        if (InLineWindow(state.Model.Global, t.ShapeAt) && t.FWHM > 0)
            perWidth = std::max(perWidth, std::abs(t.DTwoThetaDQ * t.Index[0]) / t.FWHM);
    ASSERT_GT(perWidth, 0);

    struct Case {
        double Widths; // that the least-squares shift moves the line
        double Sigmas; // that it is of A's ESD
        bool Within;
    };
    for (const Case c : {Case{3, 1.2, false}, Case{0.3, 0.4, true}}) {
        const std::size_t n = state.Active.size();
        const double weight = 1e6;
        const double shift = c.Widths / perWidth;
        std::vector<double> matrix(n * n, 0), rhs(n, 0), trial;
        for (std::size_t i = 0; i < n; ++i)
            matrix[i * n + i] = weight;
        rhs[j] = weight * shift;
        BoundedStep step;
        ASSERT_TRUE(step.Solve(state, 0, matrix, rhs, trial));
        EXPECT_NEAR(step.Shifts[j], std::min(shift, 1 / perWidth), 1e-6 * shift) << c.Widths;
        EXPECT_NEAR(step.Judged[j], shift, 1e-6 * shift) << c.Widths;
        // The goodness of fit that makes the least-squares shift so many ESDs.
        const double g = weight * std::pow(shift / c.Sigmas, 2);
        EXPECT_EQ(step.WithinEps(0.5, g), c.Within) << c.Widths;
    }
}

} // namespace
} // namespace kelo
