// The flat parameter vector of a refinement, gathered from the model: each refined value and the round that frees it.

#include "engine/wholefit/wpfstate.h"
#include "numlib/maths/scalar.h"
#include "platform/error.h"

#include <cmath>

namespace kelo {

namespace {

// Lays out the parameter vector of a refinement from slot 1 up: background, global terms, overlay
// scales and amorphous profiles, then one block per phase. CollectParams sizes the vectors, runs
// one SlotFiller through these stages and lists the active slots last. The filler's counter is the
// only record of position, so the order and conditions of filling fix where a parameter lives.
// EvaluatePoint finds its slots by the same order and conditions, so a change on one side needs
// the same change on the other.
constexpr double DegToRad = Scalar::Radian;
constexpr double ThicknessStart = 2.0;
constexpr double MarchLow = 0.2;
constexpr double MarchHigh = 5.0;

bool Outside(const WPFGlobalRec& g, double twoTheta)
{
    return twoTheta < g.From2T || twoTheta > g.To2T;
}

} // namespace

// Gives the six coefficients of 1/d² in the order hh, kk, ll, kl, hl, hk. A cubic cell of 4 gives
// 0.0625 three times and then zeros; a = b = 4 with a gamma of 120 degrees gives 0.0833 for hh, kk
// and hk alike.
std::array<double, 6> PhaseMetric(const WPFPhaseRec& phase, CrystalSystem system)
{
    const double a = phase.CellLengths[0].Value;
    const double b = phase.CellLengths[1].Value;
    const double c = phase.CellLengths[2].Value;
    if (a <= 0 || b <= 0 || c <= 0)
        throw Error(ErrorNumber::DivisionByZero, QStringLiteral("cell length 0"));
    double ra = 1 / a, rb = 1 / b, rc = 1 / c, ca = 0, cb = 0, cg = 0;
    // These three systems have right angles by definition, so their stored angles are not read and
    // the cross terms stay 0.
    if (system != CrystalSystem::Cubic && system != CrystalSystem::Tetragonal &&
        system != CrystalSystem::Orthorhombic) {
        // An angle of 0 counts as not set and is taken as 90 degrees.
        auto angle = [](float degrees) { return (degrees == 0 ? 90.0 : degrees) * DegToRad; };
        const double al = angle(phase.CellAngles[0].Value);
        const double be = angle(phase.CellAngles[1].Value);
        const double ga = angle(phase.CellAngles[2].Value);
        const double root = 1 - std::cos(al) * std::cos(al) - std::cos(be) * std::cos(be) -
                            std::cos(ga) * std::cos(ga) + 2 * std::cos(al) * std::cos(be) * std::cos(ga);
        // The root is the squared volume of the cell with edges of 1. Three angles of 130 degrees
        // give about -0.77, which no cell can have, and the square root and divisions below need
        // it positive.
        if (root <= 0)
            throw Error(ErrorNumber::InvalidArgument, QStringLiteral("cell angles make no cell"));
        const double volume = a * b * c * std::sqrt(root);
        ra = b * c * std::sin(al) / volume;
        rb = a * c * std::sin(be) / volume;
        rc = a * b * std::sin(ga) / volume;
        ca = (std::cos(be) * std::cos(ga) - std::cos(al)) / (std::sin(be) * std::sin(ga));
        cb = (std::cos(al) * std::cos(ga) - std::cos(be)) / (std::sin(al) * std::sin(ga));
        cg = (std::cos(al) * std::cos(be) - std::cos(ga)) / (std::sin(al) * std::sin(be));
    }
    return {ra * ra, rb * rb, rc * rc, 2 * rb * rc * ca, 2 * ra * rc * cb, 2 * ra * rb * cg};
}

namespace {

/// Fills the slots of the parameter list in their order, from 1: each parameter's value, and its round where it is
/// refined.
struct SlotFiller {
    WPFState& State;
    int K = 0; // the last slot filled

