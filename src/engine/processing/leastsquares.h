// Small linear least-squares fits.
#pragma once

#include "numlib/maths/cholesky.h"

#include <optional>
#include <span>
#include <vector>

namespace kelo {

/// The normal equations of a model that is linear in its terms.
class NormalEquations {
public:
    struct Solution {
        std::vector<double> Value;
        std::vector<double> Variance;   // for a residual of unit weight
        std::vector<double> Covariance; // of every pair of terms, row by row, for a residual of unit weight
    };

    explicit NormalEquations(std::size_t terms) : m_matrix(terms), m_right(terms) {}

    /// One observation y, with the value of each term there.
    void Add(std::span<const double> terms, double y, double weight = 1);

    /// One observation of the polynomial whose terms are 1, x, x^2 ...
    void AddPolynomial(double x, double y, double weight = 1);

    /// None when the observations do not fix all terms.
    std::optional<Solution> GaussSolve() const;

private:
    SymmetricMatrix m_matrix;
    std::vector<double> m_right;
};

} // namespace kelo
