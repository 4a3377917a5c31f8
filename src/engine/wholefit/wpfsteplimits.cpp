// The limits of a step that keep the shapes of the lines of the fitted window within the bounds that the passes allow,
// and their places within reach of the linear equations.

#include "engine/wholefit/wpfstate.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace kelo {

namespace {

constexpr double DegToRad = Scalar::Radian;
// How far inside its bounds a step that a bound cuts leaves a line's width, mixing or skewness, as a share of the
// bound or of the span of the bounds.
constexpr double BoundInset = 1e-4;
constexpr double LineMove = 1; // FWHMs: the farthest that one step of a phase's lattice moves a line of the window

/// The largest share of the move of a quantity from `x0` to `x1` that keeps it within [lo, hi]: 1 when `x1` is
/// within, 0 when `x0` is not.
double LinearShare(double x0, double x1, double lo, double hi)
{
    if (x1 >= lo && x1 <= hi)
        return 1;
    if (x0 < lo || x0 > hi)
        return 0;
    return ((x1 < lo ? lo : hi) - x0) / (x1 - x0);
}

} // namespace

std::vector<StepLimit> ProfileStepLimits(const WPFState& state, const std::vector<double>& from,
                                         const std::vector<double>& to)
{
    std::vector<StepLimit> limits;
    if (!state.Used)
        return limits;
    const WPFGlobalRec& g = state.Model.Global;
    const double step = state.Data.Step;
    const std::pair<double, double> mixing = MixLimits(ShapeOf(g.ShapeChoice));
    const double mixInset = BoundInset * (mixing.second - mixing.first);
    const double skewLimit = MaxSkew - BoundInset;
    // The positions at which the shapes of the window's lines are taken, in radians.
    std::vector<double> angles;
    for (const PhaseWork& work : state.Phases)
        for (const LineTermRec& t : work.Terms)
            if (InLineWindow(g, t.ShapeAt))
                angles.push_back(t.ShapeAt * DegToRad);
    // d quantity / d slot, of at most six slots.
    struct Coefficients {
        std::array<std::pair<int, double>, 6> Terms{};
        std::size_t Count = 0;
        Coefficients(std::initializer_list<std::pair<int, double>> terms) : Count(terms.size())
        {
            std::copy(terms.begin(), terms.end(), Terms.begin());
        }
        void Add(int slot, double c) { Terms[Count++] = {slot, c}; }
    };
    // The bound of the line that the step takes furthest beyond it, as a limit on the step of the active slots.
    struct Binding {
        double Share = 1;
        double Change = 0; // that the bound allows
        Coefficients Of{};
    };
    const auto add = [&state, &limits](const Binding& b, bool oneStep = false) {
        StepLimit limit{{}, b.Change, oneStep};
        for (std::size_t k = 0; k < b.Of.Count; ++k)
            if (const auto [slot, c] = b.Of.Terms[k]; state.IsActive(slot) && c != 0)
                limit.Terms.emplace_back(slot, c);
        if (b.Share < 1 && !limit.Terms.empty())
            limits.push_back(std::move(limit));
    };
    // A quantity linear in the slots: its value at `from` and at `to`, and its bounds.
    const auto linear = [](Binding& b, double x0, double x1, double lo, double hi, const Coefficients& coefficients) {
        const double share = LinearShare(x0, x1, lo, hi);
        if (share < b.Share) {
            b.Share = share;
            b.Change = (x1 < lo ? lo : hi) - x0;
            b.Of = coefficients;
        }
    };
    Binding mix;
    for (const double T : angles)
        linear(mix, from[Slot::Mix0] + from[Slot::Mix1] * T, to[Slot::Mix0] + to[Slot::Mix1] * T,
               mixing.first + mixInset, mixing.second - mixInset, {{Slot::Mix0, 1}, {Slot::Mix1, T}});
    add(mix);
    // The skewness s0 exp(-s1 T^2), linearised at `from`.
    Binding skew;
    const double s0 = from[Slot::Skew0], s1 = from[Slot::Skew1];
    for (const double T : angles) {
        const double decay = s1 == 0 ? 1 : std::exp(-s1 * T * T);
        const double x1 = to[Slot::Skew1] == 0 ? to[Slot::Skew0] : to[Slot::Skew0] * std::exp(-to[Slot::Skew1] * T * T);
        linear(skew, s0 * decay, x1, -skewLimit, skewLimit, {{Slot::Skew0, decay}, {Slot::Skew1, -s0 * T * T * decay}});
    }
    add(skew);
    for (const PhaseWork& work : state.Phases) {
        if (work.FWCount > 0)
            continue;
        const int f = work.Base + Slot::Fwhm;
        Binding width;
        for (const LineTermRec& t : work.Terms) {
            if (!InLineWindow(g, t.ShapeAt))
                continue;
            const double T = t.ShapeAt * DegToRad;
            const double u = g.OptCaglioti ? std::tan(T / 2) : T;
            linear(width, from[f] + from[f + 1] * u + from[f + 2] * u * u, to[f] + to[f + 1] * u + to[f + 2] * u * u,
                   step * (1 + BoundInset), MaxLineFwhm * (1 - BoundInset), {{f, 1}, {f + 1, u}, {f + 2, u * u}});
        }
        add(width);
    }
    // The lattice of a phase moves each of its lines of the window by at most LineMove of its width in one step: beyond
    // that the equations, linear in the line's position, no longer foretell its profile.
    constexpr std::array<int, 6> indexOfTerm{0, 1, 2, 5, 4, 3}; // the line's index term of each metric term A..F
    for (const PhaseWork& work : state.Phases) {
        if (!work.HasLattice)
            continue;
        const int metric = work.Base + Slot::Metric;
        Binding move;
        for (const LineTermRec& t : work.Terms) {
            if (!InLineWindow(g, t.ShapeAt) || t.FWHM <= 0)
                continue;
            double shift = 0;
            Coefficients coefficients{};
            for (std::size_t j = 0; j < indexOfTerm.size(); ++j) {
                const double c = t.DTwoThetaDQ * t.Index[static_cast<std::size_t>(indexOfTerm[j])];
                const int slot = metric + static_cast<int>(j);
                if (c == 0)
                    continue;
                shift += c * (to[slot] - from[slot]);
                coefficients.Add(slot, c);
            }
            linear(move, 0, shift, -LineMove * t.FWHM, LineMove * t.FWHM, coefficients);
        }
        add(move, true);
    }
    return limits;
}

} // namespace kelo
