#include "numlib/indexing/reducedcell.h"

#include "numlib/cell/axisswap.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace kelo {

namespace {

using Vector = std::array<double, 3>;
using Basis = std::array<Vector, 3>;

double Dot(const Vector& u, const Vector& v)
{
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

Vector Plus(const Vector& u, const Vector& v, double f)
{
    return {u[0] + f * v[0], u[1] + f * v[1], u[2] + f * v[2]};
}

std::optional<Basis> Cartesian(const CellConstants& cell)
{
    const double ca = std::cos(cell[3] * Scalar::Radian);
    const double cb = std::cos(cell[4] * Scalar::Radian);
    const double cg = std::cos(cell[5] * Scalar::Radian);
    const double sg = std::sin(cell[5] * Scalar::Radian);
    const double cx = cb;
    const double cy = (ca - cb * cg) / sg;
    const double cz2 = 1 - cx * cx - cy * cy;
    if (!(cz2 > 0) || cell[0] <= 0 || cell[1] <= 0 || cell[2] <= 0)
        return std::nullopt;
    return Basis{Vector{cell[0], 0, 0}, Vector{cell[1] * cg, cell[1] * sg, 0},
                 Vector{cell[2] * cx, cell[2] * cy, cell[2] * std::sqrt(cz2)}};
}

double VolumeOf(const Basis& basis)
{
    const auto& [u, v, w] = basis;
    return std::abs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                    u[2] * (v[0] * w[1] - v[1] * w[0]));
}

/// Shortens each vector by the others until none gets shorter.
void Shorten(Basis& basis)
{
    constexpr int MostRounds = 100;
    for (int round = 0; round < MostRounds; ++round) {
        std::ranges::sort(basis, {}, [](const Vector& v) { return Dot(v, v); });
        bool changed = false;
        for (int j = 1; j < 3; ++j)
            for (int i = 0; i < j; ++i) {
                const double f = std::nearbyint(Dot(basis[j], basis[i]) / Dot(basis[i], basis[i]));
                if (f != 0) {
                    const Vector shorter = Plus(basis[j], basis[i], -f);
                    if (Dot(shorter, shorter) < Dot(basis[j], basis[j]) * (1 - 1e-12)) {
                        basis[j] = shorter;
                        changed = true;
                    }
                }
            }
        // The third vector may still shorten along a diagonal of the first two.
        for (const double s : {1.0, -1.0})
            for (const double t : {1.0, -1.0}) {
                const Vector other = Plus(Plus(basis[2], basis[0], s), basis[1], t);
                if (Dot(other, other) < Dot(basis[2], basis[2]) * (1 - 1e-12)) {
                    basis[2] = other;
                    changed = true;
                }
            }
        if (!changed)
            return;
    }
}

CellConstants ConstantsOf(const Basis& basis)
{
    CellConstants cell{};
    for (int i = 0; i < 3; ++i)
        cell[i] = std::sqrt(Dot(basis[i], basis[i]));
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        cell[3 + i] = std::acos(std::clamp(Dot(basis[j], basis[k]) / (cell[j] * cell[k]), -1.0, 1.0)) / Scalar::Radian;
    }
    return cell;
}

