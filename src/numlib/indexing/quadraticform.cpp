#include "numlib/indexing/quadraticform.h"

#include "numlib/indexing/sortbyplace.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kelo {

namespace {

constexpr double SmallestAngle = 45; // degrees
constexpr double LargestAngle = 150;

} // namespace

[[gnu::always_inline]] inline QuadraticForm::Walk QuadraticForm::WalkOf(double reach) const
{
    // One of each Friedel pair: h >= 0, and k >= 0 where h = 0. Without the terms of hk and kl, h -k l lies where
    // h k l does, and k >= 0 throughout.
    return {.HMost = int(Edges[0] * reach), .KMost = int(Edges[1] * reach), .Mirrored = Terms[3] == 0 && Terms[5] == 0};
}

[[gnu::always_inline]] inline double QuadraticForm::KSpan(int h, double q, double tolerance) const
{
    const auto& [a2, b2, d2] = Projected;
    return Scalar::Square(d2 * h) - 4 * b2 * (a2 * h * h - q - tolerance);
}

[[gnu::always_inline]] inline std::pair<int, int> QuadraticForm::KRange(const Walk& walk, int h, double root) const
{
    // Only those k whose best l can come near q.
    const auto& [a2, b2, d2] = Projected;
    constexpr double Margin = 1e-9;
    const int kLow =
        std::max(h == 0 || walk.Mirrored ? 0 : -walk.KMost, int(std::ceil((-d2 * h - root) / (2 * b2) - Margin)));
    const int kHigh = std::min(walk.KMost, int(std::floor((-d2 * h + root) / (2 * b2) + Margin)));
    return {kLow, kHigh};
}

[[gnu::always_inline]] inline double QuadraticForm::LSpan(int h, int k, double q, double& linear) const
{
    const auto& [a, b, c, d, e, f] = Terms;
    linear = e * h + f * k;
    const double constant = a * h * h + b * k * k + d * h * k - q;
    return linear * linear - 4 * c * constant;
}

[[gnu::always_inline]] inline int QuadraticForm::LsOf(double linear, double root, std::array<int, 2>& ls) const
{
    const double c = Terms[2];
    // Without a term in l that h or k make, l and -l lie together.
    const std::array<double, 2> roots{(-linear + root) / (2 * c), (-linear - root) / (2 * c)};
    const int count = linear == 0 ? 1 : 2;
    for (std::size_t r = 0; r < std::size_t(count); ++r)
        ls[r] = int(std::floor(roots[r] + 0.5));
    return count;
}

std::optional<Miller> QuadraticForm::Nearest(double q, double tolerance, double* error) const
{
    const Walk walk = WalkOf(std::sqrt(q + tolerance));
    double best = tolerance;
    std::optional<Miller> found;
    for (int h = 0; h <= walk.HMost; ++h) {
        const double kSpan = KSpan(h, q, tolerance);
        if (kSpan < 0)
            continue;
        const auto [kLow, kHigh] = KRange(walk, h, std::sqrt(kSpan));
        for (int k = kLow; k <= kHigh; ++k) {
            double linear = 0;
            const double lSpan = LSpan(h, k, q, linear);
            // No l comes within the tolerance.
            if (lSpan < -4 * Terms[2] * tolerance)
                continue;
            std::array<int, 2> ls{};
            const int count = LsOf(linear, std::sqrt(std::max(lSpan, 0.0)), ls);
            for (std::size_t r = 0; r < std::size_t(count); ++r) {
                const Miller m{h, k, ls[r]};
                if (m.H == 0 && m.K == 0 && m.L <= 0)
                    continue;
                if (const double off = std::abs(Q(m) - q); off < best) {
                    best = off;
                    found = m;
                }
            }
        }
    }
    if (error)
        *error = best;
    return found;
}

