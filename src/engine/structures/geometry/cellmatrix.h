// The metric of a unit cell: fractional to Cartesian coordinates, and the isotropic equivalent of anisotropic
// displacement parameters.
#pragma once

#include "engine/model/structure.h"

#include <array>

namespace kelo {

using Cartesian = std::array<float, 3>; // angstrom

/// Upper triangular: x along a, y in the a-b plane.
using CellMatrix = std::array<std::array<float, 3>, 3>;

CellMatrix CalcCellMatrix(const CellRec& cell);

Cartesian FracToCart(const CellMatrix& m, const std::array<float, 3>& frac);

float PointDistance(const Cartesian& p, const Cartesian& q);

/// a*, b*, c* in 1/angstrom.
std::array<float, 3> ReciprocalLengths(const CellRec& cell);

/// The B of the isotropic equivalent of anisotropic values of the header's kind (square angstrom).
float EquivalentBiso(const CellRec& cell, const StructRec& header, const std::array<float, 6>& aniso);

} // namespace kelo
