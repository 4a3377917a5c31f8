#include "numlib/indexing/trialsearch.h"

#include "numlib/indexing/quadraticform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <optional>

namespace kelo::Ix {

namespace {

/// The lattices of one part of a search, kept among those that `found` holds.
void JoinDistinct(DistinctLattices& distinct, std::vector<LatticeFit>& found)
{
    if (found.empty()) {
        found = distinct.Take();
        return;
    }
    for (const LatticeFit& fit : distinct.Take())
        KeepBest(found, fit);
}

Miller TrialOf(const Search& s, int line, int trial)
{
    return trial < 0 ? s.Line(std::size_t(line)).FixedHkl : s.Trials[std::size_t(trial)];
}

/// One index of each set that takes one Q in every form of the system: h k l and -h -k -l, and for monoclinic cells
/// also h -k l and -h k -l.
Miller Representative(CrystalSystem system, Miller m)
{
    if (system == CrystalSystem::Monoclinic) {
        m.K = std::abs(m.K);
        if (m.H < 0 || (m.H == 0 && m.L < 0))
            m = {-m.H, m.K, -m.L};
        return m;
    }
    if (m.H < 0 || (m.H == 0 && (m.K < 0 || (m.K == 0 && m.L < 0))))
        m = {-m.H, -m.K, -m.L};
    return m;
}

/// The changes of axes that keep the form of a system, but for the identity: of a monoclinic cell, a to -a, a and c
/// exchanged, and both; of a triclinic one, every order of the axes with one or none of them reversed.
std::vector<std::function<Miller(Miller)>> ChangesOfAxes(CrystalSystem system)
{
    std::vector<std::function<Miller(Miller)>> changes;
    if (system == CrystalSystem::Monoclinic) {
        changes.emplace_back([](Miller m) { return Miller{-m.H, m.K, m.L}; });
        changes.emplace_back([](Miller m) { return Miller{m.L, m.K, m.H}; });
        changes.emplace_back([](Miller m) { return Miller{-m.L, m.K, m.H}; });
    } else if (system == CrystalSystem::Triclinic) {
        constexpr std::array<std::array<int, 3>, 6> Orders{
            {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
        constexpr std::array<std::array<int, 3>, 4> Signs{{{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, -1}}};
        for (const auto& order : Orders)
            for (const auto& sign : Signs) {
                if (order == Orders[0] && sign == Signs[0])
                    continue;
                changes.emplace_back([order, sign](Miller m) {
                    const std::array<int, 3> i{m.H, m.K, m.L};
                    return Miller{sign[0] * i[std::size_t(order[0])], sign[1] * i[std::size_t(order[1])],
                                  sign[2] * i[std::size_t(order[2])]};
                });
            }
    }
    return changes;
}

/// The form of a lattice in the axes that the limits of angle take best: where another assignment of reversed axes
/// was left for this one, its form is tried too. A monoclinic cell is taken with beta of 90 degrees or more, a
/// triclinic one with the first of its axes, if any, whose reversal makes a form within the limits.
std::optional<QuadraticForm> FormOfAnyAxes(const Search& s, FormTerms terms)
{
    if (s.System == CrystalSystem::Monoclinic)
        terms[4] = std::abs(terms[4]);
    std::optional<QuadraticForm> form = MakeForm(terms, ShortestEdge, LongestEdge(s));
    if (form || s.System != CrystalSystem::Triclinic)
        return form;
    // Reversing h changes the signs of the terms of hk and hl; k those of hk and kl; l those of hl and kl.
    constexpr std::array<std::array<std::size_t, 2>, 3> Reversed{{{3, 4}, {3, 5}, {4, 5}}};
    for (const auto& pair : Reversed) {
        FormTerms other = terms;
        other[pair[0]] = -other[pair[0]];
        other[pair[1]] = -other[pair[1]];
        if ((form = MakeForm(other, ShortestEdge, LongestEdge(s))))
            return form;
    }
    return std::nullopt;
}

/// The changes of axes that an assignment of trials may still come earlier by, kept as the trials are chosen one line
/// after another: as Enumerate asks of the whole assignment, but one line at a time. A change that maps every trial
/// rejects a choice as soon as it takes the trials so far to earlier ones; one that does not rejects only the whole
/// assignment, and only if every trial of it has an image.
class EarlierByAxes {
public:
    static constexpr std::size_t Most = 24;

    explicit EarlierByAxes(const AxisChanges& changes) : m_changes(changes)
    {
        for (std::size_t g = 0; g < changes.Images.size() && g < Most; ++g) {
            if (changes.Whole[g])
                m_whole[m_wholeCount++] = std::uint8_t(g);
            else
                m_partial[m_partialCount++] = {std::uint8_t(g), false};
        }
    }

    /// The state after `trial` is chosen next; false when the choice comes earlier by a change that maps every trial.
    bool Next(int trial, EarlierByAxes& next) const
    {
        next.m_wholeCount = 0;
        for (std::size_t i = 0; i < m_wholeCount; ++i) {
            const int to = m_changes.Images[m_whole[i]][std::size_t(trial)];
            if (to < trial)
                return false;
            if (to == trial)
                next.m_whole[next.m_wholeCount++] = m_whole[i];
        }
        next.m_partialCount = 0;
        for (std::size_t i = 0; i < m_partialCount; ++i) {
            const auto [g, earlier] = m_partial[i];
            const int to = m_changes.Images[g][std::size_t(trial)];
            if (to < 0 || (!earlier && to > trial))
                continue;
            next.m_partial[next.m_partialCount++] = {g, earlier || to < trial};
        }
        return true;
    }

    /// Whether the whole assignment comes earlier by a change that does not map every trial.
    bool Earlier() const
    {
        return std::any_of(m_partial.begin(), m_partial.begin() + std::ptrdiff_t(m_partialCount),
                           [](const auto& p) { return p.second; });
    }

private:
    const AxisChanges& m_changes;
    std::array<std::uint8_t, Most> m_whole{};
    std::size_t m_wholeCount = 0;
    std::array<std::pair<std::uint8_t, bool>, Most> m_partial{};
    std::size_t m_partialCount = 0;
};

/// Enumerate for the six unknowns of a triclinic cell. The first five base lines leave the solutions on a line in
/// the space of the terms, x0 + t n; each choice for the sixth only fixes t, by one product with each of x0 and n, so
/// that the system is factorised once for all of them.
void EnumerateSix(const Search& s, const std::vector<int>& base, int first, std::vector<LatticeFit>& found)
{
    constexpr int P = 6;
    using Row = std::array<double, P>;
    std::array<std::vector<int>, P> choices;
    for (int i = 0; i < P; ++i)
        choices[std::size_t(i)] = Choices(s, base[std::size_t(i)]);
    const auto rowOf = [&](int line, int trial) {
        Row row{};
        FormRow(s.System, TrialOf(s, base[std::size_t(line)], trial), row.data());
        return row;
    };
    std::vector<Row> trialRows(s.Trials.size());
    for (std::size_t t = 0; t < s.Trials.size(); ++t)
        FormRow(s.System, s.Trials[t], trialRows[t].data());
    const auto row = [&](int line, int trial) {
        return trial >= 0 ? trialRows[std::size_t(trial)] : rowOf(line, trial);
    };
    std::array<double, P> q{};
    for (int i = 0; i < P; ++i)
        q[std::size_t(i)] = s.Q[std::size_t(base[std::size_t(i)])];

    // Indices that the user fixed belong to their line in any axes.
    const bool anyFixed = std::ranges::any_of(base, [&](int line) { return s.Line(std::size_t(line)).Fixed; });
    const AxisChanges none;
    std::vector<EarlierByAxes> states(P + 1, EarlierByAxes(anyFixed ? none : s.Changes));
    std::array<int, P> chosen{};
    TriedForms solutions;
    // As TryForm keeps them, each the best of its reduced cell, but found among those of about its edges.
    DistinctLattices distinct;

    // The five rows reduced with full pivoting: the particular solution with the free term 0, and the null vector.
    const auto factorise = [&](Row& x0, Row& n) {
        std::array<Row, P - 1> m{};
        std::array<double, P - 1> r{};
        for (int i = 0; i < P - 1; ++i) {
            m[std::size_t(i)] = row(i, chosen[std::size_t(i)]);
            r[std::size_t(i)] = q[std::size_t(i)];
        }
        std::array<int, P - 1> pivotColumn{};
        std::array<bool, P> used{};
        for (int i = 0; i < P - 1; ++i) {
            int pr = -1;
            int pc = -1;
            double best = 0;
            for (int rr = i; rr < P - 1; ++rr)
                for (int c = 0; c < P; ++c)
                    if (!used[std::size_t(c)] && std::abs(m[std::size_t(rr)][std::size_t(c)]) > best) {
                        best = std::abs(m[std::size_t(rr)][std::size_t(c)]);
                        pr = rr;
                        pc = c;
                    }
            constexpr double Dependent = 1e-9;
            if (pr < 0 || best < Dependent)
                return false; // the five rows are dependent: every sixth makes the system singular
            std::swap(m[std::size_t(i)], m[std::size_t(pr)]);
            std::swap(r[std::size_t(i)], r[std::size_t(pr)]);
            used[std::size_t(pc)] = true;
            pivotColumn[std::size_t(i)] = pc;
            for (int rr = i + 1; rr < P - 1; ++rr) {
                const double f = m[std::size_t(rr)][std::size_t(pc)] / m[std::size_t(i)][std::size_t(pc)];
                if (f == 0)
                    continue;
                for (int c = 0; c < P; ++c)
                    m[std::size_t(rr)][std::size_t(c)] -= f * m[std::size_t(i)][std::size_t(c)];
                r[std::size_t(rr)] -= f * r[std::size_t(i)];
            }
        }
        const auto freeColumn = std::size_t(std::ranges::find(used, false) - used.begin());
        x0 = {};
        n = {};
        n[freeColumn] = 1;
        for (int i = P - 2; i >= 0; --i) {
            const Row& mi = m[std::size_t(i)];
            const auto pc = std::size_t(pivotColumn[std::size_t(i)]);
            double sx = r[std::size_t(i)];
            double sn = 0;
            for (std::size_t c = 0; c < P; ++c)
                if (c != pc) {
                    sx -= mi[c] * x0[c];
                    sn -= mi[c] * n[c];
                }
            x0[pc] = sx / mi[pc];
            n[pc] = sn / mi[pc];
        }
        return true;
    };
    const auto last = [&] {
        Row x0;
        Row n;
        if (!factorise(x0, n))
            return;
        const double nLength = std::sqrt(std::inner_product(n.begin(), n.end(), n.begin(), 0.0));
        const std::size_t d = P - 1;
        for (const int t : choices[d]) {
            if (t >= 0 && std::find(chosen.begin(), chosen.begin() + P - 1, t) != chosen.begin() + P - 1)
                continue;
            if (!states[d].Next(t, states[P]) || states[P].Earlier())
                continue;
            const Row r = row(int(d), t);
            const double rn = std::inner_product(r.begin(), r.end(), n.begin(), 0.0);
            const double rLength = std::sqrt(std::inner_product(r.begin(), r.end(), r.begin(), 0.0));
            constexpr double Singular = 1e-12;
            if (std::abs(rn) <= Singular * rLength * nLength)
                continue;
            const double along = (q[d] - std::inner_product(r.begin(), r.end(), x0.begin(), 0.0)) / rn;
            FormTerms x{};
            for (std::size_t c = 0; c < P; ++c)
                x[c] = x0[c] + along * n[c];
            // The squares of a positive form are positive, in any of the axes that FormOfAnyAxes tries.
            if (!(x[0] > 0 && x[1] > 0 && x[2] > 0))
                continue;
            chosen[d] = t;
            TryForm(s, FormOfAnyAxes(s, x), base, solutions, distinct);
        }
    };
    const auto recurse = [&](auto& self, int depth) -> void {
        if (depth == P - 1) {
            last();
            return;
        }
        for (const int t : choices[std::size_t(depth)]) {
            if (s.Stopping())
                return;
            if (t >= 0 && std::find(chosen.begin(), chosen.begin() + depth, t) != chosen.begin() + depth)
                continue;
            if (!states[std::size_t(depth)].Next(t, states[std::size_t(depth) + 1]))
                continue;
            chosen[std::size_t(depth)] = t;
            self(self, depth + 1);
        }
    };
    chosen[0] = first;
    if (states[0].Next(first, states[1]))
        recurse(recurse, 1);
    JoinDistinct(distinct, found);
}

} // namespace

AxisChanges ChangesOf(CrystalSystem system, const std::vector<Miller>& trials)
{
    std::map<std::array<int, 3>, int> index;
    for (int t = 0; t < int(trials.size()); ++t) {
        const Miller m = Representative(system, trials[std::size_t(t)]);
        index.try_emplace({m.H, m.K, m.L}, t);
    }
    AxisChanges changes;
    for (const auto& change : ChangesOfAxes(system)) {
        std::vector<int> images;
        for (const Miller& trial : trials) {
            const Miller m = Representative(system, change(trial));
            const auto at = index.find({m.H, m.K, m.L});
            images.push_back(at == index.end() ? -1 : at->second);
        }
        changes.Whole.push_back(std::ranges::none_of(images, [](int t) { return t < 0; }));
        changes.Images.push_back(std::move(images));
    }
    return changes;
}

std::vector<int> Choices(const Search& s, int line)
{
    const ObsLine& obs = s.Line(std::size_t(line));
    std::vector<int> choices;
    for (int t = 0; t < int(s.Trials.size()); ++t)
        if (!obs.Fixed || s.Trials[std::size_t(t)] == obs.FixedHkl)
            choices.push_back(t);
    if (obs.Fixed && choices.empty())
        choices.push_back(-1); // the fixed indices themselves
    return choices;
}

std::vector<std::vector<int>> BaseSets(int p, int width, int lines)
{
    const int pool = std::min(p + width, lines);
    std::vector<std::vector<int>> sets;
    std::vector<int> set(static_cast<std::size_t>(p), 0);
    const auto recurse = [&](auto& self, int depth, int from) -> void {
        if (depth == p) {
            sets.push_back(set);
            return;
        }
        for (int i = from; i < pool; ++i) {
            set[std::size_t(depth)] = i;
            self(self, depth + 1, i + 1);
        }
    };
    recurse(recurse, 0, 0);
    return sets;
}

std::vector<std::vector<int>> BaseSetsPastAnOrder(const Search& s, const std::vector<std::vector<int>>& bases)
{
    int pool = 0;
    for (const std::vector<int>& set : bases)
        if (!set.empty())
            pool = std::max(pool, set.back() + 1);
    if (pool == 0 || pool >= int(s.Q.size()))
        return {};
    // A line at four or nine times the Q of an earlier one, within their windows, is as likely that line's second or
    // third order, and a set that holds both solves one term less.
    const auto isOrder = [&](int i) {
        for (int j = 0; j < i; ++j)
            for (const double n : {4.0, 9.0})
                if (std::abs(s.Q[std::size_t(i)] - n * s.Q[std::size_t(j)]) <=
                    s.Tolerance[std::size_t(i)] + n * s.Tolerance[std::size_t(j)])
                    return true;
        return false;
    };
    bool order = false;
    for (int i = 1; i < pool && !order; ++i)
        order = isOrder(i);
    if (!order)
        return {};
    const int p = int(bases.front().size());
    std::vector<std::vector<int>> sets;
    for (std::vector<int> set : BaseSets(p - 1, pool - p + 1, pool)) {
        set.push_back(pool);
        sets.push_back(std::move(set));
    }
    return sets;
}

void Enumerate(const Search& s, const std::vector<int>& base, int first, std::vector<LatticeFit>& found)
{
    if (s.Unknowns == 6) {
        EnumerateSix(s, base, first, found);
        return;
    }
    const int p = s.Unknowns;
    std::array<int, 6> chosen{};
    std::array<std::vector<int>, 6> choices;
    for (int i = 0; i < p; ++i)
        choices[std::size_t(i)] = Choices(s, base[std::size_t(i)]);
    chosen[0] = first;
    std::array<double, 36> matrix{};
    std::array<double, 6> right{};
    TriedForms solutions;
    // Indices that the user fixed belong to their line in any axes.
    const bool anyFixed = std::ranges::any_of(base, [&](int line) { return s.Line(std::size_t(line)).Fixed; });
    const AxisChanges none;
    const AxisChanges& changes = anyFixed ? none : s.Changes;
    // Whether a change of axes takes the first n chosen trials to an assignment that comes earlier. A change that maps
    // every trial does so for any choice of the rest, and is asked after each choice; the others only of a whole
    // assignment, whose image must exist to be solved in its place.
    const auto earlier = [&](int n, bool whole) {
        for (std::size_t g = 0; g < changes.Images.size(); ++g) {
            if (changes.Whole[g] != whole)
                continue;
            const std::vector<int>& image = changes.Images[g];
            if (!whole &&
                std::any_of(chosen.begin(), chosen.begin() + n, [&](int t) { return image[std::size_t(t)] < 0; }))
                continue;
            for (int i = 0; i < n; ++i) {
                const int t = chosen[std::size_t(i)];
                const int to = image[std::size_t(t)];
                if (to < t)
                    return true;
                if (to > t)
                    break;
            }
        }
        return false;
    };
    const auto solve = [&] {
        if (earlier(p, false))
            return;
        for (int i = 0; i < p; ++i) {
            FormRow(s.System, TrialOf(s, base[std::size_t(i)], chosen[std::size_t(i)]),
                    &matrix[std::size_t(i) * std::size_t(p)]);
            right[std::size_t(i)] = s.Q[std::size_t(base[std::size_t(i)])];
        }
        if (!SolveSmall(p, matrix.data(), right.data()))
            return;
        TryForm(s, FormOfAnyAxes(s, ExpandForm(s.System, right.data())), base, solutions, found);
    };
    const auto recurse = [&](auto& self, int depth) -> void {
        if (depth == p) {
            solve();
            return;
        }
        for (const int t : choices[std::size_t(depth)]) {
            if (s.Stopping())
                return;
            if (t >= 0 && std::find(chosen.begin(), chosen.begin() + depth, t) != chosen.begin() + depth)
                continue;
            chosen[std::size_t(depth)] = t;
            if (!earlier(depth + 1, true))
                self(self, depth + 1);
        }
    };
    if (!earlier(1, true))
        recurse(recurse, 1);
}

void EnumerateOblique(const Search& s, const std::vector<int>& base, int first, std::vector<LatticeFit>& found)
{
    constexpr int ScannedLines = 12; // the first lines, which vote for E
    // Whether a trial lies in a zone without the oblique term; indices that the user fixed are taken as they stand.
    const auto upright = [&](int t) { return t < 0 || s.Trials[std::size_t(t)].H * s.Trials[std::size_t(t)].L == 0; };
    if (!upright(first))
        return;
    std::array<int, 3> chosen{first, 0, 0};
    std::array<double, 9> matrix{};
    std::array<double, 3> right{};
    // The true E is given by several lines at once; a value that only one line gives is not tried.
    struct Vote {
        double E = 0;
        double Tolerance = 0;
    };
    std::vector<Vote> votes;
    TriedForms solutions;
    const auto scan = [&](const std::array<double, 3>& abc) {
        votes.clear();
        const int lines = std::min(int(s.Q.size()), ScannedLines);
        for (int j = 0; j < lines; ++j) {
            if (std::ranges::find(base, j) != base.end())
                continue;
            for (const Miller& m : s.Trials) {
                if (m.H * m.L == 0)
                    continue;
                const double hl = m.H * m.L;
                const double e =
                    (s.Q[std::size_t(j)] - abc[0] * m.H * m.H - abc[1] * m.K * m.K - abc[2] * m.L * m.L) / hl;
                if (e * e < 4 * abc[0] * abc[2])
                    votes.push_back({e, s.Tolerance[std::size_t(j)] / std::abs(hl)});
            }
        }
        std::ranges::sort(votes, {}, &Vote::E);
        double tried = std::numeric_limits<double>::lowest();
        for (std::size_t i = 0; i < votes.size(); ++i) {
            const double reach = 2 * votes[i].Tolerance;
            const bool backed = (i > 0 && votes[i].E - votes[i - 1].E <= reach) ||
                                (i + 1 < votes.size() && votes[i + 1].E - votes[i].E <= reach);
            if (!backed || votes[i].E - tried <= reach)
                continue;
            tried = votes[i].E;
            const std::array<double, 4> unknowns{abc[0], abc[1], abc[2], votes[i].E};
            TryForm(s, MakeForm(ExpandForm(s.System, unknowns.data()), ShortestEdge, LongestEdge(s)), base, solutions,
                    found);
        }
    };
    const auto solve = [&] {
        for (int i = 0; i < 3; ++i) {
            const Miller m = TrialOf(s, base[std::size_t(i)], chosen[std::size_t(i)]);
            matrix[3 * std::size_t(i)] = m.H * m.H;
            matrix[3 * std::size_t(i) + 1] = m.K * m.K;
            matrix[3 * std::size_t(i) + 2] = m.L * m.L;
            right[std::size_t(i)] = s.Q[std::size_t(base[std::size_t(i)])];
        }
        if (SolveSmall(3, matrix.data(), right.data()) && right[0] > 0 && right[1] > 0 && right[2] > 0)
            scan(right);
    };
    std::array<std::vector<int>, 3> choices;
    for (int i = 0; i < 3; ++i)
        choices[std::size_t(i)] = Choices(s, base[std::size_t(i)]);
    for (const int t1 : choices[1]) {
        if (s.Stopping())
            return;
        if ((t1 >= 0 && t1 == first) || !upright(t1))
            continue;
        for (const int t2 : choices[2]) {
            if ((t2 >= 0 && (t2 == first || t2 == t1)) || !upright(t2))
                continue;
            chosen[1] = t1;
            chosen[2] = t2;
            solve();
        }
    }
}

} // namespace kelo::Ix