namespace {

/// Where the square root of `square` lies against x, as far as rounding cannot move it across: 1 above x + margin, -1
/// below x - margin, 0 where that cannot be told without the root.
[[gnu::always_inline]] inline int Side(double square, double x, double margin)
{
    if (x + margin < 0 || square > Scalar::Square(x + margin))
        return 1;
    if (x - margin > 0 && square < Scalar::Square(x - margin))
        return -1;
    return 0;
}

/// Whether the square root of `square` lies in [low, high), as Side tells it: 1 within, -1 outside, 0 unknown.
[[gnu::always_inline]] inline int RootWithin(double square, double low, double high, double margin)
{
    const int below = Side(square, low, margin);
    const int above = Side(square, high, margin);
    if (below == 1 && above == -1)
        return 1;
    return below == -1 || above == 1 ? -1 : 0;
}

constexpr int Unknown = -2;

} // namespace

[[gnu::always_inline]] inline int QuadraticForm::WeighsWithoutRoots(Miller m, double q, double tolerance, double kSpan,
                                                                    double lSpan, double linear) const
{
    // The walk's bounds of h and k hold a reflection that lies within the tolerance of q unless it lies at their very
    // ends, and of its two roots of l the one nearest lies well within half an index of l unless q lies halfway
    // between two of them. Each test leaves a margin far beyond the rounding of the roots that Nearest takes, and
    // only says what those roots give where it is sure; the squares of the roots are compared, not the roots.
    constexpr double Margin = 1e-9;
    const double reach = (q + tolerance) * (1 - Margin);
    const double h = m.H;
    const double k = m.K;
    if (h * h >= Edges[0] * Edges[0] * reach || k * k >= Edges[1] * Edges[1] * reach)
        return Unknown;
    const auto& [a2, b2, d2] = Projected;
    if (const double v = 2 * b2 * k + d2 * h; kSpan < v * v * (1 + Margin))
        return Unknown;
    const double c = Terms[2];
    const double u = 2 * c * m.L + linear;
    const double margin = Margin * (std::abs(u) + std::abs(linear) + c);
    const double square = std::max(lSpan, 0.0);
    // The first root, (-linear + root) / 2C, within half an index of l: the root within C of u; the second, (-linear -
    // root) / 2C: the root within C of -u.
    const int first = RootWithin(square, u - c, u + c, margin);
    if (first != -1)
        return first == 1 ? 0 : Unknown;
    if (linear == 0)
        return -1;
    const int second = RootWithin(square, -u - c, -u + c, margin);
    return second == 0 ? Unknown : second == 1 ? 1 : -1;
}

[[gnu::always_inline]] inline int QuadraticForm::Weighs(Miller m, double q, double tolerance) const
{
    // The steps of Nearest for the h and k of m.
    if (m.H < 0 || (m.H == 0 && m.K == 0 && m.L <= 0) || ((m.H == 0 || (Terms[3] == 0 && Terms[5] == 0)) && m.K < 0))
        return -1;
    return WeighsOneOfPair(m, q, tolerance);
}

[[gnu::always_inline]] inline int QuadraticForm::WeighsOneOfPair(Miller m, double q, double tolerance) const
{
    const double kSpan = KSpan(m.H, q, tolerance);
    double linear = 0;
    const double lSpan = LSpan(m.H, m.K, q, linear);
    if (kSpan < 0 || lSpan < -4 * Terms[2] * tolerance)
        return -1;
    if (const int r = WeighsWithoutRoots(m, q, tolerance, kSpan, lSpan, linear); r != Unknown)
        return r;
    // The three roots side by side rather than each after the test of the one before.
    const double reach = std::sqrt(q + tolerance);
    const double kRoot = std::sqrt(kSpan);
    const double lRoot = std::sqrt(std::max(lSpan, 0.0));
    const Walk walk = WalkOf(reach);
    if (m.H > walk.HMost)
        return -1;
    const auto [kLow, kHigh] = KRange(walk, m.H, kRoot);
    if (m.K < kLow || m.K > kHigh)
        return -1;
    std::array<int, 2> ls{};
    const int count = LsOf(linear, lRoot, ls);
    for (int r = 0; r < count; ++r)
        if (ls[std::size_t(r)] == m.L)
            return r;
    return -1;
}

