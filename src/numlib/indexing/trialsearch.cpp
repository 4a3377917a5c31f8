#include "numlib/indexing/trialsearch.h"

#include "numlib/indexing/quadraticform.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace kelo::Ix {

namespace {

Miller TrialOf(const Search& s, int line, int trial)
{
    return trial < 0 ? s.Line(std::size_t(line)).FixedHkl : s.Trials[std::size_t(trial)];
}

} // namespace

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
    const auto solve = [&] {
        for (int i = 0; i < p; ++i) {
            FormRow(s.System, TrialOf(s, base[std::size_t(i)], chosen[std::size_t(i)]),
                    &matrix[std::size_t(i) * std::size_t(p)]);
            right[std::size_t(i)] = s.Q[std::size_t(base[std::size_t(i)])];
        }
        if (!SolveSmall(p, matrix.data(), right.data()))
            return;
        TryForm(s, MakeForm(ExpandForm(s.System, right.data()), ShortestEdge, s.Control.MaxCell), base, solutions,
                found);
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
            self(self, depth + 1);
        }
    };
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
            TryForm(s, MakeForm(ExpandForm(s.System, unknowns.data()), ShortestEdge, s.Control.MaxCell), base,
                    solutions, found);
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