    // A slot is taken even when the entry is not refined, so later slots keep their places; its
    // round then stays at the NeverRound that CollectParams put there.
    void Add(const WPFParamRec& entry, bool refinable)
    {
        ++K;
        State.Value[K] = entry.Value;
        if (refinable && entry.Flag)
            State.Round[K] = entry.Round;
    }
};

/// The background, the global terms and the profile shape, the scales of the overlaid patterns and the amorphous
/// profiles.
void CollectGlobalParams(SlotFiller& slots)
{
    WPFState& state = slots.State;
    const WPFModel& model = state.Model;
    const WPFGlobalRec& g = model.Global;
    for (int c = 0; c < BackCoefCount; ++c)
        slots.Add(g.BackCoef[c], g.BackPoly);
    bool hasAtoms = false;
    for (const PhaseWork& work : state.Phases)
        hasAtoms = hasAtoms || model.Phases[work.Index].Rec.AtomCount > 0;
    if (state.Used) {
        for (int c = 0; c < RefinableGlobals; ++c)
            slots.Add(g.GlobalParam[c], true);
        if (!state.Data.Ka2Lines)
            state.Round[Slot::Ka2Broad] = NeverRound;
        if (!hasAtoms || g.LPKind == LPGeometry::None)
            state.Round[Slot::Polarisation] = NeverRound;
        for (int c = 0; c < 2; ++c)
            slots.Add(g.MixParam[c], true);
        for (int c = 0; c < 2; ++c)
            slots.Add(g.SkewParam[c], true);
        // Reads the value just filled in, so it must follow the loop above. The second skew term
        // is freed only beside a first one that is not 0.
        if (state.Value[Slot::Skew0] == 0)
            state.Round[Slot::Skew1] = NeverRound;
    }
    // A scan without the flag takes no slot at all, unlike an unrefined global term; EvaluatePoint
    // skips the same scans when it counts.
    for (const OverlayPhaseRec& scan : model.OverlayPhases)
        if (scan.PatternScale.Flag)
            slots.Add(scan.PatternScale, true);
    for (int a = 0; a < AmorphProfileCount; ++a)
        if (g.AmorphShape[a] != AmorphKind::Off)
            for (int c = 0; c < AmorphParamsEach; ++c)
                slots.Add(g.AmorphParam[a * AmorphParamsEach + c], true);
}

/// A phase's block: its terms, cell and widths with the metric they give, then its individual widths, its line
/// intensities and its refined atom parameters.
void CollectPhaseParams(SlotFiller& slots, PhaseWork& work)
{
    WPFState& state = slots.State;
    WPFModel& model = state.Model;
    const WPFGlobalRec& g = model.Global;
    WPFPhase& phase = model.Phases[work.Index];
    WPFPhaseRec& rec = phase.Rec;
    const bool refined = rec.Use == PhaseUse::Refined;
    int& k = slots.K;
    // The base is the slot before the block, so offsets within a block count from 1.
    work.Base = k;
    for (int c = 0; c < 5; ++c)
        slots.Add(rec.PhaseParam[c], refined);
    if (state.Value[k + Slot::Thickness] == 0 && state.IsActive(k + Slot::Thickness))
        state.Value[k + Slot::Thickness] = ThicknessStart;
    for (int term : {MarchR1, MarchR2}) {
        const int slot = k + Slot::Scale + term;
        if (!HasOrientationVector(phase.Model, term))
            state.Round[slot] = NeverRound;
        else if (state.Value[slot] < MarchLow || state.Value[slot] > MarchHigh)
            state.Value[slot] = 1;
    }
    for (int c = 0; c < 3; ++c)
        slots.Add(rec.CellLengths[c], refined);
    for (int c = 0; c < 3; ++c)
        slots.Add(rec.CellAngles[c], refined);
    for (int c = 0; c < 3; ++c)
        slots.Add(rec.FWHMParam[c], refined && !rec.WidthMode);
    // Only the first metric slot decides this, and its round must already be set. Without it
    // EvaluatePoint passes -1 for the metric.
    work.HasLattice = state.IsActive(work.Base + Slot::Metric);
    const std::array<double, 6> metric = PhaseMetric(rec, phase.Model.Cell.CrystalSystem);
    // The metric terms replace the lengths and angles just stored, while the rounds taken from
    // those entries stay in force.
    for (int c = 0; c < 6; ++c)
        state.Value[work.Base + Slot::Metric + c] = metric[c];
    work.FWCount = IndividualFWHMCount(rec);
    for (int j = 0; j < work.FWCount; ++j) {
        const WPFParamRec& entry = rec.IFW[j];
        ++k;
        state.Value[k] = entry.Value;
        // The flag works the other way round here: set, it holds the width. Widths starting
        // outside the fitted range are held too, and the freed ones share the round of the phase's
        // first width term.
        if (refined && !entry.Flag && !Outside(g, entry.Start))
            state.Round[k] = rec.FWHMParam[0].Round;
    }
    // A negative atom count is a number of lines: -12 with line intensities on gives 12 slots,
    // while a positive count gives none.
    work.LICount = rec.LineIntensityOn && rec.AtomCount < 0 ? -rec.AtomCount : 0;
    for (int m = 1; m <= work.LICount; ++m) {
        ++k;
        const WPFLineRec& line = work.Lines[m - 1];
        state.Value[k] = line.RawI;
        if (refined && !model.RefLines[rec.FirstAtom + m].FixedI && !Outside(g, line.TwoTheta))
            state.Round[k] = rec.FWHMParam[0].Round;
    }
    work.SPCount = 0;
    if (refined && rec.AtomCount > 0)
        for (int j = 1; j <= rec.AtomCount; ++j)
            for (int c = 0; c < AtomParamsEach; ++c) {
                const WPFParamRec& entry = model.AtomRefine[rec.FirstAtom + j].AtomParam[c];
                // Only flagged atom parameters take slots, atom by atom. SPCount is also the row
                // length by which EvaluatePoint cuts StructDerivs, so it must equal the slots
                // added here.
                if (!entry.Flag)
                    continue;
                slots.Add(entry, true);
                if (c == 4 && state.Value[k] == 0)
                    state.Value[k] = OccupancyStart;
                ++work.SPCount;
            }
}

} // namespace

bool ScaleVanished(const WPFState& state, const PhaseWork& work)
{
    // The model keeps its values in single precision: LeastScale comes back from it a little above.
    constexpr double SinglePrecision = 1e-6;
    // Where negative scales are allowed, no scale counts as vanished.
    return !state.Model.Global.OptNegScale &&
           state.Value[work.Base + Slot::Scale] <= LeastScale * (1 + SinglePrecision);
}

std::pair<int, int> SlotsBesideScale(const PhaseWork& work)
{
    // Both ends are inclusive: from the slot after the scale to the last structure slot of the
    // block.
    return {work.Base + Slot::Scale + 1, work.Base + Slot::Block + work.FWCount + work.LICount + work.SPCount};
}

int CollectParams(WPFState& state)
{
    const int npt = state.NPT();
    // One element more than the parameters, as slot 0 is unused. Every round starts at NeverRound,
    // so the fillers need only set those that are freed.
    state.Value.assign(npt + 1, 0);
    state.Round.assign(npt + 1, NeverRound);
    SlotFiller slots{state};
    CollectGlobalParams(slots);
    for (PhaseWork& work : state.Phases)
        CollectPhaseParams(slots, work);
    const int k = slots.K;
    // NPT() counts the slots on its own; a difference means that the two disagree on the layout,
    // and the refinement must not go on with it.
    if (k != npt)
        throw Error(ErrorNumber::Internal, QStringLiteral("parameter list of %1 slots for %2").arg(k).arg(npt));
    state.Active.clear();
    // Rising slot order gives the rows and columns of the normal equations, whose size
    // BuildNormals takes from this list.
    for (int i = 1; i <= npt; ++i)
        if (state.IsActive(i))
            state.Active.push_back(i);
    return static_cast<int>(state.Active.size());
}

} // namespace kelo
