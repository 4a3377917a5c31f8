#pragma once

// Determinants of small square matrices, and Cramer's rule.

#include <optional>
#include <span>
#include <vector>

namespace kelo {

/// Of the n x n matrix given row by row, by elimination with partial pivoting.
double Determinant(std::span<const double> rows, int n);

/// The solution of A x = b by Cramer's rule; nothing when A is singular.
std::optional<std::vector<double>> CramerSolve(std::span<const double> rows, std::span<const double> b);

} // namespace kelo
