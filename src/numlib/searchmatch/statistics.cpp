/*
 * Gathers weighted least-squares sums one observation at a time, then joins them with the priors
 * to give a coefficient step, an Occam factor or a variance. Each of these factors the sums
 * afresh, with prior weights taken at the coefficients passed in. Nothing clears the sums, so
 * errors measured at moved coefficients need a new object.
 */
#include "numlib/searchmatch/statistics.h"

namespace kelo::Sm {

void Regression::Observe(const Vector& slopes, double error, double weight)
{
    // Only the lower triangle is filled, which is all that Cholesky reads.
    for (int i = 0; i < m_size; ++i) {
        const double weighted = weight * slopes[i];
        m_gradient[i] += weighted * error;
        for (int j = 0; j <= i; ++j)
            m_normal[i][j] += weighted * slopes[j];
    }
}

void Regression::Step(Vector& coefficients, const Priors& priors) const
{
    Vector gradient = m_gradient;
    for (int i = 0; i < m_size; ++i)
        gradient[i] += priors[i].Weight(coefficients[i]) * (priors[i].Mean - coefficients[i]);
    const Vector step = Solve(Cholesky(coefficients, priors), gradient);
    for (int i = 0; i < m_size; ++i)
        coefficients[i] += step[i];
}

double Regression::LogOccamFactor(const Vector& coefficients, const Priors& priors) const
{
    // Measured against the prior's own peak, so that a coefficient on which nothing bears costs nothing.
    const Matrix factor = Cholesky(coefficients, priors);
    // A Cauchy prior of scale 1, at its mean and without observations, has weight 2 and diagonal
    // sqrt(2), so its term is 1 and its ln 0.
    double product = 1;
    double surprise = 0;
    for (int i = 0; i < m_size; ++i) {
        product *= std::sqrt(2.0) / (priors[i].Scale * factor[i][i]);
        surprise += priors[i].Surprise(coefficients[i]);
    }
    return std::log(product) - surprise;
}

double Regression::Variance(int index, const Vector& coefficients, const Priors& priors) const
{
    // Solving for a unit vector gives one column of the inverse matrix; its diagonal entry is the
    // variance.
    Vector unit{};
    unit[index] = 1;
    return Solve(Cholesky(coefficients, priors), unit)[index];
}

Regression::Matrix Regression::Cholesky(const Vector& coefficients, const Priors& priors) const
{
    Matrix factor = m_normal;
    for (int i = 0; i < m_size; ++i) {
        const double priorWeight = priors[i].Weight(coefficients[i]);
        factor[i][i] += priorWeight;
        for (int j = 0; j <= i; ++j) {
            double sum = factor[i][j];
            for (int k = 0; k < j; ++k)
                sum -= factor[i][k] * factor[j][k];
            // With nearly dependent slopes, rounding can bring a pivot to zero or below; the
            // prior's weight as a floor keeps the root real.
            factor[i][j] = j < i ? sum / factor[j][j] : std::sqrt(std::max(sum, priorWeight));
        }
    }
    return factor;
}

Regression::Vector Regression::Solve(const Matrix& factor, Vector right) const
{
    for (int i = 0; i < m_size; ++i) {
        for (int k = 0; k < i; ++k)
            right[i] -= factor[i][k] * right[k];
        right[i] /= factor[i][i];
    }
    // Back substitution uses the transposed factor, hence the swapped indices.
    for (int i = m_size - 1; i >= 0; --i) {
        for (int k = i + 1; k < m_size; ++k)
            right[i] -= factor[k][i] * right[k];
        right[i] /= factor[i][i];
    }
    return right;
}

} // namespace kelo::Sm
