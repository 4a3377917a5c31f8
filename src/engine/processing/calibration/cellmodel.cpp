/*
 * Writes 1/d^2 of a reflection as a linear sum over the free constants of its crystal system, and
 * turns the fitted coefficients of that sum back into edges and angles. CellTerms fixes the order
 * of the terms and the Take functions read the coefficients in that same order, so a change to one
 * needs the same change to the other. CellFromTerms works on a copy and yields it only when the
 * constants are plausible. ScaleCellEsds calls it again with shifted coefficients to get slopes
 * numerically, then carries the covariance through them.
 */
#include "engine/processing/calibration/cellmodel.h"

#include "engine/core/quantities/functions.h"
#include "numlib/cell/metric.h"
#include "numlib/maths/scalar.h"

namespace kelo {

namespace {

using enum CrystalSystem;
using Scalar::Radian;
using Solution = NormalEquations::Solution;

// A squared reciprocal edge stands for an edge of 2 to 1000 angstrom.
constexpr double SmallestTerm = 1e-6;
constexpr double LargestTerm = 0.25;
// The hexagonal coefficient is 4 / (3a^2), so an edge of 2 angstrom gives 4 / 12 = 0.3333, where
// an axis at right angles to the others gives 0.25.
constexpr double LargestHexagonalTerm = 0.3333;
constexpr double HexagonalEdge = 2 * std::numbers::inv_sqrt3; // a times a*
constexpr int FirstAngleEsd = 3;

int UniqueAxis(const CellRec& cell)
{
    // Gamma is looked at first, then alpha; with both at exactly 90 it is b. CellTerms and
    // TakeMonoclinic both ask here, so the cross term is read back for the axis it was built with.
    return cell.Angles[2] != 90 ? 2 : cell.Angles[0] != 90 ? 0 : 1;
}

/// For axes at right angles to the others: coefficient `term` gives the edges from `firstAxis` to `lastAxis`.
bool TakeEdge(CellRec& cell, const Solution& solution, int term, int firstAxis, int lastAxis,
              double largest = LargestTerm)
{
    const double value = solution.Value[term];
    // A coefficient of 0.04 gives an edge of 5. Zero or less gives infinity or NaN, which the
    // range test below turns into a failure.
    std::fill(&cell.Lengths[firstAxis], &cell.Lengths[lastAxis] + 1, float(1 / std::sqrt(value)));
    // Of several equal edges only the first gets a variance factor; the others stay at 0, by which
    // ScaleCellEsds skips them.
    cell.Esd[firstAxis] = float(solution.Variance[term]);
    return value >= SmallestTerm && value <= largest;
}

bool TakeThreeEdges(CellRec& cell, const Solution& solution, double largest)
{
    return std::ranges::all_of(std::array{0, 1, 2}, [&](int i) { return TakeEdge(cell, solution, i, i, i, largest); });
}

bool TakeHexagonal(CellRec& cell, const Solution& solution)
{
    const bool valid = TakeEdge(cell, solution, 0, 0, 1, LargestHexagonalTerm) && TakeEdge(cell, solution, 1, 2, 2);
    // Up to here the edge is 1/a*. A coefficient of 0.05333 gives 4.330, and the factor makes it
    // 5.000.
    cell.Lengths[0] = cell.Lengths[1] = float(HexagonalEdge * cell.Lengths[0]);
    return valid;
}

bool TakeRhombohedral(CellRec& cell, const Solution& solution)
{
    // The ratio is the cosine of the reciprocal angle: -0.2 gives a direct cosine of 0.2 / 0.8 =
    // 0.25, or 75.5 degrees.
    const double ratio = solution.Value[1] / solution.Value[0];
    const double cosine = -ratio / (1 + ratio);
    // At cosines of -0.5 and 1 the divisor 1 - 3c^2 + 2c^3 below is zero, so both ends are shut
    // out first.
    if (!TakeEdge(cell, solution, 0, 0, 2) || !(cosine > -0.5 && cosine < 1))
        return false;
    const double square = cosine * cosine;
    cell.Lengths.fill(float(cell.Lengths[0] * std::sqrt((1 - square) / (1 - 3 * square + 2 * square * cosine))));
    cell.Angles.fill(float(std::acos(cosine) / Radian));
    cell.EsdFactor[0] = float(solution.Value[0]);
    cell.Esd[FirstAngleEsd] = float(solution.Variance[1]);
    return true;
}

bool TakeMonoclinic(CellRec& cell, const Solution& solution)
{
    // These are still 1/a*, 1/b* and 1/c*, which are shorter than the edges along the oblique
    // axes, so the upper limit on the coefficients is lifted; the lower one still holds.
    if (!TakeThreeEdges(cell, solution, HUGE_VAL))
        return false;
    const int unique = UniqueAxis(cell);
    const std::array oblique{(unique + 1) % 3, (unique + 2) % 3};
    cell.EsdFactor[unique] = cell.Lengths[oblique[0]] * cell.Lengths[oblique[1]];
    // With 1/a* = 5, 1/c* = 10 and a cross coefficient of 0.01 the reciprocal cosine is 0.5, so
    // the angle is 180 - 60 = 120 degrees and the edges become 5.774 and 11.547.
    const double angle = std::numbers::pi - ArcCos(float(cell.EsdFactor[unique] * solution.Value[3]));
    for (const int axis : oblique) {
        cell.Lengths[axis] /= float(std::sin(angle));
        cell.Esd[axis] /= float(std::sin(angle));
    }
    cell.Angles[unique] = float(angle / Radian);
    cell.Esd[FirstAngleEsd + unique] = float(solution.Variance[3]);
    return cell.Angles[unique] >= 45 && cell.Angles[unique] <= 150;
}

bool TakeTriclinic(CellRec& cell, const Solution& solution)
{
    std::array<float, 6> terms{};
    // The solution may hold the zero offset and displacement after these six.
    std::copy_n(solution.Value.begin(), terms.size(), terms.begin());
    const auto constants = TriCell(terms);
    if (!constants)
        return false;
    const auto [a, b, c, alpha, beta, gamma] = *constants;
    cell.Lengths = {a, b, c};
    cell.Angles = {alpha, beta, gamma};
    cell.EsdFactor = {b * c, a * c, a * b};
    for (int axis = 0; axis < 3; ++axis) {
        cell.Esd[axis] = float(solution.Variance[axis]);
        cell.Esd[FirstAngleEsd + axis] = float(solution.Variance[5 - axis]); // alpha goes with kl, the last term
    }
    return true;
}

bool TakeConstants(CellRec& cell, const Solution& solution)
{
    switch (cell.CrystalSystem) {
    case Cubic:
        return TakeEdge(cell, solution, 0, 0, 2);
    case Rhombohedral:
        return TakeRhombohedral(cell, solution);
    case Hexagonal:
        return TakeHexagonal(cell, solution);
    case Tetragonal:
        return TakeEdge(cell, solution, 0, 0, 1) && TakeEdge(cell, solution, 1, 2, 2);
    case Orthorhombic:
        return TakeThreeEdges(cell, solution, LargestTerm);
    case Monoclinic:
        return TakeMonoclinic(cell, solution);
    default:
        return TakeTriclinic(cell, solution);
    }
}

} // namespace

std::vector<double> CellTerms(const CellRec& cell, Miller hkl)
{
    const double h = hkl.H, k = hkl.K, l = hkl.L;
    switch (cell.CrystalSystem) {
    case Cubic:
        return {h * h + k * k + l * l};
    case Rhombohedral:
        return {h * h + k * k + l * l, 2 * (h * k + k * l + h * l)};
    case Hexagonal:
        return {h * h + k * k + h * k, l * l};
    case Tetragonal:
        return {h * h + k * k, l * l};
    case Orthorhombic:
        return {h * h, k * k, l * l};
    case Monoclinic:
        // The factor 2 is in the term, so the coefficient is the bare product a*c*cos(beta*) that
        // TakeMonoclinic expects.
        return {h * h, k * k, l * l, 2 * std::array{k * l, h * l, h * k}[UniqueAxis(cell)]};
    default:
        // Here the cross terms carry no factor 2, so the coefficient of hk is 2a*b*cos(gamma*).
        return {h * h, k * k, l * l, h * k, h * l, k * l};
    }
}

std::optional<CellRec> CellFromTerms(CellRec cell, const Solution& solution)
{
    // The entries after the six constants, for zero offset and displacement, pass through
    // unchanged.
    std::fill_n(cell.Esd.begin(), 6, 0.0F);
    return TakeConstants(cell, solution) ? std::optional(cell) : std::nullopt;
}

void ScaleCellEsds(CellRec& cell, const Solution& solution, double unitVariance)
{
    // The slope of each constant by each coefficient, from the cells of the coefficients moved a little either way.
    const std::size_t terms = CellTerms(cell, {}).size();
    // The row length of Covariance, which exceeds `terms` when zero offset or displacement is
    // refined too.
    const std::size_t size = solution.Value.size();
    const auto constants = [&](std::size_t term, double step) -> std::optional<std::array<double, 6>> {
        Solution moved = solution;
        moved.Value[term] += step;
        const std::optional<CellRec> other = CellFromTerms(cell, moved);
        if (!other)
            return std::nullopt;
        const auto& [a, b, c] = other->Lengths;
        const auto& [alpha, beta, gamma] = other->Angles;
        return std::array<double, 6>{a, b, c, alpha, beta, gamma};
    };
    const std::array<double, 6> here{cell.Lengths[0], cell.Lengths[1], cell.Lengths[2],
                                     cell.Angles[0],  cell.Angles[1],  cell.Angles[2]};
    std::vector<std::array<double, 6>> slopes(terms);
    for (std::size_t term = 0; term < terms; ++term) {
        // A coefficient so uncertain that a deviation either way makes no cell has its slope taken nearer: taken as
        // none, the constant's deviation would leave out the largest part of it.
        const double near = 1e-3 * std::abs(solution.Value[term]);
        // The first step is one standard deviation, but at least a thousandth of the value. For a
        // cubic coefficient of 0.04 the slope of the edge is about -62.5, so a deviation of 1e-5
        // becomes 0.0006 angstrom.
        for (const double step : {std::max(near, std::sqrt(solution.Variance[term] * unitVariance)), near}) {
            if (step == 0)
                continue;
            const auto above = constants(term, step);
            const auto below = constants(term, -step);
            // Central difference where both sides make a cell, one-sided where just one does.
            for (std::size_t k = 0; k < here.size(); ++k)
                slopes[term][k] = above && below ? ((*above)[k] - (*below)[k]) / (2 * step)
                                  : above        ? ((*above)[k] - here[k]) / step
                                  : below        ? (here[k] - (*below)[k]) / step
                                                 : 0;
            if (above || below)
                break;
        }
    }

    // Only the constants that a crystal system refines apart have deviations of their own.
    for (std::size_t k = 0; k < here.size(); ++k) {
        if (cell.Esd[k] == 0)
            continue;
        double variance = 0;
        for (std::size_t i = 0; i < terms; ++i)
            for (std::size_t j = 0; j < terms; ++j)
                variance += slopes[i][k] * solution.Covariance[i * size + j] * slopes[j][k];
        // Rounding can leave a sum of cancelling covariances just below zero, and the clamp keeps
        // its root real.
        cell.Esd[k] = float(std::sqrt(std::max(variance, 0.0) * unitVariance));
    }
}

} // namespace kelo
