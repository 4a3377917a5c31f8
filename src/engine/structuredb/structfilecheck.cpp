#include "engine/structuredb/structfilecheck.h"

#include "engine/core/messages.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/strings.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "platform/convert.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace kelo {
namespace {

// The structure file gives the cell's edges with five decimals and its angles with three, positions with four or five:
// half of the last decimal, and the rounding of a single of that size.
constexpr double LengthTolerance = 5e-6;  // Å
constexpr double AngleTolerance = 5e-4;   // degrees
constexpr double SingleRounding = 2.4e-7; // of the value: a single's last bit, of the stored and of the read value
constexpr double PositionTolerance = 2e-4;
constexpr double DensityTolerance = 2e-4; // g/cm³, given with four decimals
// An occupancy takes five columns, three decimals below 10 and one below 1000, and a displacement value eight, with at
// least three decimals below 10000: half of the last decimal kept, and a little for the rounding of a float. The file
// floors an occupancy at 0.001 and cuts a value too wide for its columns, an occupancy of 1000 or more to a whole
// number, so values below and beyond those are not compared.
constexpr double ValueTolerance = 6e-4;
constexpr float SmallestWrittenOccupancy = 0.001F;
constexpr float WidestOccupancy = 1000;
constexpr float WidestDisplacement = 1e6F;
constexpr int MostGroupNumber = 230;
// An uncertainty takes eight columns with its blank in front, five decimals below 10 and one fewer for each further
// digit: half of the last decimal kept, of the larger of the value and 1.
constexpr double EsdTolerance = 6e-6;
// The cell's uncertainties are written with five decimals, those of its angles with three.
constexpr double CellEsdTolerance = 6e-6;
constexpr double AngleEsdTolerance = 6e-4;
// Z is written with every digit of its single precision.
constexpr double FormulaUnitsTolerance = 1e-6;
// The amounts of the elements of a record are those of its atoms, to a single's precision.
constexpr double AmountTolerance = 1e-4;
// An atom line begins with its label and its type in four columns each, a blank between them.
constexpr int LabelColumns = 4;
constexpr int SpeciesColumns = 4;
// Then the multiplicity, in three columns after a blank.
constexpr int MultiplicityColumn = LabelColumns + 1 + SpeciesColumns + 1;
constexpr int MultiplicityColumns = 3;

/// What a structure file gives of a structure.
struct FileFigures {
    std::array<float, 3> Lengths{};
    std::array<float, 3> Angles{};
    bool HasCell = false;
    int Group = 0;  // the entry of the table that its group line names; 0 for none
    QString Symbol; // and the symbol and number of that group, as the file names it; empty for none
    int Number = 0;
    std::optional<double> Density;
    std::vector<AtomRec> Atoms;
    std::vector<QString> Species; // the type of each atom and its label, as the file writes them
    std::vector<QString> Labels;
    std::vector<std::optional<int>> Multiplicities; // as written, where its columns hold it
    std::vector<AtomRec> Uncertainties;             // of the atoms that have any, in their order
    std::optional<std::array<float, 6>> CellEsd;
    std::optional<double> FormulaUnits;
    std::optional<QString> Name; // the phase ID, its lines joined
    std::optional<QString> Formula;
    std::optional<QString> Source;
    std::optional<QString> Note;

