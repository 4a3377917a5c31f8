// The refinement cycle: rounds of damped least-squares iterations within the parameters' bounds, each accepted or
// rejected on the weighted sum of squares, a round ending at its minimum; then a final undamped pass for the ESDs.

#include "engine/wholefit/boundedstep.h"
#include "engine/wholefit/correlations.h"
#include "engine/wholefit/fitdoubts.h"
#include "engine/wholefit/refineoptions.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/sizestrain.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfstate.h"
#include "numlib/wholefit/gaussjordan.h"
#include "platform/error.h"
#include "platform/numbertext.h"
#include "platform/restext.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr int FirstDamping = -2;
constexpr int LastDamping = 6;
// A round ends, short of its minimum, after StalledSteps accepted steps in a row that lowered the weighted sum of
// squares by less than these shares of it, or after MostRoundIterations accepted steps.
constexpr double EarlyRoundFall = 1e-3;
constexpr double LastRoundFall = 1e-7;
constexpr int StalledSteps = 3;
constexpr int MostRoundIterations = 60;
// An accepted step that gave more than GoodGain of the fall that the equations foretold lowers the damping, one that
// gave less than PoorGain raises it.
constexpr double GoodGain = 0.75;
constexpr double PoorGain = 0.25;
// The fall of the weighted sum of squares, in units of its noise, that the shifts left at the end of a fit foretell is
// the square of the figures' distance from the minimum along them, in their ESDs: a fit halted short of its minimum is
// doubted beyond three ESDs, as its figures are.
constexpr double ShortOfMinimum = 9;

QString EndText(WPFEnd end, int iterations)
{
    switch (end) {
    case WPFEnd::Converged:
        return ResTextNum(Str::FittingConverged, iterations);
    case WPFEnd::Halted:
        return ResTextNum(Str::FittingHalted, iterations);
    case WPFEnd::NoParameters:
        return Str::NoParameterToRefine;
    case WPFEnd::TooFewLines:
        return ResTextSub(Str::UnableToRefine, Str::InsufficientReflections);
    case WPFEnd::BadProfile:
        return ResTextSub(Str::UnableToRefine, Str::InvalidProfileParams);
    case WPFEnd::BadLattice:
        return ResTextSub(Str::UnableToRefine, Str::InvalidLatticeConstants);
    case WPFEnd::Diverged:
        return ResTextSub(Str::UnableToRefine, Str::CheckRefinementModel);
    case WPFEnd::SingularMatrix:
        return Str::SingularFinalMatrix;
    case WPFEnd::Stopped:
    case WPFEnd::Failed:
        break;
    }
    return {};
}

WPFEnd EndOf(TermStatus status)
{
    switch (status) {
    case TermStatus::TooFewLines:
        return WPFEnd::TooFewLines;
    case TermStatus::BadProfile:
        return WPFEnd::BadProfile;
    case TermStatus::BadLattice:
        return WPFEnd::BadLattice;
    case TermStatus::Ok:
        break;
    }
    return WPFEnd::Halted;
}

/// The two figures of a pass: the weighted residual that decides whether a step is taken, and the agreement factor R
/// of the points above the background that the R% history, the status and the reports show.
struct PassFigures {
    double Weighted = 0; // sqrt(sum w (y - yc)^2 / sum w y^2)
    double R = 0;
    double Squares = 0; // sum w (y - yc)^2
};

/// The line terms of the phases as a pass left them.
struct PhaseLineTerms {
    std::vector<LineTermRec> Terms;
    std::vector<int> Order;
    std::vector<double> Positions;
};

std::vector<PhaseLineTerms> LineTermsOf(const WPFState& state)
{
    std::vector<PhaseLineTerms> saved;
    for (const PhaseWork& work : state.Phases)
        saved.push_back({work.Terms, work.Order, work.Positions});
    return saved;
}

