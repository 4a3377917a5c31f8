/*
 * Gathers weighted observations into normal equations and solves them by Cholesky factorisation.
 * Solving changes nothing, so more observations can be added afterwards.
 */
#include "engine/processing/leastsquares.h"

namespace kelo {

void NormalEquations::Add(std::span<const double> terms, double y, double weight)
{
    for (std::size_t row = 0; row < m_right.size(); ++row) {
        // Only the lower triangle is summed, as the matrix is symmetric.
        for (std::size_t column = 0; column <= row; ++column)
            m_matrix(row, column) += weight * terms[row] * terms[column];
        m_right[row] += weight * terms[row] * y;
    }
}

void NormalEquations::AddPolynomial(double x, double y, double weight)
{
    std::vector<double> powers(m_right.size(), 1);
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * x;
    Add(powers, y, weight);
}

std::optional<NormalEquations::Solution> NormalEquations::GaussSolve() const
{
    const std::optional<Cholesky> factor = Cholesky::Factor(m_matrix);
    if (!factor)
        return std::nullopt;
    const std::size_t terms = m_right.size();
    std::vector<double> covariance;
    covariance.reserve(terms * terms);
    // Solving for a unit vector gives one column of the inverse matrix. The inverse is symmetric,
    // so the columns placed one after another also read as its rows.
    for (std::size_t i = 0; i < terms; ++i) {
        std::vector<double> unit(terms);
        unit[i] = 1;
        std::ranges::copy(factor->Solve(std::move(unit)), std::back_inserter(covariance));
    }
    return Solution{factor->Solve(m_right), factor->InverseDiagonal(), std::move(covariance)};
}

} // namespace kelo
