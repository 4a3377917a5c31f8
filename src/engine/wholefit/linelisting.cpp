/*
 * Lists the reflections of a phase as a table and applies the edits made to its intensities and
 * widths. ListPhaseReflections takes its rows from FittingReflectionRows, has them laid out as a
 * table and puts asterisks on cells; its Lines give the line number behind each row, which the
 * toggles and StoreTypedWidth take. RefLine and WidthEntry turn such a number into the stored
 * record, or null where there is none, and both the listing and the edits go through them. Line
 * numbers start at 1, phase numbers at 0.
 */
#include "engine/wholefit/linelisting.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linecells.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/reflections/listviews.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/wholefit.h"
#include "platform/numberparse.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kelo {
namespace {

constexpr double FewestSteps = 5;     // a typed FWHM spans at least these steps of the scan
constexpr double ReleasedShare = 100; // a released line starts from this part of the strongest intensity

// Null unless the phase has individual widths and the line a slot among the IFWCount entries in
// use.
const WPFParamRec* WidthEntry(const WPFPhaseRec& rec, int line)
{
    if (!rec.WidthMode || rec.IFWCount <= 0 || line < 1)
        return nullptr;
    const int slot = FindFWSlot(rec, line);
    return slot >= 0 && slot < rec.IFWCount ? &rec.IFW[slot] : nullptr;
}

WPFParamRec* WidthEntry(WPFPhaseRec& rec, int line)
{
    // as_const selects the const overload; without it the function would call itself without end.
    // Casting const away is allowed, since rec came in as non-const.
    return const_cast<WPFParamRec*>(WidthEntry(std::as_const(rec), line));
}

const PhaseRefLineRec* RefLine(const WPFModel& model, int phase, int line)
{
    const WPFPhaseRec& rec = model.Phases[phase].Rec;
    if (rec.AtomCount >= 0 || line < 1 || line > -rec.AtomCount || !model.RefLines.Has(rec.FirstAtom + line))
        return nullptr;
    return &model.RefLines[rec.FirstAtom + line];
}

/// |F| of the reflections of a structure phase at its refined cell and atoms, by their index and its Friedel mate.
std::map<std::array<int, 3>, float> StructureFactors(const WPFModel& model, const WPFData& data, int phase)
{
    std::map<std::array<int, 3>, float> factors;
    Structure structure = RefinedPhaseStructure(model, phase);
    structure.Header.TwoThetaFrom = float(data.Start);
    structure.Header.TwoThetaTo = float(data.End());
    const CalcResult result = CalcPowderPattern(structure, ReadSymmetryOps(structure.Cell.SpaceGroup),
                                                {data.Lambda1, 0}, {.Purpose = CalcPurpose::Quiet});
    for (const CalcReflRec& r : result.Reflections) {
        // A reflection's own value is assigned, while its mate's is only filled in where none
        // exists. So if 111 has 50 and -1-1-1 is listed later with 48, each keeps its own,
        // whichever comes first.
        factors[{r.H, r.K, r.L}] = r.F;
        factors.try_emplace({-r.H, -r.K, -r.L}, r.F);
    }
    return factors;
}

bool ValidPhase(const WPFModel& model, int phase)
{
    return phase >= 0 && phase <= model.LastPhase();
}

QString Held(const QString& text, bool held)
{
    return held ? "*" + text : text;
}

} // namespace

CalcReflRec CalcReflOf(const PhaseReflection& line)
{
    CalcReflRec r;
    r.H = line.Hkl[0];
    r.K = line.Hkl[1];
    r.L = line.Hkl[2];
    r.D = float(line.D);
    r.TwoTheta = float(line.TwoTheta);
    r.Intensity = float(line.Intensity);
    return r;
}

