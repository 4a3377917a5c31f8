#include "engine/wholefit/boundedstep.h"

#include "numlib/wholefit/gaussjordan.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr std::size_t MostShapeLimits = 8; // passes of a step beyond one per slot
constexpr double MinStepShare = 0.1;       // of a step that overshot, that the curvature it showed leaves

/// The least-squares shifts of the normal equations under the limits, x = A^-1 (b - C^T l) with
/// (C A^-1 C^T) l = C A^-1 b - r; `inverse` becomes A^-1. False for a singular matrix or dependent limits.
bool SolveLimited(const std::vector<double>& matrix, const std::vector<double>& rhs,
                  const std::vector<ShiftLimit>& limits, std::vector<double>& shifts, std::vector<double>& inverse)
{
    const std::size_t n = rhs.size();
    inverse = matrix;
    shifts = rhs;
    std::vector<double> work(4 * n);
    if (n == 0)
        return true;
    if (!SolveNormals(static_cast<int>(n), inverse, shifts, work))
        return false;
    const std::size_t k = limits.size();
    if (k == 0)
        return true;
    std::vector<double> ac(n * k, 0); // A^-1 C^T
    for (std::size_t q = 0; q < k; ++q)
        for (const auto& [j, c] : limits[q].Terms)
            for (std::size_t i = 0; i < n; ++i)
                ac[i * k + q] += inverse[i * n + j] * c;
    std::vector<double> g(k * k, 0), h(k, 0);
    for (std::size_t q = 0; q < k; ++q) {
        h[q] = -limits[q].Change;
        for (const auto& [j, c] : limits[q].Terms) {
            h[q] += c * shifts[j];
            for (std::size_t r = 0; r < k; ++r)
                g[q * k + r] += c * ac[j * k + r];
        }
    }
    std::vector<double> small(4 * k);
    if (!SolveNormals(static_cast<int>(k), g, h, small))
        return false;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t q = 0; q < k; ++q)
            shifts[i] -= ac[i * k + q] * h[q];
    // A slot held on its own keeps its shift exactly.
    for (const ShiftLimit& limit : limits)
        if (limit.Terms.size() == 1 && limit.Terms.front().second == 1)
            shifts[limit.Terms.front().first] = limit.Change;
    return true;
}

} // namespace

bool BoundedStep::Solve(const WPFState& state, int iteration, const std::vector<double>& matrix,
                        const std::vector<double>& rhs, std::vector<double>& trial)
{
    const std::size_t n = rhs.size();
    Held.assign(n, 0);
    Share = 1;
    const auto index = [&state](int slot) {
        return static_cast<std::size_t>(std::lower_bound(state.Active.begin(), state.Active.end(), slot) -
                                        state.Active.begin());
    };
    // A phase whose scale has vanished keeps the rest of its values: with nothing of it in the pattern, their
    // equations are those of noise, and their shifts, unbounded, would take every other slot's step with them.
    std::vector<ShiftLimit> limits;
    for (const PhaseWork& work : state.Phases) {
        if (!ScaleVanished(state, work))
            continue;
        const auto [first, last] = SlotsBesideScale(work);
        for (int slot = first; slot <= last; ++slot)
            if (const std::size_t j = index(slot); j < n && state.Active[j] == slot) {
                Held[j] = 1;
                limits.push_back({{{j, 1.0}}, 0});
            }
    }
    if (!SolveLimited(matrix, rhs, limits, Shifts, Inverse))
        return false;
    // Every pass adds a limit, of which there are at most one per slot and one per shape term and line.
    for (std::size_t pass = 0; pass < n + MostShapeLimits; ++pass) {
        std::vector<ShiftLimit> added;
        std::vector<std::size_t> held;
        for (const int slot : TrialValues(state, iteration, Shifts, trial))
            if (const std::size_t j = index(slot); j < n && !Held[j]) {
                Held[j] = 1;
                held.push_back(j);
                added.push_back({{{j, 1.0}}, trial[slot] - state.Value[slot]});
            }
        if (added.empty())
            for (const StepLimit& limit : ProfileStepLimits(state, state.Value, trial)) {
                ShiftLimit shift{{}, limit.Change, limit.OneStep};
                for (const auto& [slot, c] : limit.Terms)
                    if (const std::size_t j = index(slot); j < n && !Held[j])
                        shift.Terms.emplace_back(j, c);
                if (!shift.Terms.empty())
                    added.push_back(std::move(shift));
            }
        if (added.empty()) {
            JudgeUnderBounds(matrix, rhs, limits);
            return true;
        }
        limits.insert(limits.end(), added.begin(), added.end());
        if (!SolveLimited(matrix, rhs, limits, Shifts, Inverse)) {
            // Limits that depend on each other: the step stays as the earlier ones leave it.
            limits.resize(limits.size() - added.size());
            for (const std::size_t j : held)
                Held[j] = 0;
            SolveLimited(matrix, rhs, limits, Shifts, Inverse);
            break;
        }
    }
    // Limits that depend on one another, or more of them than the passes take: the step is shortened until the lines'
    // shapes and moves are within them all, so that no line jumps beyond what its equations foretell. A step that no
    // share keeps within them is none.
    TrialValues(state, iteration, Shifts, trial);
    double share = 1;
    for (const StepLimit& limit : ProfileStepLimits(state, state.Value, trial)) {
        double change = 0;
        for (const auto& [slot, c] : limit.Terms)
            change += c * (trial[slot] - state.Value[slot]);
        if (change != 0 && limit.Change / change < share)
            share = std::max(limit.Change / change, 0.0);
    }
    if (share <= 0)
        return false;
    Share = share;
    if (share < 1) {
        for (double& shift : Shifts)
            shift *= share;
        TrialValues(state, iteration, Shifts, trial);
    }
    JudgeUnderBounds(matrix, rhs, limits);
    return true;
}

