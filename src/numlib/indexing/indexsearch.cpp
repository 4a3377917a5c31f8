#include "numlib/indexing/indexsearch.h"

#include "numlib/cell/reflections.h"
#include "numlib/indexing/latticerefinement.h"
#include "numlib/indexing/reducedcell.h"
#include "numlib/maths/scalar.h"
#include "numlib/parallel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <ranges>
#include <tuple>
#include <type_traits>

namespace kelo::Ix {

using Scalar::Radian;
using Scalar::Square;

std::vector<std::array<int, 3>> DistinctOrders(const CellRec& control)
{
    // The reflections that the group allows of a cell with equal edges, up to a few orders.
    constexpr int MostIndex = 4;
    constexpr float Edge = 10;
    CellRec test = control;
    test.CellValid = false;
    test.MergeLines = false;
    test.Lengths = {Edge, Edge, Edge};
    test.Angles = {90, 90, 90};
    std::vector<std::array<int, 3>> allowed;
    for (const LineRec& line :
         CalcHKL(test, {.HighDStar = std::sqrt(3.0) * (MostIndex + 0.5) / Edge, .MaxIndex = MostIndex}))
        allowed.push_back({std::abs(line.H), std::abs(line.K), std::abs(line.L)});
    // Each order by the reflections that it allows, in the axes of the lattice.
    std::vector<std::array<int, 3>> orders;
    std::vector<std::vector<std::array<int, 3>>> seen;
    std::array<int, 3> order{0, 1, 2};
    do {
        std::vector<std::array<int, 3>> image;
        for (const auto& m : allowed) {
            std::array<int, 3> v{};
            for (std::size_t i = 0; i < 3; ++i)
                v[std::size_t(order[i])] = m[i];
            image.push_back(v);
        }
        std::ranges::sort(image);
        image.erase(std::ranges::unique(image).begin(), image.end());
        if (std::ranges::find(seen, image) == seen.end()) {
            seen.push_back(std::move(image));
            orders.push_back(order);
        }
    } while (std::ranges::next_permutation(order).found);
    return orders;
}

double ZeroSlope(const Search& s, const ObsLine& line)
{
    const double theta = line.TwoTheta * Radian / 2;
    return 2 * line.DStar * std::cos(theta) / s.Request.Wavelength * Radian;
}

double CorrectedQ(const Search& s, const ObsLine& line, double zero)
{
    if (zero == 0 || s.Request.Wavelength <= 0 || line.TwoTheta <= 0)
        return line.DStarSq;
    return Square(2 * std::sin((line.TwoTheta - zero) * Radian / 2) / s.Request.Wavelength);
}

double CorrectedQ(const Search& s, std::size_t i, double zero)
{
    return CorrectedQ(s, s.Line(i), zero);
}

namespace {

/// SolveSmall for a size known to the compiler, which then lays out the loops, or for any.
template <class Size>
bool SolveOfSize(Size size, double* m, double* x)
{
    const int n = size;
    constexpr double Singular = 1e-14;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(m[r * n + col]) > std::abs(m[pivot * n + col]))
                pivot = r;
        if (std::abs(m[pivot * n + col]) < Singular)
            return false;
        if (pivot != col) {
            for (int c = 0; c < n; ++c)
                std::swap(m[col * n + c], m[pivot * n + c]);
            std::swap(x[col], x[pivot]);
        }
        for (int r = col + 1; r < n; ++r) {
            const double f = m[r * n + col] / m[col * n + col];
            for (int c = col; c < n; ++c)
                m[r * n + c] -= f * m[col * n + c];
            x[r] -= f * x[col];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        for (int c = r + 1; c < n; ++c)
            x[r] -= m[r * n + c] * x[c];
        x[r] /= m[r * n + r];
    }
    return true;
}

} // namespace

