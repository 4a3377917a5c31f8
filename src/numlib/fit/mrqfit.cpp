#include "numlib/fit/mrqfit.h"

#include "numlib/fit/fitmodel.h"
#include "numlib/vectorregisters.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr double PerfectR = 0.0001;
constexpr double LeastDamping = 1e-9; // keeps the equations of two coincident profiles solvable
constexpr double LeastGain = 1e-10;   // of the sum of squares, relative, by which a step counts as none
constexpr double LeastShift = 1e-7;   // of a variable, relative, by which a step counts as none
// Of the way to its bound that a variable goes when a step would carry it beyond: a profile that one bad step pushes
// towards no height at all can still come back.
constexpr double ApproachToBound = 0.9;
constexpr double NearBound = 1e-4; // relative: so near that the variable goes onto its bound
// A fit has settled when its last iterations of this number together lowered the sum of squares by less than this
// share of it.
constexpr std::size_t SettlingIterations = 5;
constexpr double SettledGain = 1e-6;

// The damping of the steps (Nielsen's rule: it follows how well the linear model foretold the last step), which
// also tells when they lead nowhere any more.
class Damping {
public:
    double Value() const { return m_value; }
    bool Stalled() const { return m_stalls > MostStalls || m_value > Hopeless; }

    /// `gain`: the ratio of the reduction that the step achieved to the one that the linear model promised.
    void AfterSuccess(double gain)
    {
        const double cube = (2 * gain - 1) * (2 * gain - 1) * (2 * gain - 1);
        m_value = std::max(m_value * std::max(1.0 / 3, 1 - cube), LeastDamping);
        m_raise = 2;
        m_stalls = 0;
    }

    void AfterFailure()
    {
        m_value *= m_raise;
        m_raise *= 2;
        ++m_stalls;
    }

private:
    static constexpr double Initial = 1;
    static constexpr double Hopeless = 1e12;
    static constexpr int MostStalls = 12;

    double m_value = Initial;
    double m_raise = 2;
    int m_stalls = 0;
};

struct Trial {
    Trial(const FitModel& model, FitModel::Variables variables)
        : Variables(std::move(variables)), Pattern(model.Pattern(Variables)),
          ChiSquare(model.Window().ChiSquare(Pattern))
    {
    }

    /// Over the points that the profiles reach at its values or at those of `other`; it keeps the pattern over the
    /// points of its own reach beside it.
    Trial(const FitModel& model, FitModel::Variables variables, const FitModel::Variables& other)
        : Variables(std::move(variables)), Own(model.Pattern(Variables)), Pattern(Own)
    {
        model.Extend(Pattern, Variables, other);
        ChiSquare = model.Window().ChiSquare(Pattern);
    }

    /// The same values over the points of their own reach, as the first constructor gives them, from a trial that
    /// kept its pattern there.
    Trial OverItsOwnReach(const FitModel& model) && { return Trial(std::move(Variables), std::move(Own), model); }

    /// Its sum of squares over the points that its profiles reach at its values or at those of `other`.
    double ChiSquareAlongside(const FitModel& model, const FitModel::Variables& other) const
    {
        std::vector<double> extended = Pattern;
        model.Extend(extended, Variables, other);
        return model.Window().ChiSquare(extended);
    }

    FitModel::Variables Variables;
    std::vector<double> Own; // of a trial over the points of two reaches: the pattern over its own
    std::vector<double> Pattern;
    double ChiSquare = 0;

private:
    Trial(FitModel::Variables variables, std::vector<double> pattern, const FitModel& model)
        : Variables(std::move(variables)), Pattern(std::move(pattern)), ChiSquare(model.Window().ChiSquare(Pattern))
    {
    }
};

/// A damped step of the variables that respects their bounds: a variable on its bound that is pulled beyond it stays,
/// and one that the step would carry beyond its bound stops there while the others are solved again without it.
/// Then the whole step shrinks as far as the longest steps of its variables require.
std::optional<std::vector<double>> BoundedStep(const FitModel& model, const FitModel::Variables& at,
                                               const Linearisation& normal, double damping)
{
    const std::size_t n = at.size();
    std::vector<bool> held(n);
    std::vector<double> step(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        held[i] = model.Blocked(i, at[i], normal.Gradient[i]);

    for (std::size_t round = 0; round <= n; ++round) {
        // The damped curvature, in which a held variable's row and column are those of the unit matrix. It keeps the
        // cells that the curvature keeps; the others are zero in both.
        SymmetricMatrix equations = normal.Curvature;
        std::vector<std::size_t> heldOnes;
        for (std::size_t i = 0; i < n; ++i)
            if (held[i])
                heldOnes.push_back(i);
        std::vector<double> right(n);
        std::vector<std::size_t> moved; // held, by a step of their own
        for (std::size_t i = 0; i < n; ++i) {
            const std::span<double> row = equations.Row(i);
            if (held[i]) {
                std::ranges::fill(row, 0.0);
                row.back() = 1;
            } else {
                row.back() *= 1 + damping;
                const std::size_t first = equations.FirstColumn(i);
                for (auto j = std::ranges::lower_bound(heldOnes, first); j != heldOnes.end() && *j < i; ++j)
                    row[*j - first] = 0;
            }
            right[i] = held[i] ? step[i] : normal.Gradient[i];
            if (held[i] && step[i] != 0)
                moved.push_back(i);
        }
        for (std::size_t i = 0; i < n; ++i)
            if (!held[i])
                for (const std::size_t j : moved)
                    right[i] -= normal.Curvature(i, j) * step[j];

        const auto factor = Cholesky::Factor(std::move(equations));
        if (!factor)
            return std::nullopt;
        const std::vector<double> solution = factor->Solve(std::move(right));
        bool crossed = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (held[i])
                continue;
            const double room = model.Room(i, at[i], solution[i]);
            if (std::abs(solution[i]) > std::abs(room)) {
                held[i] = true;
                step[i] = std::abs(room) <= NearBound * std::max(std::abs(at[i]), 1.0) ? room : ApproachToBound * room;
                crossed = true;
            }
        }
        if (!crossed) {
            for (std::size_t i = 0; i < n; ++i)
                if (!held[i])
                    step[i] = solution[i];
            break;
        }
    }
    const double scale = model.StepScale(step);
    for (double& shift : step)
        shift *= scale;
    return step;
}

