#include "engine/structures/cellcontents.h"

#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/cellmass.h"
#include "engine/structures/equivalentpositions.h"
#include "engine/structures/formula.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/symmetry/positions.h"
#include "numlib/cell/metric.h"
#include "platform/numbertext.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>

namespace kelo {

namespace {

constexpr float MostWholeAmount = 1e7F; // atoms of an element in a cell counted as a whole number

bool IsWhole(float value)
{
    return value == std::floor(value);
}

bool IsTrailingElement(int element)
{
    return element == 1 || element == 8 || element == 9 || element == 17 || element == 35 || element == 53;
}

void AppendFormulaElement(QString& text, bool divide, int element, float amount, float z)
{
    if (divide)
        amount /= z;
    if (!text.isEmpty())
        text += u' ';
    text += Element[element].Symbol.trimmed();
    if (amount != 1)
        text += IsWhole(amount) ? QString::number(qint64(amount)) : FormatNum(amount, 2);
}

/// The number of formulas that the cell holds of every element alike, within `tolerance` of it. None when the formula
/// names an element that is not there in that proportion, or an element of the cell that the formula lacks. Elements
/// of the formula that no atom has (hydrogen, often) do not count.
std::optional<float> FormulasInCell(const PerElement<float>& cell, const PerElement<float>& unit, float tolerance)
{
    std::optional<float> units;
    for (int e = 1; e <= ElementEntries; ++e) {
        if (cell[e] <= 0)
            continue;
        if (unit[e] <= 0)
            return std::nullopt;
        const float ratio = cell[e] / unit[e];
        if (units && std::abs(ratio - *units) > tolerance * *units)
            return std::nullopt;
        if (!units)
            units = ratio;
    }
    return units;
}

/// Z as the cell contents hold the formula: the same number of formulas for every element of the cell, within 2 %,
/// and near a whole number.
std::optional<float> UnitsOfFormula(const PerElement<float>& cell, const QString& formula)
{
    constexpr float Tolerance = 0.02F;
    // A structure of one element too: a formula "Si" of silicon's 8 atoms is Z = 8, where the formula from the atoms
    // alone would be Si8 with Z = 1.
    const std::optional<float> units = FormulasInCell(cell, ParseFormula(formula), Tolerance);
    if (!units)
        return std::nullopt;
    const float whole = std::round(*units);
    if (whole < 1 || std::abs(*units - whole) > Tolerance * whole)
        return std::nullopt;
    return whole;
}

/// The formula of the amounts, each divided by `units` when `divide`: the heavier elements first, and where there are
/// several, H, O and the halogens last.
QString FormulaOfAmounts(const PerElement<float>& amounts, bool divide, float units)
{
    int kinds = 0;
    for (int e = 1; e <= ElementEntries; ++e)
        kinds += amounts[e] != 0 ? 1 : 0;
    QString text;
    for (const bool trailing : {false, true}) {
        for (int e = ElementEntries; e >= 1; --e) {
            if (amounts[e] == 0 || (kinds >= 2 && IsTrailingElement(e) != trailing) || (kinds < 2 && trailing))
                continue;
            AppendFormulaElement(text, divide, e, amounts[e], units);
        }
    }
    return text;
}

} // namespace

QString PearsonSymbol(int entry, float cellAtoms)
{
    static constexpr std::array letters{u'c', u'h', u'h', u't', u'o', u'm', u'a'};
    QString symbol;
    if (SpaceGroupTable.Has(entry)) {
        const int system = int(SpaceGroupTable[entry].CrystalSystem);
        symbol += system >= 0 && system < int(letters.size()) ? QChar(letters[system]) : QChar(u'?');
        symbol += SpaceGroupTable[entry].Symbol.left(1);
    } else {
        symbol += u'?';
    }
    if (cellAtoms == 0)
        return symbol + u'?';
    return symbol + (IsWhole(cellAtoms) ? QString::number(qint64(cellAtoms)) : FormatNum(cellAtoms, 1));
}

PerElement<float> CountCellElements(const Structure& structure)
{
    PerElement<float> amounts{};
    for (const AtomRec& atom : structure.Atoms.Items()) {
        const int element = std::abs(atom.AtomicNumber);
        if (element >= 1 && element <= ElementEntries)
            amounts[element] += float(std::abs(atom.Multiplicity)) * atom.Occupancy;
    }
    return amounts;
}

QString CellFormulaText(Structure& structure)
{
    LoadAtomData();
    const PerElement<float> amounts = CountCellElements(structure);
    // Z is the greatest common factor of whole amounts of two elements or more: corundum's Al12 O18 are six Al2 O3,
    // magnetite's Fe24 O32 eight Fe3 O4.
    int kinds = 0;
    bool whole = true;
    long long common = 0;
    for (int e = 1; e <= ElementEntries; ++e) {
        if (amounts[e] == 0)
            continue;
        ++kinds;
        whole = whole && amounts[e] > 0 && IsWhole(amounts[e]) && amounts[e] < MostWholeAmount;
        if (whole)
            common = std::gcd(common, static_cast<long long>(amounts[e]));
    }
    const bool divide = whole && kinds >= 2 && common > 1;
    structure.Header.FormulaUnits = divide ? static_cast<float>(common) : 1;
    return FormulaOfAmounts(amounts, divide, structure.Header.FormulaUnits);
}

bool CellHoldsFormula(const Structure& structure, const QString& formula)
{
    // Refined occupancies round the amounts of a formula; hydrogen atoms are often left out or placed in part.
    constexpr float Tolerance = 0.05F;
    // Symbols with their amounts, in groups or not: a name such as "Cobalt Ferrite" is no formula to weigh.
    static const QRegularExpression written(QStringLiteral(R"(^\s*(?:\(?\s*[A-Z][a-z]?[0-9.]*\s*\)?[0-9.]*\s*)+$)"));
    if (!written.match(formula).hasMatch())
        return true;
    QStringList unknown;
    PerElement<float> unit = ParseFormula(formula, &unknown);
    PerElement<float> cell = CountCellElements(structure);
    for (const int hydrogen : {1, Deuterium}) {
        unit[hydrogen] = 0;
        cell[hydrogen] = 0;
    }
    const bool named = std::ranges::any_of(unit, [](float amount) { return amount > 0; });
    if (!unknown.isEmpty() || !named)
        return true;
    // A trace of an element that shares a site, as refined, which a formula of the ideal composition leaves out.
    float least = 0;
    for (int e = 1; e <= ElementEntries; ++e)
        if (unit[e] > 0 && cell[e] > 0 && (least == 0 || cell[e] < least))
            least = cell[e];
    for (int e = 1; e <= ElementEntries; ++e)
        if (unit[e] <= 0 && cell[e] <= Tolerance * least)
            cell[e] = 0;
    return FormulasInCell(cell, unit, Tolerance).has_value();
}

std::optional<float> FormulaUnitsHeld(const Structure& structure)
{
    return UnitsOfFormula(CountCellElements(structure), structure.Formula);
}

QString JoinComma(const QString& list, const QString& item)
{
    if (item.isEmpty())
        return list;
    return list.isEmpty() ? item : list + QStringLiteral(", ") + item;
}

void CompleteCellContents(Structure& structure, bool formulaUnitsGiven, const std::vector<SymOperator>& siteOperators)
{
    const SymmetryOps group = ReadSymmetryOps(structure.Cell.SpaceGroup);
    for (AtomRec& atom : structure.Atoms.Items())
        atom.Multiplicity =
            siteOperators.empty() ? CountEquivPositions(group, atom.Xyz) : SiteMultiplicity(siteOperators, 0, atom.Xyz);
    CalcVolume(structure.Cell);
    LoadAtomData();
    // Counted as the structure window counts them: a structure that goes from its file into a database keeps the atoms
    // per cell, and so the Pearson symbol, that the window shows for it.
    StoreCellContents(structure.Header, CalcCellContents(structure, PlotState.AnodeIndex, StructSettings.ExtrapolateMac,
                                                         RefDbOptions.PearsonHydrogens));

    const float givenUnits = structure.Header.FormulaUnits;
    const QString cellFormula = CellFormulaText(structure);
    const float cellUnits = structure.Header.FormulaUnits;
    if (formulaUnitsGiven && givenUnits > 0) {
        structure.Header.FormulaUnits = givenUnits;
    } else if (const std::optional<float> units = UnitsOfFormula(CountCellElements(structure), structure.Formula)) {
        // Without a Z of its own the file's formula tells how many formulas the cell holds where the amounts alone do
        // not: silicon's Si8 of the formula Si is Z = 8, and amounts of partial occupancies within 2 % of whole ones
        // have no common factor.
        structure.Header.FormulaUnits = *units;
    }
    if (!structure.Formula.trimmed().isEmpty())
        return;
    // A file that gives Z but no formula: the formula of one of its Z units (diamond's 8 C of Z = 8 are C, not C8).
    structure.Formula = formulaUnitsGiven && givenUnits > 0 && givenUnits != cellUnits
                            ? FormulaOfAmounts(CountCellElements(structure), true, givenUnits)
                            : cellFormula;
}

} // namespace kelo
