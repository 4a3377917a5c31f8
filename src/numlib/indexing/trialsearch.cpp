#include "numlib/indexing/trialsearch.h"

#include "numlib/indexing/quadraticform.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace kelo::Ix {

namespace {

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

void Enumerate(const Search& s, const std::vector<int>& base, int first, std::vector<LatticeFit>& found)
{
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
