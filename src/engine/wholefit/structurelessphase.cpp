/*
 * Swaps a structure phase for a structureless one at the end of the list, whose reference lines
 * are the merged reflections calculated from the atoms.
 */
#include "engine/wholefit/structurelessphase.h"

#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/indexcell.h"
#include "engine/wholefit/linelisting.h"
#include "engine/wholefit/sizestrain.h"

namespace kelo {

WPFPhase* ConvertToStructureless(WPFModel& model, const WPFData& data, const WPFOptions& options, int phase)
{
    if (phase < 0 || phase > model.LastPhase() || model.Phases[phase].Rec.AtomCount <= 0)
        return nullptr;
    const MergedLineList merged =
        MergedList(AsReflectionList(PhaseReflections(model, data, options, phase)), data.Lambda1);
    std::vector<PhaseRefLineRec> lines;
    for (int i = 1; i <= merged.Count(); ++i) {
        const LineRec& line = merged[i];
        if (line.H == 0 && line.K == 0 && line.L == 0)
            continue;
        PhaseRefLineRec ref;
        ref.Hkl = {line.H, line.K, line.L};
        ref.RefI = line.Intensity;
        lines.push_back(ref);
    }
    // Nothing in the model has been touched up to here, so a null return leaves it as it was.
    if (lines.empty())
        return nullptr;
    // A copy, because the erase below destroys the phase and moves later ones down by one.
    WPFModelRec saved = model.Phases[phase].Model;
    // The I/Ic that the structure gave stays with the phase for its weight, where the structure's header has none.
    const float rir = saved.Header.RIR > 0 ? saved.Header.RIR : model.Phases[phase].Rec.RIR;
    saved.IScale = ConvertedLineScale;
    saved.LineCount = 0;
    saved.MaxRef2T = float(data.End());
    // Must come before the erase: afterwards the same index would mean the next phase, or none.
    DropPhaseData(model, phase);
    model.Phases.erase(model.Phases.begin() + phase);
    WPFPhase& converted = AddStructurelessPhase(model, saved.Cell, lines);
    converted.Model = saved;
    converted.Model.HasLattice = true;
    converted.Rec.RIR = rir;
    // Points into the model's list, so adding or removing phases later can leave it dangling.
    return &converted;
}

} // namespace kelo