FormReflections::FormReflections(const QuadraticForm& form, double highest)
{
    List(form, highest);
}

namespace {

/// Whether every index whose Q in the form of `terms` is at most `bound` has a Q of at most `listedBound` in the form
/// of `listed`: whether the form of terms less bound / listedBound times that of listed is positive definite, by its
/// leading minors. The ratio is taken a little larger, so that rounding in the minors cannot let a form through that
/// only just fails: the forms of cells are far from singular.
bool Within(const FormTerms& listed, double listedBound, const FormTerms& terms, double bound)
{
    const double t = bound / listedBound * (1 + 1e-6);
    const double m11 = terms[0] - t * listed[0];
    const double m22 = terms[1] - t * listed[1];
    const double m33 = terms[2] - t * listed[2];
    const double m12 = (terms[3] - t * listed[3]) / 2;
    const double m13 = (terms[4] - t * listed[4]) / 2;
    const double m23 = (terms[5] - t * listed[5]) / 2;
    const double minor2 = m11 * m22 - m12 * m12;
    const double det = m11 * (m22 * m33 - m23 * m23) - m12 * (m12 * m33 - m23 * m13) + m13 * (m12 * m23 - m22 * m13);
    return m11 > 0 && minor2 > 0 && det > 0;
}

} // namespace

template <bool Mirrored>
void FormReflections::Requantify(const FormTerms& terms, std::vector<Entry>& entries)
{
    // Two entries at a time, in one register, each by the very products and sums, in the same order, that Q of one
    // takes, so that each is the same to the last digit as when taken alone: the forms of a refinement take most of a
    // search's time here.
    using Two = double __attribute__((vector_size(16)));
    const auto& [a, b, c, d, e, f] = terms;
    const Two av{a, a};
    const Two bv{b, b};
    const Two cv{c, c};
    const Two dv{d, d};
    const Two ev{e, e};
    const Two fv{f, f};
    Entry* entry = entries.data();
    const std::size_t count = entries.size();
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        Entry* x = entry + i;
        const Two h{x[0].H, x[1].H};
        const Two k{x[0].K, x[1].K};
        const Two l{x[0].L, x[1].L};
        Two q = av * h * h + bv * k * k + cv * l * l;
        if constexpr (Mirrored)
            q = q + ev * h * l;
        else
            q = q + dv * h * k + ev * h * l + fv * k * l;
        x[0].Q = q[0];
        x[1].Q = q[1];
    }
    for (; i < count; ++i) {
        const double h = entry[i].H;
        const double k = entry[i].K;
        const double l = entry[i].L;
        const double q = a * h * h + b * k * k + c * l * l;
        entry[i].Q = Mirrored ? q + e * h * l : q + d * h * k + e * h * l + f * k * l;
    }
}

