// The whole pattern outside a refinement: a state prepared from a model, the pattern that its values calculate, a
// phase's scale estimated alone, a stored state of a refinement put back, and the parameters and rounds that a
// refinement would take.

#include "engine/structures/anomalous.h"
#include "engine/structures/symmetry/laueclasses.h"
#include "engine/wholefit/fitlayers.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfstate.h"
#include "platform/numbertext.h"
#include "platform/restext.h"

#include <algorithm>
#include <cmath>

namespace kelo {

WPFState::WPFState(const WPFModel& model, const WPFData& data, const WPFOptions& options, WPFProgress progress)
    : Model(model), Data(data), Options(options), Progress(std::move(progress))
{
    // The f' and f'' of the data's wavelength, in the model that the fit hands back too: the atoms keep those they
    // hold, typed ones too, where they are of it.
    const float lambda = static_cast<float>(Lambda());
    for (WPFPhase& phase : Model.Phases) {
        if (phase.Rec.AtomCount <= 0 || !phase.Model.Header.AnomalousCorr ||
            std::abs(phase.AnomalousLambda - lambda) <= 1e-5F)
            continue;
        Structure atoms;
        for (int j = 1; j <= phase.Rec.AtomCount; ++j)
            atoms.Atoms.Add(Model.Atoms[phase.Rec.FirstAtom + j]);
        ReadScatFactors(atoms, lambda);
        for (int j = 1; j <= phase.Rec.AtomCount; ++j) {
            AtomRec& atom = Model.Atoms[phase.Rec.FirstAtom + j];
            atom.FPrime = atoms.Atoms[j].FPrime;
            atom.FDoublePrime = atoms.Atoms[j].FDoublePrime;
        }
        phase.AnomalousLambda = lambda;
    }
}

namespace {

int AmorphousPoints(const WPFModel& model)
{
    int count = 0;
    for (AmorphKind kind : model.Global.AmorphShape)
        count += kind != AmorphKind::Off ? 1 : 0;
    return count;
}

/// The counts of each amorphous profile, summed over the fitted range.
std::array<float, AmorphProfileCount> AmorphousSums(const WPFState& state)
{
    std::array<float, AmorphProfileCount> sums{};
    const WPFGlobalRec& g = state.Model.Global;
    for (int a = 0; a < AmorphProfileCount; ++a) {
        if (g.AmorphShape[a] == AmorphKind::Off)
            continue;
        double sum = 0;
        for (int k = state.First; k <= state.Last; ++k)
            sum += AmorphousProfileAt(g, a, state.Data.TwoTheta(k));
        sums[std::size_t(a)] = static_cast<float>(sum);
    }
    return sums;
}

} // namespace

// From the calculated background less the polynomial.
double AmorphousArea(const WPFState& state)
{
    if (AmorphousPoints(state.Model) == 0)
        return 0;
    // The polynomial alone: without the profiles and without the phases, which the bare state does not build.
    WPFModel plain = state.Model;
    plain.Global.AmorphShape = {};
    plain.Phases.clear();
    WPFState bare(plain, state.Data, state.Options, {});
    bare.Used = false;
    bare.Numbering = NumberParams(bare.Model);
    bare.First = state.First;
    bare.Last = state.Last;
    bare.Stride = 1;
    bare.Excluded.assign(state.Data.Points(), 0);
    CollectParams(bare);
    BuildNormals(bare, bare.Value, nullptr);
    double area = 0;
    for (int k = state.First; k <= state.Last; ++k)
        area += state.Background[k] - bare.Background[k];
    return area * state.Data.Step;
}

/// The calculated pattern of the state's values over the fitted range, every point; its agreement factor over the
/// points of the round's stride, as the passes of the round have theirs.
WPFAgreement FullSynthesis(WPFState& state)
{
    const int stride = state.Stride;
    state.Stride = 1;
    const WPFGlobalRec& g = state.Model.Global;
    state.Log << GetResText(Str::SynthesizingProfile) + " <" + FormatNum(g.From2T, 2) + "-" + FormatNum(g.To2T, 2) +
                     "> (" + ResTextSub(Str::DataPoints, QString::number(state.Last - state.First + 1)) + ")";
    if (!state.Options.IgnoreExcluded && ExclRegionsInUse(g) > 0) {
        QStringList regions;
        for (const QString& item : ExclRegionItems(g))
            regions << GetResText(Str::WpfExcludedRegion) + " " + item;
        state.Log << regions.join('\n');
    }
    if (state.Used)
        PrepareLineTerms(state, state.Value);
    BuildNormals(state, state.Value, nullptr);
    state.Stride = stride;
    return AgreementFactor(state);
}

void Publish(WPFState& state, WPFSynthesis& out, const WPFAgreement& agreement)
{
    out.Calc = state.Calc;
    out.Background = state.Background;
    out.Agreement = agreement;
    // By the phase's place in the model: a phase left out of the fit has none.
    out.LinesUsed.assign(std::size_t(state.Model.Phases.Count()), 0);
    const WPFGlobalRec& g = state.Model.Global;
    for (const PhaseWork& work : state.Phases) {
        int used = 0;
        for (const LineTermRec& t : work.Terms)
            used += t.Position >= g.From2T - 2 && t.Position <= g.To2T + 2 ? 1 : 0;
        if (work.Index >= 0 && work.Index < state.Model.Phases.Count())
            out.LinesUsed[std::size_t(work.Index)] = used;
    }
    state.Model.Global.RFactor = static_cast<float>(agreement.R);
    state.Model.Global.ExpectedR = static_cast<float>(agreement.ExpectedR);
    CalcWeightPercent(state.Model, AmorphousArea(state), agreement.NetCalcTotal, state.Options.RirFromWeights);
    state.Model.Global.AmorphSum = AmorphousSums(state);
    if (state.Options.SynthesisLines)
        state.Log << state.Options.SynthesisLines(state.Model, out.LinesUsed).join('\n');
    // The absorption of the specimen is known only for a tabled anode and for phases whose coefficient it has; the
    // note on heavy elements is given where they are its cause.
    if (state.Model.LastPhase() >= 0) {
        const SpecimenDensity specimen = SpecimenDensityLac(state.Model);
        if (state.Data.UserWavelength)
            state.Log << GetResText(Str::LacUserWavelength);
        else if (!specimen.Valid && specimen.HeavyElements)
            state.Log << GetResText(Str::LacHeavyElements);
    }
    state.Log << ResTextSub(Str::ComputingAgreement, Format(agreement.R, u"#0.0#%"));
    out.Ticks = PhaseTicks(state);
    out.Global = state.Model.Global;
}

void Prepare(WPFState& state)
{
    state.Used = CountUsedPhases(state.Model, false) > 0;
    state.RoundLimit = RoundLimit2T(state.Model, SpanOf(state.Data));
    SetRange(state);
    SetupAbsorptionTable(state);
    BuildPhaseLines(state);
    state.Numbering = NumberParams(state.Model);
    CollectParams(state);
}

std::optional<std::pair<WPFModel, int>> InstallParamState(const WPFResult& result, const WPFData& data,
                                                          const WPFOptions& options, int iteration)
{
    const auto found = std::find_if(result.States.begin(), result.States.end(),
                                    [iteration](const WPFParamState& s) { return s.Iteration == iteration; });
    if (found == result.States.end())
        return std::nullopt;
    WPFState state(result.Model, data, options, {});
    Prepare(state);
    if (static_cast<int>(found->Values.size()) != state.NPT() + 1)
        return std::nullopt;
    state.Value = found->Values;
    state.Round = found->Rounds;
    state.CurrentRound = NeverRound - 1; // every parameter of rounds 1 to 9 takes its stored value
    WriteBack(state, nullptr);
    return std::pair(state.Model, found->Round);
}

int LastRoundOf(const WPFModel& model)
{
    int last = 1;
    auto look = [&last](const WPFParamRec& p) {
        if (p.Flag && p.Round < NeverRound)
            last = std::max(last, p.Round);
    };
    const WPFGlobalRec& g = model.Global;
    if (g.BackPoly)
        for (const WPFParamRec& p : g.BackCoef)
            look(p);
    for (int a = 0; a < AmorphProfileCount; ++a)
        if (g.AmorphShape[a] != AmorphKind::Off)
            for (int c = 0; c < AmorphParamsEach; ++c)
                look(g.AmorphParam[a * AmorphParamsEach + c]);
    if (CountUsedPhases(model, false) > 0) {
        for (int c = 0; c < RefinableGlobals; ++c)
            look(g.GlobalParam[c]);
        for (int c = 0; c < 2; ++c) {
            look(g.MixParam[c]);
            look(g.SkewParam[c]);
        }
    }
    for (const WPFPhase& phase : model.Phases) {
        if (phase.Rec.Use != PhaseUse::Refined)
            continue;
        for (int c = 0; c < 5; ++c)
            look(phase.Rec.PhaseParam[c]);
        for (int c = 0; c < 3; ++c) {
            look(phase.Rec.CellLengths[c]);
            look(phase.Rec.CellAngles[c]);
            look(phase.Rec.FWHMParam[c]);
        }
        for (int j = 1; j <= phase.Rec.AtomCount; ++j)
            for (const WPFParamRec& p : model.AtomRefine[phase.Rec.FirstAtom + j].AtomParam)
                look(p);
    }
    return last;
}

WPFParamList RefinedParams(const WPFModel& model, const WPFData& data, const WPFOptions& options)
{
    WPFState state(model, data, options, {});
    state.CurrentRound = std::max(1, options.StartRound);
    Prepare(state);
    return {state.Model, state.Numbering, state.Round, state.Value};
}

WPFSynthesis SynthesizeWholePattern(WPFModel& model, const WPFData& data, const WPFOptions& options)
{
    WPFState state(model, data, options, {});
    Prepare(state);
    state.Stride = 1; // outside a refinement the agreement factor takes every point
    WPFSynthesis out;
    const TermStatus status = state.Used ? PrepareLineTerms(state, state.Value) : TermStatus::Ok;
    if (status != TermStatus::Ok)
        return out;
    Publish(state, out, FullSynthesis(state));
    model = state.Model;
    out.Log = state.Log;
    return out;
}

QStringList EstimateScale(WPFModel& model, int phase, const WPFData& data, const WPFOptions& options)
{
    // The phase alone over the background, from no scale: the lines estimate it as for a phase that has just joined.
    WPFModel alone = model;
    for (int i = 0; i <= alone.LastPhase(); ++i) {
        WPFPhaseRec& r = alone.Phases[i].Rec;
        if (i != phase)
            r.Use = PhaseUse::Excluded;
        else if (r.Use == PhaseUse::Excluded)
            r.Use = PhaseUse::Fixed;
    }
    for (OverlayPhaseRec& scan : alone.OverlayPhases)
        scan.PatternScale.Flag = false;
    SetParam(alone.Phases[phase].Rec.PhaseParam[ScaleFactor], 0);
    WPFOptions own = options;
    own.SeedPeaks.clear();
    WPFState state(alone, data, own, {});
    Prepare(state);
    SetParam(model.Phases[phase].Rec.PhaseParam[ScaleFactor],
             state.Model.Phases[phase].Rec.PhaseParam[ScaleFactor].Value);
    return state.Warnings;
}

bool BadOrientationPair(const WPFModel& model)
{
    return std::ranges::any_of(model.Phases, [](const WPFPhase& phase) {
        const WPFPhaseRec& r = phase.Rec;
        return r.Use == PhaseUse::Refined && r.PhaseParam[MarchR1].Flag && r.PhaseParam[MarchR2].Flag &&
               OrientationVectorsParallel(phase.Model.Header);
    });
}

} // namespace kelo
