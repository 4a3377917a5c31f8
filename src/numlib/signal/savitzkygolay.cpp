/*
 * Fits a polynomial to equally spaced points by least squares and turns the fit into one weight
 * per point. The normal equations are solved once, for the wanted derivative at point 0. The
 * solution, evaluated at each point, is that point's weight.
 */
#include "numlib/signal/savitzkygolay.h"

#include "numlib/maths/cholesky.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr int WidestSide = 1 << 15;
constexpr int HighestOrder = 12;

} // namespace

std::vector<float> CalcSGC(int left, int right, int derivative, int order)
{
    if (left < 0 || right < 0 || left > WidestSide || right > WidestSide)
        return {};
    // Made before the order is checked: a refused order gives zeros in full length, a refused side
    // an empty vector.
    std::vector<float> weights(left + 1 + right);
    if (derivative < 0 || derivative > order || order > std::min(left + right, HighestOrder))
        return weights;

    // The abscissa is scaled to -1..1, which keeps the normal equations well conditioned.
    const double scale = std::max({left, right, 1});
    SymmetricMatrix normal(order + 1);
    for (int i = 0; i <= order; ++i)
        for (int j = 0; j <= i; ++j)
            for (int k = -left; k <= right; ++k)
                normal(i, j) += std::pow(k / scale, i + j);
    const auto factor = Cholesky::Factor(std::move(normal));
    if (!factor)
        return weights;

    std::vector<double> wanted(order + 1);
    // The derivative at 0 is derivative! times its coefficient, and the power of scale returns it
    // to steps: sides of 5 and derivative 2 give 2 / 25 = 0.08.
    wanted[derivative] = std::tgamma(derivative + 1) / std::pow(scale, derivative);
    const auto polynomial = factor->Solve(std::move(wanted));
    for (int k = -left; k <= right; ++k) {
        double weight = 0;
        for (int i = order; i >= 0; --i)
            weight = weight * (k / scale) + polynomial[i];
        weights[k + left] = static_cast<float>(weight);
    }
    return weights;
}

} // namespace kelo
