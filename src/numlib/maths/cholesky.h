#pragma once

// Solves the normal equations of a least-squares problem.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelo {

/// A symmetric matrix, of which the lower triangle is kept row by row: of each row, the cells from its first column
/// that can be other than zero to the diagonal, so that a banded matrix takes little room.
class SymmetricMatrix {
public:
    /// Every cell of the lower triangle.
    explicit SymmetricMatrix(std::size_t size = 0);
    /// Of row i, the cells from column firstColumns[i] (at most i) on; the others are zero.
    explicit SymmetricMatrix(std::vector<std::size_t> firstColumns);

    std::size_t Size() const { return m_first.size(); }
    std::size_t FirstColumn(std::size_t row) const { return m_first[row]; }
    /// A cell that the matrix keeps.
    double& operator()(std::size_t i, std::size_t j) { return i < j ? Cell(j, i) : Cell(i, j); }
    /// Any cell.
    double operator()(std::size_t i, std::size_t j) const
    {
        const auto [row, column] = i < j ? std::pair(j, i) : std::pair(i, j);
        return column < m_first[row] ? 0 : m_cells[m_start[row] + column - m_first[row]];
    }
    /// The kept cells of a row, from its first column to the diagonal.
    std::span<double> Row(std::size_t i) { return {m_cells.data() + m_start[i], i + 1 - m_first[i]}; }
    std::span<const double> Row(std::size_t i) const { return {m_cells.data() + m_start[i], i + 1 - m_first[i]}; }

private:
    double& Cell(std::size_t row, std::size_t column)
    {
        if (column < m_first[row])
            throw std::out_of_range("a cell that the matrix does not keep");
        return m_cells[m_start[row] + column - m_first[row]];
    }

    std::vector<std::size_t> m_first; // of each row
    std::vector<std::size_t> m_start; // of each row's first kept cell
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
    /// Cell j of row i of L, from the first column that is not zero on.
    const double* From(std::size_t i, std::size_t j) const
    {
        return m_lower.Row(i).data() + (j - m_lower.FirstColumn(i));
    }

    SymmetricMatrix m_lower;
    std::vector<std::size_t> m_firstColumn; // of each row, the first that is not zero
};

/// Of each b[j], the sum of a[i] * b[j][i] over i < count. Each sum adds the products four at a time, as
/// (a[i] b[i] + a[i+1] b[i+1]) + (a[i+2] b[i+2] + a[i+3] b[i+3]), and the rest one by one, so that a sum taken with
/// others is the same to the last bit as one taken alone; taken together, they read a once and their additions do not
/// wait on each other.
template <std::size_t N>
std::array<double, N> Dots(const double* a, const std::array<const double*, N>& b, std::size_t count)
{
    return [&]<std::size_t... J>(std::index_sequence<J...>)
    {
        // One local sum for each, so that the sums stay in registers and their additions run side by side.
        double sums[N] = {};
        std::size_t i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= count; i += 4) {
            const __m128d a01 = _mm_loadu_pd(a + i);
            const __m128d a23 = _mm_loadu_pd(a + i + 2);
            ((sums[J] =
                  [&](double sum, const double* column) {
                      const __m128d p01 = _mm_mul_pd(a01, _mm_loadu_pd(column + i));
                      const __m128d p23 = _mm_mul_pd(a23, _mm_loadu_pd(column + i + 2));
                      // (p0 + p1, p2 + p3), then their sum.
                      const __m128d pairs = _mm_add_pd(_mm_unpacklo_pd(p01, p23), _mm_unpackhi_pd(p01, p23));
                      return sum + _mm_cvtsd_f64(_mm_add_sd(pairs, _mm_unpackhi_pd(pairs, pairs)));
                  }(sums[J], b[J])),
             ...);
        }
#else
        for (; i + 4 <= count; i += 4)
            ((sums[J] += (a[i] * b[J][i] + a[i + 1] * b[J][i + 1]) + (a[i + 2] * b[J][i + 2] + a[i + 3] * b[J][i + 3])),
             ...);
#endif
        for (; i < count; ++i)
            ((sums[J] += a[i] * b[J][i]), ...);
        return std::array<double, N>{sums[J]...};
    }
    (std::make_index_sequence<N>());
}

/// The most sums that Dots is asked to take together where their number is known only as the program runs.
constexpr std::size_t MostDotsTogether = 4;

/// Calls take(std::integral_constant<std::size_t, N>()) with N = count, for a count of 1 to MostDotsTogether known
/// only as the program runs.
template <typename Take>
void WithUpToFour(std::size_t count, Take take)
{
    switch (count) {
    case 1:
        return take(std::integral_constant<std::size_t, 1>());
    case 2:
        return take(std::integral_constant<std::size_t, 2>());
    case 3:
        return take(std::integral_constant<std::size_t, 3>());
    case 4:
        return take(std::integral_constant<std::size_t, 4>());
    default:
        throw std::out_of_range("sums taken together by more than MostDotsTogether or none");
    }
}

/// The sum of a[i] * b[i] over from <= i < to, as Dots sums it.
double Dot(const double* a, const double* b, std::size_t from, std::size_t to);

} // namespace kelo
