#pragma once

// The geometry of a unit cell: its volume, its reciprocal metric and its d-spacings.

#include "numlib/cell/cellrec.h"

#include <array>
#include <optional>

namespace kelo {

/// Sets Volume, RecipSq and RecipCross from the lengths and, in the systems that have oblique axes, the angles.
/// All become 0 when these make no cell.
void CalcVolume(CellRec& cell);

/// 1/d of a reflection, from what CalcVolume has set.
double CalcDsp(const CellRec& cell, int h, int k, int l);

/// From A to F of 1/d^2 = A h^2 + B k^2 + C l^2 + D hk + E hl + F kl to a, b, c, alpha, beta, gamma (degrees).
/// Nothing when they make no cell, or an implausible one.
std::optional<std::array<float, 6>> TriCell(const std::array<float, 6>& terms);

} // namespace kelo
