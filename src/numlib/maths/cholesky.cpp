#include "numlib/maths/cholesky.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kelo {

namespace {

// A pivot below this share of its diagonal cell is rounding noise.
constexpr double SmallestPivot = 1e-14;

} // namespace

double Dot(const double* a, const double* b, std::size_t from, std::size_t to)
{
    return from < to ? std::transform_reduce(a + from, a + to, b + from, 0.0) : 0.0;
}

Cholesky::Cholesky(SymmetricMatrix matrix) : m_lower(std::move(matrix)), m_firstColumn(m_lower.Size())
{
    for (std::size_t i = 0; i < m_lower.Size(); ++i) {
        const auto row = m_lower.Row(i);
        while (m_firstColumn[i] < i && row[m_firstColumn[i]] == 0)
            ++m_firstColumn[i];
    }
}

std::optional<Cholesky> Cholesky::Factor(SymmetricMatrix matrix)
{
    Cholesky factor(std::move(matrix));
    const auto& first = factor.m_firstColumn;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const auto row = factor.m_lower.Row(i);
        for (std::size_t j = first[i]; j < i; ++j) {
            const auto above = factor.m_lower.Row(j);
            row[j] = (row[j] - Dot(row.data(), above.data(), std::max(first[i], first[j]), j)) / above[j];
        }
        const double pivot = row[i] - Dot(row.data(), row.data(), first[i], i);
        if (!std::isfinite(pivot) || pivot <= SmallestPivot * std::abs(row[i]))
            return std::nullopt;
        row[i] = std::sqrt(pivot);
    }
    return factor;
}

void Cholesky::Forward(std::span<double> b, std::size_t firstNonZero) const
{
    for (std::size_t i = firstNonZero; i < b.size(); ++i) {
        const auto row = m_lower.Row(i);
        b[i] = (b[i] - Dot(row.data(), b.data(), std::max(m_firstColumn[i], firstNonZero), i)) / row[i];
    }
}

std::vector<double> Cholesky::Solve(std::vector<double> b) const
{
    b.resize(m_lower.Size());
    Forward(b, 0);
    for (std::size_t i = b.size(); i-- > 0;) {
        const auto row = m_lower.Row(i);
        b[i] /= row[i];
        for (std::size_t j = m_firstColumn[i]; j < i; ++j)
            b[j] -= row[j] * b[i];
    }
    return b;
}

std::vector<double> Cholesky::InverseDiagonal() const
{
    // Cell i is the squared length of column i of the inverse of L.
    const std::size_t size = m_lower.Size();
    std::vector<double> diagonal(size);
    std::vector<double> column(size);
    for (std::size_t i = 0; i < size; ++i) {
        std::ranges::fill(column, 0.0);
        column[i] = 1;
        Forward(column, i);
        diagonal[i] = Dot(column.data(), column.data(), i, size);
    }
    return diagonal;
}

} // namespace kelo
