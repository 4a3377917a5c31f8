/*
 * Turns calculated powder patterns of ICSD structures into reference cards and writes them as two
 * user files, one of all structures and one of the minerals. BuildIcsdDatabases hooks a callback
 * into the conversion that builds the compact sets; the callback makes a card of each entry that
 * has lines and gathers the cards in memory. Only after the conversion are the cards written,
 * through one FileSwap for both files, and the index is then loaded again. A card's number comes
 * from its place among the gathered cards, so it depends on the order of the entries.
 */
#include "engine/refdb/builder/icsdpatterns.h"

#include "engine/core/datetext.h"
#include "engine/core/folders.h"
#include "engine/model/anodes.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/indexformat.h"
#include "engine/refdb/index/indexwriter.h"
#include "engine/refdb/index/mineralindex.h"
#include "engine/refdb/strings.h"
#include "engine/refdb/userfiles/userentries.h"
#include "engine/services/files/reportlines.h"
#include "engine/structures/atomcompletion.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/icsd/icsdlog.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/metric.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <cmath>

namespace kelo {

namespace {

constexpr int PatternsPerSet = 9999;
// A density outside these bounds marks the card as uncommon; an unset density of 0 falls below the
// lower one and is marked too.
constexpr float LowestDensity = 0.5F; // g/cm3
constexpr float HighestDensity = 30;
constexpr int TopLine = 1000;

} // namespace

CardId IcsdPatternId(int k)
{
    // The remainder runs from 0 to 9998 and the added 1 keeps numbers from starting at 0: k =
    // 25000 gives set 62 and number 5003.
    return {FirstIcsdSet + k / PatternsPerSet, k % PatternsPerSet + 1};
}

ReferencePattern PatternOfStructure(const Structure& structure, const CalcResult& pattern, CardId id,
                                    std::size_t mostLines)
{
    ReferencePattern p;
    p.Id = id;
    p.Name = structure.Name;
    p.Formula = structure.Formula;
    QStringList notes;
    // Blank texts are skipped so that the joined note gets no stray comma.
    for (const QString& text : {structure.Reference, structure.Notes})
        if (!text.trimmed().isEmpty())
            notes << text.trimmed();
    p.Note = notes.join(", ");

    // Works on a copy because the structure is const and CalcVolume changes the cell it is given.
    CellRec cell = structure.Cell;
    CalcVolume(cell);
    CardSummary& s = p.Summary;
    s.Source = DataSource::Calculated;
    // The two numberings run in opposite directions: 0 becomes 7 and 6 becomes 1. The clamp keeps
    // the result within 1 to 7, and a space group found in the table overrides it below.
    s.System = CardSystem(7 - std::clamp(int(cell.CrystalSystem), 0, 6));
    s.Z = structure.Header.FormulaUnits;
    s.Density = structure.Header.Density;
    s.RIR = pattern.RIR;
    s.Volume = cell.Volume;
    s.Atoms = structure.Header.CellAtoms;
    s.Edge = cell.Lengths;
    s.Angle = cell.Angles;
    if (SpaceGroupTable.Has(cell.SpaceGroup)) {
        const SpaceGroupRec& group = SpaceGroupTable[cell.SpaceGroup];
        s.System = CardSystemOfGroup(group);
        s.SGNumber = std::uint8_t(group.GroupNumber);
        // Pads with blanks and, through the last argument, also cuts, so the copy below writes
        // exactly eight characters: "P21/c" gets three blanks.
        const QByteArray symbol = group.Symbol.toLatin1().leftJustified(8, ' ', true);
        std::copy(symbol.begin(), symbol.end(), s.SGSymbol.begin());
    }
    const bool plausible = s.Density >= LowestDensity && s.Density <= HighestDensity;
    s.ClassBits =
        (plausible ? 0 : CardSummary::Uncommon) | (IsMetallicStructure(structure, false) ? CardSummary::Metallic : 0);

    // The six heaviest elements of the cell, per formula unit.
    const PerElement<float> amounts = CountCellElements(structure);
    // Formula units below 1, such as an unset 0, count as 1, which avoids dividing by zero; the
    // amounts are then those of the whole cell.
    const float z = std::max(structure.Header.FormulaUnits, 1.0F);
    int k = 0;
    // Runs down from the highest atomic number, so when a cell has more elements than there is
    // room for, the lightest are dropped.
    for (int element = amounts.Count() - 1; element >= 1 && k < CardChemistry::MaxElements; --element) {
        if (amounts[element] <= 0)
            continue;
        p.Chemistry.Elements[std::size_t(k)] = std::int16_t(element);
        // Amounts are stored in hundredths: 8 atoms in a cell of 4 formula units give 200.
        p.Chemistry.Amounts[std::size_t(k++)] = std::int32_t(std::lround(amounts[element] * 100 / z));
    }

    // The strongest lines, by falling d, the strongest at 1000.
    std::vector<LineRec> lines(pattern.Lines.begin(), pattern.Lines.end());
    // The cut must come between the two sorts: sorted by d first, it would drop the lines of small
    // d instead of the weak ones. Among equal intensities the stable sort keeps the calculated
    // order.
    std::ranges::stable_sort(lines, std::greater{}, &LineRec::Intensity);
    if (lines.size() > mostLines)
        lines.resize(mostLines);
    std::ranges::stable_sort(lines, std::greater{}, &LineRec::D);
    // At least 1, so that the division below holds even if all intensities are 0.
    const int strongest = std::max(1, LargestIntensity(lines));
    for (LineRec& line : lines) {
        // Faint lines are kept at 1 instead of rounding to nothing: 20 against a strongest of
        // 50000 gives 0.4, which is raised to 1. The product is taken in double, so it can neither
        // overflow an int nor lose its fraction.
        line.Intensity = std::max(1, int(std::lround(double(line.Intensity) * TopLine / strongest)));
        line.Tag = 0;
        line.AltIntensity = 0;
    }
    p.Lines = std::move(lines);
    return p;
}

QByteArray CalcPatternText(const StructRec& h, const Radiation& source)
{
    const auto proc = [](const QString& text) { return "PROC: " + text; };
    QStringList lines{"USER: " + UserBase, QString(Str::KeloPrefix) + Str::SimulationFromStructure,
                      "DATE: " + DateStamp()};
    const int anode = std::clamp(source.Anode, 0, AnodeCount - 1);
    // The program's wavelength is a single: as a double it would show digits that it never had.
    lines << "XRAY: " + AnodeTable[anode].Symbol.left(2) + AddParen(NumText(float(source.Wavelength))) +
                 ", 2T=" + NumText(h.TwoThetaFrom) + "-" + NumText(h.TwoThetaTo) +
                 "(deg), I(cutoff)=" + NumText(h.MinIntensity) + "%";
    static const ResText modes[] = {Str::TfAsRead, Str::TfBisoOnly, Str::TfDefaultB};
    // The ampersand is removed because it marks a keyboard shortcut in interface texts and has no
    // place in the file.
    lines << proc(QString(modes[std::clamp(int(h.ThermalMode), 0, 2)]).remove('&'));
    if (h.AnomalousCorr)
        lines << proc(Str::AnomalousScattering);
    if (h.AbsorptionCorr)
        lines << proc(QString(Str::FlatAbsorption) + AddParen(NumText(h.Thinness)));
    if (h.OverallBOn)
        lines << proc(QString(Str::OverallTemperature) + AddParen(NumText(h.OverallB)));
    // A factor of 1 changes nothing, so it is not listed as a correction.
    if (h.Polarization != 1)
        lines << proc(QString(Str::Polarization) + AddParen(NumText(h.Polarization)));
    if (h.SlitCorr)
        lines << proc(Str::ThetaSlit);
    return JoinLines(lines).toLatin1();
}

namespace {

/// One user file of calculated patterns, with the calculation, the source and, of the minerals, their names.
void AddIcsdDatabase(FileSwap& swap, const QString& name, const std::vector<ReferencePattern>& patterns, bool minerals,
                     const QByteArray& calculation, const QByteArray& source)
{
    // The cards keep the numbers they came with; nothing is renumbered here, which lets the
    // mineral file share the numbers of the full one.
    IndexWriter writer(swap, IndexFolder() + name, DbKind::UserFile);
    MineralIndexWriter names;
    for (const ReferencePattern& pattern : patterns) {
        writer.Add(pattern);
        if (minerals)
            names.Add(pattern);
    }
    names.WriteTo(writer);
    writer.AddCompanion("xrd", calculation);
    writer.AddCompanion("fid", source);
    writer.Finish();
}

/// Both user files, swapped together: the mineral file's numbers are those of the full one.
void WriteIcsdDatabases(const std::vector<ReferencePattern>& all, const std::vector<ReferencePattern>& minerals,
                        const QByteArray& calculation, const QByteArray& source)
{
    MakeFolder(IndexFolder());
    FileSwap swap;
    AddIcsdDatabase(swap, IcsdAllName({}), all, false, calculation, source);
    AddIcsdDatabase(swap, IcsdMinName({}), minerals, true, calculation, source);
    CommitDatabases(swap, {IcsdAllName({}), IcsdMinName({})});
}

} // namespace

IcsdConversionResult BuildIcsdDatabases(IcsdConversion conversion, bool lines)
{
    std::vector<ReferencePattern> all;
    std::vector<ReferencePattern> minerals;
    if (lines) {
        // The conversion was passed by value, so this sets the callback on the local copy. It
        // captures the two vectors by reference and must not be run after this function returns.
        conversion.Converted = [&](const ConvertedEntry& entry) {
            if (!entry.Pattern || entry.Pattern->Lines.Empty())
                return true;
            // Entries without lines were passed over above and use up no number: if the second of
            // three entries has none, the third becomes 60-0002.
            CardId id = IcsdPatternId(int(all.size()));
            id.Flags = entry.Code;
            all.push_back(PatternOfStructure(*entry.Value, *entry.Pattern, id));
            // Must precede the copy into the minerals below, or the mineral's card would lack this
            // mark.
            if (entry.FormulaAtomsMissing)
                all.back().Summary.ClassBits |= CardSummary::Uncommon;
            if (entry.Mineral) {
                minerals.push_back(all.back());
                minerals.back().MineralGroup = 1; // listed by its name
            }
            return true;
        };
    }
    const IcsdConversionResult result = BuildCompactDatabases(conversion);
    if (lines) {
        const QByteArray calculation = CalcPatternText(conversion.Settings, conversion.Source);
        const QByteArray source = (FileDateShort(conversion.IcsdPath) + '\t' + conversion.IcsdPath).toLatin1();
        WriteIcsdDatabases(all, minerals, calculation, source);
        LoadPDFIndex();
    }
    return result;
}

} // namespace kelo
