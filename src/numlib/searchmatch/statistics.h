#pragma once

// The few distributions and the small Bayesian regression that the scoring is made of.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace kelo::Sm {

constexpr double Square(double x)
{
    return x * x;
}

inline double Quantile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    const auto nth = values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::ranges::nth_element(values, nth);
    return *nth;
}

// Student's t with four degrees of freedom: errors that are usually small and now and then gross.
namespace Student {

inline double Density(double error, double variance)
{
    const double base = 1 + 0.25 * error * error / variance;
    return 0.375 / (base * base * std::sqrt(base * variance));
}

// The chance of an error greater than this one.
inline double Tail(double error, double variance)
{
    const double u = error / std::sqrt(variance + 0.25 * error * error);
    return std::max(0.5 - 0.375 * u * (1 - u * u / 12), 1e-9);
}

// The weight that makes least squares climb this density.
inline double Weight(double error, double variance)
{
    return 5 / (4 * variance + error * error);
}

} // namespace Student

// Student's t, for a parameter that is usually near its mean and may be far from it: by default Cauchy's
// distribution, whose tails are the widest; with more degrees of freedom, one that is seldom many scales off.
struct Prior {
    double Mean = 0;
    double Scale = 1;
    double Degrees = 1;

    // ln of how much less likely x is than the mean.
    double Surprise(double x) const { return (Degrees + 1) / 2 * std::log1p(Square((x - Mean) / Scale) / Degrees); }
    double Weight(double x) const { return (Degrees + 1) / (Degrees * Square(Scale) + Square(x - Mean)); }
};

// One Gauss-Newton step of a linear model with a prior on each coefficient.
class Regression {
public:
    static constexpr int Capacity = 9;
    using Vector = std::array<double, Capacity>;
    using Priors = std::array<Prior, Capacity>;

    explicit Regression(int size) : m_size(size) {}

    void Observe(const Vector& slopes, double error, double weight);

    // Moves the coefficients to their most probable values.
    void Step(Vector& coefficients, const Priors& priors) const;

    // ln of the share of the prior that the observations leave open: the price of having fitted the coefficients
    // (Laplace's approximation; MacKay, Neural Computation 4 (1992) 415).
    double LogOccamFactor(const Vector& coefficients, const Priors& priors) const;

    double Variance(int index, const Vector& coefficients, const Priors& priors) const;

private:
    using Matrix = std::array<Vector, Capacity>;

    Matrix Cholesky(const Vector& coefficients, const Priors& priors) const;
    Vector Solve(const Matrix& factor, Vector right) const;

    int m_size;
    Matrix m_normal{}; // the lower triangle
    Vector m_gradient{};
};

inline double Dot(const Regression::Vector& a, const Regression::Vector& b)
{
    double sum = 0;
    for (int i = 0; i < Regression::Capacity; ++i)
        sum += a[i] * b[i];
    return sum;
}

} // namespace kelo::Sm
