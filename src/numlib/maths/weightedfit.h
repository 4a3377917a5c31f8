#pragma once

// Weighted least-squares fits of a straight line or a polynomial, with the covariance of the coefficients.

#include <optional>
#include <span>
#include <vector>

namespace kelo {

struct PolynomialFit {
    /// c0 + c1 x + c2 x^2 ...; a fixed coefficient keeps its given value.
    std::vector<double> Coefficients;
    /// Row by row, of all coefficients; zero in the rows and columns of the fixed ones. It follows from the
    /// weights alone: with weights of 1/variance, its diagonal gives the variances of the coefficients.
    std::vector<double> Covariance;
    double WeightedSumSq = 0; // of the residuals
    int Points = 0;           // with a positive weight
    int FreeTerms = 0;

    double Value(double x) const;
    double Variance(int i, int j) const;
    /// WeightedSumSq / (Points - FreeTerms): the factor by which to scale the covariance when the weights are
    /// only relative; 0 without degrees of freedom.
    double GoodnessOfFit() const;
};

/// Fits y = c0 + c1 x + ... + c_degree x^degree to the points of a positive weight. `fixed` may give, by
/// position, coefficients that keep their values. Nothing when fewer distinct x than free terms carry weight,
/// or when the problem is singular.
std::optional<PolynomialFit> FitWeightedPolynomial(std::span<const double> x, std::span<const double> y,
                                                   std::span<const double> weights, int degree,
                                                   std::span<const std::optional<double>> fixed = {});

/// The weighted correlation coefficient of x and y; 0 when either does not vary.
double WeightedCorrelation(std::span<const double> x, std::span<const double> y, std::span<const double> weights);

} // namespace kelo