/// The reduction of the sum of squares that the linear model promises for a step of the damped equations.
double PromisedGain(const Linearisation& normal, std::span<const double> step, double damping)
{
    double gain = 0;
    for (std::size_t i = 0; i < step.size(); ++i)
        gain += step[i] * (damping * normal.Curvature(i, i) * step[i] + normal.Gradient[i]);
    return gain;
}

bool Negligible(std::span<const double> step, const FitModel::Variables& at)
{
    for (std::size_t i = 0; i < step.size(); ++i)
        if (std::abs(step[i]) > LeastShift * std::max(std::abs(at[i]), 1e-3))
            return false;
    return true;
}

// Variables that cannot be told apart get huge ones, and the others keep theirs.
std::vector<double> Variances(Linearisation normal)
{
    for (std::size_t i = 0; i < normal.Gradient.size(); ++i)
        normal.Curvature(i, i) *= 1 + LeastDamping;
    const auto factor = Cholesky::Factor(std::move(normal.Curvature));
    return factor ? factor->InverseDiagonal() : std::vector<double>();
}

} // namespace

FitOutcome MRQFit(FitSetupRec& setup, std::span<FitProfileRec> profiles, const FitData& data, const FitOptions& options)
{
    ReadyVectorRegisters();
    const FitModel model(setup, profiles, data, options.Threads, options.Anchors, options.PositionReach);
    Trial best(model, model.Start());
    const double totalVariance = model.Window().TotalVariance();
    const auto rOf = [&](const Trial& trial) {
        return totalVariance > 0 ? std::sqrt(trial.ChiSquare / totalVariance) : 0;
    };
    if (!std::isfinite(best.ChiSquare) || model.Window().Size() <= best.Variables.size())
        return {FitStatus::SolverFailed};

    Linearisation normal = model.Linearise(best.Variables, best.Pattern);

    Damping damping;
    FitOutcome outcome;
    std::vector<double> reached; // the best sum of squares before each iteration
    while (outcome.Iterations < (options.OneIteration ? 1 : options.MostIterations)) {
        if (rOf(best) < PerfectR) {
            outcome.Settled = true;
            break;
        }
        reached.push_back(best.ChiSquare);
        if (options.EndWhenSettled && reached.size() > SettlingIterations &&
            reached[reached.size() - 1 - SettlingIterations] - best.ChiSquare < SettledGain * best.ChiSquare) {
            outcome.Settled = true;
            break;
        }
        if (options.StopRequested && options.StopRequested()) {
            outcome.Status = FitStatus::Stopped;
            break;
        }
        // Those who watch or may stop the fit can have left the registers in use.
        ReadyVectorRegisters();
        const auto step = BoundedStep(model, best.Variables, normal, damping.Value());
        if (!step) {
            // The records keep the best fit reached, its profiles and background together, with no errors.
            outcome.Status = FitStatus::SolverFailed;
            model.Store(best.Variables);
            setup.RValue = float(rOf(best));
            outcome.Vanished = model.Vanished(best.Variables);
            return outcome;
        }
        FitModel::Variables moved = model.Moved(best.Variables, *step);
        // Where the step carries a profile's reach over points, both fits are judged over the points of either.
        const bool alike = model.ReachesAlike(best.Variables, moved);
        Trial trial = alike ? Trial(model, std::move(moved)) : Trial(model, std::move(moved), best.Variables);
        const double bestChiSquare = alike ? best.ChiSquare : best.ChiSquareAlongside(model, trial.Variables);
        if (trial.ChiSquare < bestChiSquare) {
            const double gain = bestChiSquare - trial.ChiSquare;
            const double promised = PromisedGain(normal, *step, damping.Value());
            damping.AfterSuccess(promised > 0 ? gain / promised : 0);
            const bool settled = gain <= LeastGain * trial.ChiSquare && Negligible(*step, best.Variables);
            best = alike ? std::move(trial) : std::move(trial).OverItsOwnReach(model);
            normal = model.Linearise(best.Variables, best.Pattern);
            model.Store(best.Variables);
            // The first step only starts the fit: those who watch are told of the improvements after it.
            if (options.Improved && outcome.Iterations > 0)
                options.Improved();
            ++outcome.Iterations;
            if (settled) {
                outcome.Settled = true;
                break;
            }
        } else {
            damping.AfterFailure();
            if (damping.Stalled()) {
                outcome.Settled = true;
                break;
            }
            ++outcome.Iterations;
        }
    }

    model.Store(best.Variables, Variances(std::move(normal)));
    setup.RValue = float(rOf(best));
    outcome.Vanished = model.Vanished(best.Variables);
    return outcome;
}

} // namespace kelo
