/*
 * Builds the blocks of the refinement report as text, from the fitted model and the pattern data.
 * A block that has content begins with a line end, so it can be appended straight to earlier text.
 * Reflections pass through one filter for the fitted range and are then listed one by one or
 * merged into lines, for a single phase or for all together. ReportStyle sets the spacing and the
 * compact form, but only the phase section and the phase's line lists check their own option bits;
 * for the other blocks the caller decides. Phase indexes count from 0, while printed phase numbers
 * and atom indexes count from 1.
 */
#include "engine/reports/wholefit/wholefitsections.h"

#include "engine/core/quantities/formats.h"
#include "engine/model/fits.h"
#include "engine/model/plotstate.h"
#include "engine/reports/wholefit/reporttexts.h"
#include "engine/reports/wholefit/strings.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/cellmass.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/geometry/bonds.h"
#include "engine/structures/reflections/listviews.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/atomties.h"
#include "engine/wholefit/linelisting.h"
#include "engine/wholefit/refineoptions.h"
#include "engine/wholefit/sizestrain.h"
#include "numlib/cell/metric.h"
#include "platform/numbertext.h"
#include "platform/restext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

const QString CrLf = QStringLiteral("\r\n");
// An operator shorter than this is padded to it, so the second of a row starts 37 characters in: 4
// of indent, 29 of operator, 4 of indent.
constexpr int OperatorColumns = 29;
constexpr int ConstraintColumns = 16;

// The headings take their range from the same two limits that FittedReflections filters by, so
// heading and list agree.
QString RangeText(const WPFGlobalRec& g)
{
    return FormatNum(g.From2T, 2) + "-" + FormatNum(g.To2T, 2);
}