/// Those of the accepted values back in place of a rejected trial's: the bounds of the next step and the test for a
/// broken lattice measure the lines' moves from the positions of the last pass.
void RestoreLineTerms(WPFState& state, std::vector<PhaseLineTerms>& saved)
{
    for (std::size_t i = 0; i < state.Phases.size() && i < saved.size(); ++i) {
        PhaseWork& work = state.Phases[i];
        if (saved[i].Terms.size() != work.Terms.size())
            continue;
        work.Terms = std::move(saved[i].Terms);
        work.Order = std::move(saved[i].Order);
        work.Positions = std::move(saved[i].Positions);
    }
}

/// One pass at the values `p`, or none when the terms could not be made.
std::optional<PassFigures> Pass(WPFState& state, const std::vector<double>& p, NormalSums& sums, TermStatus& status)
{
    if (state.Used)
        state.Log << GetResText(Str::ComputingReflections);
    status = state.Used ? PrepareLineTerms(state, p) : TermStatus::Ok;
    if (status != TermStatus::Ok)
        return std::nullopt;
    state.Log << GetResText(Str::ComputingGradient);
    if (!BuildNormals(state, p, &sums))
        return std::nullopt;
    return PassFigures{std::sqrt(sums.S1 / (sums.S2 == 0 ? 1 : sums.S2)), AgreementFactor(state).R, sums.S1};
}

/// The covariance of the active slots spread over the NPT+1 square, scaled by the goodness of fit.
std::vector<double> ExpandCovariance(const WPFState& state, const std::vector<double>& inverse, double g)
{
    const int npt = state.NPT();
    const auto n = state.Active.size();
    const std::size_t side = static_cast<std::size_t>(npt) + 1;
    std::vector<double> c(side * side, 0);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            c[static_cast<std::size_t>(state.Active[a]) * side + static_cast<std::size_t>(state.Active[b])] =
                inverse[a * n + b] * g;
    return c;
}

/// The state's model with the upper limit that was set: the limit of a round of a growing range is the round's own.
WPFModel ModelAsSet(const WPFState& state)
{
    WPFModel model = state.Model;
    if (state.SetTo2T > 0)
        model.Global.To2T = state.SetTo2T;
    return model;
}

WPFStep StepOf(const WPFState& state, std::vector<double> shifts, std::vector<double> variances)
{
    return {ModelAsSet(state), state.Numbering,      state.Round,        state.Value,
            std::move(shifts), std::move(variances), state.CurrentRound, state.LastRound};
}

/// The equations of the accepted values over every point of the range, in place of those of the round's stride; after
/// a stop, or when the pass fails, those of the last accepted step stay.
void EquationsOfEveryPoint(WPFState& state, NormalSums& sums)
{
    const int stride = state.Stride;
    if (stride == 1 || state.Stopped)
        return;
    state.Stride = 1;
    NormalSums all;
    if ((!state.Used || PrepareLineTerms(state, state.Value) == TermStatus::Ok) &&
        BuildNormals(state, state.Value, &all))
        sums = std::move(all);
    else
        state.Stride = stride;
}

/// The ESDs and correlations of the covariance `c` (NPT+1 square).
void FillEsds(const std::vector<double>& c, int npt, WPFResult& result)
{
    const std::size_t side = static_cast<std::size_t>(npt) + 1;
    result.Esd.assign(side, 0);
    result.Correlation.assign(side * side, 0);
    for (int k = 1; k <= npt; ++k)
        result.Esd[k] = c[k * side + k] > 0 ? std::sqrt(c[k * side + k]) : 0;
    for (int a = 1; a <= npt; ++a)
        for (int b = 1; b <= npt; ++b)
            if (result.Esd[a] > 0 && result.Esd[b] > 0)
                result.Correlation[a * side + b] = c[a * side + b] / (result.Esd[a] * result.Esd[b]);
}