/// Of three translations by their indices: how many cells of the lattice the cell that they make holds.
int Determinant(const std::array<int, 3>& a, const std::array<int, 3>& b, const std::array<int, 3>& c)
{
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

/// Whether translations of the lattice of `lattice` make a cell of `multiple` times the volume of its cell whose edges
/// are those of `target` within a relative `tolerance`, and each of whose pairs of edges `agree` with the pair of
/// `target` (as agree(u, v, i, j) for the edges u and v taken for edges i and j of `target`).
template <class Agree>
bool HasBasisLike(const Basis& lattice, const Basis& target, int multiple, double tolerance, const Agree& agree)
{
    const auto cross = [](const Vector& u, const Vector& v) {
        return Vector{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    };
    const double volume = std::abs(Dot(lattice[0], cross(lattice[1], lattice[2])));
    if (!(volume > 0))
        return false;
    // The reciprocal axes of the lattice bound the indices of a translation of a given length.
    Basis reciprocal{};
    for (std::size_t i = 0; i < 3; ++i) {
        reciprocal[i] = cross(lattice[(i + 1) % 3], lattice[(i + 2) % 3]);
        for (double& x : reciprocal[i])
            x /= volume;
    }
    // Every translation of the lattice as long as each edge of the target.
    using Indices = std::array<int, 3>;
    struct Translation {
        Vector Along;
        Indices Of;
    };
    std::array<std::vector<Translation>, 3> matches;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const double length = std::sqrt(Dot(target[axis], target[axis]));
        Indices bound{};
        for (std::size_t i = 0; i < 3; ++i)
            bound[i] = int(length * (1 + tolerance) * std::sqrt(Dot(reciprocal[i], reciprocal[i])));
        for (int u = -bound[0]; u <= bound[0]; ++u)
            for (int v = -bound[1]; v <= bound[1]; ++v)
                for (int w = -bound[2]; w <= bound[2]; ++w) {
                    const Vector t = Plus(Plus(Plus(Vector{}, lattice[0], u), lattice[1], v), lattice[2], w);
                    if (std::abs(std::sqrt(Dot(t, t)) - length) <= tolerance * length)
                        matches[axis].push_back({t, {u, v, w}});
                }
    }
    for (const Translation& x : matches[0])
        for (const Translation& y : matches[1]) {
            if (!agree(x.Along, y.Along, 0, 1))
                continue;
            for (const Translation& z : matches[2]) {
                if (!agree(x.Along, z.Along, 0, 2) || !agree(y.Along, z.Along, 1, 2))
                    continue;
                if (std::abs(Determinant(x.Of, y.Of, z.Of)) == multiple)
                    return true;
            }
        }
    return false;
}

} // namespace

std::optional<CellConstants> ReducedCell(const CellConstants& cell)
{
    std::optional<Basis> basis = Cartesian(cell);
    if (!basis)
        return std::nullopt;
    Shorten(*basis);
    // Signs that make the angles all acute where that can be, else all obtuse.
    Basis& v = *basis;
    const double c01 = Dot(v[0], v[1]);
    const double c02 = Dot(v[0], v[2]);
    const double c12 = Dot(v[1], v[2]);
    const double want = c01 * c02 * c12 > 0 ? 1 : -1;
    constexpr double Slack = 1e-9;
    for (const double s1 : {1.0, -1.0})
        for (const double s2 : {1.0, -1.0})
            if (s1 * c01 * want >= -Slack && s2 * c02 * want >= -Slack && s1 * s2 * c12 * want >= -Slack) {
                for (int i = 0; i < 3; ++i) {
                    v[1][i] *= s1;
                    v[2][i] *= s2;
                }
                return ConstantsOf(v);
            }
    return ConstantsOf(*basis);
}

double CellVolume(const CellConstants& cell)
{
    const std::optional<Basis> basis = Cartesian(cell);
    return basis ? VolumeOf(*basis) : 0;
}

