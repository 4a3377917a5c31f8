/*
 * Turns an indexed cell and its matched reflections into a phase that can be fitted without atoms.
 * AddIndexCellPhase filters the reflections and makes intensities of the peak heights, then hands
 * the lines to AddStructurelessPhase, which also serves callers that have lines already. That
 * function appends to the model's shared reference lines and to its phases. What is particular to
 * an indexed cell is set afterwards, through the returned reference into the model.
 */
#include "engine/wholefit/indexcell.h"

#include "engine/structures/cellrules.h"
#include "engine/wholefit/phaseprofile.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelo {

namespace {

constexpr int LeastLineIntensity = 10;

} // namespace

WPFPhase* AddIndexCellPhase(WPFModel& model, const CellRec& cell, const NumberedList<ReflRec>& refl,
                            const IndexPeaks& peaks, const QString& name, const QString& fileName)
{
    std::vector<PhaseRefLineRec> lines;
    float last2T = 0;
    // The limit counts accepted lines, so skipped reflections do not use it up.
    for (int r = 1; r <= refl.Count() && static_cast<int>(lines.size()) < MaxIndexCellLines; ++r) {
        const ReflRec& reflection = refl[r];
        if (reflection.PeakIndex < 1 || reflection.PeakIndex > peaks.Peaks.Count())
            continue;
        if (reflection.H == 0 && reflection.K == 0 && reflection.L == 0)
            continue;
        const PeakRec& peak = peaks.Peaks[reflection.PeakIndex];
        const double height = peaks.WithBackground ? peak.Height : peak.NetHeight();
        // With a Scale of 0.5, a height of 12 gives 6 and is raised to 10; strong peaks stop at
        // 32767.
        const double intensity = std::clamp(std::round(height * peaks.Scale), double(LeastLineIntensity),
                                            double(std::numeric_limits<std::int16_t>::max()));
        PhaseRefLineRec line;
        line.Hkl = {reflection.H, reflection.K, reflection.L};
        line.RefI = static_cast<int>(intensity);
        lines.push_back(line);
        last2T = peak.TwoTheta;
    }
    // Decided before the model is touched, so a null result leaves it unchanged.
    if (lines.empty())
        return nullptr;
    WPFPhase& phase = AddStructurelessPhase(model, cell, lines);
    phase.Rec.LineIntensityOn = true;
    phase.Rec.RIR = 0;
    phase.Model.IScale = IndexCellScale;
    phase.Model.MaxRef2T = last2T;
    phase.Model.Name = name;
    phase.Model.CardNumber = fileName;
    phase.ListText = "[" + fileName + "] " + name + " (2T=" + FormatNum(last2T, 1) + ")";
    return &phase;
}

WPFPhase& AddStructurelessPhase(WPFModel& model, const CellRec& cell, const std::vector<PhaseRefLineRec>& lines)
{
    WPFPhase phase = NewWPFPhase();
    WPFPhaseRec& r = phase.Rec;
    // Must be read before the lines are added: with 20 lines present and 12 new ones, FirstAtom is
    // 20 and line n lies at 20 + n. The negative count, here -12, marks the phase as one of lines
    // instead of atoms.
    r.FirstAtom = model.RefLineCount();
    r.AtomCount = -static_cast<int>(lines.size());
    phase.Model.Cell = cell;
    phase.Model.HasLattice = true;
    // Lines without atoms tell nothing of the formula units in the cell: Z is unknown until a card gives it.
    phase.Model.Header.FormulaUnits = 0;
    const CellFields free = CellFieldsFor(cell.CrystalSystem, cell.SpaceGroup, cell);
    for (int i = 0; i < 3; ++i) {
        SetParam(r.CellLengths[i], cell.Lengths[i]);
        // An angle of 0 counts as not given and starts at 90.
        SetParam(r.CellAngles[i], cell.Angles[i] == 0 ? 90 : cell.Angles[i]);
        r.CellLengths[i].Flag = i == 0 || free.Edges[i].Enabled;
        r.CellAngles[i].Flag = free.Angles[i].Enabled;
    }
    SetStartWidths(r);
    for (const PhaseRefLineRec& line : lines)
        model.RefLines.Add(line);
    model.Phases.push_back(phase);
    return model.Phases.back();
}

} // namespace kelo
