// The standard rounds of a refinement of known structures against a measured pattern.

#include "engine/wholefit/optiondefaults.h"
#include "engine/wholefit/wholefit.h"

#include <algorithm>

namespace kelo {

namespace {

constexpr int BackgroundOrder = 4;
constexpr float StartMixing = 0.5F;
constexpr float StartSkew = 0.01F;
constexpr int MarchRound = 3; // a new phase's round of its March coefficients

void Refine(WPFParamRec& p, int round)
{
    p.Flag = true;
    p.Round = round;
}

} // namespace

WPFModel StandardRoundsModel(const WPFData& data, const std::vector<Structure>& structures, const StandardRounds& how)
{
    WPFModel model = NewWPFModel();
    WPFGlobalRec& g = model.Global;
    // The refinement options at the fitting window's built-in values, as a new user has them.
    WPFWindowOptions window;
    ResetWPFOptions(g, window);
    g.From2T = static_cast<float>(data.Start);
    g.To2T = static_cast<float>(data.End());
    g.BackOrder = BackgroundOrder;
    g.LPKind = LPGeometry::Diffractometer;
    // The background starts at the level below which a fifth of the counts lie.
    if (!data.Counts.empty()) {
        std::vector<double> sorted = data.Counts;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 5), sorted.end());
        SetParam(g.BackCoef[0], static_cast<float>(sorted[sorted.size() / 5]));
    }
    for (int c = 0; c <= BackgroundOrder; ++c)
        Refine(g.BackCoef[c], 1);
    Refine(g.BackCoef[BackCoefCount - 1], 1);
    Refine(g.GlobalParam[how.Displacement ? Displacement : ZeroOffset], 1);
    SetParam(g.MixParam[0], StartMixing);
    Refine(g.MixParam[0], 4);
    Refine(g.MixParam[1], 5);
    SetParam(g.SkewParam[0], StartSkew);
    Refine(g.SkewParam[0], 4);
    Refine(g.SkewParam[1], 5);
    for (const Structure& structure : structures) {
        WPFPhase& phase = AddStructurePhase(model, structure);
        if (how.OverallB)
            Refine(phase.Rec.PhaseParam[OverallB], 4);
        for (const int term : {MarchR1, MarchR2})
            if (HasOrientationVector(phase.Model, term))
                Refine(phase.Rec.PhaseParam[term], MarchRound);
    }
    return model;
}

} // namespace kelo
