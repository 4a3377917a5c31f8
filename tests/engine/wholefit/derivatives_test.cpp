// The analytic derivatives of the calculated pattern against central differences of the same synthesis, for every
// kind of parameter.

#include "engine/wholefit/wpfstate.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kelo {
namespace {

// Gives a parameter its value and marks it for refinement in the first round.
void Flag(WPFParamRec& p, float value)
{
    SetParam(p, value);
    p.Flag = true;
    p.Round = 1;
}

// Builds one model in which the parameters to be checked are flagged together, so that a single
// sweep over the active slots covers them. The values need not fit any data, since the synthesis
// is compared only with itself.
WPFModel EveryKindOfParameter()
{
    WPFModel model = NewWPFModel();
    WPFGlobalRec& g = model.Global;
    g.From2T = 20;
    g.To2T = 100;
    g.BackOrder = 3;
    g.LPKind = LPGeometry::Diffractometer;
    g.OptCentroid = true; // the skewed lines are centred on their half maximum
    const std::array<float, 10> back{120, -30, 12, 5, 0, 0, 0, 0, 2, 6};
    for (int c = 0; c < BackCoefCount; ++c)
        Flag(g.BackCoef[c], back[c]);
    const std::array<float, 8> globals{0.03F, 0.02F, 0.004F, 0.0007F, 0.8F, 0.2F, 0.003F, 1};
    for (int c = 0; c < RefinableGlobals; ++c)
        Flag(g.GlobalParam[c], globals[c]);
    Flag(g.MixParam[0], 0.35F);
    Flag(g.MixParam[1], 0.12F);
    Flag(g.SkewParam[0], 0.12F);
    Flag(g.SkewParam[1], 0.15F);
    g.AmorphShape[1] = AmorphKind::PseudoVoigt;
    const std::array<float, 5> hump{31, 60, 9, 0.5F, 0.1F};
    // Five values describe one hump, so 5 + c addresses the second, the one whose shape was set at
    // index 1.
    for (int c = 0; c < 5; ++c)
        Flag(g.AmorphParam[5 + c], hump[c]);
    model.OverlayPhases.push_back({});
    Flag(model.OverlayPhases[0].PatternScale, 0.7F);

    // A cubic card with its lattice, FWHM polynomial, B, thickness and line intensities refined.
    test::AddCellPhase(model, CrystalSystem::Cubic, 5.43F, 0,
                       {{{1, 1, 1}, 100}, {{2, 2, 0}, 60}, {{3, 1, 1}, 35}, {{4, 0, 0}, 8}, {{3, 3, 1}, 13}});
    // Use this reference only until the next phase is added: growing the list of phases may move
    // its elements.
    WPFPhaseRec& cubic = model.Phases[0].Rec;
    Flag(cubic.PhaseParam[ScaleFactor], 30);
    Flag(cubic.PhaseParam[OverallB], 0.6F);
    Flag(cubic.PhaseParam[Thickness], 1.5F);
    Flag(cubic.CellLengths[0], 5.43F);
    Flag(cubic.FWHMParam[0], 0.09F);
    Flag(cubic.FWHMParam[1], 0.03F);
    Flag(cubic.FWHMParam[2], 0.02F);
    cubic.LineIntensityOn = true;
    // A cylindrical specimen, whose absorption table the cubic phase's absorption chooses.
    g.SampleShape[0] = true;
    g.SampleRadius[0] = 0.1F;
    // Density times mass absorption gives the linear absorption, here 2.3 x 60 = 138.
    model.Phases[0].Model.Header.Density = 2.3F;
    model.Phases[0].Model.Header.MassAbsorption = 60;
    // A tetragonal card with individual widths and both March coefficients, its lattice fixed.
    test::AddCellPhase(model, CrystalSystem::Tetragonal, 4.59F, 2.96F,
                       {{{1, 1, 0}, 100}, {{1, 0, 1}, 50}, {{2, 0, 0}, 8}, {{2, 1, 1}, 60}, {{2, 2, 0}, 16}});
    WPFPhase& tetragonal = model.Phases[1];
    tetragonal.Model.Cell.LaueCode = LaueClass::TetragonalHigh;
    tetragonal.Model.Header.OrientVector1 = {0, 0, 1};
    tetragonal.Model.Header.OrientVector2 = {1, 1, 0};
    Flag(tetragonal.Rec.PhaseParam[ScaleFactor], 20);
    // Both coefficients are off 1, the value at which a March factor leaves the intensities alone.
    Flag(tetragonal.Rec.PhaseParam[MarchR1], 0.85F);
    Flag(tetragonal.Rec.PhaseParam[MarchR2], 1.1F);
    Flag(tetragonal.Rec.FWHMParam[0], 0.12F);
    tetragonal.Rec.WidthMode = true;
    // A structure phase: atom coordinate, B and occupancy, and the polarisation term of its LP factor.
    test::AddTestStructure(model, 4.05F, 0.13F, 0.8F);
    WPFPhase& structure = model.Phases[2];
    Flag(structure.Rec.PhaseParam[ScaleFactor], 0.05F);
    // Atom records count from 1. The coordinate 0.13 and the B of 0.8 repeat what AddTestStructure
    // was given.
    WPFAtomRec& atom = model.AtomRefine[1];
    Flag(atom.AtomParam[0], 0.13F);
    Flag(atom.AtomParam[3], 0.8F);
    Flag(atom.AtomParam[4], 0.9F);
    return model;
}

/// The profile function, and whether the FWHM polynomial is in tan(theta) (Caglioti's) or in 2-theta in radians.
struct Profile {
    WPFShape Shape;
    bool Caglioti;
};

// GoogleTest finds this overload through the namespace of Profile, so it has to stay beside the
// type. It names the profile in the test output.
void PrintTo(const Profile& profile, std::ostream* out)
{
    *out << (profile.Shape == WPFShape::PearsonVII ? "Pearson VII" : "pseudo-Voigt")
         << (profile.Caglioti ? ", widths in tan(theta)" : "");
}

class WholeFitDerivatives : public testing::TestWithParam<Profile> {};

TEST_P(WholeFitDerivatives, AnalyticDerivativesAreThoseOfTheSynthesis)
{
    WPFOptions options;
    options.Structures = test::TestCalculator;
    WPFData data;
    data.Start = 20;
    data.Step = 0.02;
    // 4001 points reach from 20 to 20 + 4000 x 0.02 = 100 degrees, the range of the model. The
    // counts can be flat because no check compares the calculated pattern with them.
    data.Counts.assign(4001, 100);
    // The model has one overlay phase, which needs this scan. It varies from point to point, so a
    // wrong index into it would show in the derivative of its scale.
    data.Overlays.push_back(std::vector<double>(4001));
    for (int k = 0; k < 4001; ++k)
        data.Overlays[0][k] = 50 + 40 * std::sin(k * 0.01);

    WPFModel model = EveryKindOfParameter();
    model.Global.ShapeChoice = GetParam().Shape;
    model.Global.OptCaglioti = GetParam().Caglioti;
    if (GetParam().Shape == WPFShape::PearsonVII)
        kelo::SetParam(model.Global.MixParam[0], 1.6F); // an exponent
    // The state is set up by hand, and the order matters: the range and absorption table come
    // before the lines, and the numbering before the values are collected, which PrepareLineTerms
    // then takes.
    WPFState state(model, data, options, {});
    state.Used = true;
    SetRange(state);
    SetupAbsorptionTable(state);
    ASSERT_TRUE(state.Absorption) << "the table of a cylinder";
    BuildPhaseLines(state);
    state.Numbering = NumberParams(state.Model);
    CollectParams(state);
    ASSERT_EQ(PrepareLineTerms(state, state.Value), TermStatus::Ok);

    // Points on both sides of each line, at its centre and out in its tails, at least a degree
    // inside the range. An offset position of 28.48 becomes point (28.48 - 20) / 0.02 = 424.
    std::vector<int> points;
    for (const PhaseWork& work : state.Phases)
        for (const LineTermRec& t : work.Terms)
            for (double offset : {-0.07, -0.02, 0.0, 0.03, 0.08, 0.14})
                if (t.Position + offset > 21 && t.Position + offset < 99)
                    points.push_back(static_cast<int>(std::lround((t.Position + offset - data.Start) / data.Step)));

    std::vector<double> analytic, scratch;
    int checked = 0;
    for (int slot : state.Active) {
        double largest = 0, worst = 0;
        for (int i : points) {
            // A fresh copy for each point, since the step below changes it. The line terms live in
            // the state and still hold the downward step of the previous point, so they are
            // prepared again before the analytic derivatives are taken.
            std::vector<double> p = state.Value;
            ASSERT_EQ(PrepareLineTerms(state, p), TermStatus::Ok);
            PointDerivatives(state, p, i, analytic);
            // Atom parameters reach the calculator as the floats of the structure record: a larger step.
            const double relative = state.Numbering.Desc[slot].Owner < 0 ? 1e-3 : 1e-6;
            // The floor of 1e-3 keeps the step above zero for a parameter that is zero: 1e-6 x
            // 1e-3 = 1e-9. An atom's B of 0.8 moves by 8e-4; at 1e-6 it would move by 8e-7, only
            // some 13 steps of a float there.
            const double h = relative * std::max(std::abs(p[slot]), 1e-3);
            p[slot] = state.Value[slot] + h;
            ASSERT_EQ(PrepareLineTerms(state, p), TermStatus::Ok);
            const double up = PointDerivatives(state, p, i, scratch);
            p[slot] = state.Value[slot] - h;
            ASSERT_EQ(PrepareLineTerms(state, p), TermStatus::Ok);
            const double down = PointDerivatives(state, p, i, scratch);
            // The central difference cancels the error of first order in h, which a one-sided one
            // would keep.
            const double numeric = (up - down) / (2 * h);
            largest = std::max(largest, std::abs(numeric));
            worst = std::max(worst, std::abs(analytic[slot] - numeric));
        }
        const ParamDescRec& d = state.Numbering.Desc[slot];
        // The worst error is measured against the largest derivative over all points, because far
        // from a line the derivative nears zero and a relative error there means nothing. For a
        // largest of 50 the limit is 0.01 plus 1e-6; the constant serves parameters with hardly
        // any effect.
        EXPECT_LE(worst, 2e-4 * largest + 1e-6)
            << ParamLabel(state.Model, d, 3).toStdString() << " (" << d.Owner << ", " << d.Code << ")";
        ++checked;
    }
    // Without this, an empty or short list of active slots would pass unnoticed.
    EXPECT_GT(checked, 40);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WholeFitDerivatives,
                         testing::Values(Profile{WPFShape::PseudoVoigt, false}, Profile{WPFShape::PearsonVII, false},
                                         Profile{WPFShape::PseudoVoigt, true}));

} // namespace
} // namespace kelo
