#include "numlib/wholefit/gaussjordan.h"

#include <cmath>
#include <utility>

namespace kelo {

namespace {

constexpr double ZeroDiagonal = 0.01;

void Scale(int n, std::span<const double> s, std::span<double> a, std::span<double> b)
{
    for (int i = 0; i < n; ++i) {
        b[i] /= s[i];
        for (int j = 0; j < n; ++j)
            a[i * n + j] /= s[i] * s[j];
    }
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
        if (!(at(i, i) > 0))
            return false;
        s[i] = std::sqrt(at(i, i));
        pivots[i] = 0;
    }
    Scale(n, s, a, b);
    for (int pass = 0; pass < n; ++pass) {
        double largest = -1;
        int row = -1;
        int column = -1;
        for (int r = 0; r < n; ++r) {
            if (pivots[r] == 1)
                continue;
            for (int c = 0; c < n; ++c) {
                if (pivots[c] > 1)
                    return false;
                if (pivots[c] == 0 && std::abs(at(r, c)) >= largest) {
                    largest = std::abs(at(r, c));
                    row = r;
                    column = c;
                }
            }
        }
        if (row < 0)
            return false;
        pivots[column] += 1;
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
        at(column, column) = 1;
        for (int l = 0; l < n; ++l)
            at(column, l) *= inverse;
        b[column] *= inverse;
        for (int m = 0; m < n; ++m) {
            if (m == column)
                continue;
            const double f = at(m, column);
            at(m, column) = 0;
            for (int l = 0; l < n; ++l)
                at(m, l) -= at(column, l) * f;
            b[m] -= b[column] * f;
        }
    }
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
