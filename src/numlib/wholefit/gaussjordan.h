#pragma once

// Inverting damped normal equations in place.

#include <span>

namespace kelo {

/// Replaces the n x n matrix `a` (row by row) by its inverse and `b` by the solution of a x = b, by Gauss-Jordan
/// elimination with full pivoting on the matrix scaled to a unit diagonal. A zero diagonal element is taken as
/// 0.01 first, so a parameter without any derivative does not make the matrix singular by itself. False for a
/// singular matrix; `a` and `b` are then of no use. `work` holds 4 n entries.
bool SolveNormals(int n, std::span<double> a, std::span<double> b, std::span<double> work);

} // namespace kelo