    /// Whether the file was written with the uncertainties: it then has a line for every atom that has any, and the
    /// cell's line where the cell has any.
    bool WithUncertainties() const { return CellEsd || !Uncertainties.empty(); }
};

/// The cell's uncertainties of a "C_SD: " line: "a x b x c <alpha x beta x gamma>".
std::optional<std::array<float, 6>> CellEsdValue(const QString& value)
{
    const qsizetype open = value.indexOf(u'<');
    const qsizetype close = value.indexOf(u'>', open);
    if (open < 0 || close < 0)
        return std::nullopt;
    const QStringList lengths = value.left(open).split(u'x');
    const QStringList angles = value.mid(open + 1, close - open - 1).split(u'x');
    if (lengths.size() != 3 || angles.size() != 3)
        return std::nullopt;
    std::array<float, 6> esd{};
    for (int i = 0; i < 3; ++i) {
        esd[std::size_t(i)] = float(Val(lengths[i].trimmed()));
        esd[std::size_t(i) + 3] = float(Val(angles[i].trimmed()));
    }
    return esd;
}

std::optional<FileFigures> ReadFigures(const QString& path)
{
    FileFigures figures;
    static const QRegularExpression entry(R"(\bJ=(\d+))");
    static const QRegularExpression density(R"(\bDx=([0-9.]+))");
    static const QRegularExpression formulaUnits(R"(\bZ=([0-9.eE+-]+))");
    try {
        // A long phase ID, source or note goes on in lines that begin with blanks.
        std::optional<QString>* text = nullptr;
        // A file larger than any that the program writes is none of its structure files, and is not read whole.
        const QByteArray bytes = ReadBytes(path, LargestCsfFile + 1);
        if (bytes.size() > LargestCsfFile)
            return std::nullopt;
        for (const QString& line : SplitLines(DecodeText(bytes))) {
            const QString value = line.mid(6);
            if (text && line.startsWith(u' ')) {
                **text += u' ' + line.trimmed();
                continue;
            }
            text = line.startsWith(QString(Str::NameTag))     ? &figures.Name
                   : line.startsWith(QString(Str::FileLabel)) ? &figures.Source
                   : line.startsWith(QString(Str::NoteLabel)) ? &figures.Note
                                                              : nullptr;
            if (text)
                *text = value.trimmed();
            else if (line.startsWith(QString(Str::FormulaTag)))
                figures.Formula = value.trimmed();
            else if (line.startsWith(u"CELL: ")) {
                figures.HasCell = CsfCellValue(value, figures.Lengths.data(), figures.Angles.data());
            } else if (line.startsWith(u"SGRP: ")) {
                if (const qsizetype open = value.indexOf(u'('); open > 0) {
                    figures.Symbol = value.left(open).trimmed();
                    figures.Number = ClampToInt(Val(QStringView(value).mid(open + 1)), 0, MostGroupNumber);
                }
                if (const QRegularExpressionMatch match = entry.match(value); match.hasMatch())
                    figures.Group = match.captured(1).toInt();
                if (const QRegularExpressionMatch match = density.match(value); match.hasMatch())
                    figures.Density = match.captured(1).toDouble();
                if (const QRegularExpressionMatch match = formulaUnits.match(value); match.hasMatch())
                    figures.FormulaUnits = match.captured(1).toDouble();
            } else if (line.startsWith(u"C_SD: ")) {
                figures.CellEsd = CellEsdValue(value);
            } else if (line.startsWith(u"ATOM: ")) {
                AtomRec atom;
                ThermalKind kind = ThermalKind::Biso;
                if (!CsfAtomValue(false, value, atom, kind))
                    return std::nullopt;
                figures.Atoms.push_back(atom);
                figures.Labels.push_back(value.left(LabelColumns).trimmed());
                figures.Species.push_back(value.mid(LabelColumns + 1, SpeciesColumns).trimmed());
                bool whole = false;
                const int multiplicity = value.mid(MultiplicityColumn, MultiplicityColumns).trimmed().toInt(&whole);
                figures.Multiplicities.push_back(whole && value.mid(MultiplicityColumn + MultiplicityColumns, 1) == u" "
                                                     ? std::optional(multiplicity)
                                                     : std::nullopt);
            } else if (line.startsWith(u"A_SD: ")) {
                AtomRec atom;
                ThermalKind kind = ThermalKind::Biso;
                if (!CsfAtomValue(true, value, atom, kind))
                    return std::nullopt;
                atom.Label = value.left(LabelColumns).trimmed();
                figures.Uncertainties.push_back(atom);
            }
        }
    } catch (const Error&) {
        return std::nullopt;
    }
    return figures;
}

bool Near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
}

