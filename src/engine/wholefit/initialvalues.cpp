/*
 * Puts refined parameters back to where a refinement can start anew. Most parameters carry their
 * own start, which is copied over the value while the variance is cleared. InitializeParams treats
 * one group in every phase, ResetPhase the groups of a single phase with its profile and atoms,
 * and ForgetEsds clears uncertainties but keeps values. Cell constants and atom values exist
 * twice, as parameters and in the structure, and the resets write both.
 */
#include "engine/wholefit/initialvalues.h"

namespace kelo {

namespace {

constexpr int AtomResetRound = 4;

void ToStart(WPFParamRec& p)
{
    p.Value = p.Start;
    p.Variance = 0;
}

/// The next synthesis estimates the scale from the pattern; the ESD of the old one goes with it.
void ClearScale(WPFPhaseRec& phase)
{
    phase.PhaseParam[ScaleFactor].Value = 0;
    phase.PhaseParam[ScaleFactor].Variance = 0;
}

void ResetLattice(WPFPhase& phase)
{
    for (int k = 0; k < 3; ++k) {
        ToStart(phase.Rec.CellLengths[k]);
        ToStart(phase.Rec.CellAngles[k]);
        phase.Model.Cell.Lengths[k] = phase.Rec.CellLengths[k].Value;
        phase.Model.Cell.Angles[k] = phase.Rec.CellAngles[k].Value;
    }
}

void ResetAtoms(WPFModel& model, const WPFPhaseRec& phase)
{
    // Atoms are numbered from 1 after FirstAtom: with FirstAtom 20 and three atoms, entries 21 to
    // 23.
    for (int j = 1; j <= phase.AtomCount; ++j) {
        WPFAtomRec& refine = model.AtomRefine[phase.FirstAtom + j];
        AtomRec& atom = model.Atoms[phase.FirstAtom + j];
        for (int c = 0; c < AtomParamsEach; ++c) {
            WPFParamRec& p = refine.AtomParam[c];
            p.Flag = false;
            p.Round = AtomResetRound;
            ToStart(p);
        }
        // Entries 0 to 2 are the coordinates, 3 is B and 4 the occupancy.
        for (int c = 0; c < 3; ++c)
            atom.Xyz[c] = refine.AtomParam[c].Start;
        atom.Biso = refine.AtomParam[3].Start;
        // A B refined from the default is the atom's own until it is reset: then it is the default again.
        atom.BisoGiven = !refine.StartBDefault;
        atom.Occupancy = refine.AtomParam[4].Start;
        // The ESDs of the fit went with its values: the starts have those that they came with.
        for (int c = 0; c < AtomParamsEach; ++c)
            SetAtomEsd(atom, c, refine.StartEsd[std::size_t(c)]);
    }
}

} // namespace

// Refinement flags and rounds stay as they are; only ResetAtoms changes those.
void InitializeParams(WPFModel& model, WPFInit group)
{
    for (WPFPhase& phase : model.Phases) {
        switch (group) {
        case WPFInit::Lattice:
            ResetLattice(phase);
            break;
        case WPFInit::Scales:
            ClearScale(phase.Rec);
            break;
        case WPFInit::OverallB:
        case WPFInit::Absorption:
            // The index rests on the numbers of the enum: OverallB, 7, gives entry 1 and
            // Absorption, 8, gives entry 2. Renumbering WPFInit would reset other parameters.
            ToStart(phase.Rec.PhaseParam[static_cast<int>(group) - 6]);
            break;
        case WPFInit::Orientation:
            for (int term : {MarchR1, MarchR2}) {
                // Set to 1 whatever the start, whereas ResetPhase returns these coefficients to
                // their starts.
                phase.Rec.PhaseParam[term].Value = 1;
                phase.Rec.PhaseParam[term].Variance = 0;
            }
            break;
        }
    }
}

void ResetPhase(WPFModel& model, int phase, const InstrumentProfile* curve)
{
    WPFPhase& p = model.Phases[phase];
    ResetLattice(p);
    InitPhaseProfile(model, phase, curve);
    for (int c = OverallB; c <= MarchR2; ++c)
        ToStart(p.Rec.PhaseParam[c]);
    // In a structureless phase the count is negative and FirstAtom counts reference lines, not
    // atoms.
    if (p.Rec.AtomCount > 0)
        ResetAtoms(model, p.Rec);
    ClearScale(p.Rec);
}

void ForgetEsds(WPFModel& model)
{
    const auto forget = [](auto& params) {
        for (WPFParamRec& p : params)
            p.Variance = 0;
    };
    WPFGlobalRec& g = model.Global;
    // Groups listed by address must share one type; the others get calls of their own.
    for (auto* group : {&g.MixParam, &g.SkewParam, &g.SpareParam})
        forget(*group);
    forget(g.BackCoef);
    forget(g.GlobalParam);
    forget(g.AmorphParam);
    g.AmorphVariance = 0;
    for (WPFPhase& phase : model.Phases) {
        WPFPhaseRec& rec = phase.Rec;
        for (auto* group : {&rec.CellLengths, &rec.CellAngles, &rec.FWHMParam, &rec.SpareGroup})
            forget(*group);
        forget(rec.PhaseParam);
        forget(rec.IFW);
        rec.WtVariance = 0;
    }
    for (WPFAtomRec& atom : model.AtomRefine)
        forget(atom.AtomParam);
    for (PhaseRefLineRec& line : model.RefLines)
        line.RefinedIEsd = 0;
    for (OverlayPhaseRec& scan : model.OverlayPhases) {
        scan.WtVariance = 0;
        scan.PatternScale.Variance = 0;
    }
}

} // namespace kelo
