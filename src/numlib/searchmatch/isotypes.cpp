#include "numlib/searchmatch/isotypes.h"

#include "numlib/maths/cholesky.h"
#include "numlib/searchmatch/statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace kelo::Sm {
namespace {

constexpr double Visible = 0.02; // of the strongest line, in one card at least
constexpr double Floor = 0.005;  // of the strongest line: card intensities are rounded
constexpr int Classes = 80;      // keys, of either way of classing the reflections
constexpr int Spare = 3;         // degrees of freedom, beyond the model's, that a share needs
// In ln intensity, line by line beyond a fall-off with angle: two cards of one name and cell differ by 0.06 at the
// median, nine pairs in ten by less than this. Differences beyond it are no measurement's, however they fall over the
// reflections.
constexpr double MeasurementScatter = 0.27;

using Indices = std::array<std::int16_t, 3>;

constexpr double IsotypeAngles = 0.3; // degrees between the angles of isotypes' cells

bool IsRightAngled(const std::array<float, 6>& cell)
{
    return std::ranges::all_of(cell.begin() + 3, cell.end(),
                               [](float angle) { return std::abs(angle - 90) <= IsotypeAngles; });
}

struct Pair {
    double Difference = 0; // ln of b's intensity over a's
    double Fall = 0;       // 1 / d²
    Indices Hkl{};
};

int Parities(const Indices& hkl)
{
    return (hkl[0] & 1) | (hkl[1] & 1) << 1 | (hkl[2] & 1) << 2;
}

// By the parities of h, k and l. Atoms at a quarter of the cell's diagonal, as in fluorite and sphalerite, add to the
// reflections of even h, k and l whose sum is a multiple of 4 and take away from the others: those form a class of
// their own.
int ParityClass(const Indices& hkl)
{
    const int parities = Parities(hkl);
    return parities == 0 && (hkl[0] + hkl[1] + hkl[2]) % 4 != 0 ? 8 : parities;
}

int Modulo(int value, int divisor)
{
    return (value % divisor + divisor) % divisor;
}

// Whether every shared reflection obeys one centring of the lattice: an even h + k + l, as in a body-centred cell, or
// an even sum of two indices, as with a centred face (all three such sums in a face-centred cell).
bool AreCentred(const std::vector<Pair>& pairs)
{
    const auto obeyed = [&](auto condition) {
        return std::ranges::all_of(pairs, [&](const Pair& pair) {
            const auto [h, k, l] = pair.Hkl;
            return condition(h, k, l) % 2 == 0;
        });
    };
    return !pairs.empty() &&
           (obeyed([](int h, int k, int l) { return h + k + l; }) || obeyed([](int h, int k, int) { return h + k; }) ||
            obeyed([](int, int k, int l) { return k + l; }) || obeyed([](int h, int, int l) { return h + l; }));
}

// Whether the spacings of the shared reflections go as a cubic cell's, so that h, k and l stand for one another.
bool IsCubic(const std::vector<Pair>& pairs)
{
    std::vector<double> edges;
    for (const Pair& pair : pairs)
        edges.push_back(std::sqrt(Square(pair.Hkl[0]) + Square(pair.Hkl[1]) + Square(pair.Hkl[2])) /
                        std::sqrt(pair.Fall));
    const auto [low, high] = std::ranges::minmax(edges);
    return high - low < 0.002 * high;
}

// In a centred lattice the atoms of a site and those that its translations put beside them add to a reflection with
// signs that go by where the site lies. For sites at a quarter or an eighth of the cell's diagonal, as in fluorite and
// on the tetrahedral sites of spinel, and at the centres of the octahedra between them, the signs go by the remainder
// of h + k + l on division by 8 (one sign for a remainder and its negative), by whether h, k and l leave one remainder
// on division by 4, and by which of them are odd, in a cubic cell by how many. The classes are those of these keys that
// the reflections fill, whichever the centring.
int SiteClass(const Indices& hkl, bool cubic)
{
    const int parities = Parities(hkl);
    const int odd = (parities & 1) + (parities >> 1 & 1) + (parities >> 2 & 1);
    const int sum = Modulo(hkl[0] + hkl[1] + hkl[2], 8);
    const bool alike = Modulo(hkl[0], 4) == Modulo(hkl[1], 4) && Modulo(hkl[1], 4) == Modulo(hkl[2], 4);
    return ((cubic ? odd : parities) * 5 + std::min(sum, 8 - sum)) * 2 + (alike ? 1 : 0);
}

double Strongest(std::span<const CardLine> lines)
{
    double strongest = 0;
    for (const CardLine& line : lines)
        strongest = std::max(strongest, static_cast<double>(line.Intensity));
    return strongest;
}

std::vector<Pair> Paired(std::span<const CardLine> a, std::span<const CardLine> b)
{
    const double strongestA = Strongest(a);
    const double strongestB = Strongest(b);
    std::map<std::array<std::int16_t, 3>, const CardLine*> byIndices;
    for (const CardLine& line : b) {
        if (line.Hkl != std::array<std::int16_t, 3>{})
            byIndices.emplace(line.Hkl, &line);
    }
    std::vector<Pair> pairs;
    if (strongestA <= 0 || strongestB <= 0)
        return pairs;
    for (const CardLine& line : a) {
        const auto other = byIndices.find(line.Hkl);
        if (other == byIndices.end() || line.D <= 0)
            continue;
        const double intensityA = line.Intensity / strongestA;
        const double intensityB = other->second->Intensity / strongestB;
        if (std::max(intensityA, intensityB) >= Visible) {
            pairs.push_back({std::log(std::max(intensityB, Floor) / std::max(intensityA, Floor)),
                             1 / Square(static_cast<double>(line.D)), line.Hkl});
        }
    }
    return pairs;
}

// The share that a fall-off and a step for each class of reflections explain. A classing taken where it explains more
// than another counts `chosen` terms more, for the choice.
template <class Classing>
double ShareByClasses(const std::vector<Pair>& pairs, Classing classOf, int chosen = 0)
{
    // The terms: a constant, the fall-off, and a step for each class of reflections present but the first.
    std::array<int, Classes> term{};
    term.fill(-1);
    int terms = 2;
    for (const Pair& pair : pairs) {
        if (int& own = term[classOf(pair.Hkl)]; own < 0)
            own = classOf(pairs.front().Hkl) == classOf(pair.Hkl) ? 0 : terms++;
    }
    const auto n = static_cast<int>(pairs.size());
    if (n < terms + chosen + Spare)
        return 0;

    double meanFall = 0;
    double meanDifference = 0;
    for (const Pair& pair : pairs) {
        meanFall += pair.Fall / n;
        meanDifference += pair.Difference / n;
    }
    const auto row = [&](const Pair& pair) {
        std::vector<double> x(static_cast<std::size_t>(terms));
        x[0] = 1;
        x[1] = pair.Fall - meanFall;
        if (const int own = term[classOf(pair.Hkl)]; own > 0)
            x[static_cast<std::size_t>(own)] = 1;
        return x;
    };
    SymmetricMatrix normal(static_cast<std::size_t>(terms));
    std::vector<double> right(static_cast<std::size_t>(terms));
    for (const Pair& pair : pairs) {
        const std::vector<double> x = row(pair);
        for (std::size_t i = 0; i < x.size(); ++i) {
            right[i] += x[i] * pair.Difference;
            for (std::size_t j = 0; j <= i; ++j)
                normal(i, j) += x[i] * x[j];
        }
    }
    for (std::size_t i = 0; i < right.size(); ++i)
        normal(i, i) += 1e-9 * (1 + normal(i, i));
    const auto factor = Cholesky::Factor(normal);
    if (!factor)
        return 0;
    const std::vector<double> fitted = factor->Solve(right);
    double residual = 0;
    double total = 0;
    for (const Pair& pair : pairs) {
        const std::vector<double> x = row(pair);
        double model = 0;
        for (std::size_t i = 0; i < x.size(); ++i)
            model += x[i] * fitted[i];
        residual += Square(pair.Difference - model);
        total += Square(pair.Difference - meanDifference);
    }
    if (total <= 0)
        return 0;
    // The adjusted coefficient of determination: what chance differences explain with as many terms counts for none.
    // Of what the terms leave, only as much as two measurements of one compound differ by is taken for chance.
    const double unexplained = std::min(residual / (n - terms - chosen), Square(MeasurementScatter));
    return std::clamp(1 - unexplained / (total / (n - 1)), 0.0, 1.0);
}

} // namespace