/// The shifts that the final equations would still make within the bounds, and whether every one that no bound holds
/// is within Eps of its ESD; the others go to the result's unconverged parameters. A slot that a bound holds has
/// reached the minimum that the bound allows; the result keeps where its equations, `unbounded` their shifts without
/// the bounds, would take it.
bool ShiftsWithinEps(const WPFState& state, const NormalSums& sums, const std::vector<double>& unbounded,
                     std::vector<double>& shifts, WPFResult& result)
{
    const int n = static_cast<int>(state.Active.size());
    BoundedStep last;
    std::vector<double> trial;
    if (last.Solve(state, 0, sums.Matrix, sums.Rhs, trial)) {
        shifts = last.Judged;
    } else {
        last.Held.assign(static_cast<std::size_t>(n), 0);
    }
    // The values beside a scale that has vanished are held with it, not by a bound: their equations are those of noise.
    const auto besideVanished = [&state](int k) {
        return std::ranges::any_of(state.Phases, [&state, k](const PhaseWork& work) {
            const auto [first, last] = SlotsBesideScale(work);
            return k >= first && k <= last && ScaleVanished(state, work);
        });
    };
    bool converged = true;
    for (int j = 0; j < n; ++j) {
        const int k = state.Active[j];
        if (last.Held[static_cast<std::size_t>(j)]) {
            if (!besideVanished(k))
                result.HeldAtBound.push_back(
                    {state.Numbering.Desc[k], state.Value[k] + unbounded[static_cast<std::size_t>(j)], result.Esd[k]});
            continue;
        }
        const std::optional<double> ratio =
            result.Esd[k] > 0 ? std::optional(std::abs(shifts[j]) / result.Esd[k]) : std::nullopt;
        if (!ratio || *ratio > state.Options.Eps) {
            converged = false;
            result.Unconverged.push_back({state.Numbering.Desc[k], ratio});
        }
    }
    return converged;
}

/// The final pass: ESDs, correlations, the test of the last shifts and the write-back with variances, from the
/// equations of the accepted values over every point of the range.
void FinalPass(WPFState& state, NormalSums& sums, WPFResult& result)
{
    const int n = static_cast<int>(state.Active.size());
    const int stride = state.Stride;
    EquationsOfEveryPoint(state, sums);
    std::vector<double> inverse = sums.Matrix;
    std::vector<double> shifts = sums.Rhs;
    std::vector<double> work(static_cast<std::size_t>(4 * n));
    if (!SolveNormals(n, inverse, shifts, work)) {
        state.Stride = stride;
        result.End = WPFEnd::SingularMatrix;
        WriteBack(state, nullptr);
        return;
    }
    // The calculated pattern at the accepted values, with the stride of the passes, for the goodness of fit.
    if (state.Used)
        PrepareLineTerms(state, state.Value);
    BuildNormals(state, state.Value, nullptr);
    const double g = GoodnessOfFit(state, n);
    result.GoodnessOfFit = g;
    // The closing agreement factor is that of the passes, as the R history has it.
    state.Stride = stride;
    const std::vector<double> c = ExpandCovariance(state, inverse, g);
    FillEsds(c, state.NPT(), result);
    const std::vector<double> unbounded = shifts;
    result.End = ShiftsWithinEps(state, sums, unbounded, shifts, result) ? WPFEnd::Converged : WPFEnd::Halted;
    // The shifts left would lower the weighted sum of squares by less than the noise of one degree of freedom: the
    // fit stands at its minimum as far as the counts can tell, however far the shifts are from their ESDs.
    result.FallLeft = ForetoldFall(sums, shifts) / std::max(g, 1.0);
    result.HaltedAtMinimum = result.End == WPFEnd::Halted && result.FallLeft < 1;
    WriteBack(state, &c);
    if (state.Options.Stepped) {
        const std::size_t side = static_cast<std::size_t>(state.NPT()) + 1;
        std::vector<double> variances;
        for (int k : state.Active)
            variances.push_back(c[static_cast<std::size_t>(k) * side + static_cast<std::size_t>(k)]);
        state.Options.Stepped(StepOf(state, shifts, std::move(variances)));
    }
}

/// One refinement from the start values to its end: rounds of damped iterations, each step accepted or rejected on
/// the weighted residual, then the final pass of a normal end.
class Refinement {
public:
    Refinement(const WPFModel& model, const WPFData& data, const WPFOptions& options, const WPFProgress& progress)
        : m_model(model), m_state(model, data, options, progress), m_options(options), m_progress(progress)
    {
    }