void FormReflections::List(const QuadraticForm& form, double highest)
{
    const auto& [a, b, c, d, e, f] = form.Terms;
    const bool mirrored = d == 0 && f == 0;
    // Q of an index. Without the terms of hk and kl, those terms add nothing to the positive sum of the others, and
    // are left out.
    const auto qOf = [&](const Miller& m) {
        if (!mirrored)
            return form.Q(m);
        const double h = m.H;
        const double k = m.K;
        const double l = m.L;
        return a * h * h + b * k * k + c * l * l + e * h * l;
    };
    // A little beyond the bound, so that rounding leaves out no index that reaches it: those beyond it cost only
    // their place.
    const double bound = highest * (1 + 1e-6) + 1e-12;
    m_form = form;
    m_highest = highest;
    m_last = 0;
    // A form refined from the one listed has nearly its reflections: where they hold every one up to the bound, and
    // not many more, they are taken again at their new Q, which leaves them nearly in order.
    if (m_listedBound > 0 && mirrored == m_listedMirrored && Within(m_listedTerms, m_listedBound, form.Terms, bound) &&
        Within(form.Terms, bound * (1 + 2 * Reach), m_listedTerms, m_listedBound)) {
        if (mirrored)
            Requantify<true>(form.Terms, m_entries);
        else
            Requantify<false>(form.Terms, m_entries);
        MoveIntoOrder(m_entries, [](const Entry& x, const Entry& y) { return x.Q < y.Q; });
        return;
    }
    m_entries.clear();
    const auto& [a2, b2, d2] = form.Projected;
    // Reflections a little beyond, so that a form refined from this one finds its own among them.
    const double listed = bound * (1 + Reach);
    m_listedTerms = form.Terms;
    m_listedBound = highest * (1 + Reach);
    m_listedMirrored = mirrored;
    const int hMost = int(form.Edges[0] * std::sqrt(listed));
    for (int h = 0; h <= hMost; ++h) {
        const double span = Scalar::Square(d2 * h) - 4 * b2 * (a2 * h * h - listed);
        if (span < 0)
            continue;
        const double spanRoot = std::sqrt(span);
        const int kLow = h == 0 || mirrored ? 0 : int(std::ceil((-d2 * h - spanRoot) / (2 * b2)));
        const int kHigh = int(std::floor((-d2 * h + spanRoot) / (2 * b2)));
        for (int k = kLow; k <= kHigh; ++k) {
            const double linear = e * h + f * k;
            const double constant = a * h * h + b * k * k + d * h * k - listed;
            const double discriminant = linear * linear - 4 * c * constant;
            if (discriminant < 0)
                continue;
            const double root = std::sqrt(discriminant);
            const int lLow = h == 0 && k == 0 ? 1 : int(std::ceil((-linear - root) / (2 * c)));
            const int lHigh = int(std::floor((-linear + root) / (2 * c)));
            for (int l = lLow; l <= lHigh; ++l) {
                const Miller m{h, k, l};
                if (const double q = qOf(m); q <= listed)
                    m_entries.push_back({q, double(h), double(k), double(l)});
            }
        }
    }
    // The reflections of a form lie ever closer together as Q rises, but none far from the others: spread evenly.
    SortByPlace(
        m_entries, m_room, [](const Entry& x) { return x.Q; }, [](const Entry& x, const Entry& y) { return x.Q < y.Q; },
        Spread::Evenly);
}

std::size_t FormReflections::FirstFrom(std::size_t from, std::size_t to, double q) const
{
    // By halves without a branch on each: the halving's way through the short list cannot be foreseen, and each wrong
    // guess costs more than the step.
    const Entry* first = m_entries.data() + from;
    std::size_t span = to - from;
    while (span > 1) {
        const std::size_t half = span / 2;
        first += half * std::size_t(first[half - 1].Q < q);
        span -= half;
    }
    return std::size_t(first - m_entries.data()) + (span == 1 && first->Q < q ? 1 : 0);
}

std::optional<Miller> FormReflections::Nearest(double q, double tolerance, double* error) const
{
    Miller hkl;
    double off = 0;
    const bool found = Nearest(q, tolerance, hkl, off);
    if (error)
        *error = off;
    return found ? std::optional(hkl) : std::nullopt;
}

bool FormReflections::Nearest(double q, double tolerance, Miller& hkl, double& error) const
{
    return Nearest(q, tolerance, hkl, error, m_last);
}

