/*
 * Turns cell lengths and angles into a matrix whose columns are the axes a, b and c in Cartesian
 * coordinates. FracToCart applies that matrix, and EquivalentBiso takes dot products of its
 * columns together with the reciprocal lengths. Nothing is cached, so each call works from the
 * cell it is given.
 */
#include "engine/structures/geometry/cellmatrix.h"

#include "numlib/cell/metric.h"

#include <cmath>
#include <numbers>

namespace kelo {

namespace {

constexpr float Radian = 0.017453292F;

} // namespace

CellMatrix CalcCellMatrix(const CellRec& cell)
{
    // An angle left at 0 counts as 90 degrees.
    const auto angle = [&cell](int i) { return cell.Angles[i] == 0 ? 90.0F : cell.Angles[i]; };
    const float ca = std::cos(angle(0) * Radian);
    const float cb = std::cos(angle(1) * Radian);
    const float cg = std::cos(angle(2) * Radian);
    const float sg = std::sin(angle(2) * Radian);
    const auto [a, b, c] = cell.Lengths;
    CellMatrix m{};
    // With a = b = 5 and gamma = 120 degrees, the b column becomes (-2.5, 4.33, 0).
    m[0] = {a, b * cg, c * cb};
    m[1][1] = b * sg;
    // Follows from requiring that b and c, as columns, have the dot product b c cos(alpha).
    m[1][2] = c * (ca - cb * cg) / sg;
    // The absolute value keeps the root real when rounding or impossible angles make the term
    // negative.
    m[2][2] = c * std::sqrt(std::abs(sg * sg - ca * ca - cb * cb + 2 * ca * cb * cg)) / sg;
    return m;
}

Cartesian FracToCart(const CellMatrix& m, const std::array<float, 3>& frac)
{
    Cartesian cart{};
    // Starts at the diagonal because everything below it is zero.
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
            cart[i] += frac[j] * m[i][j];
    return cart;
}

float PointDistance(const Cartesian& p, const Cartesian& q)
{
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

std::array<float, 3> ReciprocalLengths(const CellRec& cell)
{
    // CalcVolume fills in the reciprocal squares, so it works on a copy and the caller's cell
    // stays as it is.
    CellRec metric = cell;
    CalcVolume(metric);
    return {std::sqrt(metric.RecipSq[0]), std::sqrt(metric.RecipSq[1]), std::sqrt(metric.RecipSq[2])};
}

float EquivalentBiso(const CellRec& cell, const StructRec& header, const std::array<float, 6>& aniso)
{
    // B = 8 pi^2 / 3 sum U(i,j) a*(i) a*(j) a(i).a(j), and b(i,j) = 2 pi^2 U(i,j) a*(i) a*(j).
    const CellMatrix m = CalcCellMatrix(cell);
    std::array<Cartesian, 3> axes{};
    // Transposes the matrix, so that axes[i] is one cell axis.
    for (int i = 0; i < 3; ++i)
        for (int r = 0; r < 3; ++r)
            axes[i][r] = m[r][i];
    const auto dot = [&axes](int i, int j) {
        return double(axes[i][0]) * axes[j][0] + double(axes[i][1]) * axes[j][1] + double(axes[i][2]) * axes[j][2];
    };
    const std::array<float, 3> recip = ReciprocalLengths(cell);
    // The order of the six stored values: 11, 22, 33, 12, 13, 23.
    constexpr std::array<std::array<int, 2>, 6> Pair{{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};
    constexpr double EightPi2 = 8 * std::numbers::pi * std::numbers::pi;
    double sum = 0;
    for (int k = 0; k < 6; ++k) {
        const auto [i, j] = Pair[k];
        const double weight = i == j ? 1 : 2; // the tensor is symmetric
        switch (header.ThermalKind) {
        case ThermalKind::Beta: {
            // With BetaFactor2 the stored off-diagonal values already include the factor 2 that
            // weight applies, so they are halved first.
            const double beta = i == j || !header.BetaFactor2 ? aniso[k] : aniso[k] / 2;
            sum += weight * beta * dot(i, j) * 4 / 3;
            break;
        }
        case ThermalKind::BAniso:
            // B is 8 pi^2 U, which leaves 1/3 of the sum. In a cubic cell with all three diagonal
            // values 1.5 and the others 0, the result is 1.5.
            sum += weight * aniso[k] * recip[i] * recip[j] * dot(i, j) / 3;
            break;
        case ThermalKind::UAniso:
            sum += weight * aniso[k] * recip[i] * recip[j] * dot(i, j) * EightPi2 / 3;
            break;
        // Adds nothing, so the result for isotropic values is 0 and not their B.
        case ThermalKind::Biso:
            break;
        }
    }
    return float(sum);
}

} // namespace kelo
