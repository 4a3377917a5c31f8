#include "numlib/indexing/reducedcell.h"

#include "numlib/cell/axisswap.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <cmath>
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
    if (!basis)
        return 0;
    const auto& [u, v, w] = *basis;
    return std::abs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                    u[2] * (v[0] * w[1] - v[1] * w[0]));
}

int SupercellMultiple(const CellConstants& super, const CellConstants& cell, double tolerance, int most)
{
    const std::optional<CellConstants> reducedSuper = ReducedCell(super);
    const std::optional<CellConstants> reducedCell = ReducedCell(cell);
    if (!reducedSuper || !reducedCell)
        return 0;
    const std::optional<Basis> big = Cartesian(*reducedSuper);
    const std::optional<Basis> small = Cartesian(*reducedCell);
    const double bigVolume = CellVolume(*reducedSuper);
    const double smallVolume = CellVolume(*reducedCell);
    if (!big || !small || smallVolume <= 0)
        return 0;
    const int multiple = int(std::lround(bigVolume / smallVolume));
    if (multiple < 2 || multiple > most || std::abs(bigVolume - multiple * smallVolume) > 3 * tolerance * bigVolume)
        return 0;
    const auto cross = [](const Vector& u, const Vector& v) {
        return Vector{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    };
    // The reciprocal axes of the smaller cell bound the indices of a translation of a given length.
    Basis reciprocal{};
    for (std::size_t i = 0; i < 3; ++i) {
        reciprocal[i] = cross((*small)[(i + 1) % 3], (*small)[(i + 2) % 3]);
        for (double& x : reciprocal[i])
            x /= smallVolume;
    }
    // Every translation of the smaller lattice as long as each axis of the larger one.
    using Indices = std::array<int, 3>;
    struct Translation {
        Vector Along;
        Indices Of;
    };
    std::array<std::vector<Translation>, 3> matches;
    std::array<double, 3> lengths{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const Vector& target = (*big)[axis];
        const double length = std::sqrt(Dot(target, target));
        lengths[axis] = length;
        Indices bound{};
        for (std::size_t i = 0; i < 3; ++i)
            bound[i] = int(length * (1 + tolerance) * std::sqrt(Dot(reciprocal[i], reciprocal[i])));
        for (int u = -bound[0]; u <= bound[0]; ++u)
            for (int v = -bound[1]; v <= bound[1]; ++v)
                for (int w = -bound[2]; w <= bound[2]; ++w) {
                    const Vector t = Plus(Plus(Plus(Vector{}, (*small)[0], u), (*small)[1], v), (*small)[2], w);
                    if (std::abs(std::sqrt(Dot(t, t)) - length) <= tolerance * length)
                        matches[axis].push_back({t, {u, v, w}});
                }
    }
    const auto sameProduct = [&](const Translation& x, const Translation& y, std::size_t i, std::size_t j) {
        return std::abs(Dot(x.Along, y.Along) - Dot((*big)[i], (*big)[j])) <= 2 * tolerance * lengths[i] * lengths[j];
    };
    for (const Translation& x : matches[0])
        for (const Translation& y : matches[1]) {
            if (!sameProduct(x, y, 0, 1))
                continue;
            for (const Translation& z : matches[2]) {
                if (!sameProduct(x, z, 0, 2) || !sameProduct(y, z, 1, 2))
                    continue;
                const Indices& a = x.Of;
                const Indices& b = y.Of;
                const Indices& c = z.Of;
                const int determinant = a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                                        a[2] * (b[0] * c[1] - b[1] * c[0]);
                if (std::abs(determinant) == multiple)
                    return multiple;
            }
        }
    return 0;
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

bool SameReducedCell(const CellConstants& xc, const CellConstants& yc, double tolerance, double cosines)
{
    const CellConstants* x = &xc;
    const CellConstants* y = &yc;
    for (int i = 0; i < 3; ++i)
        if (std::abs((*x)[i] - (*y)[i]) > tolerance * (*y)[i])
            return false;
    const double vx = CellVolume(*x);
    const double vy = CellVolume(*y);
    if (std::abs(vx - vy) > 2 * tolerance * vy)
        return false;
    // Angles near 90 degrees may come out on either side of it.
    std::array<double, 3> cx{};
    std::array<double, 3> cy{};
    for (int i = 0; i < 3; ++i) {
        cx[i] = std::abs(std::cos((*x)[3 + i] * Scalar::Radian));
        cy[i] = std::abs(std::cos((*y)[3 + i] * Scalar::Radian));
    }
    std::ranges::sort(cx);
    std::ranges::sort(cy);
    for (int i = 0; i < 3; ++i)
        if (std::abs(cx[i] - cy[i]) > cosines)
            return false;
    return true;
}

} // namespace kelo
