#pragma once

// The least-squares problem of a profile fit: which values are variables, what bounds them, and how the calculated
// pattern follows them. MRQFit minimises it.

#include "numlib/fit/fitbackground.h"
#include "numlib/fit/fitdata.h"
#include "numlib/maths/cholesky.h"

#include <optional>
#include <span>
#include <vector>

namespace kelo {

/// In widths: how far a profile's position may move from where a fit starts it.
constexpr double DefaultPositionReach = 1.0;

/// The normal equations at one set of variables: J'WJ and J'Wr.
struct Linearisation {
    SymmetricMatrix Curvature;
    std::vector<double> Gradient;
};

class FitModel {
public:
    using Variables = std::vector<double>;

    /// `threads`: 0 for every core where the work is large, 1 for the calling thread alone. `anchors`: the positions,
    /// by place among the profiles, around which each may move, as far as `positionReach` times its width; empty for
    /// their own.
    FitModel(FitSetupRec& setup, std::span<FitProfileRec> profiles, const FitData& data, unsigned threads = 0,
             std::span<const float> anchors = {}, double positionReach = DefaultPositionReach);

    const FitWindow& Window() const { return m_window; }
    Variables Start() const;
    /// The calculated pattern, each profile over its reach.
    std::vector<double> Pattern(const Variables& variables) const;
    /// Whether every profile reaches the same points at both sets of values.
    bool ReachesAlike(const Variables& one, const Variables& other) const;
    /// The calculated pattern, each profile over the points that it reaches at these values or at `other`: two sets
    /// of values are compared over the same points, so that a width or position that carries a profile's reach over a
    /// point does not add or drop that point's share of the profile, a step in the sum of squares that no slope
    /// foretells.
    std::vector<double> Pattern(const Variables& variables, const Variables& other) const;
    /// Extends a pattern of these values over their reach to the points that each profile reaches at `other`.
    void Extend(std::span<double> pattern, const Variables& variables, const Variables& other) const;
    Linearisation Linearise(const Variables& variables, std::span<const double> pattern) const;

    /// Whether a variable lies on the bound towards which it is pulled.
    bool Blocked(std::size_t variable, double value, double pull) const;
    /// The factor, at most 1, that keeps every variable of a step within its longest step.
    double StepScale(std::span<const double> step) const;
    /// How far a variable can go in the direction of a step before it meets its bound.
    double Room(std::size_t variable, double value, double step) const;
    /// The variables after a step, kept within their bounds.
    Variables Moved(Variables variables, std::span<const double> step) const;
    /// The profiles, by their place among those given, that have shrunk to nothing (no height, or the least width),
    /// run away (a height that the counts of the range cannot carry) or spread over the background (a width beyond
    /// the range); the records take the values of none but the first kind.
    std::vector<int> Vanished(const Variables& variables) const;

    /// Writes variables into the records, with their variances if there are any.
    void Store(const Variables& variables, std::span<const double> variances = {}) const;

private:
    struct Variable {
        double Start;
        double Low;
        double High;
        double LongestStep;
    };

    /// A profile in the fit range.
    struct Member {
        FitProfileRec* Record;
        int Place; // among the profiles given
        ProfileValues Fixed;
        double Anchor;                                       // the position around which it may move
        std::array<std::optional<std::size_t>, 5> Variables; // by EsdIndex; none where the value is fixed
    };

    /// The weighted derivatives by one variable, over the points that one profile reaches.
    struct Column {
        std::size_t Variable;
        std::size_t Begin;
        std::vector<double> Slopes;
    };

    void AddOwnVariables();
    void AddSharedVariables();
    bool Shares(const FitProfileRec& profile, EsdIndex value) const;
    std::size_t AddVariable(const Member& member, EsdIndex value);
    /// Whether the profiles' places are known, so that each keeps near its own and on its side of its neighbours.
    bool PlacesKnown() const;
    /// How far below and above its anchor a profile's position may go: halfway to the anchors of its nearest
    /// neighbours, so that it stays on its side of each.
    std::pair<double, double> BetweenNeighbours(const Member& member) const;
    ProfileValues ValuesAt(const Member& member, const Variables& variables) const;
    ProfileCurve Curve(const Member& member, const Variables& variables) const;
    std::vector<Column> Jacobian(const Variables& variables) const;
    /// Of each column, the columns that share points with it, in their order.
    std::vector<std::vector<std::size_t>> Sharing(const std::vector<Column>& columns) const;
    void StoreProfile(const Member& member, const Variables& variables, std::span<const double> variances) const;
    bool SoundHeight(double height) const;
    /// Whether the fit has widened a profile beyond its range, where it shows no flank of its own: it is not a peak
    /// there, only a lift of the background.
    bool Spread(const Member& member, const Variables& variables) const;
    /// Whether the records take a profile's values: not those of one that ran away or spread.
    bool Sound(const Member& member, const Variables& variables) const;

    FitSetupRec& m_setup;
    FitWindow m_window;
    double m_stepSize;
    CentredBasis m_basis;
    std::vector<double> m_weights; // 1 / the standard deviation of each point
    std::vector<Member> m_members;
    std::vector<Variable> m_variables;
    std::size_t m_firstBackTerm = 0; // the background terms are the last variables
    unsigned m_threads = 0;
    double m_positionReach;
    std::size_t m_reachedPoints = 0; // by the profiles at their start, together
};

} // namespace kelo