double StructuredShare(std::span<const CardLine> a, std::span<const CardLine> b)
{
    const std::vector<Pair> pairs = Paired(a, b);
    const double byParities = ShareByClasses(pairs, ParityClass);
    if (!AreCentred(pairs))
        return byParities;
    const bool cubic = IsCubic(pairs);
    return std::max(byParities, ShareByClasses(
                                    pairs, [cubic](const Indices& hkl) { return SiteClass(hkl, cubic); }, 1));
}

bool GiveOnePattern(std::span<const CardLine> a, std::span<const CardLine> b)
{
    // Of the card's strongest line. Two measurements of one powder, or one structure's pattern worked out in two
    // settings, differ now and then in a line of 1 or 2 %; the lines that a lower symmetry splits or a superstructure
    // adds stand above that.
    constexpr double Visible = 0.02;
    constexpr double OneLine = 0.002;  // of the spacing
    constexpr double CellReach = 0.02; // of the spacing, between the cells of two cards of one pattern
    if (a.empty() || b.empty())
        return a.empty() && b.empty();
    const auto strongest = [](std::span<const CardLine> lines) {
        return std::ranges::max(lines, {}, &CardLine::Intensity);
    };
    const auto shortest = [](std::span<const CardLine> lines) { return std::ranges::min(lines, {}, &CardLine::D).D; };
    const double reached = std::max(shortest(a), shortest(b));
    // The factor: the spacing of `b`'s line nearest `a`'s strongest, over that one's.
    const CardLine& leading = strongest(a);
    const CardLine& partner =
        std::ranges::min(b, {}, [&](const CardLine& line) { return std::abs(std::log(double(line.D) / leading.D)); });
    const double factor = double(partner.D) / leading.D;
    if (std::abs(std::log(factor)) > CellReach)
        return false;
    const auto lies = [&](std::span<const CardLine> lines, std::span<const CardLine> other, double scale) {
        const double faintest = Visible * strongest(lines).Intensity;
        return std::ranges::all_of(lines, [&](const CardLine& line) {
            return line.Intensity < faintest || line.D < reached ||
                   std::ranges::any_of(other, [&](const CardLine& near) {
                       return std::abs(std::log(near.D * scale / line.D)) <= OneLine;
                   });
        });
    };
    return lies(a, b, 1 / factor) && lies(b, a, factor);
}