    WPFResult Run();

private:
    /// What follows a round start or an iteration.
    enum class Next { Iterate, NewRound, End };

    void Start();
    Next BeginRound();
    Next Iterate();
    Next Accept(const PassFigures& trial);
    bool SolveStep(std::vector<double>& shifts);
    bool RoundDone(double before, double after);
    NormalSums Equations() const;
    bool LearnCurvature(double squares);
    bool AtMinimum();
    Next Decide(bool accepted, double gain, bool done);
    void TakeStep(std::vector<double> applied);
    bool Record(double agreement, bool always, int round);
    void End();
    WPFResult Close();

    const WPFModel& m_model; // as it came
    WPFState m_state;
    const WPFOptions& m_options;
    const WPFProgress& m_progress;
    WPFResult m_result;
    NormalSums m_work, m_spare;
    std::vector<double> m_trial;
    std::vector<double> m_damped; // the inverse of the last damped solve
    // The curvature of the sum of squares beyond the working equations' that the round's rejected steps showed, n by n.
    std::vector<double> m_curvature;
    bool m_retried = false;  // the step after the last accepted one was tried again with what it showed
    int m_n = 0;             // active slots of the round
    double m_r = 1;          // weighted residual of the accepted values
    double m_squares = 0;    // their weighted sum of squares
    int m_stalled = 0;       // accepted steps in a row that barely lowered it
    bool m_cutShort = false; // its most iterations or a stop ended the round while its steps still lowered the sum
    int m_startRound = 1;
    bool m_normalEnd = false;
    bool m_started = false;
    int m_it = 0, m_level = FirstDamping;
    // The R history: what the passes record, and whether its last entry is at the accepted values, whose agreement
    // factor is m_acceptedR.
    double m_acceptedR = 0;
    int m_acceptedRound = 1;
    int m_finalRound = 1; // the round of the final pass: the last whose parameters the refinement refined
    bool m_endsAccepted = false;
};

/// Records an agreement factor in the R history: always, or when it is below RecordedR or the first entry.
bool Refinement::Record(double agreement, bool always, int round)
{
    const double first = m_result.RHistory.empty() ? m_options.HistoryFirstR : m_result.RHistory.front().second;
    if (!always && agreement >= RecordedR && agreement >= first)
        return false;
    m_result.RHistory.emplace_back(round, agreement);
    // The R shown while it runs is the best of the history.
    float& shownR = m_state.Model.Global.RFactor;
    shownR = std::min(shownR, static_cast<float>(agreement));
    if (m_options.Recorded)
        m_options.Recorded(round, agreement);
    return true;
}

/// The title of the log, the rounds and the working state of the start values.
void Refinement::Start()
{
    // The log of a refinement opens with the title of its graphs and report.
    m_state.Log << QString() << "** " + m_model.Title + " **" << QString();
    if (m_options.SetupLines)
        m_state.Log << m_options.SetupLines(m_model.Global,
                                            WPFOptionStatesOf(m_model.Global, m_options, m_state.Data.Ka2Lines));
    m_state.CurrentRound = std::max(1, m_options.StartRound);
    m_state.LastRound = std::max(LastRoundOf(m_state.Model), m_state.CurrentRound);
    m_startRound = m_state.CurrentRound;
    m_acceptedRound = m_state.CurrentRound;
    // Widths that a fit of another pattern left below this pattern's step start from the step: the refinement takes
    // the model that a refinement gave.
    if (RaiseNarrowWidths(m_state.Model, SpanOf(m_state.Data)))
        m_state.Log << GetResText(Str::WidthsRaisedToStep);
    Prepare(m_state);
    m_state.SetTo2T = m_state.Model.Global.To2T;
    if (m_options.Stepped)
        m_options.Stepped(StepOf(m_state, {}, {}));
}