ReflectionList AsReflectionList(const std::vector<PhaseReflection>& reflections)
{
    ReflectionList list;
    for (const PhaseReflection& r : reflections) {
        CalcReflRec c = CalcReflOf(r);
        c.Multiplicity = r.Mult;
        // F carries the intensity here, not a structure factor.
        c.F = static_cast<float>(r.Intensity);
        c.Lp = static_cast<float>(r.Source); // the merged line's source number
        list.Add(c);
    }
    return list;
}

MergedLineList MergedList(ReflectionList reflections, double lambda)
{
    MergedLineList lines;
    MergeReflections({.Kind = 3, .MinIntensityPct = 0, .Wavelength = lambda}, reflections, lines);
    return lines;
}

PhaseListing ListPhaseReflections(const WPFModel& model, const WPFData& data, const WPFOptions& options, int phase)
{
    // An invalid phase must not reach PhaseReflections; the overload then returns a listing
    // without rows.
    if (!ValidPhase(model, phase))
        return ListPhaseReflections(model, data, phase, {}, options.ThetaSlit);
    return ListPhaseReflections(model, data, phase, PhaseReflections(model, data, options, phase), options.ThetaSlit);
}

PhaseReflectionRows FittingReflectionRows(const WPFModel& model, const WPFData& data, int phase,
                                          const std::vector<PhaseReflection>& lines, bool thetaSlit)
{
    PhaseReflectionRows rows;
    if (!ValidPhase(model, phase))
        return rows;
    const WPFPhase& p = model.Phases[phase];
    const bool structureless = p.Rec.AtomCount < 0;
    // The pattern is calculated only for a phase with atoms and at least one line to look up.
    const std::map<std::array<int, 3>, float> factors =
        structureless || lines.empty() ? std::map<std::array<int, 3>, float>{} : StructureFactors(model, data, phase);

    double strongest = 0;
    for (const PhaseReflection& line : lines)
        strongest = std::max(strongest, line.Intensity);
    // When no line has intensity the factor is 0, which avoids a division by zero.
    const double percent = strongest > 0 ? 100 / strongest : 0;
    ReflectionList& list = rows.List;
    for (const PhaseReflection& line : lines) {
        CalcReflRec r = CalcReflOf(line);
        if (const PhaseRefLineRec* ref = RefLine(model, phase, line.Line)) {
            // The ESD of the refined intensity and the reference intensity, in percent of the strongest line.
            const double corrected = line.RawI > 0 ? line.Intensity / line.RawI * percent : 0;
            // F and A are borrowed for the ESD and the reference intensity. With RawI 200,
            // Intensity 300 and a strongest line of 600, the factor is 1.5 * 100 / 600 = 0.25, so
            // an ESD of 8 is listed as 2 percent.
            r.F = float(ref->RefinedIEsd * corrected);
            r.A = float(ReferenceIntensity(model, p.Rec, line.Line, thetaSlit) * corrected);
        } else if (!structureless) {
            r.Multiplicity = line.Mult;
            const auto factor = factors.find(line.Hkl);
            // A line that the calculation did not yield shows 0.
            r.F = factor != factors.end() ? factor->second : 0;
        }
        list[0].F = std::max(list[0].F, r.F);
        list.Add(r);
    }
    // Element 0 holds the factor to percent and the largest |F|, as the table reads them.
    list[0].Intensity = float(percent);

    rows.Layout = {.Fitting = structureless, .ShowPhaseColumns = false};
    // Each line gets a pair, even one without an entry of its own, so that the widths stay in step
    // with the rows. A negative variance counts as 0 before the root is taken.
    if (p.Rec.WidthMode && p.Rec.IFWCount > 0)
        for (const PhaseReflection& line : lines)
            rows.Layout.LineWidths.emplace_back(FormatFWHM(float(line.Fwhm)),
                                                FormatFWHM(float(std::sqrt(std::max(0.0, line.FwhmVariance)))));
    return rows;
}

