#include "numlib/maths/cholesky.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

// A pivot below this share of its diagonal cell is rounding noise.
constexpr double SmallestPivot = 1e-14;

} // namespace

SymmetricMatrix::SymmetricMatrix(std::size_t size) : SymmetricMatrix(std::vector<std::size_t>(size, 0)) {}

SymmetricMatrix::SymmetricMatrix(std::vector<std::size_t> firstColumns)
    : m_first(std::move(firstColumns)), m_start(m_first.size())
{
    std::size_t cells = 0;
    for (std::size_t i = 0; i < m_first.size(); ++i) {
        m_first[i] = std::min(m_first[i], i);
        m_start[i] = cells;
        cells += i + 1 - m_first[i];
    }
    m_cells.assign(cells, 0.0);
}

double Dot(const double* a, const double* b, std::size_t from, std::size_t to)
{
    return from < to ? Dots<1>(a + from, {b + from}, to - from)[0] : 0.0;
}

Cholesky::Cholesky(SymmetricMatrix matrix) : m_lower(std::move(matrix)), m_firstColumn(m_lower.Size())
{
    for (std::size_t i = 0; i < m_lower.Size(); ++i) {
        const auto row = m_lower.Row(i);
        const std::size_t kept = m_lower.FirstColumn(i);
        std::size_t first = kept;
        while (first < i && row[first - kept] == 0)
            ++first;
        m_firstColumn[i] = first;
    }
}

std::optional<Cholesky> Cholesky::Factor(SymmetricMatrix matrix)
{
    Cholesky factor(std::move(matrix));
    const auto& first = factor.m_firstColumn;
    // Cell j of row i, before it is divided by the diagonal of row j.
    const auto reduce = [&](std::size_t i, std::size_t j, double dot) {
        double& cell = factor.m_lower.Row(i)[j - factor.m_lower.FirstColumn(i)];
        cell = (cell - dot) / *factor.From(j, j);
    };
    // Rows that begin at the same column, as the values of one profile do, take the columns before them together:
    // the cells of one depend only on those of the rows above them.
    const auto columnsBefore = [&]<std::size_t N>(std::size_t top, std::integral_constant<std::size_t, N>) {
        for (std::size_t j = first[top]; j < top; ++j) {
            const std::size_t from = std::max(first[top], first[j]);
            std::array<const double*, N> rows;
            for (std::size_t r = 0; r < N; ++r)
                rows[r] = factor.From(top + r, from);
            const std::array<double, N> dots = Dots<N>(factor.From(j, from), rows, j - from);
            for (std::size_t r = 0; r < N; ++r)
                reduce(top + r, j, dots[r]);
        }
    };
    for (std::size_t top = 0; top < first.size();) {
        std::size_t rows = 1;
        while (rows < MostDotsTogether && top + rows < first.size() && first[top + rows] == first[top])
            ++rows;
        WithUpToFour(rows, [&](auto n) { columnsBefore(top, n); });
        // L has no cells before the first that is not zero in A: its rows stay within the matrix's own.
        for (std::size_t i = top; i < top + rows; ++i) {
            for (std::size_t j = top; j < i; ++j) {
                const std::size_t from = std::max(first[i], first[j]);
                reduce(i, j, Dot(factor.From(i, from), factor.From(j, from), 0, j - from));
            }
            double& diagonal = factor.m_lower.Row(i)[i - factor.m_lower.FirstColumn(i)];
            const double pivot = diagonal - Dot(factor.From(i, first[i]), factor.From(i, first[i]), 0, i - first[i]);
            if (!std::isfinite(pivot) || pivot <= SmallestPivot * std::abs(diagonal))
                return std::nullopt;
            diagonal = std::sqrt(pivot);
        }
        top += rows;
    }
    return factor;
}

void Cholesky::Forward(std::span<double> b, std::size_t firstNonZero) const
{
    for (std::size_t i = firstNonZero; i < b.size(); ++i) {
        const std::size_t from = std::max(m_firstColumn[i], firstNonZero);
        b[i] = (b[i] - (from < i ? Dot(From(i, from), &b[from], 0, i - from) : 0.0)) / *From(i, i);
    }
}

std::vector<double> Cholesky::Solve(std::vector<double> b) const
{
    b.resize(m_lower.Size());
    Forward(b, 0);
    for (std::size_t i = b.size(); i-- > 0;) {
        b[i] /= *From(i, i);
        for (std::size_t j = m_firstColumn[i]; j < i; ++j)
            b[j] -= *From(i, j) * b[i];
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
