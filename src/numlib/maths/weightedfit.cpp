/*
 * Fits polynomials by weighted least squares and measures weighted correlation, both over the
 * points that pass one common filter. The fit moves the fixed coefficients' part to the measured
 * side, scales the columns of the free powers and reduces them by Householder reflections to a
 * triangle R. Back substitution then gives the coefficients, and the inverse of R their
 * covariance. The residuals are summed last, once every coefficient is in place.
 */
#include "numlib/maths/weightedfit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>

namespace kelo {
namespace {

// Gives 1 for p = 0 even at x = 0, so the constant term's column holds the bare root weights.
double Power(double x, int p)
{
    double value = 1;
    for (int i = 0; i < p; ++i)
        value *= x;
    return value;
}

struct Point {
    double X = 0;
    double Y = 0;
    double W = 0;
};

// Stops at the shortest of the three spans. A NaN weight fails the first comparison, so it needs
// no test of its own.
std::vector<Point> UsablePoints(std::span<const double> x, std::span<const double> y, std::span<const double> w)
{
    std::vector<Point> points;
    const std::size_t n = std::min({x.size(), y.size(), w.size()});
    for (std::size_t i = 0; i < n; ++i)
        if (w[i] > 0 && std::isfinite(w[i]) && std::isfinite(x[i]) && std::isfinite(y[i]))
            points.push_back({x[i], y[i], w[i]});
    return points;
}

} // namespace

double PolynomialFit::Value(double x) const
{
    // Horner's scheme, from the highest power down: 1 + 2x + 3x^2 at x = 2 runs 3, 8, 17. No
    // coefficients give 0.
    double value = 0;
    for (std::size_t p = Coefficients.size(); p-- > 0;)
        value = value * x + Coefficients[p];
    return value;
}

double PolynomialFit::Variance(int i, int j) const
{
    const auto size = Coefficients.size();
    return Covariance[static_cast<std::size_t>(i) * size + static_cast<std::size_t>(j)];
}

double PolynomialFit::GoodnessOfFit() const
{
    const int freedom = Points - FreeTerms;
    return freedom > 0 ? WeightedSumSq / freedom : 0;
}

std::optional<PolynomialFit> FitWeightedPolynomial(std::span<const double> x, std::span<const double> y,
                                                   std::span<const double> weights, int degree,
                                                   std::span<const std::optional<double>> fixed)
{
    if (degree < 0)
        return std::nullopt;
    const int terms = degree + 1;
    // `fixed` may be shorter than the polynomial; the powers past its end are free.
    auto isFixed = [&](int p) { return static_cast<std::size_t>(p) < fixed.size() && fixed[p].has_value(); };
    std::vector<int> free;
    for (int p = 0; p < terms; ++p)
        if (!isFixed(p))
            free.push_back(p);
    const std::vector<Point> points = UsablePoints(x, y, weights);
    const std::size_t n = points.size();
    const std::size_t m = free.size();

    std::set<double> distinct;
    for (const Point& point : points)
        distinct.insert(point.X);
    // Points at x = 1, 1, 2 cannot settle a parabola. Passing this also means n >= m, which the
    // reduction relies on when it reads a[k][k]. The test of n matters when every coefficient is
    // fixed and m is 0.
    if (distinct.size() < m || n == 0)
        return std::nullopt;

    PolynomialFit fit;
    fit.Coefficients.assign(static_cast<std::size_t>(terms), 0);
    for (std::size_t p = 0; p < fixed.size() && p < fit.Coefficients.size(); ++p)
        if (const std::optional<double>& value = fixed[p])
            fit.Coefficients[p] = *value;
    const auto side = static_cast<std::size_t>(terms); // of the covariance square
    fit.Covariance.assign(side * side, 0);
    fit.Points = static_cast<int>(n);
    fit.FreeTerms = static_cast<int>(m);

    if (m > 0) {
        // The weighted design matrix, column by column, each scaled to unit length; then Householder QR.
        std::vector<std::vector<double>> a(m, std::vector<double>(n));
        std::vector<double> b(n);
        std::vector<double> scale(m);
        for (std::size_t i = 0; i < n; ++i) {
            const double root = std::sqrt(points[i].W);
            // The free coefficients are still 0 here, so Value gives the fixed part alone and b
            // keeps what the free terms must explain.
            b[i] = root * (points[i].Y - fit.Value(points[i].X));
            for (std::size_t j = 0; j < m; ++j)
                a[j][i] = root * Power(points[i].X, free[j]);
        }
        for (std::size_t j = 0; j < m; ++j) {
            double norm = 0;
            for (double v : a[j])
                norm += v * v;
            scale[j] = std::sqrt(norm);
            // Happens when the only usable point is at x = 0 and just the slope is free: its
            // column is all zeros.
            if (scale[j] == 0)
                return std::nullopt;
            for (double& v : a[j])
                v /= scale[j];
        }
        std::vector<double> diagonal(m);
        for (std::size_t k = 0; k < m; ++k) {
            double norm = 0;
            for (std::size_t i = k; i < n; ++i)
                norm += a[k][i] * a[k][i];
            norm = std::sqrt(norm);
            // The columns began at unit length, so this is the share of column k that the earlier
            // columns do not explain, whatever the units of x.
            if (norm < 1e-13)
                return std::nullopt;
            // The sign opposite to a[k][k] makes the subtraction add magnitudes: for a column
            // (0.6, 0.8), alpha is -1 and the cell becomes 1.6. Nothing cancels, and vv stays
            // above zero.
            const double alpha = a[k][k] > 0 ? -norm : norm;
            a[k][k] -= alpha;
            double vv = 0;
            for (std::size_t i = k; i < n; ++i)
                vv += a[k][i] * a[k][i];
            // Column k now holds the reflection vector from row k down, so it is not reflected
            // itself; its diagonal cell of R is kept apart in `diagonal`.
            auto reflect = [&](std::vector<double>& column) {
                double dot = 0;
                for (std::size_t i = k; i < n; ++i)
                    dot += a[k][i] * column[i];
                const double factor = 2 * dot / vv;
                for (std::size_t i = k; i < n; ++i)
                    column[i] -= factor * a[k][i];
            };
            for (std::size_t j = k + 1; j < m; ++j)
                reflect(a[j]);
            reflect(b);
            diagonal[k] = alpha;
        }
        // R is above the diagonal of a, with `diagonal` on it. Solve R z = Q'b, and invert R.
        auto r = [&](std::size_t i, std::size_t j) { return i == j ? diagonal[i] : a[j][i]; };
        std::vector<double> z(m);
        for (std::size_t i = m; i-- > 0;) {
            double sum = b[i];
            for (std::size_t j = i + 1; j < m; ++j)
                sum -= r(i, j) * z[j];
            z[i] = sum / r(i, i);
        }
        std::vector<std::vector<double>> inverse(m, std::vector<double>(m, 0));
        // Column c of the inverse solves R x = unit vector c, from row c upwards; the rows below
        // stay zero.
        for (std::size_t c = 0; c < m; ++c)
            for (std::size_t i = c + 1; i-- > 0;) {
                double sum = i == c ? 1 : 0;
                for (std::size_t j = i + 1; j <= c; ++j)
                    sum -= r(i, j) * inverse[j][c];
                inverse[i][c] = sum / r(i, i);
            }
        for (std::size_t i = 0; i < m; ++i) {
            fit.Coefficients[static_cast<std::size_t>(free[i])] = z[i] / scale[i];
            for (std::size_t j = 0; j < m; ++j) {
                double sum = 0;
                // The inverse is upper triangular, so products before the larger of i and j are
                // zero. Dividing by both scales brings the covariance back to the units of the
                // unscaled powers.
                for (std::size_t k = std::max(i, j); k < m; ++k)
                    sum += inverse[i][k] * inverse[j][k];
                fit.Covariance[static_cast<std::size_t>(free[i]) * side + static_cast<std::size_t>(free[j])] =
                    sum / (scale[i] * scale[j]);
            }
        }
    }
    for (const Point& point : points) {
        const double residual = point.Y - fit.Value(point.X);
        fit.WeightedSumSq += point.W * residual * residual;
    }
    return fit;
}

double WeightedCorrelation(std::span<const double> x, std::span<const double> y, std::span<const double> weights)
{
    const std::vector<Point> points = UsablePoints(x, y, weights);
    double sw = 0, sx = 0, sy = 0;
    for (const Point& p : points) {
        sw += p.W;
        sx += p.W * p.X;
        sy += p.W * p.Y;
    }
    // Usable weights are positive, so a zero sum means that no point was left.
    if (sw == 0)
        return 0;
    const double mx = sx / sw, my = sy / sw;
    double sxx = 0, syy = 0, sxy = 0;
    for (const Point& p : points) {
        sxx += p.W * (p.X - mx) * (p.X - mx);
        syy += p.W * (p.Y - my) * (p.Y - my);
        sxy += p.W * (p.X - mx) * (p.Y - my);
    }
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

} // namespace kelo
