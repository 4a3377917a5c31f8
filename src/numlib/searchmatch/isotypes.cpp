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
constexpr int Classes = 12;      // at most, of either way of classing the reflections
constexpr int Spare = 3;         // degrees of freedom, beyond the model's, that a share needs

using Indices = std::array<std::int16_t, 3>;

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

// In a face-centred lattice h, k and l are all even or all odd. Atoms at an eighth of the cell's diagonal, as on the
// tetrahedral sites of spinel and in diamond, and those at the centres of its octahedra add to the reflections with
// signs that go by the remainder of h + k + l on division by 8 and by whether h, k and l leave one remainder on
// division by 4.
int SiteClass(const Indices& hkl)
{
    const auto modulo = [](int value, int divisor) { return (value % divisor + divisor) % divisor; };
    const int sum = modulo(hkl[0] + hkl[1] + hkl[2], 8);
    const bool alike = modulo(hkl[0], 4) == modulo(hkl[1], 4) && modulo(hkl[1], 4) == modulo(hkl[2], 4);
    if (Parities(hkl) != 0)
        return (sum == 1 || sum == 7 ? 0 : 1) + (alike ? 2 : 0);
    return 4 + (sum % 4 != 0 ? 0 : sum == 4 ? 1 : 2) + (alike ? 3 : 0);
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

// The share that a fall-off and a step for each class of reflections explain.
template <class Classing>
double ShareByClasses(const std::vector<Pair>& pairs, Classing classOf)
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
    if (n < terms + Spare)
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
    return std::clamp(1 - residual / (n - terms) / (total / (n - 1)), 0.0, 1.0);
}

} // namespace

double StructuredShare(std::span<const CardLine> a, std::span<const CardLine> b)
{
    const std::vector<Pair> pairs = Paired(a, b);
    const double byParities = ShareByClasses(pairs, ParityClass);
    const bool faceCentred = std::ranges::all_of(pairs, [](const Pair& pair) {
        const int parities = Parities(pair.Hkl);
        return parities == 0 || parities == 7;
    });
    return faceCentred ? std::max(byParities, ShareByClasses(pairs, SiteClass)) : byParities;
}

} // namespace kelo::Sm