bool SolveSmall(int n, double* m, double* x)
{
    switch (n) {
    case 3:
        return SolveOfSize(std::integral_constant<int, 3>{}, m, x);
    case 4:
        return SolveOfSize(std::integral_constant<int, 4>{}, m, x);
    case 5:
        return SolveOfSize(std::integral_constant<int, 5>{}, m, x);
    case 6:
        return SolveOfSize(std::integral_constant<int, 6>{}, m, x);
    case 7:
        return SolveOfSize(std::integral_constant<int, 7>{}, m, x);
    default:
        return SolveOfSize(n, m, x);
    }
}

namespace {

constexpr double SeenNear = 0.01; // of the largest square term

double LargestSquare(const FormTerms& t)
{
    return std::max({t[0], t[1], t[2]});
}

bool SeenAs(const FormTerms& terms, const FormTerms& t, double reach)
{
    for (std::size_t j = 0; j < 6; ++j)
        if (std::abs(terms[j] - t[j]) > reach)
            return false;
    return true;
}

} // namespace

bool Seen(const std::vector<LatticeFit>& found, const QuadraticForm& form)
{
    const auto& t = form.Terms;
    const double reach = SeenNear * std::max({t[0], t[1], t[2]});
    return std::ranges::any_of(found, [&](const LatticeFit& fit) { return SeenAs(fit.Form.Terms, t, reach); });
}

bool TriedForms::Repeat(const QuadraticForm& form)
{
    constexpr double Near = 0.01;
    const FormTerms& t = form.Terms;
    const double reach = Near * std::max({t[0], t[1], t[2]});
    const double step = std::log1p(Near);
    const Key key{static_cast<long long>(std::floor(std::log(t[0]) / step)),
                  static_cast<long long>(std::floor(std::log(t[1]) / step)),
                  static_cast<long long>(std::floor(std::log(t[2]) / step))};
    std::vector<FormTerms>& cell = m_cells[key];
    for (const FormTerms& other : cell)
        if (std::ranges::all_of(std::views::iota(0, 6),
                                [&](int j) { return std::abs(other[std::size_t(j)] - t[std::size_t(j)]) <= reach; }))
            return true;
    cell.push_back(t);
    return false;
}

namespace {

using GridPlace = std::array<long long, 3>;

/// The place of the edges of a reduced cell on a logarithmic grid of `step`, and, where asked, the side of it (-1 or
/// 1 for each edge) nearer to them.
GridPlace PlaceOf(const CellConstants& reduced, double step, GridPlace* side)
{
    GridPlace cell{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double at = std::log(reduced[i]) / step;
        const double low = std::floor(at);
        cell[i] = static_cast<long long>(low);
        if (side)
            (*side)[i] = at - low < 0.5 ? -1 : 1;
    }
    return cell;
}

/// Whether `each` says true of one of the places where a cell lies whose edges lie within half a step of those at
/// `cell`: that place, and the next on `side` for each edge.
template <class Each>
bool AnyNearPlace(const GridPlace& cell, const GridPlace& side, const Each& each)
{
    for (const long long i : {0LL, side[0]})
        for (const long long j : {0LL, side[1]})
            for (const long long k : {0LL, side[2]})
                if (each(GridPlace{cell[0] + i, cell[1] + j, cell[2] + k}))
                    return true;
    return false;
}

} // namespace

KnownLattices::Lattice KnownLattices::Kept(const PreparedCell& cell)
{
    const auto& b = cell.Axes;
    return {.Reduced = cell.Reduced,
            .Volume = cell.Volume,
            .Axes = {b[1][0], b[1][1], b[2][0], b[2][1], b[2][2]},
            .Translations = cell.Translations,
            .TranslationCount = std::uint8_t(cell.TranslationCount),
            .Listed = cell.Listed,
            .Valid = cell.Valid};
}

PreparedCell KnownLattices::Prepared(const Lattice& lattice)
{
    PreparedCell cell{.Reduced = lattice.Reduced,
                      .Volume = lattice.Volume,
                      .Valid = lattice.Valid,
                      .Tolerance = Near,
                      .Listed = lattice.Listed,
                      .Translations = lattice.Translations,
                      .TranslationCount = lattice.TranslationCount};
    // As the cell's constants lay its axes out: the first along x, the second in the plane of x and y.
    const auto& x = lattice.Axes;
    if (lattice.Valid)
        cell.Axes = {{{lattice.Reduced[0], 0, 0}, {x[0], x[1], 0}, {x[2], x[3], x[4]}}};
    return cell;
}