PhaseListing ListPhaseReflections(const WPFModel& model, const WPFData& data, int phase,
                                  const std::vector<PhaseReflection>& lines, bool thetaSlit)
{
    PhaseListing out;
    // Set before the phase is checked, so that even an empty listing has it. With three index
    // captions it is column 6.
    out.IntensityColumn = 1 + int(HKLCaptions().size()) + 2;
    if (!ValidPhase(model, phase))
        return out;
    const WPFPhase& p = model.Phases[phase];
    const bool structureless = p.Rec.AtomCount < 0;
    for (const PhaseReflection& line : lines)
        out.Lines.push_back(line.Line);
    const PhaseReflectionRows rows = FittingReflectionRows(model, data, phase, lines, thetaSlit);
    const bool widths = !rows.Layout.LineWidths.empty();
    out.List = ReflectionTable(rows.List, rows.Layout);
    out.List.Title = p.Model.Name;
    out.IntensityHolds = structureless && p.Rec.LineIntensityOn;
    // The table of a structureless phase has one more column before the widths: with intensities
    // in column 6, they stand in column 10, otherwise in column 9.
    if (widths)
        out.WidthColumn = out.IntensityColumn + (structureless ? 4 : 3);
    // Relies on ReflectionTable giving one row for each reflection, in the order of the lines.
    for (std::size_t row = 0; row < out.Lines.size(); ++row) {
        QStringList& cells = out.List.Rows[row].Cells;
        const int line = out.Lines[row];
        if (out.IntensityHolds)
            if (const PhaseRefLineRec* ref = RefLine(model, phase, line))
                cells[out.IntensityColumn] = Held(cells[out.IntensityColumn], ref->FixedI);
        if (widths)
            if (const WPFParamRec* entry = WidthEntry(p.Rec, line))
                cells[out.WidthColumn] = Held(cells[out.WidthColumn], entry->Flag);
    }
    return out;
}

bool ToggleIntensityHold(WPFModel& model, int phase, int line)
{
    if (!ValidPhase(model, phase))
        return false;
    WPFPhase& p = model.Phases[phase];
    // Refused while the phase does not refine its line intensities, and for its StrongLine, whose
    // state cannot be changed here.
    if (!p.Rec.LineIntensityOn || line == p.Model.StrongLine || !RefLine(model, phase, line))
        return false;
    PhaseRefLineRec& ref = model.RefLines[p.Rec.FirstAtom + line];
    ref.FixedI = !ref.FixedI;
    // A line released at zero would have nothing to start from, so it gets a hundredth of
    // MaxLineI: 10 where that is 1000. An intensity other than zero is kept.
    if (!ref.FixedI && ref.RefinedI == 0)
        ref.RefinedI = float(p.Model.MaxLineI / ReleasedShare);
    return true;
}

bool ToggleWidthHold(WPFModel& model, int phase, int line)
{
    if (!ValidPhase(model, phase))
        return false;
    WPFParamRec* entry = WidthEntry(model.Phases[phase].Rec, line);
    if (!entry)
        return false;
    entry->Flag = !entry->Flag;
    return true;
}

// Returns the width as stored, which can differ from the typed one, or nothing when the line has
// no width entry.
std::optional<float> StoreTypedWidth(WPFModel& model, int phase, int line, const QString& text, double step)
{
    if (!ValidPhase(model, phase))
        return std::nullopt;
    WPFParamRec* entry = WidthEntry(model.Phases[phase].Rec, line);
    if (!entry)
        return std::nullopt;
    // At a step of 0.02 the least width is 0.1, so a typed 0.05 is stored as 0.1. The upper limit
    // is applied afterwards and wins if it is smaller; a MaxFWHM of 0 sets none.
    double value = std::max(Val(text.trimmed()), FewestSteps * step);
    if (model.Global.MaxFWHM > 0)
        value = std::min(value, double(model.Global.MaxFWHM));
    entry->Value = float(value);
    // The old variance belonged to the value just replaced.
    entry->Variance = 0;
    return entry->Value;
}

} // namespace kelo
