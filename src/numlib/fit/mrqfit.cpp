#include "numlib/fit/mrqfit.h"

#include "numlib/fit/fitmodel.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr int MostIterations = 30;
constexpr double PerfectR = 0.0001;
constexpr double LeastDamping = 1e-9; // keeps the equations of two coincident profiles solvable

// The damping of the steps, which also tells when they lead nowhere any more.
class Damping {
public:
    double Value() const { return m_value; }
    bool Stalled() const { return m_stalls > MostStalls; }

    void AfterSuccess() { m_value = std::max(m_value / 10, LeastDamping); }

    void AfterFailure(bool nearlyAsGood)
    {
        m_value *= 10;
        if (m_value > Heavy)
            m_stalls = 0;
        else if (nearlyAsGood)
            ++m_stalls;
        if (m_value > Hopeless)
            m_value = Initial;
    }

private:
    static constexpr double Initial = 0.001;
    static constexpr double Heavy = 10;
    static constexpr double Hopeless = 10000;
    static constexpr int MostStalls = 5;

    double m_value = Initial;
    int m_stalls = 0;
};

struct Trial {
    Trial(const FitModel& model, FitModel::Variables variables)
        : Variables(std::move(variables)), Pattern(model.Pattern(Variables)), R(model.Window().RValue(Pattern))
    {
    }

    // A gain that the stored R cannot show is none.
    bool Beats(const Trial& other) const { return float(R) < float(other.R); }

    FitModel::Variables Variables;
    std::vector<double> Pattern;
    double R;
};

// Takes a variable out of the equations: its step becomes 0.
void Hold(Linearisation& normal, std::size_t variable)
{
    for (std::size_t other = 0; other < normal.Gradient.size(); ++other)
        normal.Curvature(variable, other) = other == variable ? 1 : 0;
    normal.Gradient[variable] = 0;
}

std::optional<Trial> TryStep(const FitModel& model, const Trial& from, Linearisation normal, double damping)
{
    for (std::size_t i = 0; i < from.Variables.size(); ++i) {
        // If a variable on its bound stayed in, the others would step as though it could follow.
        if (model.Blocked(i, from.Variables[i], normal.Gradient[i]))
            Hold(normal, i);
        normal.Curvature(i, i) *= 1 + damping;
    }
    const auto factor = Cholesky::Factor(std::move(normal.Curvature));
    if (!factor)
        return std::nullopt;
    return Trial(model, model.Moved(from.Variables, factor->Solve(std::move(normal.Gradient))));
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
    const FitModel model(setup, profiles, data);
    Trial best(model, model.Start());
    if (!std::isfinite(best.R) || model.Window().Size() <= best.Variables.size())
        return {FitStatus::SolverFailed};

    const BackCoefficients startBackground = setup.BackCoef;
    Linearisation normal = model.Linearise(best.Variables, best.Pattern);
    Damping damping;
    FitOutcome outcome;
    while (outcome.Iterations < (options.OneIteration ? 1 : MostIterations) && best.R >= PerfectR) {
        if (options.StopRequested && options.StopRequested()) {
            outcome.Status = FitStatus::Stopped;
            break;
        }
        auto trial = TryStep(model, best, normal, damping.Value());
        if (!trial) {
            setup.BackCoef = startBackground;
            return {FitStatus::SolverFailed, outcome.Iterations};
        }
        if (trial->Beats(best)) {
            damping.AfterSuccess();
            best = std::move(*trial);
            normal = model.Linearise(best.Variables, best.Pattern);
            model.Store(best.Variables);
            if (options.Improved)
                options.Improved();
        } else {
            damping.AfterFailure(trial->R < 1.01 * best.R);
            if (damping.Stalled())
                break;
        }
        ++outcome.Iterations;
    }

    model.Store(best.Variables, Variances(std::move(normal)));
    setup.RValue = float(best.R);
    return outcome;
}

} // namespace kelo
