#pragma once

// Reduced cells: one choice of axes for a lattice, so that two cells of it can be compared.

#include <array>
#include <optional>

namespace kelo {

/// Edges in angstrom, then angles in degrees.
using CellConstants = std::array<double, 6>;

/// The Buerger cell of the lattice: the three shortest independent translations, a <= b <= c, with the angles all
/// acute or all obtuse. None when the constants make no cell.
std::optional<CellConstants> ReducedCell(const CellConstants& cell);

/// Whether two reduced cells are the same, within a relative tolerance of the edges and the volume.
bool SameReducedCell(const CellConstants& x, const CellConstants& y, double tolerance);

/// Whether two cells have the same reduced cell, within a relative tolerance of the edges and the volume.
bool SameLattice(const CellConstants& a, const CellConstants& b, double tolerance);

/// In cubic angstrom; 0 for no cell.
double CellVolume(const CellConstants& cell);

} // namespace kelo
