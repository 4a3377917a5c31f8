#include "numlib/indexing/zonesearch.h"

#include "numlib/maths/scalar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace kelo::Ix {

namespace {

using Scalar::Square;

/// The breadth of the zone search by depth: the low lines that may lie on the axes of the reciprocal cell, and the
/// largest index of a line that votes for a term.
constexpr std::array<int, 4> AxisLines{9, 12, 15, 18};
constexpr std::array<int, 4> ZoneIndex{2, 3, 3, 3};
constexpr std::size_t MostVoted = 8; // values of each term that are followed
constexpr int VotingLines = 64;      // the first lines of the search, as many as a vote can tell apart
/// The largest cross term, in units of the root of the product of its square terms: two reciprocal axes make an angle
/// of 30 to 150 degrees, so that the term is at most 2 cos 30 degrees.
constexpr double WidestCross = std::numbers::sqrt3;

/// One value of an unknown term that one observed line gives for one choice of its indices.
struct Vote {
    double Value = 0;
    double Reach = 0; // the line's window, carried into the term
    int Line = 0;
};

/// The values that several lines give alike, each once, at most `most` of them, those first that more lines back than
/// chance would. A vote backs the values within its reach; a value that only one line backs is no evidence, as the
/// indices of any line can be made to fit it. Where many votes lie, as they do at the small values that many indices
/// reach, lines meet by chance: the share of a wider window that their reaches cover tells how many would.
std::vector<double> Backed(const std::vector<Vote>& votes, std::size_t most)
{
    constexpr int LeastBacking = 2;
    constexpr double Surroundings = 8; // half the wider window, in the widest reach
    struct Edge {
        double At = 0;
        int Step = 0; // +1 where a reach begins, -1 where it ends
        int Line = 0;
    };
    std::vector<Edge> edges;
    edges.reserve(2 * votes.size());
    double widest = 0;
    for (const Vote& v : votes) {
        edges.push_back({v.Value - v.Reach, 1, v.Line});
        edges.push_back({v.Value + v.Reach, -1, v.Line});
        widest = std::max(widest, v.Reach);
    }
    std::ranges::sort(edges, [](const Edge& x, const Edge& y) { return x.At != y.At ? x.At < y.At : x.Step > y.Step; });
    // The values where most lines back: where a reach ends after the backing last grew.
    struct Value {
        double At = 0;
        double Excess = 0; // lines that back it beyond those expected by chance
    };
    std::vector<Value> values;
    std::array<int, VotingLines> open{};
    int backing = 0;
    bool rising = false;
    double from = 0;
    for (const Edge& e : edges) {
        int& count = open[std::size_t(e.Line)];
        if (e.Step > 0) {
            backing += count++ == 0 ? 1 : 0;
            rising = true;
            from = e.At;
            continue;
        }
        if (rising && backing >= LeastBacking)
            values.push_back({(from + e.At) / 2, double(backing)});
        rising = false;
        backing -= --count == 0 ? 1 : 0;
    }
    // The reaches of the votes by value, summed, so that the share of a window that they cover is at hand.
    std::vector<std::pair<double, double>> byValue;
    byValue.reserve(votes.size());
    for (const Vote& v : votes)
        byValue.push_back({v.Value, v.Reach});
    std::ranges::sort(byValue);
    std::vector<double> sums(byValue.size() + 1, 0.0);
    for (std::size_t i = 0; i < byValue.size(); ++i)
        sums[i + 1] = sums[i] + byValue[i].second;
    // The window is cut where the votes end, at the bounds of the term.
    const double around = Surroundings * widest;
    for (Value& v : values) {
        const double low = std::max(v.At - around, byValue.front().first);
        const double high = std::min(v.At + around, byValue.back().first);
        const auto below = [](const std::pair<double, double>& p, double x) { return p.first < x; };
        const std::size_t first =
            std::size_t(std::lower_bound(byValue.begin(), byValue.end(), low, below) - byValue.begin());
        const std::size_t last =
            std::size_t(std::upper_bound(byValue.begin(), byValue.end(), high,
                                         [](double x, const std::pair<double, double>& p) { return x < p.first; }) -
                        byValue.begin());
        // Each vote covers twice its reach of the window.
        v.Excess -= 2 * (sums[last] - sums[first]) / std::max(high - low, widest);
    }
    std::ranges::stable_sort(values, [](const Value& x, const Value& y) { return x.Excess > y.Excess; });
    std::vector<double> kept;
    for (const Value& v : values) {
        if (kept.size() == most)
            break;
        if (std::ranges::none_of(kept, [&](double k) { return std::abs(k - v.At) <= widest; }))
            kept.push_back(v.At);
    }
    return kept;
}

int AxisLineCount(const Search& s)
{
    return std::min(AxisLines[DepthIndex(s.Control)], int(s.Q.size()));
}

} // namespace

std::vector<std::array<int, 3>> AxisTriples(const Search& s)
{
    // The first lines of a cell with one short axis all lie in the zone of the two long ones, and the third axis
    // comes after them: from Routine on, it is sought among the lines of the search up to twice as far.
    const int pool = AxisLineCount(s);
    const int third = s.Control.Depth >= IndexingDepth::Routine ? std::min(2 * pool, int(s.Q.size())) : pool;
    std::vector<std::array<int, 3>> triples;
    for (int i = 0; i < pool; ++i)
        for (int j = i; j < pool; ++j)
            for (int k = j; k < third; ++k)
                triples.push_back({i, j, k});
    return triples;
}