/// Whether a figure of the record is the one that the file wrote with a fixed number of decimals.
bool WrittenWithin(double stored, double written, double tolerance)
{
    return std::abs(stored - written) <= tolerance + SingleRounding * std::abs(written);
}

/// Whether a value of the record is the one that the file wrote for it, where the file can hold it.
bool Written(float stored, float written, float widest)
{
    return !(std::abs(stored) < widest) || Near(stored, written, ValueTolerance);
}

/// Whether the occupancy and the displacement values of an atom of the record are those that the file wrote.
bool ValuesAgree(const AtomRec& stored, const AtomRec& written, ThermalKind kind)
{
    if (written.Occupancy > SmallestWrittenOccupancy && !Written(stored.Occupancy, written.Occupancy, WidestOccupancy))
        return false;
    // The file writes the anisotropic values of an atom of an anisotropic kind whose first is not 0.
    if (written.IsIsotropic() && kind != ThermalKind::Biso && stored.Aniso[0] != 0)
        return false;
    if (written.IsIsotropic())
        return !written.BisoGiven || Written(stored.Biso, written.Biso, WidestDisplacement);
    for (std::size_t j = 0; j < stored.Aniso.size(); ++j)
        if (!Written(stored.Aniso[j], written.Aniso[j], WidestDisplacement))
            return false;
    return true;
}

/// Whether a text of the record is the one that the file wrote, as the text part keeps it: in single bytes, its blanks
/// as the file's lines leave them. A text that the part had to cut is not compared.
bool SameText(const std::optional<QString>& written, const QString& stored)
{
    if (!written)
        return true;
    const QByteArray bytes = StoredTextBytes(*written);
    return bytes.size() < ToAnsi(*written).size() || FromAnsi(bytes).simplified() == stored.simplified();
}

/// Whether the uncertainties of an atom of the record are those that the file wrote; it writes none that is not above
/// 0.
bool UncertaintiesAgree(const AtomRec& stored, const AtomRec& written)
{
    const auto same = [](float a, float b, double tolerance) {
        return !(std::abs(a) < WidestDisplacement) || Near(std::max(a, 0.0F), b, tolerance);
    };
    if (!same(stored.OccEsd, written.OccEsd, ValueTolerance))
        return false;
    for (std::size_t k = 0; k < 3; ++k)
        if (!same(stored.XyzEsd[k], written.XyzEsd[k], EsdTolerance))
            return false;
    if (written.IsIsotropic() && stored.IsIsotropic())
        return same(stored.BisoEsd, written.BisoEsd, EsdTolerance);
    for (std::size_t j = 0; j < stored.AnisoEsd.size(); ++j)
        if (!same(stored.AnisoEsd[j], written.AnisoEsd[j], EsdTolerance))
            return false;
    return true;
}

bool HasUncertainty(const AtomRec& atom)
{
    const auto positive = [](float e) { return e > 0; };
    return atom.OccEsd > 0 || atom.BisoEsd > 0 || std::ranges::any_of(atom.XyzEsd, positive) ||
           std::ranges::any_of(atom.AnisoEsd, positive);
}

/// Where the file holds the uncertainties: those of each atom and of the cell, and no line for an atom or a cell that
/// has none.
bool AllUncertaintiesAgree(const FileFigures& file, const GcsdEntry& entry, const Structure& phase)
{
    if (!file.WithUncertainties())
        return true;
    const std::array<float, 6> cell = file.CellEsd.value_or(std::array<float, 6>{});
    for (std::size_t i = 0; i < 6; ++i)
        if (!Near(std::max(entry.Esd[i], 0.0F), cell[i], i < 3 ? CellEsdTolerance : AngleEsdTolerance))
            return false;
    std::size_t next = 0;
    for (const AtomRec& atom : phase.Atoms.Items()) {
        if (!HasUncertainty(atom))
            continue;
        if (next == file.Uncertainties.size() || !UncertaintiesAgree(atom, file.Uncertainties[next++]))
            return false;
    }
    return next == file.Uncertainties.size();
}