/// The parameters of the round and the pass at their values; a round that adds none is passed over.
Refinement::Next Refinement::BeginRound()
{
    WPFState& state = m_state;
    SetRange(state);
    const int k = CollectParams(state);
    if (k == m_n) {
        if (state.CurrentRound < state.LastRound) {
            ++state.CurrentRound;
            return Next::NewRound;
        }
        m_normalEnd = m_n > 0;
        if (m_n == 0)
            m_result.End = WPFEnd::NoParameters;
        return Next::End;
    }
    // The fitted range grows by its step with every round after the second, up to the usable limit; the model that
    // leaves the refinement keeps the limit as set.
    WPFGlobalRec& g = state.Model.Global;
    if (g.RangeStep > 1 && state.CurrentRound > m_startRound && state.CurrentRound > 2) {
        g.To2T = std::min(g.To2T + g.RangeStep, UpperLimit2T(state.Model, SpanOf(state.Data)));
        SetRange(state);
    }
    m_n = k;
    m_it = 0;
    m_level = FirstDamping;
    m_curvature.assign(static_cast<std::size_t>(k) * static_cast<std::size_t>(k), 0);
    m_retried = false;
    TermStatus status;
    const std::optional<PassFigures> first = Pass(state, state.Value, m_work, status);
    if (!first) {
        if (status != TermStatus::Ok)
            m_result.End = EndOf(status);
        return Next::End;
    }
    m_r = first->Weighted;
    m_squares = first->Squares;
    m_stalled = 0;
    m_cutShort = false;
    // The R shown while it runs starts from that of the start values.
    if (!m_started)
        state.Model.Global.RFactor = static_cast<float>(first->R);
    m_started = true;
    m_acceptedR = first->R;
    m_acceptedRound = state.CurrentRound;
    if (Record(first->R, false, state.CurrentRound))
        m_endsAccepted = true;
    return Next::Iterate;
}

/// The damped solve and the trial values of its shifts, within the parameters' bounds; false for a singular matrix.
bool Refinement::SolveStep(std::vector<double>& shifts)
{
    std::vector<double> matrix, rhs;
    Damp(Equations(), m_level, matrix, rhs);
    m_state.Log << GetResText(Str::ComputingShifts);
    BoundedStep step;
    if (!step.Solve(m_state, m_it, matrix, rhs, m_trial))
        return false;
    shifts = std::move(step.Shifts);
    m_damped = std::move(step.Inverse);
    // The log and the report of the largest shifts are of the step that is tried.
    QStringList shiftLines, largest;
    TrialValues(m_state, m_it, shifts, m_trial, &shiftLines, &largest);
    m_state.Log << shiftLines;
    if (!largest.isEmpty()) {
        m_result.LargestShifts = largest;
        if (m_options.Shifted)
            m_options.Shifted(largest);
    }
    return true;
}

/// The working equations with the curvature that the round's rejected steps showed.
NormalSums Refinement::Equations() const
{
    NormalSums sums = m_work;
    if (m_curvature.size() == sums.Matrix.size())
        for (std::size_t e = 0; e < sums.Matrix.size(); ++e)
            sums.Matrix[e] += m_curvature[e];
    return sums;
}

/// After a rejected step whose trial gave the sum of squares `squares`: whether the sum rose along it more steeply
/// than the equations foretold, which then learn that curvature for the rest of the round.
bool Refinement::LearnCurvature(double squares)
{
    std::vector<double> taken;
    for (const int k : m_state.Active)
        taken.push_back(m_trial[k] - m_state.Value[k]);
    return AddStepCurvature(Equations(), taken, squares - m_squares, m_curvature);
}

/// Whether the accepted values are the least-squares minimum of the round's parameters: every undamped shift of the
/// equations at those values, within the bounds, is at most Eps times its ESD.
bool Refinement::AtMinimum()
{
    BoundedStep step;
    std::vector<double> trial;
    return step.Solve(m_state, m_it, m_work.Matrix, m_work.Rhs, trial) &&
           step.WithinEps(m_options.Eps, GoodnessOfFit(m_state, m_n));
}

