#pragma once

// Solves the normal equations of a least-squares problem.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace kelo {

/// A symmetric matrix, of which the lower triangle is kept row by row.
class SymmetricMatrix {
public:
    explicit SymmetricMatrix(std::size_t size = 0) : m_size(size), m_cells(Start(size)) {}

    std::size_t Size() const { return m_size; }
    double& operator()(std::size_t i, std::size_t j) { return m_cells[i < j ? Start(j) + i : Start(i) + j]; }
    double operator()(std::size_t i, std::size_t j) const { return m_cells[i < j ? Start(j) + i : Start(i) + j]; }
    /// The cells of a row up to the diagonal.
    std::span<double> Row(std::size_t i) { return {m_cells.data() + Start(i), i + 1}; }
    std::span<const double> Row(std::size_t i) const { return {m_cells.data() + Start(i), i + 1}; }

private:
    static std::size_t Start(std::size_t row) { return row * (row + 1) / 2; }

    std::size_t m_size;
    std::vector<double> m_cells;
};

/// The factor L of A = L L'. It skips the leading zeros of each row, so a banded matrix costs little.
class Cholesky {
public:
    /// Nothing when the matrix is singular or not positive definite.
    static std::optional<Cholesky> Factor(SymmetricMatrix matrix);

    /// The x of A x = b.
    std::vector<double> Solve(std::vector<double> b) const;
    /// The diagonal of the inverse of A.
    std::vector<double> InverseDiagonal() const;

private:
    explicit Cholesky(SymmetricMatrix matrix);
    void Forward(std::span<double> b, std::size_t firstNonZero) const;

    SymmetricMatrix m_lower;
    std::vector<std::size_t> m_firstColumn; // of each row, the first that is not zero
};

/// The sum of a[i] * b[i] over from <= i < to.
double Dot(const double* a, const double* b, std::size_t from, std::size_t to);

} // namespace kelo
