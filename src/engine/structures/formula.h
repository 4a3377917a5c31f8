// Chemical formulas, such as CaSO4!2H2O, (Fe,Mg)2SiO4 or [Fe(CN)6]3, and the weights and densities that they give.
#pragma once

#include "engine/model/elements.h"

#include <QStringList>

namespace kelo {

/// How much of each entry of Element a formula holds. "!", "?", a bullet, a middle dot or "*" begins a new part, which
/// may have a leading multiplier; the members of a group that commas separate share its count, unless they give their
/// own shares; unknown symbols add nothing, and are listed in `unknown` when given. A formula that cannot be read to
/// its end (groups nested more than ten deep, a count beyond the range of a float) is logged and holds nothing.
PerElement<float> ParseFormula(const QString& formula, QStringList* unknown = nullptr);

/// With "!" for every "?" and bullet, as formulas are stored.
QString NormalizeFormula(QString formula);

/// The formula weight in g/mol; 0 when no element is known.
float FormulaElems(const PerElement<float>& amounts);
inline float FormulaElems(const QString& formula)
{
    return FormulaElems(ParseFormula(formula));
}

/// The formula weight of a formula whose every symbol is an element; 0 when one is not, as a weight without that part
/// is not the compound's.
float KnownFormulaWeight(const QString& formula);

/// In g/cm3, of a cell of `volume` cubic angstrom that holds `units` formulas of this weight.
float CalcDensity(float weight, float units, float volume);

/// The contents of the working cell, as the cell windows last had them.
inline QString CellFormula;
inline float CellUnits = 1;
inline float CellDensity = 0; // g/cm3

/// The texts of a cell window's three boxes.
struct DensityFields {
    QString Formula;
    QString Units;
    QString Density;
};

enum class DensityMode { FromUnitsQuietly = -1, UnitsFromDensity = 0, FromUnits = 1 };

/// Rewrites one of Units and Density from the other.
void UpdateDensity(DensityMode mode, float volume, DensityFields& fields);

} // namespace kelo