PreparedCell PrepareCell(const CellConstants& reduced, double tolerance, bool translations)
{
    PreparedCell cell{.Reduced = reduced, .Volume = CellVolume(reduced), .Tolerance = tolerance};
    const std::optional<Basis> basis = Cartesian(reduced);
    if (!basis)
        return cell;
    const Basis& b = *basis;
    cell.Valid = true;
    cell.Axes = b;
    for (std::size_t i = 0; i < 3; ++i)
        cell.Lengths[i] = std::sqrt(Dot(b[i], b[i]));
    constexpr std::array<std::array<std::size_t, 2>, 3> Pairs{{{0, 1}, {0, 2}, {1, 2}}};
    for (std::size_t p = 0; p < 3; ++p)
        cell.Expected[p] = Dot(b[Pairs[p][0]], b[Pairs[p][1]]) / (reduced[Pairs[p][0]] * reduced[Pairs[p][1]]);
    if (!translations)
        return cell;
    // The edges of a cell that the comparison takes for this one lie within the tolerance of these, and it takes
    // translations within the tolerance of those edges: a little more than twice the tolerance, either way.
    const double reach = 2 * tolerance / (1 - tolerance) + 1e-6;
    const double longest = std::ranges::max(cell.Lengths) * (1 + reach);
    const auto cross = [](const Vector& u, const Vector& v) {
        return Vector{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    };
    const double volume = std::abs(Dot(b[0], cross(b[1], b[2])));
    if (!(volume > 0))
        return cell;
    std::array<int, 3> bound{};
    for (std::size_t i = 0; i < 3; ++i) {
        const Vector r = cross(b[(i + 1) % 3], b[(i + 2) % 3]);
        bound[i] = int(longest * std::sqrt(Dot(r, r)) / volume) + 1;
        if (bound[i] > std::numeric_limits<std::int8_t>::max())
            return cell;
    }
    // One of each pair of opposite translations: the first nonzero index positive.
    for (int u = 0; u <= bound[0]; ++u)
        for (int v = u == 0 ? 0 : -bound[1]; v <= bound[1]; ++v)
            for (int w = u == 0 && v == 0 ? 1 : -bound[2]; w <= bound[2]; ++w) {
                const Vector t = Plus(Plus(Plus(Vector{}, b[0], u), b[1], v), b[2], w);
                const double length = std::sqrt(Dot(t, t));
                if (std::ranges::none_of(std::array{0, 1, 2}, [&](int i) {
                        return std::abs(length - cell.Lengths[std::size_t(i)]) <= reach * cell.Lengths[std::size_t(i)];
                    }))
                    continue;
                if (cell.TranslationCount == PreparedCell::MostTranslations)
                    return cell;
                cell.Translations[cell.TranslationCount++] = {std::int8_t(u), std::int8_t(v), std::int8_t(w)};
            }
    cell.Listed = true;
    return cell;
}

bool SameReducedCell(const PreparedCell& x, const PreparedCell& y, double tolerance, double cosines)
{
    if (!x.Listed || tolerance > x.Tolerance)
        return SameReducedCell(x.Reduced, y.Reduced, tolerance, cosines);
    // As the comparison of the constants goes, with the translations of x that it would find listed.
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(x.Reduced[i] - y.Reduced[i]) > tolerance * y.Reduced[i])
            return false;
    if (std::abs(x.Volume - y.Volume) > 2 * tolerance * y.Volume)
        return false;
    if (!x.Valid || !y.Valid)
        return false;
    const Basis& lattice = x.Axes;
    struct Translation {
        Vector Along;
        std::array<int, 3> Of;
        double Square; // of its length
    };
    constexpr std::size_t Most = 2 * PreparedCell::MostTranslations;
    std::array<std::array<Translation, Most>, 3> matches;
    std::array<std::size_t, 3> counts{};
    for (std::size_t n = 0; n < x.TranslationCount; ++n) {
        const auto& m = x.Translations[n];
        const std::array<int, 3> of{m[0], m[1], m[2]};
        const Vector t = Plus(Plus(Plus(Vector{}, lattice[0], of[0]), lattice[1], of[1]), lattice[2], of[2]);
        const double square = Dot(t, t);
        const double length = std::sqrt(square);
        // The opposite translation is as long, to the last bit, and its products with others are theirs negated.
        for (std::size_t axis = 0; axis < 3; ++axis)
            if (std::abs(length - y.Lengths[axis]) <= tolerance * y.Lengths[axis]) {
                matches[axis][counts[axis]++] = {t, of, square};
                matches[axis][counts[axis]++] = {{-t[0], -t[1], -t[2]}, {-of[0], -of[1], -of[2]}, square};
            }
    }
    if (counts[0] == 0 || counts[1] == 0 || counts[2] == 0)
        return false;
    const auto agree = [&](const Translation& u, const Translation& v, std::size_t pair) {
        return std::abs(Dot(u.Along, v.Along) / std::sqrt(u.Square * v.Square) - y.Expected[pair]) <= cosines;
    };
    for (std::size_t i = 0; i < counts[0]; ++i) {
        const Translation& p = matches[0][i];
        for (std::size_t j = 0; j < counts[1]; ++j) {
            const Translation& q = matches[1][j];
            if (!agree(p, q, 0))
                continue;
            for (std::size_t k = 0; k < counts[2]; ++k) {
                const Translation& r = matches[2][k];
                if (!agree(p, r, 1) || !agree(q, r, 2))
                    continue;
                if (std::abs(Determinant(p.Of, q.Of, r.Of)) == 1)
                    return true;
            }
        }
    }
    return false;
}

