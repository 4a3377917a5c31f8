// What the unit cell of a structure holds: its Pearson symbol, its elements and formula, its density, and which lattice
// parameters its crystal system leaves free.
#pragma once

#include "engine/model/elements.h"
#include "engine/model/structure.h"
#include "engine/structures/equivalentpositions.h"

#include <QString>

#include <optional>

namespace kelo {

/// "cF8", "mP10.5", ending in "?" without atoms, and beginning with "?" for an entry of no known system.
QString PearsonSymbol(int entry, float cellAtoms);

/// Occupancy times multiplicity of the atoms, summed for each element.
PerElement<float> CountCellElements(const Structure& structure);

/// The formula of one formula unit, as "Al2 Mg O4": elements from the heaviest down, with H, O and the halogens last.
/// Sets FormulaUnits to the common factor of the amounts, or to 1 when there is none or the cell holds one element.
QString CellFormulaText(Structure& structure);

/// Whether the atoms of the cell hold the elements of the formula in its proportions, within 5 %, hydrogen and
/// deuterium aside, and traces within 5 % of the least element of the formula that it lacks; also for a text that is
/// not written as element symbols and their amounts, or names no element.
bool CellHoldsFormula(const Structure& structure, const QString& formula);

/// How many of the structure's formulas the atoms of its cell hold, within 2 % of a whole number; none where they
/// hold no whole number of them, or the formula is none that can be weighed.
std::optional<float> FormulaUnitsHeld(const Structure& structure);

/// "list, item", or either alone when the other is empty.
QString JoinComma(const QString& list, const QString& item);

/// After the space group is set: the multiplicity of every atom, the atoms of the cell, the density and, unless the
/// file gave it, Z; a missing formula is that of the cell. `siteOperators`, when not empty, give the multiplicities in
/// place of those of the group. Throws Error.
void CompleteCellContents(Structure& structure, bool formulaUnitsGiven, const std::vector<SymOperator>& siteOperators);

} // namespace kelo
