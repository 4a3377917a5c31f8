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
constexpr double LargestHexagonalTerm = 0.3333;
constexpr double HexagonalEdge = 2 * std::numbers::inv_sqrt3; // a times a*
constexpr int FirstAngleEsd = 3;

int UniqueAxis(const CellRec& cell)
{
    return cell.Angles[2] != 90 ? 2 : cell.Angles[0] != 90 ? 0 : 1;
}

/// For axes at right angles to the others: coefficient `term` gives the edges from `firstAxis` to `lastAxis`.
bool TakeEdge(CellRec& cell, const Solution& solution, int term, int firstAxis, int lastAxis,
              double largest = LargestTerm)
{
    const double value = solution.Value[term];
    std::fill(&cell.Lengths[firstAxis], &cell.Lengths[lastAxis] + 1, float(1 / std::sqrt(value)));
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
    cell.Lengths[0] = cell.Lengths[1] = float(HexagonalEdge * cell.Lengths[0]);
    return valid;
}

bool TakeRhombohedral(CellRec& cell, const Solution& solution)
{
    const double ratio = solution.Value[1] / solution.Value[0];
    const double cosine = -ratio / (1 + ratio);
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
    if (!TakeThreeEdges(cell, solution, HUGE_VAL))
        return false;
    const int unique = UniqueAxis(cell);
    const std::array oblique{(unique + 1) % 3, (unique + 2) % 3};
    cell.EsdFactor[unique] = cell.Lengths[oblique[0]] * cell.Lengths[oblique[1]];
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
        return {h * h, k * k, l * l, 2 * std::array{k * l, h * l, h * k}[UniqueAxis(cell)]};
    default:
        return {h * h, k * k, l * l, h * k, h * l, k * l};
    }
}

std::optional<CellRec> CellFromTerms(CellRec cell, const Solution& solution)
{
    std::fill_n(cell.Esd.begin(), 6, 0.0F);
    return TakeConstants(cell, solution) ? std::optional(cell) : std::nullopt;
}

void ScaleCellEsds(CellRec& cell, double unitVariance)
{
    for (int axis = 0; axis < 3; ++axis) {
        // An edge's term is 1/r^2, of r the edge itself, or a hexagonal a over HexagonalEdge: r deviates by r^3/2 times
        // the term's deviation, and the hexagonal a by HexagonalEdge times r's.
        const double r =
            cell.CrystalSystem == Hexagonal && axis < 2 ? cell.Lengths[axis] / HexagonalEdge : cell.Lengths[axis];
        cell.Esd[axis] = float(std::sqrt(cell.Esd[axis] * unitVariance) * std::pow(r, 3) / 2);

        float& angleEsd = cell.Esd[FirstAngleEsd + axis];
        if (angleEsd == 0)
            continue;
        const double angle = cell.Angles[axis] * Radian;
        const double factor = cell.CrystalSystem == Rhombohedral
                                  ? Scalar::Square(1 + std::cos(angle)) / cell.EsdFactor[axis]
                                  : cell.EsdFactor[axis];
        angleEsd = float(std::sqrt(angleEsd * unitVariance) * factor / std::sin(angle) / Radian);
    }
    if (cell.CrystalSystem == Hexagonal)
        cell.Esd[0] *= float(HexagonalEdge);
}

} // namespace kelo