// Wraps a tagged text at blanks into indented lines of at most 75 characters, the indent not
// counted. A single word longer than that is not cut and gets a line of its own.
QString TagLines(const QString& tag, const QString& text)
{
    QString flat = tag + text;
    // CR LF has to go first: replacing the bare line feed before it would leave stray carriage
    // returns in the text.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral("  ")).replace('\n', QStringLiteral("  "));
    QString s;
    QString line;
    // Double blanks give empty words. Inside a line they keep the gap; at the start of a line they
    // add nothing, so no line begins with a blank.
    for (const QString& word : flat.split(' ')) {
        // The 1 is the joining blank: after 70 characters a word of 4 still fits (75), while a
        // word of 5 makes 76 and opens the next line.
        if (!line.isEmpty() && line.size() + 1 + word.size() > 75) {
            s += CrLf + ReportIndent + line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The loop writes a line only when the next word overflows it, so the last one is still
    // pending here.
    if (!line.isEmpty())
        s += CrLf + ReportIndent + line;
    return s;
}

} // namespace

// Both ends of the range are included. The intensities are scaled on copies, so the same result
// can be asked again with another scale.
std::vector<PhaseReflection> FittedReflections(const WPFResult& result, const WPFData& data, int p, double scale)
{
    const WPFGlobalRec& g = result.Model.Global;
    std::vector<PhaseReflection> kept;
    for (PhaseReflection r : PhaseReflections(result.Model, data, {}, p)) {
        // Stopping here instead of skipping relies on PhaseReflections giving its reflections by
        // rising 2-theta.
        if (r.TwoTheta > g.To2T)
            break;
        if (r.TwoTheta < g.From2T)
            continue;
        r.Intensity *= scale;
        kept.push_back(r);
    }
    return kept;
}

QStringList WPFReportPartNames()
{
    QStringList names;
    // The order must follow the bits of WPFReportPart, as the place of a name is its bit:
    // OutDistances stands at index 2 and Distances is 1 << 2 = 4. A new part needs its name at the
    // matching place.
    for (const ResText text :
         {Str::OutCompact, Str::OutAtoms, Str::OutDistances, Str::OutLattice, Str::OutReference, Str::OutQuantitative,
          Str::OutReflections, Str::OutMergedLines, Str::OutFitLines, Str::OutScattering, Str::OutSymmetry,
          Str::OutCorrelations, Str::OutProfile, Str::OutSizeStrain, Str::OutDataPoints, Str::OutNotes})
        names << StripAmpersand(GetResText(text));
    return names;
}

QString SystemName(CrystalSystem system)
{
    // Indexed by the value of CrystalSystem, so the order must stay that of the enumeration.
    static constexpr ResText names[] = {Str::Cubic,        Str::Rhombohedral, Str::Hexagonal, Str::Tetragonal,
                                        Str::Orthorhombic, Str::Monoclinic,   Str::Triclinic};
    const int k = static_cast<int>(system);
    // A value outside the table gives an empty name instead of reading past its end.
    return k >= 0 && k < 7 ? GetResText(names[k]) : QString();
}

QString CellVolumeText(const Structure& structure)
{
    // The volume is worked out anew on a copy, which leaves the caller's structure as it was.
    CellRec cell = structure.Cell;
    CalcVolume(cell);
    return QString(Str::CellVolume) + " = " + FormatNum(cell.Volume, 1) + " (A^3)";
}

double CellDensity(const Structure& structure)
{
    // The density of the cell as it stands, refined: the structure's own was that of the cell it came with.
    Structure cell = structure;
    // The volume is brought up to date before the contents are calculated, so that the density
    // does not rest on a volume from before the refinement.
    CalcVolume(cell.Cell);
    const CellContents contents = CalcCellContents(cell, PlotState.AnodeIndex, false, false);
    // A density of 0 or less means that the contents gave none, and the header's figure stands in.
    return contents.Density > 0 ? contents.Density : structure.Header.Density;
}

QString CellDensityText(const Structure& structure)
{
    const double density = CellDensity(structure);
    // The linear absorption is the mass absorption times the density printed beside it: 50 cm^2/g
    // at 2 g/cm^3 gives 100 1/cm. Taking both from one density keeps the two figures consistent.
    return CellVolumeText(structure) + ", Dx = " + KnownFigureText(density, 4) + " (g/cm^3), " + QString(Str::Lac) +
           " = " + KnownFigureText(structure.Header.MassAbsorption * density, 1) + " (1/cm)";
}

QString PhaseSpaceGroupLine(const Structure& structure)
{
    QString s = SystemName(structure.Cell.CrystalSystem) + ": " + SpaceGroupName(true, structure.Cell.SpaceGroup) +
                ", Z=" + FormulaUnitsText(structure.Header);
    // The Pearson symbol ends in the number of atoms in the cell, so it is left out where that
    // number is not known.
    if (structure.Header.CellAtoms != 0)
        s += ", " + PearsonSymbol(structure.Cell.SpaceGroup, structure.Header.CellAtoms);
    return s;
}

// The title and the parameters are written in any case; reference, note, lattice and profile
// depend on their option bits. Compact formatting shortens the title and the cell and drops
// parameters whose flag is off.
QString WritePhaseSection(const WPFModel& model, int p, const ReportStyle& style, bool ka2Lines)
{
    const WPFPhase& phase = model.Phases[p];
    const WPFPhaseRec& r = phase.Rec;
    const QString sep = style.Separator();
    const QString& in = ReportIndent;
    // Only a phase in fixed use is marked [I]; every other use gets [R].
    QString s = CrLf + ResTextSub(Str::PhaseNumber, QString::number(p + 1)) + " " +
                (r.Use == PhaseUse::Fixed ? QStringLiteral("[I]") : QStringLiteral("[R]")) + ": ";
    if (!style.Compact())
        s += phase.Model.Name + CrLf + CrLf + in + Str::FormulaLabel + " " + phase.Model.Formula;
    else
        s += PhaseTitle(phase);
    if (style.Has(WPFReportPart::Reference) && !phase.Model.Reference.trimmed().isEmpty())
        s += TagLines(QStringLiteral("Ref: "), phase.Model.Reference);
    if (style.Has(WPFReportPart::Notes) && !phase.Model.Note.trimmed().isEmpty())
        s += TagLines(QStringLiteral("NOTE: "), phase.Model.Note);
    // The cell lines describe the refined structure, not the one that the phase was loaded with.
    const Structure structure = RefinedPhaseStructure(model, p);
    if (style.Has(WPFReportPart::Lattice)) {
        s += CrLf + in + PhaseSpaceGroupLine(structure) + SpInBrackets(phase.Model.CardNumber) + sep;
        if (!style.Compact()) {
            static const char* lengths[] = {"a", "b", "c"};
            static const char* angles[] = {"Alpha", "Beta", "Gamma"};
            // Each row pairs a cell length with the angle of the same index: a with Alpha, b with
            // Beta, c with Gamma.
            for (int k = 0; k < 3; ++k)
                s += CrLf + in + ParamLine(r.CellLengths[k], 5, AlignText(lengths[k], 3), {}) + " " +
                     ParamLine(r.CellAngles[k], 4, AlignText(angles[k], 6), {});
            s += sep + CrLf + in + CellDensityText(structure);
        } else {
            s += CrLf + in + StructSummaryText(structure, 0);
        }
    }
    s += CrLf;
    for (int c : {ScaleFactor, OverallB, Thickness})
        if (!style.Compact() || r.PhaseParam[c].Flag)
            s += CrLf + in + ParamLine(model, {p + 1, c, p}, -1);
    // A March coefficient of exactly 1 means no preferred orientation, so it says nothing and is
    // skipped, as is one without an orientation vector.
    for (int c : {MarchR1, MarchR2})
        if (r.PhaseParam[c].Value != 1.0F && HasOrientationVector(phase.Model, c)) {
            const auto& v = c == MarchR1 ? phase.Model.Header.OrientVector1 : phase.Model.Header.OrientVector2;
            s += CrLf + in + ParamLine(model, {p + 1, c, p}, -1) + " " + OrientationHKLText(v);
        }
    if (style.Has(WPFReportPart::Profile)) {
        s += sep;
        // With individual widths each line has its own, so the three coefficients of the width
        // curve are not listed.
        if (r.WidthMode) {
            s += CrLf + in + CheckText(true) + Str::IndividualFwhms;
            if (r.LineIntensityOn)
                s += CrLf + in + CheckText(true) + Str::IndividualIntensities;
        } else {
            for (int c = 0; c < 3; ++c)
                s += CrLf + in + ParamLine(model, {p + 1, ParamCode::FWHMFirst + c, p}, -1);
            if (r.LineIntensityOn)
                s += sep + CrLf + in + CheckText(true) + Str::IndividualIntensities;
        }
    }
    // Excluding K-alpha-2 is worth saying only when the pattern has such lines at all.
    if (ka2Lines && r.NoKa2)
        s += CrLf + in + CheckText(true) + Str::ExcludeKa2;
    return s;
}

// Compact formatting gives one row per atom under a column heading; otherwise each atom gets a
// group of rows, one per parameter, with deviation, round and constraint.
QString WriteAtomTable(const WPFModel& model, int p, const ReportStyle& style)
{
    const WPFPhaseRec& r = model.Phases[p].Rec;
    const Structure structure = RefinedPhaseStructure(model, p);
    // A space group number below 1 is read as 1, so that a structure without one still finds
    // operators.
    const SymmetryOps ops = ReadSymmetryOps(std::max(1, structure.Cell.SpaceGroup));
    // Room for the parameter's letter, the atom's number and a blank: "x7" in 3, "x12" in 4,
    // "x123" in 5.
    const int w = r.AtomCount < 10 ? 3 : r.AtomCount < 100 ? 4 : 5;
    const QString& in = ReportIndent;
    QString s;
    if (!style.Compact())
        s = CrLf + in + ResTextSub(Str::AsymmetryAtoms, QString::number(r.AtomCount)) + " " +
            ResTextSub(Str::GeneralMultiplicity, QString::number(ops.GeneralMultiplicity));
    else
        s = CrLf + in + " #   ID    S.F.  " + AlignText(Str::SiteHeading, 4) +
            "  x        y        z        B        " + Str::FillWall;
    const bool scattering = ScatFactorTable.Count() > 0;
    // FirstAtom is the index just before the phase's first atom: with FirstAtom 4 and 3 atoms, the
    // records are 5, 6 and 7.
    for (int j = 1; j <= r.AtomCount; ++j) {
        const AtomRec& atom = model.Atoms[r.FirstAtom + j];
        const WPFAtomRec& refine = model.AtomRefine[r.FirstAtom + j];
        // The type stays empty when the table is not loaded or the index lies outside it; the row
        // is then written without a species.
        const QString type = scattering && atom.ScatIndex >= 0 && atom.ScatIndex < ScatFactorTable.Count()
                                 ? ScatFactorTable[atom.ScatIndex].Species
                                 : QString();
        s += style.Separator();
        if (style.Compact()) {
            s += CrLf + in + Format(j, "000: ") + AlignText(atom.Label, 4) + "  " +
                 (scattering ? AlignText(type, 4) : QStringLiteral("    ")) + "  " +
                 PadEnd(QString::number(atom.Multiplicity), 4);
            for (int k = 0; k < AtomParamsEach; ++k) {
                const float v = refine.AtomParam[k].Value;
                // Index 3 is B, a plain number. The coordinates and the occupancy go through
                // CoordText, which is told whether to show fractions.
                s += " " + AlignText(k == 3 ? FormatAuto(v) : CoordText(v, structure.Header.ShowFractions), -8);
            }
            continue;
        }
        for (int k = 0; k < AtomParamsEach; ++k) {
            const WPFParamRec& e = refine.AtomParam[k];
            static const char* labels[] = {"x", "y", "z", "B", "n"};
            const QString label = QString::fromLatin1(labels[k]) + QString::number(j);
            const QString value = k == 3 ? FormatAuto(e.Value) : CoordText(e.Value, structure.Header.ShowFractions);
            // Not empty when the site's symmetry ties this parameter to another or fixes it.
            const QString tie = SpecialPosText(refine, k, structure.Header.ShowFractions);
            const bool tied = !tie.isEmpty();
            // A round is shown only for a parameter that is refined or tied; for the rest the
            // stored round is replaced by 0.
            const int round = e.Flag || tied ? e.Round : 0;
            // The row of x carries the site's multiplicity in this field; y and z show their ties,
            // B and the occupancy the texts of theirs.
            const QString constraint = k == 0   ? ResTextSub(Str::WyckoffCount, QString::number(atom.Multiplicity))
                                       : k < 3  ? tie
                                       : k == 3 ? refine.BTieText.trimmed()
                                                : refine.OccTieText.trimmed();
            s += CrLf + in + CheckText(e.Flag) + AlignText(label, w) + "=" + AlignText(value, -9) +
                 ReportEsdText(e.Variance, 9, 0) + " [" + QString::number(round) + "]" + " [" +
                 PadEnd(constraint, ConstraintColumns) + "]" + " " + atom.Label +
                 (scattering && !type.isEmpty() ? " <" + type + ">" : QString());
        }
    }
    return s;
}

QString WriteSymmetryOperators(const Structure& structure, const ReportStyle& style)
{
    const SymmetryOps ops = ReadSymmetryOps(std::max(1, structure.Cell.SpaceGroup));
    QString s = CrLf + ReportIndent + StripAmpersand(GetResText(Str::OutSymmetry)) +
                " [M=" + QString::number(ops.GeneralMultiplicity) + "]:" + CentringText(ops, QString(), true) +
                style.Separator();
    const std::vector<QString> lines = SymOpLines(ops);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // Two operators to a row: an even index opens a new line, so five operators take three
        // lines.
        if (k % 2 == 0)
            s += CrLf;
        s += ReportIndent + PadEnd(lines[k], OperatorColumns);
    }
    return s;
}