/// After an accepted step that took the weighted sum of squares from `before` to `after`: the round is finished at
/// its minimum, when the sum has stopped falling, or at the most iterations a round takes. A round before the last
/// needs to come near its minimum only, as the next one refines its parameters again; so does the last one without
/// "Refine to Convergence".
bool Refinement::RoundDone(double before, double after)
{
    const bool last = m_state.CurrentRound >= m_state.LastRound || m_options.OneRound;
    if (AtMinimum())
        return true;
    const double fall = before > 0 ? (before - after) / before : 0;
    // "Refine to Convergence" off: the last round too needs to come near its minimum only.
    const bool toMinimum = last && m_state.Model.Global.OptToConvergence;
    m_stalled = fall < (toMinimum ? LastRoundFall : EarlyRoundFall) ? m_stalled + 1 : 0;
    if (m_stalled >= StalledSteps)
        return true;
    m_cutShort = m_it + 1 >= MostRoundIterations;
    return m_cutShort;
}

/// The progress line, the damped step, the pass at its trial values and the decision on it.
Refinement::Next Refinement::Iterate()
{
    WPFState& state = m_state;
    const QString line = ResTextSub(Str::IterationAtRound, QString::number(m_it), QString::number(m_level),
                                    QString::number(state.CurrentRound)) +
                         ", P=" + QString::number(m_n) + ", R=" + Format(state.Model.Global.RFactor, u"#0.0#%");
    state.Log << line;
    if (m_progress && !m_progress(line, 0)) {
        state.Stopped = true;
        return Next::End;
    }
    std::vector<double> shifts;
    std::optional<PassFigures> trial;
    std::vector<PhaseLineTerms> accepted;
    if (SolveStep(shifts)) {
        accepted = LineTermsOf(state);
        TermStatus status;
        trial = Pass(state, m_trial, m_spare, status);
        if (state.Stopped) {
            m_normalEnd = true;
            m_cutShort = true;
            return Next::End;
        }
    }
    // Within a round the points and their weights stay, so the sums of squares compare as the residuals do. A step
    // whose solve or pass failed counts as worse.
    if (trial && trial->Squares <= m_squares)
        return Accept(*trial);
    RestoreLineTerms(state, accepted);
    // A rejected pass has its entry in the R history by the rule of the passes.
    if (trial && Record(trial->R, false, state.CurrentRound))
        m_endsAccepted = false;
    // A step that went too far because the sum curves along it more steeply than the equations foretell, as it does
    // along terms that trade against one another in a fit whose residuals are not small, is tried again once at the
    // same damping with that curvature, which shortens it where it overshot and leaves the other directions as they
    // were; more damping would take those too.
    if (trial && !m_retried && LearnCurvature(trial->Squares)) {
        m_retried = true;
        return Next::Iterate;
    }
    return Decide(false, 0, false);
}

/// The step to the trial values taken: they become the accepted values and the equations built at them the working
/// set; then the round test.
Refinement::Next Refinement::Accept(const PassFigures& trial)
{
    WPFState& state = m_state;
    std::vector<double> taken;
    for (const int k : state.Active)
        taken.push_back(m_trial[k] - state.Value[k]);
    // How much of the fall that the equations foretold the step gave: it sets the damping of the next step.
    const double foretold = ForetoldFall(Equations(), taken);
    m_retried = false;
    const double gain = foretold > 0 ? (m_squares - trial.Squares) / foretold : 0;
    state.Value = m_trial;
    std::swap(m_work, m_spare);
    const double before = m_squares;
    m_squares = trial.Squares;
    m_r = trial.Weighted;
    const bool done = RoundDone(before, trial.Squares);
    // Every accepted iteration has its entry, so that a fit above RecordedR has its graph too.
    Record(trial.R, true, state.CurrentRound);
    m_acceptedR = trial.R;
    m_acceptedRound = state.CurrentRound;
    m_endsAccepted = true;
    TakeStep(m_options.Stepped ? std::move(taken) : std::vector<double>{});
    return Decide(true, gain, done);
}