namespace {

/// The listed translations of a prepared cell, as its comparison with another cell works them out.
Vector TranslationOf(const PreparedCell& cell, std::size_t n)
{
    const auto& m = cell.Translations[n];
    const Basis& b = cell.Axes;
    return Plus(Plus(Plus(Vector{}, b[0], m[0]), b[1], m[1]), b[2], m[2]);
}

/// The room given to the comparison of lengths and cosines kept in single precision.
constexpr double ShapeRounding = 1e-5;

/// Where a pair of cosines is kept: of the translations i < j of `count`, row after row.
std::size_t PairAt(std::size_t i, std::size_t j, std::size_t count)
{
    return i * count - i * (i + 1) / 2 + (j - i - 1);
}

} // namespace

CellShape ShapeOf(const PreparedCell& cell)
{
    CellShape shape;
    if (cell.Listed && cell.TranslationCount > 3 && cell.TranslationCount <= CellShape::MostPaired) {
        const std::size_t count = cell.TranslationCount;
        shape.Tolerance = cell.Tolerance;
        shape.Paired = std::uint8_t(count);
        std::array<Vector, CellShape::MostPaired> along{};
        std::array<double, CellShape::MostPaired> squares{};
        for (std::size_t n = 0; n < count; ++n) {
            along[n] = TranslationOf(cell, n);
            squares[n] = Dot(along[n], along[n]);
            shape.TranslationLengths[n] = float(std::sqrt(squares[n]));
        }
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t j = i + 1; j < count; ++j)
                shape.PairCosines[PairAt(i, j, count)] =
                    float(std::abs(Dot(along[i], along[j]) / std::sqrt(squares[i] * squares[j])));
        return shape;
    }
    // The only translations listed are then the axes, the first of each pair with its positive index.
    if (!cell.Listed || cell.TranslationCount != 3)
        return shape;
    shape.AxesOnly = true;
    shape.Tolerance = cell.Tolerance;
    const Basis& b = cell.Axes;
    constexpr std::array<std::array<std::size_t, 2>, 3> Pairs{{{0, 1}, {0, 2}, {1, 2}}};
    for (std::size_t p = 0; p < 3; ++p) {
        shape.TranslationLengths[p] = float(cell.Lengths[p]);
        const Vector& u = b[Pairs[p][0]];
        const Vector& v = b[Pairs[p][1]];
        // As the comparison works it out, of the axes as translations: pairs 0-1, 0-2 and 1-2 where the pairs of three
        // translations are.
        shape.PairCosines[p] = float(std::abs(Dot(u, v) / std::sqrt(Dot(u, u) * Dot(v, v))));
    }
    return shape;
}