QString WriteBonds(const Structure& structure, const ReportStyle& style)
{
    const SymmetryOps ops = ReadSymmetryOps(std::max(1, structure.Cell.SpaceGroup));
    const std::vector<BondRec> bonds = CalcBonds(structure, ops);
    // Without bonds the whole block is empty, heading included.
    if (bonds.empty())
        return {};
    const QStringList table = TableLines(ListBonds(structure, bonds, false).Distances);
    QString s = CrLf + ReportIndent + Str::BondsHeader + style.Separator();
    for (const QString& line : table)
        s += CrLf + ReportIndent + line;
    return s;
}

QString WriteReflectionListing(const WPFModel& model, const WPFData& data, int p,
                               const std::vector<PhaseReflection>& kept, const QString& range, const QString& cutoff,
                               const ReportStyle& style, bool thetaSlit)
{
    QString s = CrLf + ReportIndent + ResTextSub(Str::ReflectionsHeader, QString::number(kept.size()), range, cutoff) +
                style.Separator();
    for (const QString& line : TableLines(ListPhaseReflections(model, data, p, kept, thetaSlit).List))
        s += CrLf + ReportIndent + line;
    return s;
}

// Expects `kept` in order of position, rising in angle or falling in d, since only neighbours are
// merged.
QString WriteMergedLines(const std::vector<PhaseReflection>& kept, double lambda, ResText heading, const QString& range,
                         const QString& cutoff, const ReportStyle& style)
{
    const MergedLineList merged = MergedList(AsReflectionList(kept), lambda);
    // Only the heading of all phases stands at the margin; the rows below are indented under
    // either heading.
    const QString indent = heading.Id == Str::AllMergedHeading.Id ? QString() : ReportIndent;
    // The count is that of the lines after merging, so it can be smaller than the number of
    // reflections passed in.
    QString s = CrLf + indent + ResTextSub(heading, QString::number(merged.Count()), range, cutoff) + style.Separator();
    for (const QString& line : TableLines(LineTable(merged, true, false)))
        s += CrLf + ReportIndent + line;
    return s;
}

