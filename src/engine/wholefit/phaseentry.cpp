/*
 * Builds a reference entry from one phase of the fitting model. The phase's calculated reflections
 * are cut to the fitting range, then to a greatest count, and only then scaled, so that the
 * strongest line left reads 1000. Name, formula and note come from the phase's model, the RIR from
 * its record, and Z, density, atom count and cell from its refined structure.
 */
#include "engine/wholefit/phaseentry.h"

#include "engine/refdb/cardcell.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/sizestrain.h"
#include "platform/numbertext.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr double EntryScale = 1000; // the strongest line's intensity

} // namespace

ReferencePattern PhaseUserEntry(const WPFModel& model, const WPFData& data, const WPFOptions& options, int phase,
                                const QString& notes)
{
    ReferencePattern entry;
    // An index outside the phases gives a default entry without lines.
    if (phase < 0 || phase > model.LastPhase())
        return entry;
    const WPFPhase& p = model.Phases[phase];
    const WPFGlobalRec& g = model.Global;
    std::vector<PhaseReflection> lines = PhaseReflections(model, data, options, phase);
    std::erase_if(lines,
                  [&g](const PhaseReflection& line) { return line.TwoTheta < g.From2T || line.TwoTheta > g.To2T; });
    // The cut keeps the front of the list in the order in which PhaseReflections gave it.
    if (int(lines.size()) > MostEntryLines)
        lines.resize(MostEntryLines);
    double strongest = 0;
    for (const PhaseReflection& line : lines)
        strongest = std::max(strongest, line.Intensity);
    // With a strongest line of 250, one of 50 becomes 50 * 1000 / 250 = 200; without a positive
    // intensity the lines get 0, which avoids a division by zero.
    for (const PhaseReflection& line : lines)
        entry.Lines.push_back({.D = float(line.D),
                               .TwoTheta = float(line.TwoTheta),
                               .Intensity = strongest > 0 ? ToInt(line.Intensity * EntryScale / strongest) : 0,
                               .H = line.Hkl[0],
                               .K = line.Hkl[1],
                               .L = line.Hkl[2]});

    const Structure structure = RefinedPhaseStructure(model, phase);
    entry.Name = p.Model.Name.trimmed();
    entry.Formula = p.Model.Formula.trimmed();
    QStringList note;
    for (const QString& part : {p.Model.Reference.trimmed(), p.Model.Note.trimmed(), notes.trimmed()})
        if (!part.isEmpty())
            note << part;
    entry.Note = note.join(',');
    entry.Summary.Source = DataSource::Calculated;
    entry.Summary.Z = structure.Header.FormulaUnits;
    entry.Summary.Density = structure.Header.Density;
    entry.Summary.Atoms = structure.Header.CellAtoms;
    entry.Summary.RIR = p.Rec.RIR;
    CellToSummary(structure.Cell, entry.Summary);
    return entry;
}

} // namespace kelo
