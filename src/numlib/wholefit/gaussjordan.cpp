/*
 * Inverts a matrix and solves its equations in one elimination, without a second matrix.
 * SolveNormals scales by the roots of the diagonal; each pass then picks a pivot, brings it to the
 * diagonal by a row swap and clears its column, where the inverse grows in place. The swaps are
 * noted in `work` and undone at the end on the columns of the inverse, before the scaling is
 * applied once more.
 */
#include "numlib/wholefit/gaussjordan.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelo {

namespace {

constexpr double ZeroDiagonal = 0.01;

// Serves both ways: it gives the unit diagonal before the elimination, and the same division turns
// the scaled inverse and solution back. For a = 4 and b = 8, s is 2: they become 1 and 4, and
// afterwards 0.25 and 2.
void Scale(int n, std::span<const double> s, std::span<double> a, std::span<double> b)
{
    for (int i = 0; i < n; ++i) {
        b[i] /= s[i];
        for (int j = 0; j < n; ++j)
            a[i * n + j] /= s[i] * s[j];
    }
}

/// row[l] -= pivot[l] f for every l, each element on its own.
void SubtractMultiple(double* row, const double* pivot, double f, std::size_t n)
{
    std::size_t l = 0;
#if defined(__SSE2__)
    const __m128d factor = _mm_set1_pd(f);
    for (; l + 2 <= n; l += 2)
        _mm_storeu_pd(row + l, _mm_sub_pd(_mm_loadu_pd(row + l), _mm_mul_pd(_mm_loadu_pd(pivot + l), factor)));
#endif
    for (; l < n; ++l)
        row[l] -= pivot[l] * f;
}

} // namespace

bool SolveNormals(int n, std::span<double> a, std::span<double> b, std::span<double> work)
{
    const auto un = static_cast<std::size_t>(n);
    std::span<double> s = work.subspan(0, un);
    std::span<double> pivots = work.subspan(un, un);
    std::span<double> rows = work.subspan(2 * un, un);
    std::span<double> columns = work.subspan(3 * un, un);
    auto at = [&a, n](int i, int j) -> double& {
        return a[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)];
    };
    for (int i = 0; i < n; ++i) {
        if (at(i, i) == 0)
            at(i, i) = ZeroDiagonal;
        // Written so that NaN is refused too.
        if (!(at(i, i) > 0))
            return false;
        s[i] = std::sqrt(at(i, i));
        pivots[i] = 0;
    }
    Scale(n, s, a, b);
    // The columns not yet pivoted, in order: the search for a pivot looks at these alone.
    std::vector<int> free(un);
    for (int c = 0; c < n; ++c)
        free[static_cast<std::size_t>(c)] = c;
    for (int pass = 0; pass < n; ++pass) {
        // The largest element of the rows and columns not yet pivoted, the last of equals in the order of the rows.
        double largest = -1;
        int row = -1;
        int column = -1;
        for (int r = 0; r < n; ++r) {
            if (pivots[r] == 1)
                continue;
            const double* cells = &at(r, 0);
            for (const int c : free) {
                if (std::abs(cells[c]) >= largest) {
                    largest = std::abs(cells[c]);
                    row = r;
                    column = c;
                }
            }
        }
        if (row < 0)
            return false;
        // The swap below moves the pivot row to the number of its column, so the mark goes there
        // and not at `row`.
        pivots[column] += 1;
        free.erase(std::find(free.begin(), free.end(), column));
        if (row != column) {
            for (int l = 0; l < n; ++l)
                std::swap(at(row, l), at(column, l));
            std::swap(b[row], b[column]);
        }
        rows[pass] = row;
        columns[pass] = column;
        if (at(column, column) == 0)
            return false;
        const double inverse = 1 / at(column, column);
        // The pivot's column is replaced by that of an identity matrix, 1 here and 0 in the other
        // rows, so that the same row operations leave the inverse in it.
        at(column, column) = 1;
        for (int l = 0; l < n; ++l)
            at(column, l) *= inverse;
        b[column] *= inverse;
        const double* pivotRow = &at(column, 0);
        for (int m = 0; m < n; ++m) {
            if (m == column)
                continue;
            const double f = at(m, column);
            at(m, column) = 0;
            SubtractMultiple(&at(m, 0), pivotRow, f, un);
            b[m] -= b[column] * f;
        }
    }
    // The last swap is undone first, since each acted on the result of those before it. `b` is in
    // order already.
    for (int pass = n - 1; pass >= 0; --pass) {
        const auto r = static_cast<int>(rows[pass]);
        const auto c = static_cast<int>(columns[pass]);
        if (r != c)
            for (int k = 0; k < n; ++k)
                std::swap(at(k, r), at(k, c));
    }
    Scale(n, s, a, b);
    return true;
}

} // namespace kelo