QString PhaseLinesText(const WPFResult& result, const WPFData& data, int p, const ReportStyle& style)
{
    // Tested first, so that the reflections are not calculated for a report that shows neither
    // list.
    if (!style.Has(WPFReportPart::Reflections) && !style.Has(WPFReportPart::MergedLines))
        return {};
    // Scale 1 leaves the intensities on the phase's own footing; AllPhaseReflections uses the
    // scale factors instead, to make phases comparable.
    const std::vector<PhaseReflection> kept = FittedReflections(result, data, p, 1);
    const QString range = RangeText(result.Model.Global);
    // The cutoff only goes into the headings here; no reflection is dropped by it in this
    // function.
    const QString cutoff = FormatNum(result.Model.Phases[p].Model.Header.MinIntensity, 2) + "%";
    QString s;
    if (style.Has(WPFReportPart::Reflections))
        s += WriteReflectionListing(result.Model, data, p, kept, range, cutoff, style, result.Options[ThetaSlitOption]);
    if (style.Has(WPFReportPart::MergedLines))
        s += WriteMergedLines(kept, data.Lambda1, Str::LinesHeader, range, cutoff, style);
    return s;
}

std::vector<PhaseReflection> AllPhaseReflections(const WPFResult& result, const WPFData& data)
{
    std::vector<PhaseReflection> all;
    for (int p = 0; p < result.Model.Phases.Count(); ++p) {
        const WPFPhase& phase = result.Model.Phases[p];
        if (phase.Rec.Use == PhaseUse::Excluded)
            continue;
        std::vector<PhaseReflection> kept = FittedReflections(result, data, p, phase.Rec.PhaseParam[ScaleFactor].Value);
        // Stops at the first phase that does not fit, even if a later one would: with 20000, 15000
        // and 100 reflections, 35000 exceeds 32500, so only the first phase is kept.
        if (all.size() + kept.size() > MostMergedReflections)
            break;
        // Marked before the phases are mixed by the sort, after which their origin could no longer
        // be told.
        for (PhaseReflection& r : kept)
            r.Source = p + 1;
        all.insert(all.end(), kept.begin(), kept.end());
    }
    // The lines of one place merge only when they stand side by side.
    std::ranges::stable_sort(all, std::greater{}, &PhaseReflection::D);
    return all;
}