template <class Same>
bool KnownLattices::Index::AnyNear(const PreparedCell& query, const Same& same) const
{
    if (m_ranges.empty())
        return false;
    // The volumes and edges that a cell of the lattice may have, as SameReducedCell tells cells apart first; a hair
    // more either way for the rounding of the bounds, whose rounding to single precision keeps every value within.
    constexpr double Hair = 1e-7;
    const float least = float(query.Volume * (1 - 2 * Near) * (1 - Hair));
    const float most = float(query.Volume * (1 + 2 * Near) * (1 + Hair));
    std::array<float, 3> low{};
    std::array<float, 3> high{};
    for (std::size_t i = 0; i < 3; ++i) {
        low[i] = float(query.Reduced[i] * (1 - Near) * (1 - Hair));
        high[i] = float(query.Reduced[i] * (1 + Near) * (1 + Hair));
    }
    Cell side{};
    const Cell cell = CellOf(query.Reduced, &side);
    return AnyNearPlace(cell, side, [&](const Cell& at) {
        const Range* range = Find(at);
        if (!range)
            return false;
        const Key* keys = m_keys.data();
        // The first mark of the least volume, and the cells from the mark before it on.
        const float* marks = m_marks.data() + range->Marks;
        const std::size_t markCount = (range->End - range->Begin + Stride - 1) / Stride;
        const std::size_t mark = std::size_t(std::lower_bound(marks, marks + markCount, least) - marks);
        for (std::size_t n = range->Begin + (mark > 0 ? mark - 1 : 0) * Stride;
             n < range->End && keys[n].Volume <= most; ++n) {
            const std::array<float, 3>& e = keys[n].Edges;
            if ((keys[n].Volume < least) | (e[0] < low[0]) | (e[0] > high[0]) | (e[1] < low[1]) | (e[1] > high[1]) |
                (e[2] < low[2]) | (e[2] > high[2]))
                continue;
            const std::uint8_t count = m_shapeCounts[n];
            if (MaySameByLoneAxes(m_pairs[n], query, Near) &&
                MaySameReducedCell(count > 3 ? count : 0, count == 3, m_shapeValues.data() + m_shapeAt[n], query, Near,
                                   Near) &&
                same(m_numbers[n]))
                return true;
        }
        return false;
    });
}