std::optional<Axes> AlikeAxes(const std::array<float, 6>& a, const std::array<float, 6>& b, double lengths)
{
    // The greatest difference of an edge, in shares of the longer one.
    const auto misfit = [&](const Axes& axes) {
        double most = 0;
        for (int i = 0; i < 3; ++i) {
            const double edge = a[i];
            const double other = b[axes[i]];
            if (!(edge > 0 && other > 0))
                return std::numeric_limits<double>::infinity();
            most = std::max(most, std::abs(edge - other) / std::max(edge, other));
        }
        return most;
    };
    Axes axes{0, 1, 2};
    const bool anglesAlike =
        std::ranges::all_of(std::array{3, 4, 5}, [&](int i) { return std::abs(a[i] - b[i]) <= IsotypeAngles; });
    std::optional<Axes> best;
    double least = lengths;
    if (anglesAlike && misfit(axes) <= lengths) {
        least = misfit(axes);
        best = axes;
    }
    if (!IsRightAngled(a) || !IsRightAngled(b))
        return best;
    // Two edges that differ by less than the reach can be paired either way; the setting in which the cells agree
    // best is the one that pairs the reflections, the cards' own where no other agrees better, as for equal edges.
    while (std::ranges::next_permutation(axes).found) {
        if (const double off = misfit(axes); off < least || (!best && off <= least)) {
            least = off;
            best = axes;
        }
    }
    return best;
}

bool AlikeCells(const std::array<float, 6>& a, const std::array<float, 6>& b, double lengths)
{
    return AlikeAxes(a, b, lengths).has_value();
}

std::vector<CardLine> InAxes(std::span<const CardLine> lines, const Axes& axes)
{
    std::vector<CardLine> ordered(lines.begin(), lines.end());
    for (CardLine& line : ordered)
        line.Hkl = {line.Hkl[axes[0]], line.Hkl[axes[1]], line.Hkl[axes[2]]};
    return ordered;
}

} // namespace kelo::Sm