QString AllPhaseLines(const WPFResult& result, const WPFData& data, const ReportStyle& style)
{
    return WriteMergedLines(AllPhaseReflections(result, data), data.Lambda1, Str::AllMergedHeading,
                            RangeText(result.Model.Global), QStringLiteral("0%"), style);
}

// The pointers lead into the model's atoms and hold only as long as these are neither moved nor
// freed. Scattering indexes 3, 5, 3 give two pointers, to the first and second atom. Atoms sharing
// an index that is not in the table also count as one type.
std::vector<const AtomRec*> ScatteringTypeAtoms(const WPFModel& model)
{
    std::vector<const AtomRec*> atoms;
    for (int a = 1; a <= model.LastAtom(); ++a)
        if (std::ranges::none_of(atoms,
                                 [&](const AtomRec* seen) { return seen->ScatIndex == model.Atoms[a].ScatIndex; }))
            atoms.push_back(&model.Atoms[a]);
    return atoms;
}

// The mask follows the value before rounding: 7.5 is written as 7.500 and 26 as 26.00.
QString ScatValueMask(double value)
{
    return value < 10 ? QStringLiteral("0.000") : value < 100 ? QStringLiteral("#0.00") : DecimalMask(1);
}

QString WriteScatteringValues(const WPFModel& model, const ReportStyle& style)
{
    QString s = CrLf + Str::ScatteringHeading + CrLf;
    for (const AtomRec* type : ScatteringTypeAtoms(model)) {
        const AtomRec& atom = *type;
        const bool known = atom.ScatIndex >= 0 && atom.ScatIndex < ScatFactorTable.Count();
        // A type that is not in the table goes by the label of its first atom. It still gets its
        // F' and F" but no row of values.
        const QString name = known ? ScatFactorTable[atom.ScatIndex].Species : atom.Label;
        s += CrLf + ReportIndent + AlignText(name, 4) + ": F'=" + FormatNum(atom.FPrime, 4) +
             ", F\"=" + FormatNum(atom.FDoublePrime, 4) + style.Separator() + CrLf + ReportIndent;
        if (!known) {
            s += CrLf;
            continue;
        }
        const auto& f = ScatFactorTable[atom.ScatIndex].F;
        for (std::size_t k = 0; k < f.size(); ++k) {
            // Ten values to a line. The comma goes before each value except the first of a line,
            // so no line starts or ends with a separator.
            if (k % 10 != 0)
                s += ", ";
            else if (k > 0)
                s += CrLf + ReportIndent;
            s += Format(f[k], ScatValueMask(f[k]));
        }
        s += CrLf;
    }
    return s;
}

} // namespace kelo