/// Triclinic cells whose reciprocal axes a*, b* and c* are the lines of `axes`: the term D of hk from the lines of the
/// zone of a* and b*, E of hl from those of a* and c*, and then F of kl from all lines. The axes need not be the
/// shortest: any two of them make an angle of 30 to 150 degrees. Turning an axis round changes the signs of two of D,
/// E and F, so that D and E are sought at 0 and above and only F of either sign. The work grows with the cube of the
/// number of axis lines and the cube of the largest index, not with a power of six.
void EnumerateZones(const Search& s, const std::array<int, 3>& axes, std::vector<LatticeFit>& found)
{
    const int most = ZoneIndex[DepthIndex(s.Control)];
    const int lines = std::min(int(s.Q.size()), VotingLines);
    const double a = s.Q[std::size_t(axes[0])];
    const double b = s.Q[std::size_t(axes[1])];
    const double c = s.Q[std::size_t(axes[2])];
    const auto isAxis = [&](int m) { return m == axes[0] || m == axes[1] || m == axes[2]; };
    std::vector<Vote> votes;
    // The cross term of a zone, from its lines u p + v q.
    const auto zone = [&](double p, double q) {
        votes.clear();
        for (int m = 0; m < lines; ++m) {
            if (isAxis(m))
                continue;
            for (int u = 1; u <= most; ++u)
                for (int v = -most; v <= most; ++v) {
                    if (v == 0)
                        continue;
                    const double uv = u * v;
                    const double x = (s.Q[std::size_t(m)] - u * u * p - v * v * q) / uv;
                    const double reach = s.Tolerance[std::size_t(m)] / std::abs(uv);
                    if (x >= -reach && x <= WidestCross * std::sqrt(p * q))
                        votes.push_back({x, reach, m});
                }
        }
        return Backed(votes, MostVoted);
    };
    const std::vector<double> ds = zone(a, b);
    if (ds.empty())
        return;
    const std::vector<double> es = zone(a, c);
    TriedForms solutions;
    for (const double d : ds)
        for (const double e : es) {
            votes.clear();
            for (int m = 0; m < lines; ++m) {
                if (isAxis(m))
                    continue;
                const double q = s.Q[std::size_t(m)];
                for (int h = -most; h <= most; ++h)
                    for (int k = 1; k <= most; ++k)
                        for (int l = -most; l <= most; ++l) {
                            if (l == 0)
                                continue;
                            const double kl = k * l;
                            const double x = (q - h * h * a - k * k * b - l * l * c - h * k * d - h * l * e) / kl;
                            if (std::abs(x) <= WidestCross * std::sqrt(b * c))
                                votes.push_back({x, s.Tolerance[std::size_t(m)] / std::abs(kl), m});
                        }
            }
            for (const double f : Backed(votes, MostVoted)) {
                TryForm(s, MakeForm({a, b, c, d, e, f}, ShortestEdge, LongestEdge(s)), {}, solutions, found);
            }
        }
}

std::vector<std::array<int, 3>> AxisPairs(const Search& s)
{
    const int pool = AxisLineCount(s);
    std::vector<std::array<int, 3>> pairs;
    for (int i = 0; i < pool; ++i)
        for (int j = i; j < pool; ++j)
            for (int orders = 0; orders < 4; ++orders)
                if (i != j || orders != 2)
                    pairs.push_back({i, j, orders});
    return pairs;
}

/// Monoclinic cells with unique axis b whose axes a* and c* lie on the lines of `axes`: B from the lines of the zones
/// with h or l zero, which need no oblique term, and then the term E of hl from all lines; E of the turned a* is -E,
/// so that it is sought at 0 and above.
void EnumerateMonoclinicZones(const Search& s, const std::array<int, 3>& axes, std::vector<LatticeFit>& found)
{
    const int most = ZoneIndex[DepthIndex(s.Control)];
    const int lines = std::min(int(s.Q.size()), VotingLines);
    const double a = s.Q[std::size_t(axes[0])] / ((axes[2] & 1) != 0 ? 4 : 1);
    const double c = s.Q[std::size_t(axes[1])] / ((axes[2] & 2) != 0 ? 4 : 1);
    const auto isAxis = [&](int m) {
        return (m == axes[0] && (axes[2] & 1) == 0) || (m == axes[1] && (axes[2] & 2) == 0);
    };
    std::vector<Vote> votes;
    for (int m = 0; m < lines; ++m) {
        if (isAxis(m))
            continue;
        // The lines 0kl and hk0, whose Q holds only square terms: each once, as l and -l give the same.
        for (int k = 1; k <= most; ++k)
            for (int h = 0; h <= most; ++h)
                for (int l = 0; l <= (h == 0 ? most : 0); ++l) {
                    const double x = (s.Q[std::size_t(m)] - h * h * a - l * l * c) / (k * k);
                    // B is 1/b squared, and b at most the longest edge.
                    if (x * Square(LongestEdge(s)) >= 1)
                        votes.push_back({x, s.Tolerance[std::size_t(m)] / (k * k), m});
                }
    }
    TriedForms solutions;
    for (const double b : Backed(votes, MostVoted)) {
        votes.clear();
        for (int m = 0; m < lines; ++m) {
            if (isAxis(m))
                continue;
            const double q = s.Q[std::size_t(m)];
            for (int h = 1; h <= most; ++h)
                for (int k = 0; k <= most; ++k)
                    for (int l = -most; l <= most; ++l) {
                        if (l == 0)
                            continue;
                        const double hl = h * l;
                        const double x = (q - h * h * a - k * k * b - l * l * c) / hl;
                        const double reach = s.Tolerance[std::size_t(m)] / std::abs(hl);
                        if (x >= -reach && x <= WidestCross * std::sqrt(a * c))
                            votes.push_back({x, reach, m});
                    }
        }
        for (const double e : Backed(votes, MostVoted)) {
            TryForm(s, MakeForm({a, b, c, 0, e, 0}, ShortestEdge, LongestEdge(s)), {}, solutions, found);
        }
    }
}

} // namespace kelo::Ix