/// The saved state, the write-back and the watchers of an accepted step.
void Refinement::TakeStep(std::vector<double> applied)
{
    WPFState& state = m_state;
    if (state.NPT() > BackCoefCount)
        m_result.States.push_back(
            {static_cast<int>(m_result.RHistory.size()), state.CurrentRound, state.Round, state.Value});
    WriteBack(state, nullptr);
    if (m_options.Stepped) {
        // The variances of the damped step, on the scale of the fit's agreement.
        const double gof = GoodnessOfFit(state, m_n);
        std::vector<double> variances;
        for (int j = 0; j < m_n; ++j)
            variances.push_back(m_damped[static_cast<std::size_t>(j) * static_cast<std::size_t>(m_n + 1)] * gof);
        m_options.Stepped(StepOf(state, std::move(applied), std::move(variances)));
    }
    if (m_options.Accepted) {
        WPFSynthesis shown;
        Publish(state, shown, FullSynthesis(state));
        m_options.Accepted(ModelAsSet(state), shown);
    }
}

/// After a step: the next iteration with less or more damping, the next round, or the end. `gain` is the share of
/// the foretold fall of the sum of squares that an accepted step gave.
Refinement::Next Refinement::Decide(bool accepted, double gain, bool done)
{
    WPFState& state = m_state;
    if (!done) {
        if (accepted) {
            // A step that gave what the equations foretold is followed by a bolder one, a step that gave little of
            // it by a more cautious one.
            ++m_it;
            if (gain > GoodGain)
                --m_level;
            else if (gain < PoorGain && m_level < LastDamping)
                ++m_level;
            return Next::Iterate;
        }
        if (m_level < LastDamping) {
            ++m_level;
            return Next::Iterate;
        }
        if (!m_options.OneRound && state.CurrentRound < state.LastRound) {
            ++state.CurrentRound;
            return Next::NewRound;
        }
        m_normalEnd = m_r < 1;
        if (!m_normalEnd)
            m_result.End = WPFEnd::Diverged;
        return Next::End;
    }
    if (state.CurrentRound >= state.LastRound || m_options.OneRound) {
        m_normalEnd = true;
        return Next::End;
    }
    ++state.CurrentRound;
    return Next::NewRound;
}

/// The close of the history and, after a normal end, the final pass.
void Refinement::End()
{
    WPFState& state = m_state;
    // The passes from here on run to their end, whatever the gauge says: one that a stop cut short would leave a
    // pattern, an R and ESDs of no state, partly that of the trial in progress.
    if (state.Progress)
        state.Progress = [progress = state.Progress](const QString& line, double share) {
            progress(line, share);
            return true;
        };
    // The history ends at the model that the refinement leaves: its last entry and the closing R agree.
    if (m_started && !m_endsAccepted)
        Record(m_acceptedR, true, m_acceptedRound);
    m_result.Iterations = static_cast<int>(m_result.RHistory.size());
    if (state.Stopped && !m_normalEnd) {
        m_result.End = WPFEnd::Stopped;
    } else if (m_normalEnd && m_r >= 1) {
        m_result.End = WPFEnd::Diverged;
        m_result.Message = Str::FitDiverged;
    } else if (m_normalEnd && m_n > 0) {
        m_finalRound = state.CurrentRound;
        FinalPass(state, m_work, m_result);
        if (m_options.OneRound && state.CurrentRound < state.LastRound)
            ++state.CurrentRound;
    }
}