void BoundedStep::JudgeUnderBounds(const std::vector<double>& matrix, const std::vector<double>& rhs,
                                   const std::vector<ShiftLimit>& limits)
{
    // How far one step reaches says nothing of where the minimum lies: the shifts are judged as the bounds alone
    // leave them.
    std::vector<ShiftLimit> bounds;
    for (const ShiftLimit& limit : limits)
        if (!limit.OneStep)
            bounds.push_back(limit);
    std::vector<double> inverse;
    if (bounds.size() == limits.size() || !SolveLimited(matrix, rhs, bounds, Judged, inverse)) {
        Judged = Shifts;
        for (double& shift : Judged)
            shift /= Share;
    }
}

bool BoundedStep::WithinEps(double eps, double g) const
{
    const std::size_t n = Shifts.size();
    for (std::size_t j = 0; j < n; ++j) {
        if (Held[j])
            continue;
        const double v = Inverse[j * n + j] * g;
        if (v <= 0 || std::abs(Judged[j]) > eps * std::sqrt(v))
            return false;
    }
    return true;
}

double ForetoldFall(const NormalSums& sums, const std::vector<double>& shifts)
{
    const std::size_t n = shifts.size();
    double fall = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double ax = 0;
        for (std::size_t j = 0; j < n; ++j)
            ax += sums.Matrix[i * n + j] * shifts[j];
        fall += shifts[i] * (2 * sums.Rhs[i] - ax);
    }
    return fall;
}

bool AddStepCurvature(const NormalSums& sums, const std::vector<double>& shifts, double rise,
                      std::vector<double>& curvature)
{
    const std::size_t n = shifts.size();
    if (curvature.size() != n * n)
        return false;
    // Along the step x the equations foretell S(t) - S(0) = -2t b.x + t^2 x.A.x; the trial gave `rise` at t = 1.
    std::vector<double> ax(n, 0);
    double bx = 0, xax = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j)
            ax[i] += sums.Matrix[i * n + j] * shifts[j];
        bx += sums.Rhs[i] * shifts[i];
        xax += shifts[i] * ax[i];
    }
    // A rise far beyond any parabola's, as of a step that broke the model, says little of the curvature near the
    // accepted values: what is learned shortens the step along x to no less than a tenth, as a safeguarded backtrack
    // would.
    const double excess = std::min(rise + 2 * bx - xax, (1 / MinStepShare - 1) * xax);
    if (!(bx > 0 && xax > 0 && excess > 0) || !std::isfinite(excess))
        return false;
    // e (A x)(A x)^T / (x.A.x)^2 adds e to the curvature along x and keeps the matrix positive definite.
    const double factor = excess / (xax * xax);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            curvature[i * n + j] += factor * ax[i] * ax[j];
    return true;
}

void Damp(const NormalSums& from, int level, std::vector<double>& matrix, std::vector<double>& rhs)
{
    matrix = from.Matrix;
    rhs = from.Rhs;
    const double factor = 1 + std::pow(10.0, level);
    const std::size_t n = rhs.size();
    for (std::size_t i = 0; i < n; ++i)
        matrix[i * n + i] *= factor;
}

} // namespace kelo