/// Whether the elements and their amounts of the entry are those of its atoms: the six lightest, or fewer where
/// atoms left out of the calculation when it was stored count now. An amount is no more than its atoms give; it is
/// less, down to 0 or below, where their occupancies were 0 or negative when it was stored, as the record keeps them
/// unsigned.
bool AmountsAgree(const GcsdEntry& entry, const Structure& phase)
{
    const std::map<int, double> amounts = CellElementAmounts(phase);
    auto from = amounts.begin();
    bool ended = false;
    for (std::size_t k = 0; k < entry.Elements.size(); ++k) {
        const int z = entry.Elements[k];
        if (z == 0) {
            ended = true;
            if (entry.Amounts[k] != 0)
                return false;
            continue;
        }
        while (from != amounts.end() && from->first < z)
            ++from;
        if (ended || from == amounts.end() || from->first != z ||
            !(entry.Amounts[k] <= from->second + AmountTolerance * std::max(1.0, from->second)))
            return false;
        ++from;
    }
    return true;
}

bool Agree(const FileFigures& file, const GcsdEntry& entry, const Structure& phase)
{
    // The file writes an edge or angle of 0 as its cell's line has it, as the first edge or as the system's angle.
    CellRec cell;
    cell.Lengths = entry.Lengths;
    cell.Angles = entry.Angles;
    if (SpaceGroupTable.Has(entry.SpaceGroup))
        cell.CrystalSystem = SpaceGroupTable[entry.SpaceGroup].CrystalSystem;
    const CellRec written = WrittenCell(cell);
    for (std::size_t i = 0; i < 3; ++i)
        if (file.HasCell && (!WrittenWithin(written.Lengths[i], file.Lengths[i], LengthTolerance) ||
                             !WrittenWithin(written.Angles[i], file.Angles[i], AngleTolerance)))
            return false;
    if (file.Group != 0 && file.Group != entry.SpaceGroup)
        return false;
    // The entry still holds the group that it held when the file was written: deleting a user group moves those after
    // it, whose entries the record and the file then name alike.
    if (!file.Symbol.isEmpty() && SpaceGroupTable.Has(entry.SpaceGroup)) {
        const SpaceGroupRec& group = SpaceGroupTable[entry.SpaceGroup];
        if (group.GroupNumber != file.Number || !file.Symbol.startsWith(group.Symbol.trimmed()))
            return false;
    }
    if (file.Density && std::abs(*file.Density - entry.Density) > DensityTolerance)
        return false;
    if (file.FormulaUnits ? !Near(entry.FormulaUnits, *file.FormulaUnits, FormulaUnitsTolerance)
                          : entry.FormulaUnits > 0)
        return false;
    if (int(file.Atoms.size()) != phase.AtomCount() || !AllUncertaintiesAgree(file, entry, phase) ||
        !AmountsAgree(entry, phase))
        return false;
    ReadSFTable();
    for (int i = 1; i <= phase.AtomCount(); ++i) {
        const AtomRec& stored = phase.Atoms[i];
        const AtomRec& written = file.Atoms[std::size_t(i - 1)];
        const QString species =
            ScatFactorTable.Has(stored.ScatIndex) ? ScatFactorTable[stored.ScatIndex].Species.left(SpeciesColumns) : "";
        // A type that the file leaves blank, as it writes one that the table does not hold, the record takes from
        // the atom's element.
        const QString& writtenType = file.Species[std::size_t(i - 1)];
        if ((!writtenType.isEmpty() && species.trimmed() != writtenType) ||
            FromAnsi(StoredTextBytes(file.Labels[std::size_t(i - 1)])).trimmed() != stored.Label.trimmed())
            return false;
        if (const std::optional<int> multiplicity = file.Multiplicities[std::size_t(i - 1)];
            multiplicity && *multiplicity != std::abs(stored.Multiplicity))
            return false;
        for (std::size_t k = 0; k < 3; ++k)
            if (std::abs(stored.Xyz[k] - written.Xyz[k]) > PositionTolerance)
                return false;
        if (!ValuesAgree(stored, written, phase.Header.ThermalKind))
            return false;
    }
    return true;
}

} // namespace

