#pragma once

// Whether a card meets the criteria of engine/model/cardfilters.h. The tests only read, so threads may share them.

#include "engine/model/cardfilters.h"
#include "numlib/lines/lineindex.h"

#include <functional>
#include <span>

namespace kelo {

bool ChemFilterOK(const CardChemistry& card, const ChemFilterRec& filter = ChemFilter);
/// The same for a card of this formula. A record holds the six heaviest elements, and one of six may have lost lighter
/// ones: it is judged on its formula, which names them all. Where the formula names no compound that holds the six, an
/// element asked for that is lighter than them all counts as present, for the record cannot tell.
bool ChemFilterOK(const CardChemistry& card, const std::function<QString()>& formula,
                  const ChemFilterRec& filter = ChemFilter);
/// The formula of a card in a list, for the tests that may ask for it.
inline auto FormulaOf(const CardEntry& card)
{
    return [&card] { return card.Formula; };
}
inline bool ChemFilterOK(const CardEntry& card, const ChemFilterRec& filter = ChemFilter)
{
    return ChemFilterOK(card.Chemistry, FormulaOf(card), filter);
}
/// The elements that the chemistry filter asks for and excludes, of a compound of these elements with their amounts
/// per formula unit in hundredths, which may be more than a card holds; its chemical group is not asked.
bool ChemElementsOK(std::span<const int> elements, std::span<const int> amounts,
                    const ChemFilterRec& filter = ChemFilter);
/// The stoichiometry filter.
bool CodeFilterOK(const CardChemistry& card, const StoichFilterRec& filter = StoichFilter);
bool ColorFilterOK(const CardChemistry& card);
/// Source, class, subfile, I/Ic and density.
bool MaskFilterOK(const CardSummary& card);
/// Space group, Z, system, centring, atoms, volume and cell edges.
bool RangeFilterOK(const CardSummary& card);

/// The CentringBit of its lattice; 0 when that is unknown.
int CentringBitOf(const CardSummary& card);

/// The windows of RangeFilter.TopLines, for Top3L16.
std::array<CodeWindow, 3> PrepareTopLines();

enum class IfBlank { Report, Silent };
/// Whether ChemFilter asks for anything. A group's own elements become possible when others are named.
bool CheckChemFilter(IfBlank ifBlank);

/// The elements that a chemical group brings with it.
std::vector<int> GroupElements(int group);

} // namespace kelo
