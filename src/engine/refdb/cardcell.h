#pragma once

// From the cell of a card to a cell that reflections can be calculated for.

#include "engine/model/cards.h"
#include "numlib/cell/cellrec.h"

namespace kelo {

CrystalSystem CellSystemOf(CardSystem system);
CardSystem CardSystemOf(CrystalSystem system);

/// The system that a card gives a structure of this group: a rhombohedral lattice is rhombohedral on hexagonal axes
/// too, as the reference patterns have it, where the table gives that setting the hexagonal system.
CardSystem CardSystemOfGroup(const struct SpaceGroupRec& group);

/// Sets the Laue class and reflection conditions: those of the cell's space group or, without one, the least that its
/// system and this lattice letter imply.
void SetCellSymmetry(char lattice, CellRec& cell);

/// Gives `cell` the card's crystal system, and the setting of its space group that suits its symbol and its axes.
void MatchSpaceGroup(const CardSummary& summary, CellRec& cell);

/// Gives `cell` the card's constants, with the edges times `scale`, and its symmetry; CellFormula and CellUnits
/// follow. False, with nothing changed, when the card has no cell.
bool CardToCell(const CardEntry& card, CellRec& cell, float scale = 1);

/// The same for the card of an overlay, with the overlay's corrections.
bool OverlayToCell(int overlay, CellRec& cell);

/// The same for the selected overlay and the working cell.
bool TakeOverlayCell();

/// The other way: the constants, system and space group of `cell`.
void CellToSummary(const CellRec& cell, CardSummary& summary);

/// 1/d at an angle, which is held between 0.01 and 180 degrees 2-theta.
double ReciprocalD(double twoTheta);

} // namespace kelo