bool FormReflections::Nearest(double q, double tolerance, Miller& hkl, double& error, std::size_t& from) const
{
    // Of the reflections that the form's Nearest weighs and that lie within the tolerance, the nearest, and of those
    // equally near the first that it weighs: by h, k and root. They are asked nearest first, out from q to both sides,
    // as far as one may still be taken. The one found is kept as plain numbers, which stay at hand.
    double best = tolerance;
    bool found = false;
    int foundH = 0;
    int foundK = 0;
    int foundL = 0;
    int foundRoot = 0;
    // The first at q or above. A line asked for again of a form refined from the last lies where it lay, or a step or
    // two off; lines asked for in turn lie each a few reflections above the last, or a few dozen where they lie close:
    // from the place given, step by step as far as a few, then by steps that double until one reaches q, and by
    // halves within the last of them; below it a few steps, then by halves.
    constexpr std::size_t FewSteps = 8;
    const std::size_t count = m_entries.size();
    std::size_t at = std::min(from, count);
    if (at > 0 && m_entries[at - 1].Q >= q) {
        const std::size_t stop = at > FewSteps ? at - FewSteps : 0;
        while (at > stop && m_entries[at - 1].Q >= q)
            --at;
        if (at == stop && at > 0 && m_entries[at - 1].Q >= q)
            at = FirstFrom(0, at, q);
    } else {
        const std::size_t stop = std::min(count, at + FewSteps);
        while (at < stop && m_entries[at].Q < q)
            ++at;
        if (at == stop && at < count && m_entries[at].Q < q) {
            std::size_t step = FewSteps;
            std::size_t beyond = std::min(count, at + step);
            while (beyond < count && m_entries[beyond].Q < q) {
                at = beyond;
                step *= 2;
                beyond = std::min(count, at + step);
            }
            at = FirstFrom(at, beyond, q);
        }
    }
    from = at;
    auto above = m_entries.begin() + std::ptrdiff_t(at);
    auto below = above; // the next lies before it
    for (;;) {
        const double offAbove = above != m_entries.end() ? std::abs(above->Q - q) : tolerance;
        const double offBelow = below != m_entries.begin() ? std::abs((below - 1)->Q - q) : tolerance;
        const bool up = offAbove <= offBelow;
        const double off = up ? offAbove : offBelow;
        if (found ? off > best : off >= best)
            break;
        const Miller m = up ? above->Hkl() : (below - 1)->Hkl();
        if (up)
            ++above;
        else
            --below;
        // The list holds one of each Friedel pair as the walk takes them.
        const int root = m_form.WeighsOneOfPair(m, q, tolerance);
        if (root < 0)
            continue;
        if (off < best || (found && std::array{m.H, m.K, root} < std::array{foundH, foundK, foundRoot})) {
            best = off;
            found = true;
            foundH = m.H;
            foundK = m.K;
            foundL = m.L;
            foundRoot = root;
        }
    }
    error = best;
    if (found) {
        hkl.H = foundH;
        hkl.K = foundK;
        hkl.L = foundL;
    }
    return found;
}

std::optional<QuadraticForm> MakeForm(const FormTerms& terms, double shortest, double longest)
{
    const auto& [a, b, c, d, e, f] = terms;
    // The reciprocal metric, and its inverse the direct one.
    const double g12 = d / 2;
    const double g13 = e / 2;
    const double g23 = f / 2;
    const double m11 = b * c - g23 * g23;
    const double m12 = g13 * g23 - g12 * c;
    const double m13 = g12 * g23 - b * g13;
    const double det = a * m11 + g12 * m12 + g13 * m13;
    if (!(a > 0 && b > 0 && c > 0 && a * b - g12 * g12 > 0 && det > 0))
        return std::nullopt;
    const double m22 = a * c - g13 * g13;
    const double m23 = g12 * g13 - a * g23;
    const double m33 = a * b - g12 * g12;
    QuadraticForm form{.Terms = terms};
    form.Projected = {a - e * e / (4 * c), b - f * f / (4 * c), d - e * f / (2 * c)};
    const std::array<double, 3> diagonal{m11 / det, m22 / det, m33 / det};
    for (int i = 0; i < 3; ++i) {
        form.Edges[i] = std::sqrt(diagonal[i]);
        if (!(form.Edges[i] >= shortest && form.Edges[i] <= longest))
            return std::nullopt;
    }
    const std::array<double, 3> offDiagonal{m23 / det, m13 / det, m12 / det};
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        const double cosine = offDiagonal[i] / (form.Edges[j] * form.Edges[k]);
        form.Angles[i] = std::acos(std::clamp(cosine, -1.0, 1.0)) / Scalar::Radian;
        if (form.Angles[i] < SmallestAngle || form.Angles[i] > LargestAngle)
            return std::nullopt;
    }
    return form;
}

