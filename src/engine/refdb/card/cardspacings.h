#pragma once

// Comparing the lines of a card with the positions that its own unit cell gives them.

#include "engine/refdb/card/formattedcard.h"
#include "numlib/cell/cellrec.h"

namespace kelo {

/// The card's cell, with the constants that it leaves out because its crystal system fixes them.
CellRec BuildCardCell(const CardSummary& summary);

/// Whether the comparison can say anything: the card has a cell, and its lines were not calculated from it.
bool OffersCalculation(const FormattedCard& card);
/// Turns the comparison on, or says on the status line what it lacks.
bool CalcCardSpacings(FormattedCard& card);

struct CalculatedLine {
    float D = 0;        // angstrom
    float TwoTheta = 0; // degrees, for the card's anode
};
/// Nothing for a line without indices, or a degenerate cell.
std::optional<CalculatedLine> CalculateLine(const FormattedCard& card, const Miller& hkl);

/// Whether the card is that of an overlay, and has been compared.
bool HasOverlayCalculation(const FormattedCard& card);
/// Moves the indexed lines of the card's overlay to where the cell puts them.
void ReplaceOverlayDSpacings(const FormattedCard& card);

} // namespace kelo