namespace {

/// MaySameReducedCell of a shape with its pairs of translations: whether each two edges of y may be taken by two of
/// them, the same one twice aside, or by one and its opposite, which the angle of two edges of a cell tells apart. The
/// lengths and cosines kept in single precision are compared with a little more room than the comparison gives.
bool MayPair(std::size_t count, const float* lengths, const float* pairCosines, const PreparedCell& y, double tolerance,
             double cosines)
{
    constexpr double Rounding = ShapeRounding;
    // The translations that may take each edge of y.
    std::array<std::array<std::uint8_t, CellShape::MostPaired>, 3> takers{};
    std::array<std::size_t, 3> takerCount{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const double reach = (tolerance + Rounding) * y.Lengths[axis];
        for (std::size_t n = 0; n < count; ++n)
            if (std::abs(double(lengths[n]) - y.Lengths[axis]) <= reach)
                takers[axis][takerCount[axis]++] = std::uint8_t(n);
        if (takerCount[axis] == 0)
            return false;
    }
    constexpr std::array<std::array<std::size_t, 2>, 3> Pairs{{{0, 1}, {0, 2}, {1, 2}}};
    for (std::size_t p = 0; p < 3; ++p) {
        const auto [first, second] = Pairs[p];
        const double wanted = std::abs(y.Expected[p]);
        const auto agrees = [&] {
            for (std::size_t a = 0; a < takerCount[first]; ++a)
                for (std::size_t b = 0; b < takerCount[second]; ++b) {
                    const std::size_t i = std::min(takers[first][a], takers[second][b]);
                    const std::size_t j = std::max(takers[first][a], takers[second][b]);
                    const double c = i == j ? 1.0 : double(pairCosines[PairAt(i, j, count)]);
                    if (std::abs(c - wanted) <= cosines + Rounding)
                        return true;
                }
            return false;
        };
        if (!agrees())
            return false;
    }
    return true;
}

/// MaySameReducedCell of a shape of axes only.
bool MayAxes(const float* lengths, const float* pairCosines, const PreparedCell& y, double tolerance, double cosines)
{
    // The axes of x that take edges 0, 1 and 2 of y; an axis or its opposite, whichever agrees better with y.
    constexpr std::array<std::array<std::size_t, 3>, 6> Orders{
        {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
    const auto pairOf = [](std::size_t i, std::size_t j) { return i + j - 1; }; // 0-1, 0-2, 1-2
    for (const auto& order : Orders) {
        bool may = true;
        for (std::size_t i = 0; i < 3 && may; ++i)
            may = std::abs(double(lengths[order[i]]) - y.Lengths[i]) <= (tolerance + ShapeRounding) * y.Lengths[i];
        constexpr std::array<std::array<std::size_t, 2>, 3> Pairs{{{0, 1}, {0, 2}, {1, 2}}};
        for (std::size_t p = 0; p < 3 && may; ++p)
            may = std::abs(double(pairCosines[pairOf(order[Pairs[p][0]], order[Pairs[p][1]])]) -
                           std::abs(y.Expected[p])) <= cosines + ShapeRounding;
        if (may)
            return true;
    }
    return false;
}

} // namespace

bool MaySameReducedCell(const CellShape& x, const PreparedCell& y, double tolerance, double cosines)
{
    if (tolerance > x.Tolerance)
        return true;
    if (x.Paired > 0)
        return MayPair(x.Paired, x.TranslationLengths.data(), x.PairCosines.data(), y, tolerance, cosines);
    if (!x.AxesOnly)
        return true;
    return MayAxes(x.TranslationLengths.data(), x.PairCosines.data(), y, tolerance, cosines);
}

std::size_t ShapeValueCount(const CellShape& shape)
{
    const std::size_t count = shape.Paired > 0 ? shape.Paired : shape.AxesOnly ? 3 : 0;
    return count + count * (count - 1) / 2;
}

void PackShape(const CellShape& shape, float* values)
{
    const std::size_t count = shape.Paired > 0 ? shape.Paired : shape.AxesOnly ? 3 : 0;
    std::copy_n(shape.TranslationLengths.begin(), count, values);
    std::copy_n(shape.PairCosines.begin(), count * (count - 1) / 2, values + count);
}

bool MaySameReducedCell(std::uint8_t paired, bool axesOnly, const float* values, const PreparedCell& y,
                        double tolerance, double cosines)
{
    if (paired > 0)
        return MayPair(paired, values, values + paired, y, tolerance, cosines);
    if (!axesOnly)
        return true;
    return MayAxes(values, values + 3, y, tolerance, cosines);
}

LoneAxisPairs LoneAxisPairsOf(const PreparedCell& cell)
{
    LoneAxisPairs pairs;
    if (!cell.Listed)
        return pairs;
    // The translations about as long as each axis, as PrepareCell listed them.
    const double reach = 2 * cell.Tolerance / (1 - cell.Tolerance) + 1e-6;
    std::array<bool, 3> others{};
    for (std::size_t n = 0; n < cell.TranslationCount; ++n) {
        const auto& m = cell.Translations[n];
        if (std::abs(m[0]) + std::abs(m[1]) + std::abs(m[2]) == 1)
            continue; // an axis
        const Vector t = TranslationOf(cell, n);
        const double length = std::sqrt(Dot(t, t));
        for (std::size_t i = 0; i < 3; ++i)
            others[i] = others[i] || std::abs(length - cell.Lengths[i]) <= reach * cell.Lengths[i];
    }
    // An axis may also be about as long as another.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            if (i != j && std::abs(cell.Lengths[j] - cell.Lengths[i]) <= reach * cell.Lengths[i])
                others[i] = true;
    constexpr std::array<std::array<std::size_t, 2>, 3> Pairs{{{0, 1}, {0, 2}, {1, 2}}};
    const Basis& b = cell.Axes;
    for (std::size_t p = 0; p < 3; ++p) {
        const auto [i, j] = Pairs[p];
        pairs.Cosines[p] = float(std::abs(Dot(b[i], b[j]) / std::sqrt(Dot(b[i], b[i]) * Dot(b[j], b[j]))));
        if (!others[i] && !others[j])
            pairs.Alone = std::uint8_t(pairs.Alone | (1U << p));
    }
    return pairs;
}

bool MaySameByLoneAxes(const LoneAxisPairs& x, const PreparedCell& y, double cosines)
{
    // Edges i and j of y are taken by axes of x as long as them, each by one of the pair or both by one of them, as
    // an axis and its opposite; single precision with a little more room.
    constexpr double Rounding = 1e-5;
    for (std::size_t p = 0; p < 3; ++p)
        if ((x.Alone >> p) & 1U) {
            const double wanted = std::abs(y.Expected[p]);
            if (std::abs(double(x.Cosines[p]) - wanted) > cosines + Rounding &&
                std::abs(1 - wanted) > cosines + Rounding)
                return false;
        }
    return true;
}

namespace {

/// A cell as SupercellMultiple weighs it: its reduced cell's axes and volume.
struct ReducedAxes {
    std::optional<Basis> Axes; // none where the cell or its reduced cell has none
    double Volume = 0;
};

ReducedAxes ReducedAxesOf(const CellConstants& cell)
{
    const std::optional<CellConstants> reduced = ReducedCell(cell);
    if (!reduced)
        return {};
    const std::optional<Basis> axes = Cartesian(*reduced);
    return {axes, axes ? VolumeOf(*axes) : 0};
}

/// ReducedAxesOf, kept for the cells asked for last: the order of a run's hits weighs each pair of a few dozen cells,
/// again after each new hit. Cells are told apart by their bits.
ReducedAxes KeptReducedAxesOf(const CellConstants& cell)
{
    using Bits = std::array<std::uint64_t, 6>;
    struct Kept {
        Bits Cell{};
        bool Found = false;
        ReducedAxes Axes;
    };
    constexpr std::size_t Slots = 128;
    thread_local std::array<Kept, Slots> kept{};
    const auto bits = std::bit_cast<Bits>(cell);
    std::uint64_t hash = 0;
    for (const std::uint64_t b : bits)
        hash = (hash ^ b) * 0x100000001b3U;
    Kept& slot = kept[(hash ^ (hash >> 29U)) % Slots];
    if (!slot.Found || slot.Cell != bits)
        slot = {bits, true, ReducedAxesOf(cell)};
    return slot.Axes;
}

} // namespace

int SupercellMultiple(const CellConstants& super, const CellConstants& cell, double tolerance, int most)
{
    const ReducedAxes big = KeptReducedAxesOf(super);
    const ReducedAxes small = KeptReducedAxesOf(cell);
    if (!big.Axes || !small.Axes || small.Volume <= 0)
        return 0;
    const int multiple = int(std::lround(big.Volume / small.Volume));
    if (multiple < 2 || multiple > most || std::abs(big.Volume - multiple * small.Volume) > 3 * tolerance * big.Volume)
        return 0;
    const Basis& axes = *big.Axes;
    const auto sameProduct = [&](const Vector& x, const Vector& y, std::size_t i, std::size_t j) {
        return std::abs(Dot(x, y) - Dot(axes[i], axes[j])) <=
               2 * tolerance * std::sqrt(Dot(axes[i], axes[i]) * Dot(axes[j], axes[j]));
    };
    return HasBasisLike(*small.Axes, axes, multiple, tolerance, sameProduct) ? multiple : 0;
}

bool SameLattice(const CellConstants& a, const CellConstants& b, double tolerance)
{
    const std::optional<CellConstants> x = ReducedCell(a);
    const std::optional<CellConstants> y = ReducedCell(b);
    return x && y && SameReducedCell(*x, *y, tolerance);
}

std::optional<CellConstants> PrimitiveCell(const CellConstants& cell, int centring)
{
    // The primitive translations in thirds, sixths or halves of the conventional ones, as rows of a, b and c.
    using Rows = std::array<Vector, 3>;
    constexpr double H = 0.5;
    constexpr double T = 1.0 / 3;
    static constexpr std::array<Rows, 9> Translations{{
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{{1, 0, 0}, {0, 1, 0}, {0, H, H}}},            // A
        {{{1, 0, 0}, {0, 1, 0}, {H, 0, H}}},            // B
        {{{1, 0, 0}, {H, H, 0}, {0, 0, 1}}},            // C
        {{{0, H, H}, {H, 0, H}, {H, H, 0}}},            // F
        {{{1, 0, 0}, {0, 1, 0}, {H, H, H}}},            // I
        {{{2 * T, T, T}, {-T, T, T}, {-T, -2 * T, T}}}, // R obverse
        {{{T, 2 * T, T}, {-2 * T, -T, T}, {T, -T, T}}}, // R reverse
        {{{T, T, T}, {1, 0, 0}, {0, 1, 0}}},            // h + k + l = 3n
    }};
    const std::optional<Basis> basis = Cartesian(cell);
    if (!basis)
        return std::nullopt;
    if (centring < 1 || centring >= int(Translations.size()))
        return cell;
    const Rows& rows = Translations[std::size_t(centring)];
    Basis primitive{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            primitive[i] = Plus(primitive[i], (*basis)[j], rows[i][j]);
    return ConstantsOf(primitive);
}

std::optional<CellConstants> LatticeOf(const CellRec& cell)
{
    CellRec standard = cell;
    SwapABC(standard); // the centring is that of the standard setting
    const auto& e = standard.Lengths;
    const auto angle = [](float a) { return a == 0 ? 90.0 : double(a); };
    const CellConstants constants{
        e[0], e[1], e[2], angle(standard.Angles[0]), angle(standard.Angles[1]), angle(standard.Angles[2])};
    const std::optional<CellConstants> primitive = PrimitiveCell(constants, standard.ReflConditions[0]);
    return primitive ? ReducedCell(*primitive) : std::nullopt;
}

bool SameReducedCell(const CellConstants& x, const CellConstants& y, double tolerance, double cosines)
{
    // The edges of a reduced cell are the lengths of the shortest translations, and its volume, that of every primitive
    // cell of the lattice: they must agree.
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(x[i] - y[i]) > tolerance * y[i])
            return false;
    const double vx = CellVolume(x);
    const double vy = CellVolume(y);
    if (std::abs(vx - vy) > 2 * tolerance * vy)
        return false;
    // Its angles are not fixed where translations are as long as each other, or nearly, so that one lattice may be
    // reduced to cells of other angles: the cells are one lattice when any cell of the translations of x as long as
    // the edges of y has the angles of y.
    const std::optional<Basis> lattice = Cartesian(x);
    const std::optional<Basis> target = Cartesian(y);
    if (!lattice || !target)
        return false;
    std::array<std::array<double, 3>, 3> cosine{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            cosine[i][j] = Dot((*target)[i], (*target)[j]) / (y[i] * y[j]);
    const auto sameAngle = [&](const Vector& u, const Vector& v, std::size_t i, std::size_t j) {
        return std::abs(Dot(u, v) / std::sqrt(Dot(u, u) * Dot(v, v)) - cosine[i][j]) <= cosines;
    };
    return HasBasisLike(*lattice, *target, 1, tolerance, sameAngle);
}

} // namespace kelo