namespace {

enum class Verdict { NoFile, Agrees, TextsDiffer, Differs };

/// How the structure file of a record compares with it: the verdict, the file's name and what it gives.
struct Comparison {
    Verdict Found = Verdict::NoFile;
    QString File;
    std::optional<FileFigures> Figures;
};

Comparison CompareWithStructFile(const QString& gcsdPath, const GcsdEntry& entry, const GcsdRecord& record)
{
    if (GcsdSourceOf(gcsdPath) != GcsdSource::User)
        return {};
    const QString folder = CSDStructFolder(gcsdPath);
    const QString label = CSDNumberLabel(gcsdPath, entry.Number);
    const QStringList files = QDir(folder).entryList({label + "_*.csf"}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return {};
    Comparison c{Verdict::Differs, files.front(), ReadFigures(folder + files.front())};
    if (const std::optional<FileFigures>& figures = c.Figures;
        figures &&
        (!SameText(figures->Name, record.Texts.PhaseId) || !SameText(figures->Formula, record.Texts.Formula) ||
         !SameText(figures->Source, record.Texts.Source) || !SameText(figures->Note, record.Texts.Note)))
        c.Found = Verdict::TextsDiffer;
    else if (figures && Agree(*figures, entry, record.Phase))
        c.Found = Verdict::Agrees;
    return c;
}

} // namespace

std::optional<QString> StructFileDisagreement(const QString& gcsdPath, const GcsdEntry& entry, const GcsdRecord& record)
{
    const Comparison c = CompareWithStructFile(gcsdPath, entry, record);
    const QString label = CSDNumberLabel(gcsdPath, entry.Number);
    switch (c.Found) {
    case Verdict::TextsDiffer:
        return ResTextSub(Str::TextsDifferFromStructFile, label, c.File);
    case Verdict::Differs:
        return ResTextSub(Str::DiffersFromStructFile, label, c.File);
    default:
        return std::nullopt;
    }
}

GcsdRecord ReadStoredStructure(const QString& gcsdPath, const GcsdEntry& entry)
{
    GcsdRecord record = ReadGcsdStructure(gcsdPath, entry, true);
    if (!record.OlderFigures)
        return record;
    // Figures that an earlier build kept as they came are what the structure file gives only where it is there and
    // agrees with the record so read, and a charge beyond the electrons of its element only where the file names the
    // type that the atom's charge took; else the record is damaged, as reading it without them tells.
    const Comparison c = CompareWithStructFile(gcsdPath, entry, record);
    bool given = c.Found == Verdict::Agrees;
    for (int i = 1; given && i <= record.Phase.AtomCount(); ++i)
        if (AtomRec& atom = record.Phase.Atoms[i]; ChargeBeyondElectrons(atom)) {
            given = !c.Figures->Species[std::size_t(i - 1)].isEmpty();
            atom.Charge = c.Figures->Atoms[std::size_t(i - 1)].Charge;
        }
    if (!given) {
        ReadGcsdStructure(gcsdPath, entry);
        ThrowDamagedGcsd(GcsdPartPath(gcsdPath, GcsdPart::Directory));
    }
    return record;
}

void TellStructFileDisagreement(const QString& gcsdPath, const GcsdEntry& entry, const GcsdRecord& record)
{
    if (const auto differs = StructFileDisagreement(gcsdPath, entry, record))
        ShowMsg(*differs, Msg::Exclamation);
}

} // namespace kelo
