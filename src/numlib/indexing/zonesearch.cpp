#include "numlib/indexing/zonesearch.h"

#include "numlib/maths/scalar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

namespace kelo::Ix {

namespace {

using Scalar::Square;

/// The breadth of the zone search by depth: the low lines that may lie on the axes of the reciprocal cell, and the
/// largest index of a line that votes for a term.
constexpr std::array<int, 4> AxisLines{9, 12, 15, 18};
constexpr std::array<int, 4> ZoneIndex{2, 3, 3, 3};
constexpr std::size_t MostVoted = 8; // values of each term that are followed
/// The largest cross term, in units of the root of the product of its square terms: two reciprocal axes make an angle
/// of 30 to 150 degrees, so that the term is at most 2 cos 30 degrees.
constexpr double WidestCross = std::numbers::sqrt3;
/// The zone of a cell with one short axis holds most of its first lines: it is judged by the first FirstLines, of
/// which it must index half and at least LeastZoneLines, and leave at least LeastOutside: two lines to solve the terms
/// of the third axis from, and one that confirms them.
constexpr int FirstLines = 20;
constexpr int LeastZoneLines = 6;
constexpr int LeastOutside = 3;
constexpr int LeastConfirmed = 2;            // lines besides those solved from, where there are as many
constexpr std::size_t OutsideReferences = 3; // the lowest lines outside, each in turn the first order of the third axis
constexpr std::size_t OutsideSolving = 7;    // the lines outside whose pairs are solved for the unknown terms
constexpr std::size_t OutsideChecked = 10;   // the lines outside that must take a solution, but for the misses allowed
/// The finest precision of lines that is taken from the scatter of a zone's lines, in parts of their windows.
constexpr double FinestPrecision = 0.05;

int AxisLineCount(const Search& s)
{
    return std::min(AxisLines[DepthIndex(s.Control)], int(s.Q.size()));
}

/// The values of the cross term X of a zone whose lines are u p + v q, as the lines of the search other than those
/// that `skipped` tells vote for it. Turning one axis round changes the sign of X, so that it is sought at 0 and above.
template <class Skipped>
std::vector<double> CrossTerms(const Search& s, double p, double q, Skipped skipped)
{
    const int most = ZoneIndex[DepthIndex(s.Control)];
    const int lines = std::min(int(s.Q.size()), VotingLines);
    std::vector<Vote> votes;
    for (int m = 0; m < lines; ++m) {
        if (skipped(m))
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
}

/// The plane lattice with its shortest basis: p <= q and 0 <= x <= p. None where p, q and x make no lattice.
std::optional<ZonePlane> ReducedPlane(double p, double q, double x)
{
    if (!(p > 0 && q > 0 && 4 * p * q - x * x > 0))
        return std::nullopt;
    constexpr int MostSteps = 64;
    for (int step = 0; step < MostSteps; ++step) {
        if (p > q)
            std::swap(p, q);
        const double n = std::round(x / (2 * p));
        if (n == 0)
            break;
        q += n * n * p - n * x;
        x -= 2 * n * p;
    }
    if (p > q)
        std::swap(p, q);
    return ZonePlane{.P = p, .Q = q, .X = std::abs(x), .Zero = 0, .Outside = {}};
}

/// The point other than the origin of the plane lattice u p + v q + uv x that lies nearest to `value`, if one lies
/// within `tolerance`.
std::optional<std::array<int, 2>> NearestOnPlane(const ZonePlane& plane, double value, double tolerance)
{
    const auto [p, q, x] = std::tuple(plane.P, plane.Q, plane.X);
    const double projected = p - x * x / (4 * q); // the least value of the points of each u, per u squared
    if (projected <= 0 || value + tolerance <= 0)
        return std::nullopt;
    const int most = int(std::sqrt((value + tolerance) / projected));
    std::optional<std::array<int, 2>> found;
    double best = tolerance;
    for (int u = 0; u <= most; ++u) {
        const double linear = x * u;
        const double discriminant = linear * linear - 4 * q * (p * u * u - value);
        const double root = std::sqrt(std::max(discriminant, 0.0));
        for (const double v : {(-linear + root) / (2 * q), (-linear - root) / (2 * q)})
            for (const double w : {std::floor(v), std::floor(v) + 1}) {
                if (u == 0 && w == 0)
                    continue;
                if (const double off = std::abs(p * u * u + q * w * w + x * u * w - value); off <= best) {
                    best = off;
                    found = std::array{u, int(w)};
                }
            }
    }
    return found;
}

/// The plane refined by least squares against the first `lines` lines that it indexes, with the zero offset of the
/// pattern: first within wide windows, as the errors of its two axis lines grow with the indices, and then within
/// narrower ones, down to the precision of the lines themselves, which the lines of a zone show by how closely they
/// meet its points. None where fewer than `least` of them meet it.
std::optional<ZonePlane> RefinedPlane(const Search& s, ZonePlane plane, int lines, int least)
{
    constexpr std::array<double, 7> Widening{2.0, 1.5, 1.2, 1.0, 0.5, 0.25, 0.25};
    const bool seekZero = s.Request.Wavelength > 0;
    for (const double widen : Widening) {
        bool refined = false;
        for (const bool withZero : {seekZero, false}) {
            const int n = withZero ? 4 : 3;
            std::array<double, 16> normal{};
            std::array<double, 4> right{};
            int used = 0;
            for (int m = 0; m < lines; ++m) {
                const auto i = std::size_t(m);
                const std::optional<std::array<int, 2>> uv =
                    NearestOnPlane(plane, CorrectedQ(s, i, plane.Zero), widen * s.Tolerance[i]);
                if (!uv)
                    continue;
                const double u = (*uv)[0];
                const double v = (*uv)[1];
                const std::array<double, 4> row{u * u, v * v, u * v, withZero ? s.ZeroSlopes[i] : 0};
                const double weight = 1 / Square(s.Tolerance[i]);
                const double observed = CorrectedQ(s, i, 0);
                for (int r = 0; r < n; ++r) {
                    right[std::size_t(r)] += weight * row[std::size_t(r)] * observed;
                    for (int c = 0; c < n; ++c)
                        normal[std::size_t(r * n + c)] += weight * row[std::size_t(r)] * row[std::size_t(c)];
                }
                ++used;
            }
            if (used < std::max(least, n + 2) || !SolveSmall(n, normal.data(), right.data()))
                continue;
            const double zero = withZero ? right[3] : 0;
            if (std::abs(zero) > LargestZero)
                continue;
            std::optional<ZonePlane> next = ReducedPlane(right[0], right[1], right[2]);
            if (!next)
                continue;
            next->Zero = zero;
            plane = *next;
            refined = true;
            break;
        }
        if (!refined && widen < 1)
            return std::nullopt;
    }
    // The precision of the lines, in parts of their windows: three times the scatter of those that meet the plane,
    // as their median error tells it, which the few lines of other zones that meet it by chance leave alone.
    std::vector<double> errors;
    for (int m = 0; m < lines; ++m) {
        const auto i = std::size_t(m);
        const double q = CorrectedQ(s, i, plane.Zero);
        if (const std::optional<std::array<int, 2>> uv = NearestOnPlane(plane, q, Widening.back() * s.Tolerance[i])) {
            const double u = (*uv)[0];
            const double v = (*uv)[1];
            errors.push_back(std::abs(plane.P * u * u + plane.Q * v * v + plane.X * u * v - q) / s.Tolerance[i]);
        }
    }
    if (int(errors.size()) < least)
        return std::nullopt;
    const auto middle = errors.begin() + std::ptrdiff_t(errors.size() / 2);
    std::ranges::nth_element(errors, middle);
    constexpr double MedianToDeviation = 1.4826; // of a normal distribution
    // Lines that meet a plane of chance lie anywhere within the window: a scatter as wide leaves it.
    const double precision = 3 * MedianToDeviation * *middle;
    if (precision >= Widening.back())
        return std::nullopt;
    plane.Precision = std::max(precision, FinestPrecision);
    return plane;
}

/// The form of the triclinic lattice whose reciprocal axes have the terms `terms`, on its three shortest reciprocal
/// vectors; none where the terms make no lattice. Where the lines of a cell's shorter axes are faint or missing, those
/// taken for its axes may be lines of sums and differences of them: their lattice is the cell's, but the cell that
/// they make may have an angle far beyond those of a form.
std::optional<QuadraticForm> ShortestForm(const Search& s, const FormTerms& terms)
{
    const auto& [a, b, c, d, e, f] = terms;
    const double det = a * (b * c - f * f / 4) - d / 2 * (d / 2 * c - e * f / 4) + e / 2 * (d * f / 4 - b * e / 2);
    if (!(a > 0 && b > 0 && 4 * a * b - d * d > 0 && det > 0))
        return std::nullopt;
    return MakeForm(ShortestBasis(terms), ShortestEdge, LongestEdge(s));
}

/// The first lines of the search, by which a zone is judged.
int FirstLineCount(const Search& s)
{
    return std::min({int(s.Q.size()), VotingLines, FirstLines});
}

/// How many of the first lines of the search a zone that holds most of them indexes.
int MostOfFirstLines(const Search& s)
{
    return std::max(LeastZoneLines, (FirstLineCount(s) + 1) / 2);
}

/// Whether the zone whose lines are u p + v q, with the term x of uv, holds most of the first lines of the search,
/// each within its window.
bool HoldsFirstLines(const Search& s, double p, double q, double x)
{
    const std::optional<ZonePlane> plane = ReducedPlane(p, q, x);
    if (!plane)
        return false;
    int held = 0;
    for (int m = 0; m < FirstLineCount(s); ++m)
        if (NearestOnPlane(*plane, s.Q[std::size_t(m)], s.Tolerance[std::size_t(m)]))
            ++held;
    return held >= MostOfFirstLines(s);
}

bool SamePlane(const ZonePlane& one, const ZonePlane& other)
{
    constexpr double Near = 0.01; // relative
    return std::abs(one.P - other.P) <= Near * one.P && std::abs(one.Q - other.Q) <= Near * one.Q &&
           std::abs(one.X - other.X) <= Near * one.Q;
}

/// One choice of the indices of a line outside the zone, as an equation U x + V y = R in the two unknown terms, met
/// within Reach.
struct Across {
    double U = 0;
    double V = 0;
    double R = 0;
    double Reach = 0;
};

/// The solutions x, y of pairs of equations of the first OutsideSolving lines, one choice of each line, that the other
/// lines take but for the misses that the search allows, LeastConfirmed of them at least, or all but two where there
/// are fewer. `bounds` limits |x| and |y|. Ends at once when the search is to stop.
template <class Solved>
void SolvePairs(const Search& s, const std::vector<std::vector<Across>>& choices, std::array<double, 2> bounds,
                Solved solved)
{
    const int allowed = s.AllowedMisses;
    const std::size_t solving = std::min(OutsideSolving, choices.size());
    for (std::size_t i = 0; i < solving; ++i)
        for (std::size_t j = i + 1; j < solving; ++j)
            for (const Across& one : choices[i]) {
                if (s.Stopping())
                    return;
                for (const Across& two : choices[j]) {
                    const double det = one.U * two.V - two.U * one.V;
                    if (det == 0)
                        continue;
                    const double x = (one.R * two.V - two.R * one.V) / det;
                    const double y = (one.U * two.R - two.U * one.R) / det;
                    if (std::abs(x) > bounds[0] || std::abs(y) > bounds[1])
                        continue;
                    int misses = 0;
                    int confirmed = 0;
                    for (std::size_t n = 0; n < choices.size() && misses <= allowed; ++n) {
                        if (n == i || n == j)
                            continue;
                        if (std::ranges::any_of(choices[n], [&](const Across& c) {
                                return std::abs(c.U * x + c.V * y - c.R) <= c.Reach;
                            }))
                            ++confirmed;
                        else
                            ++misses;
                    }
                    if (misses <= allowed && confirmed >= std::min(LeastConfirmed, int(choices.size()) - 2))
                        solved(x, y);
                }
            }
}

/// Triclinic cells of the zone of b* and c*: the lowest lines outside it are in turn a*, the first order of its
/// layer, and the terms D and E of hk and hl come from pairs of the other lines, in the first or second layer.
void AcrossTriclinicZone(const Search& s, const ZonePlane& plane, std::size_t r, std::vector<LatticeFit>& found)
{
    const int most = ZoneIndex[DepthIndex(s.Control)];
    const int layers = std::min(most, 2);
    const std::vector<int>& outside = plane.Outside;
    TriedForms solutions;
    if (r < outside.size()) {
        const auto first = std::size_t(outside[r]);
        const double a = CorrectedQ(s, first, plane.Zero);
        const std::array<double, 2> bounds{2 * std::sqrt(a * plane.P), 2 * std::sqrt(a * plane.Q)};
        std::vector<std::vector<Across>> choices;
        for (const int m : outside) {
            if (m == outside[r])
                continue;
            if (choices.size() == OutsideChecked)
                break;
            std::vector<Across>& line = choices.emplace_back();
            for (int h = 1; h <= layers; ++h)
                for (int k = -most; k <= most; ++k)
                    for (int l = -most; l <= most; ++l) {
                        if (k == 0 && l == 0)
                            continue;
                        const Across c{double(h * k), double(h * l),
                                       CorrectedQ(s, std::size_t(m), plane.Zero) - h * h * a -
                                           (k * k * plane.P + l * l * plane.Q + k * l * plane.X),
                                       plane.Precision * (s.Tolerance[std::size_t(m)] + h * h * s.Tolerance[first])};
                        if (std::abs(c.R) <= std::abs(c.U) * bounds[0] + std::abs(c.V) * bounds[1] + c.Reach)
                            line.push_back(c);
                    }
        }
        // The first order takes one unknown, and two more lines are solved for the others.
        if (int(choices.size()) < LeastOutside)
            return;
        SolvePairs(s, choices, bounds, [&](double d, double e) {
            TryForm(s, MakeForm({a, plane.P, plane.Q, d, e, plane.X}, ShortestEdge, LongestEdge(s)), {}, solutions,
                    found);
        });
    }
}

/// Monoclinic cells with unique axis b of a zone: where it is that of a* and c*, B from all lines outside it; where
/// its axes are upright, one of them is b*, and A and E come from pairs of the lines outside it.
void AcrossMonoclinicZone(const Search& s, const ZonePlane& plane, std::size_t part, std::vector<LatticeFit>& found)
{
    const int most = ZoneIndex[DepthIndex(s.Control)];
    const int lines = std::min(int(s.Q.size()), VotingLines);
    TriedForms solutions;
    if (part == 0) {
        // The zone of a* and c* of a centred cell holds only the even orders of an axis, or of the sum of both: its
        // plane is that of a cell of half the edge, and the layers of odd k lie between its points. So the plane is
        // also taken with each of its axes and their sum halved, where the lattice of the whole cell lies.
        const std::array<std::array<double, 3>, 4> planes{
            {{plane.P, plane.Q, plane.X},
             {plane.P / 4, plane.Q, plane.X / 2},
             {plane.P, plane.Q / 4, plane.X / 2},
             {(plane.P + plane.Q + plane.X) / 4, plane.Q, plane.Q + plane.X / 2}}};
        for (const auto& [p, q, x] : planes) {
            std::vector<Vote> votes;
            for (const int m : plane.Outside) {
                if (m >= lines)
                    break;
                for (int k = 1; k <= most; ++k)
                    for (int h = -most; h <= most; ++h)
                        for (int l = -most; l <= most; ++l) {
                            const double b =
                                (CorrectedQ(s, std::size_t(m), plane.Zero) - h * h * p - l * l * q - h * l * x) /
                                (k * k);
                            // B is 1/b squared, and b at most the longest edge.
                            if (b * Square(LongestEdge(s)) >= 1)
                                votes.push_back({b, plane.Precision * s.Tolerance[std::size_t(m)] / (k * k), m});
                        }
            }
            for (const double b : Backed(votes, MostVoted))
                TryForm(s, MakeForm({p, b, q, 0, x, 0}, ShortestEdge, LongestEdge(s)), {}, solutions, found);
        }
        return;
    }
    // Upright axes: the cross term is none but for the errors of the lines.
    if (plane.X > plane.Precision * s.Tolerance[std::size_t(plane.Outside.front())])
        return;
    const double b = part == 1 ? plane.P : plane.Q;
    const double c = part == 1 ? plane.Q : plane.P;
    std::vector<std::vector<Across>> choices;
    for (const int m : plane.Outside) {
        if (choices.size() == OutsideChecked)
            break;
        std::vector<Across>& line = choices.emplace_back();
        for (int h = 1; h <= most; ++h)
            for (int k = 0; k <= most; ++k)
                for (int l = -most; l <= most; ++l) {
                    const double r = CorrectedQ(s, std::size_t(m), plane.Zero) - k * k * b - l * l * c;
                    if (r > 0)
                        line.push_back(
                            {double(h * h), double(h * l), r, plane.Precision * s.Tolerance[std::size_t(m)]});
                }
    }
    // A is at most the largest Q of the lines outside, and E as the angle of a* and c* allows.
    const double aMost =
        CorrectedQ(s, std::size_t(plane.Outside[std::min(plane.Outside.size(), OutsideChecked) - 1]), plane.Zero);
    SolvePairs(s, choices, {aMost, 2 * std::sqrt(aMost * c)}, [&](double a, double e) {
        if (a > 0)
            TryForm(s, MakeForm({a, b, c, 0, e, 0}, ShortestEdge, LongestEdge(s)), {}, solutions, found);
    });
}

} // namespace

std::vector<std::array<int, 3>> AxisTriples(const Search& s)
{
    // The first lines of a cell with one short axis all lie in the zone of the two long ones, and the third axis
    // comes after them: from Routine on, it is sought among the lines of the search up to twice as far, across a zone
    // that holds most of the first lines.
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
    std::vector<double> ds = CrossTerms(s, a, b, isAxis);
    // A third axis beyond the axis lines is that of a cell with one short axis, whose first lines lie in the zone of
    // the other two: only a zone that holds most of them is followed there.
    if (axes[2] >= AxisLineCount(s))
        std::erase_if(ds, [&](double d) { return !HoldsFirstLines(s, a, b, d); });
    if (ds.empty())
        return;
    const std::vector<double> es = CrossTerms(s, a, c, isAxis);
    // Each line's Q less the square terms of each choice of its indices, which every D and E share, then less the
    // term of hk of each D, which every E shares.
    struct Choice {
        double Rest = 0;
        int HK = 0;
        int HL = 0;
        double KL = 0;
        double Reach = 0;
        int Line = 0;
        double Beyond = 0; // a part of the term above which the value lies past the widest, whatever its rounding
    };
    const double widest = WidestCross * std::sqrt(b * c);
    // Far beyond the rounding of the quotient, which alone decides whether a value lies within the widest.
    constexpr double Margin = 1e-9;
    std::vector<Choice> choices;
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
                    choices.push_back({q - h * h * a - k * k * b - l * l * c, h * k, h * l, kl,
                                       s.Tolerance[std::size_t(m)] / std::abs(kl), m,
                                       widest * std::abs(kl) * (1 + Margin)});
                }
    }
    std::vector<double> lessD(choices.size());
    // As many as the choices, so that each vote is written in place.
    std::vector<Vote> votes(choices.size());
    TriedForms solutions;
    // The solutions whose own cell lies beyond the angles or edges of a form are tried on the shortest axes of their
    // lattices once the others are: a solution is not developed where its lattice is among those found, and one that
    // the shortest axes of another led to first would take its place. Only where the three axis lines lie among the
    // first: the lines of sums and differences of a cell's shorter axes lie among them, and a third axis further on,
    // that of a cell whose first lines lie in one zone, makes its cell as it stands; there the shortest axes of
    // solutions of chance gave a laboratory's list of 20 lines some eight thousand lattices more, one of which took
    // the place of its cell.
    std::vector<FormTerms> beyond;
    for (const double d : ds) {
        for (std::size_t i = 0; i < choices.size(); ++i)
            lessD[i] = choices[i].Rest - choices[i].HK * d;
        for (const double e : es) {
            std::size_t voted = 0;
            for (std::size_t i = 0; i < choices.size(); ++i) {
                const Choice& choice = choices[i];
                const double part = lessD[i] - choice.HL * e;
                if (std::abs(part) > choice.Beyond)
                    continue;
                const double x = part / choice.KL;
                if (std::abs(x) <= widest)
                    votes[voted++] = {x, choice.Reach, choice.Line};
            }
            for (const double f : Backed(std::span(votes).first(voted), MostVoted)) {
                const FormTerms terms{a, b, c, d, e, f};
                if (std::optional<QuadraticForm> form = MakeForm(terms, ShortestEdge, LongestEdge(s)))
                    TryForm(s, form, {}, solutions, found);
                else if (axes[2] < AxisLineCount(s))
                    beyond.push_back(terms);
            }
        }
    }
    std::vector<LatticeFit> shortest;
    for (const FormTerms& terms : beyond)
        if (const std::optional<QuadraticForm> form = ShortestForm(s, terms); form && !Seen(found, *form))
            TryForm(s, form, {}, solutions, shortest);
    for (LatticeFit& fit : shortest) {
        fit.OnShortestAxes = true;
        KeepBest(found, fit);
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

std::vector<ZonePlane> DominantZones(const Search& s)
{
    const int lines = std::min(int(s.Q.size()), VotingLines);
    const int first = FirstLineCount(s);
    const int least = MostOfFirstLines(s);
    std::vector<ZonePlane> planes;
    std::vector<int> counts; // of the first lines that each plane indexes
    // The line of an axis is its first order or, where a glide or a centring of a monoclinic group leaves that out,
    // its second.
    for (const auto& [i, j, orders] : AxisPairs(s)) {
        if (orders != 0 && s.System != CrystalSystem::Monoclinic)
            continue;
        const double p = s.Q[std::size_t(i)] / ((orders & 1) != 0 ? 4 : 1);
        const double q = s.Q[std::size_t(j)] / ((orders & 2) != 0 ? 4 : 1);
        const auto isAxis = [&](int m) { return m == i || m == j; };
        std::vector<double> crosses = CrossTerms(s, p, q, isAxis);
        // The zones of a monoclinic cell that hold b* are upright.
        if (s.System == CrystalSystem::Monoclinic)
            crosses.insert(crosses.begin(), 0.0);
        for (const double x : crosses) {
            std::optional<ZonePlane> plane = ReducedPlane(p, q, x);
            if (plane)
                plane = RefinedPlane(s, *plane, first, least);
            if (!plane)
                continue;
            int indexed = 0;
            for (int m = 0; m < lines; ++m) {
                const auto at = std::size_t(m);
                if (NearestOnPlane(*plane, CorrectedQ(s, at, plane->Zero), plane->Precision * s.Tolerance[at]))
                    indexed += m < first ? 1 : 0;
                else
                    plane->Outside.push_back(m);
            }
            if (indexed < least || first - indexed < LeastOutside)
                continue;
            const auto same =
                std::ranges::find_if(planes, [&](const ZonePlane& other) { return SamePlane(other, *plane); });
            if (same == planes.end()) {
                planes.push_back(std::move(*plane));
                counts.push_back(indexed);
            } else if (indexed > counts[std::size_t(same - planes.begin())]) {
                *same = std::move(*plane);
                counts[std::size_t(same - planes.begin())] = indexed;
            }
        }
    }
    return planes;
}

void EnumerateAcrossZone(const Search& s, const ZonePlane& plane, int part, std::vector<LatticeFit>& found)
{
    if (s.System == CrystalSystem::Triclinic)
        AcrossTriclinicZone(s, plane, std::size_t(part), found);
    else if (s.System == CrystalSystem::Monoclinic)
        AcrossMonoclinicZone(s, plane, std::size_t(part), found);
}

} // namespace kelo::Ix
