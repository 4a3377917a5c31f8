// A structure phase joins the model with the refinement set-up of a new phase.

#include "engine/model/anodes.h"
#include "engine/model/globals.h"
#include "engine/structures/cellrules.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/wholefit.h"

namespace kelo {

namespace {

const WorkData resetResult{LastWPFResult, LastWPFControlFile, LastWPFIndexingCell};

// Sets the flag and the round together and leaves the value as it stands, so the start value has
// to come from elsewhere.
void Refine(WPFParamRec& p, int round)
{
    p.Flag = true;
    p.Round = round;
}

} // namespace

// Builds the phase in a local record and appends its atoms to the model's shared lists on the way.
WPFPhase& AddStructurePhase(WPFModel& model, const Structure& structure, const QString& source)
{
    WPFPhase phase = NewWPFPhase();
    WPFPhaseRec& r = phase.Rec;
    phase.Model.Cell = structure.Cell;
    phase.Model.Header = structure.Header;
    phase.Model.HasLattice = true;
    phase.Model.Name = structure.Name;
    phase.Model.Formula = structure.Formula;
    phase.Model.Reference = structure.Reference;
    phase.Model.Note = structure.Notes;
    phase.Model.CardNumber = source;
    phase.AnomalousLambda = Lambda();
    const CellFields free = CellFieldsFor(structure.Cell.CrystalSystem, structure.Cell.SpaceGroup, structure.Cell);
    for (int i = 0; i < 3; ++i) {
        SetParam(r.CellLengths[i], structure.Cell.Lengths[i]);
        // An angle stored as 0 counts as not given: 0, 0, 120 starts as 90, 90, 120.
        SetParam(r.CellAngles[i], structure.Cell.Angles[i] == 0 ? 90 : structure.Cell.Angles[i]);
        r.CellLengths[i].Flag = free.Edges[i].Enabled;
        r.CellAngles[i].Flag = free.Angles[i].Enabled;
    }
    // The first edge carries the lattice: a cubic, tetragonal or hexagonal cell refines through it.
    r.CellLengths[0].Flag = true;
    r.AtomCount = structure.AtomCount();
    // Has to be read before the loop below adds atoms. With 12 atoms already in the model it is
    // 12, and atom j of this phase is number 12 + j, in Atoms and AtomRefine alike.
    r.FirstAtom = model.Atoms.Count();
    r.RIR = structure.Header.RIR;
    SetParam(r.PhaseParam[ScaleFactor], 0);
    // The scale refines from round 1, the first width term from round 2 and the other two from
    // round 3.
    Refine(r.PhaseParam[ScaleFactor], 1);
    SetStartWidths(r);
    Refine(r.FWHMParam[0], 2);
    Refine(r.FWHMParam[1], 3);
    Refine(r.FWHMParam[2], 3);
    for (const AtomRec& atom : structure.Atoms) {
        model.Atoms.Add(atom);
        WPFAtomRec refine;
        for (int c = 0; c < 3; ++c)
            SetParam(refine.AtomParam[c], atom.Xyz[c]);
        SetParam(refine.AtomParam[3], atom.Biso);
        SetParam(refine.AtomParam[4], atom.Occupancy);
        TakeAtomStart(atom, refine);
        for (WPFParamRec& p : refine.AtomParam)
            p.Round = NeverRound;
        model.AtomRefine.Add(refine);
    }
    // The model takes a copy, so a later change through r would not reach it.
    model.Phases.push_back(phase);
    return model.Phases.back();
}

} // namespace kelo
