#include "engine/structures/atomgrid.h"

#include "engine/core/status.h"
#include "engine/model/colortables.h"
#include "engine/structures/anomalous.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/geometry/cellmatrix.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "engine/structures/symmetry/positions.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <algorithm>

namespace kelo {

namespace {

constexpr int IsotropicColumns = 9;
constexpr int CellCharacters = 8;
constexpr int BisoCharacters = 5;
constexpr int AnisoDecimals = 5;
constexpr float MostOccupancy = 2;
constexpr int ShortLabel = 3; // a label shorter than this names a neutral atom
constexpr int Hydrogen = 1;

/// At most eight characters; numbers from the coordinates on have a blank where a minus sign would stand.
QString CellText(int column, QString text)
{
    text.truncate(CellCharacters);
    if (column > OccupancyColumn && !text.startsWith(u'-'))
        text.prepend(u' ');
    return text;
}

QString SpeciesName(const AtomRec& atom)
{
    return atom.ScatIndex >= 0 && atom.ScatIndex < ScatFactorTable.Count()
               ? ScatFactorTable[atom.ScatIndex].Species.trimmed()
               : QStringLiteral("?");
}

std::vector<TableColumn> GridColumns(const StructRec& header)
{
    std::vector<TableColumn> columns{{"#", Align::Centre},
                                     {"ID", Align::Left, true},
                                     {"S.F.", Align::Left},
                                     {Str::SiteHeading, Align::Left},
                                     {Str::FillHeading, Align::Left, true},
                                     {"x", Align::Left, true},
                                     {"y", Align::Left, true},
                                     {"z", Align::Left, true},
                                     {" Biso", Align::Left, true}};
    if (header.ThermalKind == ThermalKind::Biso)
        return columns;
    const QString prefix = header.ThermalKind == ThermalKind::Beta     ? " b"
                           : header.ThermalKind == ThermalKind::BAniso ? " B"
                                                                       : " U";
    for (const char* indices : {"(1,1)", "(2,2)", "(3,3)", "(1,2)", "(1,3)", "(2,3)"})
        columns.push_back({prefix + indices, Align::Left, true});
    return columns;
}

void RenewBisoFromAniso(const Structure& structure, AtomRec& atom)
{
    if (atom.Aniso[0] != 0) {
        atom.Biso = EquivalentBiso(structure.Cell, structure.Header, atom.Aniso);
        atom.BisoGiven = true;
    }
}

/// The number of leading characters that the two texts share.
qsizetype SharedStart(const QString& a, const QString& b)
{
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

/// Whether the label changed. One that names an element makes the atom that element; one that names none, such as
/// "M1" of a mixed site, leaves it the element whose scattering factor it keeps, so that the cell still weighs it.
bool TypeLabel(Structure& structure, int row, const QString& text)
{
    AtomRec& atom = structure.Atoms[row];
    // A label begins with a capital: "fe" is typed as "Fe", the second letter as it comes.
    QString label = text.left(4);
    if (!label.isEmpty())
        label[0] = label[0].toUpper();
    if (label == atom.Label)
        return false;
    // A label is typed a key at a time, after the old one is erased down to what the two share: when fewer than
    // three characters of it stay, the label was short on the way and named a neutral atom of its element, so that
    // "Na1" typed over "H ?" is sodium, while "Fe31" typed over "Fe3+" keeps the species chosen for it.
    const bool wasShort = SharedStart(atom.Label, label) < ShortLabel;
    atom.Label = label;
    const int element = ElementFromLabel(label);
    if (element == 0)
        return true;
    atom.AtomicNumber = element;
    if (label.trimmed().size() < ShortLabel || wasShort) {
        atom.Charge = 0;
        ScatFactorNotes scattering;
        scattering.Assign(atom);
        for (const QString& text : scattering.Texts())
            ShowStatus(Status::Logged, text);
    }
    ReadScatFactors(structure, row);
    return true;
}

} // namespace

float* ParameterEsd(AtomRec& atom, int column)
{
    if (column == OccupancyColumn)
        return &atom.OccEsd;
    if (column >= FirstCoordinateColumn && column < BisoColumn)
        return &atom.XyzEsd.at(std::size_t(column - FirstCoordinateColumn));
    if (column == BisoColumn)
        return &atom.BisoEsd;
    if (column >= FirstAnisoColumn && column < AtomColumnCount)
        return &atom.AnisoEsd.at(std::size_t(column - FirstAnisoColumn));
    return nullptr;
}

int AtomGridColumns(const StructRec& header)
{
    return header.ThermalKind == ThermalKind::Biso ? IsotropicColumns : AtomColumnCount;
}

QString MultiplicityText(const AtomRec& atom)
{
    return atom.Multiplicity > 0 && !atom.Excluded ? QString::number(atom.Multiplicity) : QStringLiteral("(?)");
}

QString BisoText(const StructRec& header, const AtomRec& atom, bool asRead)
{
    const int decimals = header.BisoDecimals == 0 ? 2 : header.BisoDecimals;
    if (atom.BisoGiven || asRead)
        return FormatNum(atom.Biso, decimals).left(BisoCharacters);
    return FormatNum(std::abs(atom.Biso), decimals).left(BisoCharacters) + u'*';
}

namespace {

/// The texts of the cells of atom `row`.
QStringList AtomCells(const Structure& structure, int row, bool asRead)
{
    const bool fractions = structure.Header.ShowFractions;
    const bool anisotropic = AtomGridColumns(structure.Header) > IsotropicColumns;
    const AtomRec& atom = structure.Atoms[row];
    QStringList cells{QString::number(row), atom.Label.trimmed().isEmpty() ? "?" : atom.Label.trimmed(),
                      SpeciesName(atom), MultiplicityText(atom), CoordText(atom.Occupancy, fractions)};
    for (const float coordinate : atom.Xyz)
        cells << CellText(int(cells.size()), CoordText(coordinate, fractions));
    cells << CellText(BisoColumn, BisoText(structure.Header, atom, asRead));
    if (anisotropic)
        for (const float value : atom.Aniso)
            cells << (atom.Aniso[0] == 0 ? QString(" ") : CellText(int(cells.size()), FormatNum(value, AnisoDecimals)));
    return cells;
}

} // namespace

Table AtomGridTable(const Structure& structure, bool asRead)
{
    Table table;
    table.Columns = GridColumns(structure.Header);
    const bool anisotropic = AtomGridColumns(structure.Header) > IsotropicColumns;
    for (int row = 1; row <= structure.AtomCount(); ++row) {
        const AtomRec& atom = structure.Atoms[row];
        TableRow& shown = table.AddRow(AtomCells(structure, row, asRead));
        for (int axis = 0; axis < 3; ++axis)
            if (std::abs(atom.Xyz[axis]) >= 1.5F)
                shown.CellColors[FirstCoordinateColumn + axis] = ToQColor(WindowColors.ListLineColor);
        // The anisotropic values that the last calculation found invalid, and replaced by Biso.
        if (anisotropic && atom.Highlighted)
            for (int column = FirstAnisoColumn; column < AtomColumnCount; ++column)
                shown.CellColors[column] = ToQColor(WindowColors.ListLineColor);
        if (atom.Excluded)
            shown.Color = QColor(Qt::gray);
    }
    return table;
}

void ShowDistanceColumn(Table& grid, const QStringList& distances)
{
    if (std::ssize(grid.Rows) != distances.size() || std::ssize(grid.Columns) <= BisoColumn)
        return;
    grid.Columns[BisoColumn].Caption = CellText(BisoColumn, "d(A)");
    for (std::size_t row = 0; row < grid.Rows.size(); ++row)
        grid.Rows[row].Cells[BisoColumn] = CellText(BisoColumn, distances[qsizetype(row)]);
}

void UpdateMultiplicity(Structure& structure, const SymmetryOps& ops, int row)
{
    if (structure.Cell.SpaceGroup < 1 || ops.Entry != structure.Cell.SpaceGroup || ops.Ops.empty())
        return;
    AtomRec& atom = structure.Atoms[row];
    atom.Multiplicity = CountEquivPositions(ops, atom.Xyz);
    atom.Excluded = false;
}

bool TypeAtomCell(Structure& structure, const SymmetryOps& ops, int row, int column, const QString& text)
{
    if (!structure.Atoms.Has(row))
        return false;
    AtomRec& atom = structure.Atoms[row];
    if (column == LabelColumn)
        return TypeLabel(structure, row, text);
    // The text that the cell shows stands for the value as stored, which it may show rounded or as a fraction: taken
    // back, it would move 0.1666 shown as 1/6 to 0.16667, or make a default B the atom's own.
    if (text.trimmed() == AtomCells(structure, row, false).value(column).trimmed())
        return false;
    // A number is typed with a sign, digits, the point and the stroke of a fraction; a cell that holds another
    // character holds no number, and does not stand for 0. The mark of a default B may stay behind the number.
    QString typed = text.trimmed();
    if (typed.endsWith(u'*'))
        typed.chop(1);
    // A sign or a point without a digit, or a fraction over nothing or 0, is no number either: it does not stand for
    // 0, nor for the numerator alone.
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto numberKey = [&digit](QChar c) { return digit(c) || QStringView(u"+-./").contains(c); };
    const qsizetype slash = typed.indexOf(u'/');
    if (!std::ranges::all_of(typed, numberKey) || !std::ranges::any_of(typed.left(slash), digit) ||
        (slash >= 0 && Val(typed.mid(slash + 1)) <= 0))
        return false;
    const float v = ParseFraction(typed);
    if (column == OccupancyColumn) {
        if (v < 0 || v > MostOccupancy)
            return false;
        atom.Occupancy = v;
    } else if (column >= FirstCoordinateColumn && column < BisoColumn) {
        float& coordinate = atom.Xyz[column - FirstCoordinateColumn];
        if (v == coordinate)
            return false;
        coordinate = v;
        UpdateMultiplicity(structure, ops, row);
    } else if (column == BisoColumn) {
        if (v < 0)
            return false;
        atom.Biso = v;
        atom.BisoGiven = true;
    } else if (column >= FirstAnisoColumn && column < FirstAnisoColumn + 3) {
        float& value = atom.Aniso[column - FirstAnisoColumn];
        if (v < 0 || v == value)
            return false;
        value = v;
        atom.Highlighted = false; // an edited value is no longer the one found invalid
        RenewBisoFromAniso(structure, atom);
    } else if (column >= FirstAnisoColumn + 3 && column < AtomColumnCount) {
        atom.Aniso[column - FirstAnisoColumn] = v;
        atom.Highlighted = false;
    } else {
        return false;
    }
    return true;
}

float MenuFraction(int index)
{
    static constexpr std::array<std::pair<int, int>, 12> fractions{
        {{0, 1}, {1, 2}, {1, 3}, {2, 3}, {1, 4}, {3, 4}, {1, 8}, {3, 8}, {5, 8}, {7, 8}, {1, 6}, {5, 6}}};
    const auto [n, d] = fractions.at(std::size_t(index));
    return float(n) / float(d);
}

bool PutFraction(Structure& structure, const SymmetryOps& ops, int row, int column, int index, bool ctrl)
{
    if (column < OccupancyColumn || column >= AtomColumnCount || index < 0 || index > 11)
        return false;
    float value = MenuFraction(index);
    if (ctrl)
        value = value == 0 ? 1 : column > OccupancyColumn ? -value : value;
    return TypeAtomCell(structure, ops, row, column, QString::number(value, 'g', 9));
}

void ToggleExcluded(Structure& structure, int row, bool thisAtom)
{
    if (thisAtom || structure.AtomCount() == 1) {
        if (structure.Atoms.Has(row))
            structure.Atoms[row].Excluded = !structure.Atoms[row].Excluded;
        return;
    }
    for (AtomRec& atom : structure.Atoms)
        atom.Excluded = false;
}

int InsertAtom(Structure& structure, const SymmetryOps& ops, int currentRow, InsertMode mode)
{
    const int count = structure.AtomCount();
    if (count >= MaxAtoms)
        return 0;
    const AtomRec clipboard = structure.Atoms[0];
    if (mode == InsertMode::FromClipboard && clipboard.AtomicNumber == 0)
        return 0;
    const int row = count == 0 ? 1 : mode == InsertMode::AtEnd ? count + 1 : std::clamp(currentRow, 0, count) + 1;
    if (mode == InsertMode::FromClipboard) {
        // The atom was kept under the space group of its time: it counts its positions under the present one, and
        // stays excluded if it was.
        structure.Atoms.Insert(row, clipboard);
        UpdateMultiplicity(structure, ops, row);
        structure.Atoms[row].Excluded = clipboard.Excluded;
        return row;
    }
    AtomRec atom;
    atom.Biso = structure.Header.DefaultB;
    atom.BisoGiven = false;
    if (count == 0) {
        atom.AtomicNumber = Hydrogen;
        atom.ScatIndex = 0;
        atom.Multiplicity = 1;
        atom.Label = QStringLiteral("H ?");
    } else {
        const AtomRec& before = structure.Atoms[row - 1];
        atom.Label = before.Label;
        atom.AtomicNumber = before.AtomicNumber;
        atom.Charge = before.Charge;
        atom.ScatIndex = before.ScatIndex;
        atom.FPrime = before.FPrime;
        atom.FDoublePrime = before.FDoublePrime;
    }
    structure.Atoms.Insert(row, atom);
    UpdateMultiplicity(structure, ops, row);
    return row;
}

int RemoveAtoms(Structure& structure, int first, int last)
{
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, structure.AtomCount());
    if (first > last)
        return 0;
    structure.Atoms[0] = structure.Atoms[first];
    for (int row = last; row >= first; --row)
        structure.Atoms.Remove(row);
    return std::min(first, structure.AtomCount());
}

int MoveAtom(Structure& structure, int row, int direction)
{
    const int other = row + direction;
    if (!structure.Atoms.Has(row) || !structure.Atoms.Has(other))
        return 0;
    std::swap(structure.Atoms[row], structure.Atoms[other]);
    return other;
}

namespace {

/// The two-character symbol of an entry's species: "Fe", "O ".
QString EntrySymbol(int entry)
{
    return ScatFactorTable.Has(entry) ? ScatFactorTable[entry].Species.left(2).leftJustified(2) : QString();
}

std::vector<int> EntriesOf(const QString& symbol)
{
    std::vector<int> entries;
    for (int entry = 0; entry < ScatFactorTable.Count(); ++entry)
        if (EntrySymbol(entry) == symbol)
            entries.push_back(entry);
    return entries;
}

} // namespace

std::vector<int> SpeciesChoices(const AtomRec& atom)
{
    std::vector<int> entries;
    if (const QString label = atom.Label.trimmed(); !label.isEmpty())
        entries = EntriesOf(NormalizeSymbol(label));
    if (entries.empty() && ScatFactorTable.Has(atom.ScatIndex))
        entries = EntriesOf(EntrySymbol(atom.ScatIndex));
    return entries;
}

bool ChooseSpecies(Structure& structure, int row, int entry, bool oneAtomOnly)
{
    if (!structure.Atoms.Has(row) || !ScatFactorTable.Has(entry) || structure.Atoms[row].ScatIndex == entry)
        return false;
    const int old = structure.Atoms[row].ScatIndex;
    const int charge = ScatCharge(ScatFactorTable[entry].Species);
    for (int i = 1; i <= structure.AtomCount(); ++i) {
        AtomRec& atom = structure.Atoms[i];
        if (i == row || (!oneAtomOnly && atom.ScatIndex == old)) {
            atom.ScatIndex = entry;
            atom.Charge = charge;
        }
    }
    return true;
}

bool TypeAnomalous(Structure& structure, int row, bool second, float value)
{
    constexpr float Unchanged = 0.001F;
    if (!structure.Atoms.Has(row))
        return false;
    const AtomRec& atom = structure.Atoms[row];
    const int element = std::abs(atom.AtomicNumber);
    const float half = float(element) / 2;
    const float stored = second ? atom.FDoublePrime : atom.FPrime;
    if ((second ? value < 0 || value >= half : std::abs(value) >= half) || std::abs(value - stored) <= Unchanged)
        return false;
    for (AtomRec& other : structure.Atoms)
        if (std::abs(other.AtomicNumber) == element)
            (second ? other.FDoublePrime : other.FPrime) = value;
    return true;
}

} // namespace kelo