namespace {

std::uint64_t Mixed(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

} // namespace

std::size_t KnownLattices::Index::SlotOf(const Cell& cell) const
{
    const std::uint64_t hash = Mixed(std::uint64_t(cell[0]) * 0x9e3779b97f4a7c15ULL ^
                                     Mixed(std::uint64_t(cell[1]) ^ Mixed(std::uint64_t(cell[2]))));
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = std::size_t(hash) & mask;
    while (m_slots[slot] != 0 && m_ranges[m_slots[slot] - 1].Of != cell)
        slot = (slot + 1) & mask;
    return slot;
}

const KnownLattices::Index::Range* KnownLattices::Index::Find(const Cell& cell) const
{
    const std::uint32_t taken = m_slots[SlotOf(cell)];
    return taken == 0 ? nullptr : &m_ranges[taken - 1];
}

KnownLattices::Index::Entry KnownLattices::Index::EntryOf(const PreparedCell& cell, std::uint32_t number)
{
    return {.Place = CellOf(cell.Reduced),
            .Volume = float(cell.Volume),
            .Edges = {float(cell.Reduced[0]), float(cell.Reduced[1]), float(cell.Reduced[2])},
            .Pairs = LoneAxisPairsOf(cell),
            .Shape = ShapeOf(cell),
            .Number = number};
}

std::vector<KnownLattices::Index::Entry> KnownLattices::Index::Entries() const
{
    std::vector<Entry> entries;
    entries.reserve(m_keys.size());
    for (const Range& range : m_ranges)
        for (std::size_t n = range.Begin; n < range.End; ++n) {
            Entry& e = entries.emplace_back(Entry{.Place = range.Of,
                                                  .Volume = m_keys[n].Volume,
                                                  .Edges = m_keys[n].Edges,
                                                  .Pairs = m_pairs[n],
                                                  .Number = m_numbers[n]});
            const std::uint8_t count = m_shapeCounts[n];
            e.Shape.Tolerance = Near;
            e.Shape.Paired = count > 3 ? count : 0;
            e.Shape.AxesOnly = count == 3;
            const float* values = m_shapeValues.data() + m_shapeAt[n];
            const std::size_t cosines = count == 3 ? 3 : std::size_t(count * (count - 1) / 2);
            std::copy_n(values, count, e.Shape.TranslationLengths.begin());
            std::copy_n(values + count, cosines, e.Shape.PairCosines.begin());
        }
    return entries;
}

void KnownLattices::Index::Merge(std::vector<Entry> entries)
{
    if (entries.empty())
        return;
    const auto order = [](const Entry& e) { return std::tuple{e.Place, e.Volume, e.Number}; };
    std::ranges::sort(entries, {}, order);
    Index merged;
    const std::size_t total = m_keys.size() + entries.size();
    merged.m_keys.reserve(total);
    merged.m_pairs.reserve(total);
    merged.m_shapeCounts.reserve(total);
    merged.m_shapeAt.reserve(total);
    merged.m_numbers.reserve(total);
    merged.m_shapeValues.reserve(m_shapeValues.size() + entries.size() * CellShape::MostPaired * 2);
    const auto takeOld = [&](std::size_t n) {
        merged.m_keys.push_back(m_keys[n]);
        merged.m_pairs.push_back(m_pairs[n]);
        const std::uint8_t count = m_shapeCounts[n];
        merged.m_shapeCounts.push_back(count);
        merged.m_shapeAt.push_back(std::uint32_t(merged.m_shapeValues.size()));
        const auto values = m_shapeValues.begin() + m_shapeAt[n];
        merged.m_shapeValues.insert(merged.m_shapeValues.end(), values,
                                    values + std::ptrdiff_t(count + count * (count - 1) / 2));
        merged.m_numbers.push_back(m_numbers[n]);
    };
    const auto takeNew = [&](const Entry& e) {
        merged.m_keys.push_back({e.Volume, e.Edges});
        merged.m_pairs.push_back(e.Pairs);
        merged.m_shapeCounts.push_back(e.Shape.Paired > 0 ? e.Shape.Paired : e.Shape.AxesOnly ? 3 : 0);
        merged.m_shapeAt.push_back(std::uint32_t(merged.m_shapeValues.size()));
        merged.m_shapeValues.resize(merged.m_shapeValues.size() + ShapeValueCount(e.Shape));
        PackShape(e.Shape, merged.m_shapeValues.data() + merged.m_shapeAt.back());
        merged.m_numbers.push_back(e.Number);
    };
    // Both in the order of their places, and in each by volume and number.
    std::size_t r = 0;
    std::size_t k = 0;
    while (r < m_ranges.size() || k < entries.size()) {
        const Cell place = k == entries.size() || (r < m_ranges.size() && m_ranges[r].Of < entries[k].Place)
                               ? m_ranges[r].Of
                               : entries[k].Place;
        const auto begin = std::uint32_t(merged.m_keys.size());
        std::size_t n = 0;
        std::size_t end = 0;
        if (r < m_ranges.size() && m_ranges[r].Of == place) {
            n = m_ranges[r].Begin;
            end = m_ranges[r].End;
            ++r;
        }
        for (; k < entries.size() && entries[k].Place == place; ++k) {
            const Entry& e = entries[k];
            for (; n < end && std::pair{m_keys[n].Volume, m_numbers[n]} < std::pair{e.Volume, e.Number}; ++n)
                takeOld(n);
            takeNew(e);
        }
        for (; n < end; ++n)
            takeOld(n);
        merged.m_ranges.push_back(
            {place, begin, std::uint32_t(merged.m_keys.size()), std::uint32_t(merged.m_marks.size())});
        for (std::size_t n = begin; n < merged.m_keys.size(); n += Stride)
            merged.m_marks.push_back(merged.m_keys[n].Volume);
    }
    // At most half the slots taken, so that the search for a place that holds no cell ends within a slot or two.
    merged.m_slots.assign(std::max<std::size_t>(64, std::bit_ceil(4 * merged.m_ranges.size())), 0);
    for (std::size_t n = 0; n < merged.m_ranges.size(); ++n)
        merged.m_slots[merged.SlotOf(merged.m_ranges[n].Of)] = std::uint32_t(n + 1);
    *this = std::move(merged);
}

namespace {

bool PositiveEdges(const CellConstants& reduced)
{
    return std::ranges::all_of(std::views::iota(0, 3), [&](int i) { return reduced[std::size_t(i)] > 0; });
}

} // namespace

bool KnownLattices::Known(const CellConstants& reduced) const
{
    const PreparedCell query = PrepareCell(reduced, Near, false);
    const auto same = [&](std::uint32_t at) { return SameReducedCell(Prepared(m_lattices[at]), query, Near, Near); };
    // The solutions that a thread meets one after another are often of one lattice: the last that it found is asked
    // first. Whichever it is, it is one of these lattices.
    thread_local std::uint32_t last = 0;
    if (last < m_lattices.size() && same(last))
        return true;
    const auto remembered = [&](std::uint32_t at) {
        if (!same(at))
            return false;
        last = at;
        return true;
    };
    return m_index.AnyNear(query, remembered) || m_recent.AnyNear(query, remembered);
}

void KnownLattices::Add(const CellConstants& reduced)
{
    AddAll(std::span(&reduced, 1), 1);
}

void KnownLattices::AddAll(std::span<const CellConstants> cells, unsigned threads)
{
    // A share of the cells at a time, so that what is kept of them for their comparisons stays small.
    constexpr std::size_t Share = 16384;
    constexpr std::size_t BatchSize = 64;
    for (std::size_t first = 0; first < cells.size(); first += Share) {
        const std::span<const CellConstants> share = cells.subspan(first, std::min(Share, cells.size() - first));
        // The cells of lattices that those known so far are not, each ready to be compared either way. Of a lattice
        // known, Add would leave the cell out whatever came before it in the share.
        std::vector<std::optional<PreparedCell>> fresh(share.size());
        std::vector<Index::Entry> entries(share.size());
        InParallel(share.size(), BatchSize, threads,
                   [&](Batch batch) {
                       for (std::size_t k = batch.First; k < batch.End; ++k)
                           if (PositiveEdges(share[k]) && !Known(share[k])) {
                               fresh[k] = PrepareCell(share[k], Near, true);
                               entries[k] = Index::EntryOf(*fresh[k], std::uint32_t(k));
                           }
                   },
                   {});
        // Of each of those, the earlier ones of its lattice in the share, by which it is known once one of them is
        // added: all by their places, each with its number in the share.
        Index among;
        std::vector<Index::Entry> listed;
        for (std::size_t k = 0; k < share.size(); ++k)
            if (fresh[k])
                listed.push_back(entries[k]);
        among.Merge(std::move(listed));
        std::vector<std::vector<std::uint32_t>> earlier(share.size());
        InParallel(share.size(), BatchSize, threads,
                   [&](Batch batch) {
                       for (std::size_t k = batch.First; k < batch.End; ++k)
                           if (fresh[k])
                               among.AnyNear(*fresh[k], [&](std::uint32_t j) {
                                   if (j < k && SameReducedCell(*fresh[j], *fresh[k], Near, Near))
                                       earlier[k].push_back(j);
                                   return false;
                               });
                   },
                   {});
        // The cells in their order, as Add takes them.
        std::vector<bool> added(share.size(), false);
        std::vector<Index::Entry> kept;
        for (std::size_t k = 0; k < share.size(); ++k) {
            if (!fresh[k] || std::ranges::any_of(earlier[k], [&](std::uint32_t j) { return bool(added[j]); }))
                continue;
            added[k] = true;
            entries[k].Number = std::uint32_t(m_lattices.size());
            kept.push_back(entries[k]);
            m_lattices.push_back(Kept(*fresh[k]));
        }
        m_recent.Merge(std::move(kept));
    }
    m_index.Merge(m_recent.Entries());
    m_recent = {};
}

KnownLattices::Cell KnownLattices::CellOf(const CellConstants& reduced, Cell* side)
{
    // An edge within Near below this one lies up to -log(1 - Near) lower, a little more than log(1 + Near) above.
    return PlaceOf(reduced, 2 * std::log1p(Near) * 1.05, side);
}

void DistinctLattices::Keep(const LatticeFit& fit, bool better)
{
    if (!std::ranges::all_of(std::views::iota(0, 3), [&](int i) { return fit.Reduced[std::size_t(i)] > 0; }))
        return;
    Cell side{};
    const Cell cell = CellOf(fit, &side);
    // A plain index rather than an optional, which clang-tidy cannot follow through these nested loops.
    constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
    std::size_t first = None;
    AnyNearPlace(cell, side, [&](const Cell& place) {
        const auto bucket = m_cells.find(place);
        if (bucket != m_cells.end())
            for (const std::size_t at : bucket->second)
                if (at < first && SameReducedCell(m_fits[at].Reduced, fit.Reduced, SameCell))
                    first = at;
        return false;
    });
    if (first == None) {
        m_cells[cell].push_back(m_fits.size());
        m_fits.push_back(fit);
        Place(m_fits.size() - 1);
        return;
    }
    LatticeFit& other = m_fits[first];
    if (!better || fit.Score <= other.Score)
        return;
    std::vector<std::size_t>& old = m_cells[CellOf(other)];
    old.erase(std::ranges::find(old, first));
    m_cells[cell].push_back(first);
    Unplace(first);
    other = fit;
    Place(first);
}

bool DistinctLattices::Seen(const QuadraticForm& form) const
{
    // A lattice within the reach of every term has its largest square term within the reach of the form's.
    const FormTerms& t = form.Terms;
    const double largest = LargestSquare(t);
    if (!(largest > 0))
        return Ix::Seen(m_fits, form);
    const double reach = SeenNear * largest;
    for (long long step = StepOf(largest - reach) - 1; step <= StepOf(largest + reach) + 1; ++step) {
        const auto bucket = m_steps.find(step);
        if (bucket != m_steps.end() &&
            std::ranges::any_of(bucket->second, [&](const Stepped& s) { return SeenAs(s.Terms, t, reach); }))
            return true;
    }
    return false;
}

long long DistinctLattices::StepOf(double largest)
{
    if (!(largest > 0))
        return std::numeric_limits<long long>::min() / 2;
    return static_cast<long long>(std::floor(std::log(largest) / std::log1p(SeenNear)));
}

void DistinctLattices::Place(std::size_t at)
{
    const FormTerms& terms = m_fits[at].Form.Terms;
    m_steps[StepOf(LargestSquare(terms))].push_back({terms, at});
}

void DistinctLattices::Unplace(std::size_t at)
{
    std::vector<Stepped>& bucket = m_steps[StepOf(LargestSquare(m_fits[at].Form.Terms))];
    bucket.erase(std::ranges::find(bucket, at, &Stepped::At));
}

DistinctLattices::Cell DistinctLattices::CellOf(const LatticeFit& fit, Cell* side)
{
    // Steps of the logarithm of an edge a little longer than twice the most by which SameReducedCell lets the edges
    // of two cells that it takes for one differ: the other's edge lies in the same step or in the next one toward the
    // nearer end of this one's.
    return PlaceOf(fit.Reduced, 2 * std::log1p(SameCell) * 1.01, side);
}

namespace {

/// The terms of a form whose axis i is axis order[i] of `terms`.
FormTerms Reordered(const FormTerms& terms, const std::array<int, 3>& order)
{
    // The cross terms by the pair of axes that they join: hk, hl, kl.
    const auto cross = [](int i, int j) { return std::size_t(i + j + 2); };
    FormTerms t{};
    for (int i = 0; i < 3; ++i)
        t[std::size_t(i)] = terms[std::size_t(order[std::size_t(i)])];
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            t[cross(i, j)] = terms[cross(order[std::size_t(i)], order[std::size_t(j)])];
    return t;
}

/// The order of the axes in which a solution is refined. Solutions that a change of the axes of an orthorhombic or
/// monoclinic form takes into one another give one lattice, and those of the searches of many space groups often
/// are: each is refined in one order of its axes, so that what it gives is the same whichever of them was met first.
/// The longest edge comes last, where the search for the reflection nearest to a line solves for its index instead of
/// walking it: the square terms fall for an orthorhombic form, and A is at least C for a monoclinic one. Where the
/// user fixed the indices of a line, the axes stay as they are.
std::array<int, 3> RefinedOrder(const Search& s, const FormTerms& terms)
{
    std::array<int, 3> order{0, 1, 2};
    if (std::ranges::any_of(s.Request.Observed, [](const ObsLine& line) { return line.Fixed; }))
        return order;
    if (s.System == CrystalSystem::Orthorhombic)
        std::ranges::stable_sort(order, [&](int i, int j) { return terms[std::size_t(i)] > terms[std::size_t(j)]; });
    else if (s.System == CrystalSystem::Monoclinic && terms[2] > terms[0])
        order = {2, 1, 0};
    return order;
}

/// A new solution of the base lines, refined, or none when such a form was tried, such a lattice found or known, or
/// the lines do not take it.
template <class Found>
std::optional<LatticeFit> Tried(const Search& s, const std::optional<QuadraticForm>& form, std::span<const int> base,
                                TriedForms& tried, const Found& found)
{
    if (!form || tried.Repeat(*form) || found(*form))
        return std::nullopt;
    if (s.Known) {
        const auto& e = form->Edges;
        const auto& a = form->Angles;
        const std::optional<CellConstants> start = ReducedCell({e[0], e[1], e[2], a[0], a[1], a[2]});
        if (start && s.Known->Known(*start))
            return std::nullopt;
    }
    const std::array<int, 3> order = RefinedOrder(s, form->Terms);
    std::optional<QuadraticForm> refined =
        order == std::array{0, 1, 2} ? form : MakeForm(Reordered(form->Terms, order), ShortestEdge, LongestEdge(s));
    if (!refined)
        return std::nullopt;
    std::optional<LatticeFit> fit;
    DevelopedForms::Key key{.Terms = refined->Terms, .Allowed = s.AllowedMisses};
    key.Base.fill(-1);
    std::ranges::copy(base.first(std::min(base.size(), key.Base.size())), key.Base.begin());
    if (!s.Developed || !s.Developed->Find(key, fit)) {
        fit = Develop(s, *refined, base);
        if (s.Developed)
            s.Developed->Store(key, fit);
    }
    if (!fit)
        return std::nullopt;
    // Back in the axes in which the solution was met.
    if (order != std::array{0, 1, 2}) {
        std::array<int, 3> back{};
        for (int i = 0; i < 3; ++i)
            back[std::size_t(order[std::size_t(i)])] = i;
        const std::optional<QuadraticForm> met =
            MakeForm(Reordered(fit->Form.Terms, back), ShortestEdge, LongestEdge(s));
        if (!met)
            return std::nullopt;
        fit->Form = *met;
    }
    return fit;
}

} // namespace

void TryForm(const Search& s, const std::optional<QuadraticForm>& form, std::span<const int> base, TriedForms& tried,
             std::vector<LatticeFit>& found)
{
    if (const std::optional<LatticeFit> fit =
            Tried(s, form, base, tried, [&](const QuadraticForm& f) { return Seen(found, f); }))
        KeepBest(found, *fit);
}

void TryForm(const Search& s, const std::optional<QuadraticForm>& form, std::span<const int> base, TriedForms& tried,
             DistinctLattices& found)
{
    if (const std::optional<LatticeFit> fit =
            Tried(s, form, base, tried, [&](const QuadraticForm& f) { return found.Seen(f); }))
        found.Keep(*fit);
}

} // namespace kelo::Ix