FormTerms ExpandForm(CrystalSystem system, const double* x)
{
    switch (system) {
    case CrystalSystem::Cubic:
        return {x[0], x[0], x[0], 0, 0, 0};
    case CrystalSystem::Rhombohedral:
    case CrystalSystem::Hexagonal:
        return {x[0], x[0], x[1], x[0], 0, 0};
    case CrystalSystem::Tetragonal:
        return {x[0], x[0], x[1], 0, 0, 0};
    case CrystalSystem::Orthorhombic:
        return {x[0], x[1], x[2], 0, 0, 0};
    case CrystalSystem::Monoclinic:
        return {x[0], x[1], x[2], 0, x[3], 0};
    default:
        return {x[0], x[1], x[2], x[3], x[4], x[5]};
    }
}

namespace {

using Metric = std::array<std::array<double, 3>, 3>;

Metric MetricOf(const FormTerms& t)
{
    return {{{t[0], t[3] / 2, t[4] / 2}, {t[3] / 2, t[1], t[5] / 2}, {t[4] / 2, t[5] / 2, t[2]}}};
}

FormTerms TermsOf(const Metric& g)
{
    return {g[0][0], g[1][1], g[2][2], 2 * g[0][1], 2 * g[0][2], 2 * g[1][2]};
}

} // namespace

FormTerms ChangedBasis(const FormTerms& terms, const std::array<std::array<double, 3>, 3>& basis)
{
    const Metric g = MetricOf(terms);
    Metric changed{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k)
                for (std::size_t l = 0; l < 3; ++l)
                    changed[i][j] += basis[i][k] * g[k][l] * basis[j][l];
    return TermsOf(changed);
}

FormTerms ShortestBasis(const FormTerms& terms)
{
    // The axes as vectors in the old axes, shortened against one another until none grows shorter by taking off a
    // multiple of another or the sum of the other two with either sign: in three dimensions that leaves the three
    // shortest independent vectors.
    const Metric g = MetricOf(terms);
    using Vector = std::array<double, 3>;
    std::array<Vector, 3> axes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const auto dot = [&](const Vector& x, const Vector& y) {
        double sum = 0;
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j)
                sum += x[i] * g[i][j] * y[j];
        return sum;
    };
    const auto less = [](const Vector& x, double m, const Vector& y) {
        return Vector{x[0] - m * y[0], x[1] - m * y[1], x[2] - m * y[2]};
    };
    constexpr int MostRounds = 100;
    for (int round = 0; round < MostRounds; ++round) {
        std::ranges::sort(axes, [&](const Vector& x, const Vector& y) { return dot(x, x) < dot(y, y); });
        bool shorter = false;
        for (std::size_t i = 1; i < 3; ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (const double m = std::round(dot(axes[i], axes[j]) / dot(axes[j], axes[j])); m != 0) {
                    axes[i] = less(axes[i], m, axes[j]);
                    shorter = true;
                }
        for (const double one : {1.0, -1.0})
            for (const double other : {1.0, -1.0}) {
                const Vector v = less(less(axes[2], one, axes[0]), other, axes[1]);
                if (dot(v, v) < dot(axes[2], axes[2]) * (1 - 1e-12)) {
                    axes[2] = v;
                    shorter = true;
                }
            }
        if (!shorter)
            break;
    }
    return ChangedBasis(terms, axes);
}

} // namespace kelo
