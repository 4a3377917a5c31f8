/*
 * Reduces a copy of the matrix to a triangle, whose diagonal multiplies up to the determinant, and
 * solves linear systems as ratios of such determinants. The caller's cells stay as they were;
 * `rows` must hold at least n * n of them.
 */
#include "numlib/maths/determinant.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace kelo {

double Determinant(std::span<const double> rows, int n)
{
    const auto size = static_cast<std::size_t>(n);
    std::vector<double> a(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(size * size));
    double determinant = 1;
    for (std::size_t k = 0; k < size; ++k) {
        std::size_t pivot = k;
        for (std::size_t i = k + 1; i < size; ++i)
            if (std::abs(a[i * size + k]) > std::abs(a[pivot * size + k]))
                pivot = i;
        // The largest candidate is zero, so the whole rest of the column is: singular. The test is
        // exact, so a nearly singular matrix gives a tiny value instead.
        if (a[pivot * size + k] == 0)
            return 0;
        if (pivot != k) {
            for (std::size_t j = 0; j < size; ++j)
                std::swap(a[k * size + j], a[pivot * size + j]);
            // A row swap turns the sign: 0 1 / 1 0 becomes the unit matrix, and the result is -1.
            determinant = -determinant;
        }
        determinant *= a[k * size + k];
        for (std::size_t i = k + 1; i < size; ++i) {
            const double factor = a[i * size + k] / a[k * size + k];
            for (std::size_t j = k; j < size; ++j)
                a[i * size + j] -= factor * a[k * size + j];
        }
    }
    return determinant;
}

std::optional<std::vector<double>> CramerSolve(std::span<const double> rows, std::span<const double> b)
{
    const std::size_t n = b.size();
    const double determinant = Determinant(rows, static_cast<int>(n));
    if (determinant == 0)
        return std::nullopt;
    std::vector<double> solution(n);
    std::vector<double> replaced(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n * n));
    for (std::size_t column = 0; column < n; ++column) {
        // A fresh copy, since only one column at a time may hold b.
        std::vector<double> a = replaced;
        for (std::size_t row = 0; row < n; ++row)
            a[row * n + column] = b[row];
        solution[column] = Determinant(a, static_cast<int>(n)) / determinant;
    }
    return solution;
}

} // namespace kelo