/// The result: the closing message, the options in force, the pattern and the model that the refinement leaves.
WPFResult Refinement::Close()
{
    WPFState& state = m_state;
    WPFResult& result = m_result;
    if (result.Message.isEmpty())
        result.Message = EndText(result.End, result.Iterations);
    result.CorrelationCutoff = m_options.CorrelationCutoff;
    result.Eps = m_options.Eps;
    result.IgnoredExcluded = m_options.IgnoreExcluded;
    result.Options = WPFOptionStatesOf(m_model.Global, m_options, state.Data.Ka2Lines);
    if (result.End != WPFEnd::Failed)
        Publish(state, result.Pattern, FullSynthesis(state));
    result.Pattern.Agreement.Rwp = m_r;
    result.Model = ModelAsSet(state);
    // A fit that ended with its figures says which of them to doubt, and its end line says whether they stand.
    if (EndedWithFinalPass(result.End)) {
        result.Doubts = FitDoubts(state.Model, result.Pattern.Agreement, AmorphousArea(state),
                                  state.Options.RirFromWeights, result.HeldAtBound, m_finalRound) +
                        SizeDoubts(state.Model, state.Data, m_options);
        // A phase whose lines end short of the range was fitted without those beyond.
        for (const PhaseWork& work : state.Phases)
            if (work.CutAtTwoTheta > 0)
                result.Doubts << CutLinesNote(state.Model.Phases[work.Index], work.CutAtTwoTheta);
        // A fit refined to convergence that the most iterations of its last round or a stop ended while its steps
        // still lowered the sum of squares, more than three ESDs short of the minimum that its equations foretell, has
        // figures on the way to its minimum, not at it, and ESDs that hold about the minimum. A round whose
        // steps no longer lower the sum, however damped, stands where they can take it: there the equations
        // foretell a fall that the sum does not make. Without "Refine to Convergence" the last round only comes
        // near its minimum, as asked.
        if (result.End == WPFEnd::Halted && m_cutShort && result.FallLeft > ShortOfMinimum &&
            state.Model.Global.OptToConvergence)
            result.Doubts << ResTextSub(Str::DoubtShortOfMinimum, Format(result.FallLeft, u"#0"));
        // Weights of another pattern's points weigh this one's by the place of their line alone, also over the
        // weights that came with the pattern's file.
        if (state.Data.UsesWeights(state.Model.Global.OptFileWeights) && !state.Data.WeightFile.isEmpty())
            result.Doubts << ResTextSub(Str::DoubtWeightFilePoints, state.Data.WeightFile,
                                        NumText(state.Data.WeightFilePoints), NumText(state.Data.Points()));
        if (!result.Doubts.isEmpty())
            result.Message += ", " + GetResText(Str::FiguresDoubtful);
        else if (result.HaltedAtMinimum)
            result.Message += ", " + GetResText(Str::HaltedAtMinimum);
    }
    result.Numbering = state.Numbering;
    result.Rounds = state.Round;
    result.Values = state.Value;
    result.CurrentRound = state.CurrentRound;
    // The result list, the correlated pairs and the parameters that did not converge, goes to the log before the end.
    if (EndedWithFinalPass(result.End)) {
        const bool profileToo = (m_options.DisplayFlags & WPFDisplay::ProfileCorrelations) != 0;
        if (const auto rows = ResultListRows(result, m_options.CorrelationCutoff, profileToo); !rows.empty()) {
            state.Log << StripAmpersand(GetResText(Str::OutCorrelations)) + ":";
            for (const ResultListRow& row : rows)
                state.Log << "    " + CorrelationPairText(row[0], row[1], row[2]);
        }
    }
    state.Log << result.Message << result.Doubts;
    result.Log = state.Log;
    result.Warnings = state.Warnings;
    if (result.Esd.empty())
        result.Esd.assign(state.Value.size(), 0);
    return std::move(result);
}

WPFResult Refinement::Run()
{
    Start();
    try {
        Next next = Next::NewRound;
        while (!m_state.Stopped && next != Next::End)
            next = next == Next::NewRound ? BeginRound() : Iterate();
        End();
    } catch (const Error& error) {
        // The model keeps what the last accepted step wrote back.
        m_result.End = WPFEnd::Failed;
        m_result.Message = QString(Str::Oops) + error.Description();
    }
    return Close();
}

} // namespace

WPFResult RefineWholePattern(const WPFModel& model, const WPFData& data, const WPFOptions& options,
                             const WPFProgress& progress)
{
    // Two parallel orientation vectors cannot both be refined: the refinement does not start.
    if (BadOrientationPair(model)) {
        WPFResult refused;
        refused.Model = model;
        refused.End = WPFEnd::Failed;
        refused.Message = Str::InvalidOrientation;
        refused.Log = {refused.Message};
        return refused;
    }
    return Refinement(model, data, options, progress).Run();
}

} // namespace kelo
