#include "numlib/cell/reflections.h"

#include "numlib/cell/axisswap.h"
#include "numlib/cell/conditions.h"
#include "numlib/cell/laue.h"
#include "numlib/cell/metric.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <numbers>
#include <span>
#include <tuple>

namespace kelo {

namespace {

using Scalar::Square;

constexpr int LargestIndex = 99;
constexpr double SameD = 0.00001; // angstrom

// The greater the rank, the more conventional the indices: few negative ones, and the largest first.
auto Rank(Miller m)
{
    return std::tuple((m.H >= 0) + (m.K >= 0) + (m.L >= 0), m.L >= 0, m.K >= 0, m.H, m.K, m.L);
}

// Whether an equivalent of the indices, or its Friedel mate, has the better name for their line.
bool Outranks(const CellRec& cell, Miller other, Miller hkl)
{
    // In m-3 the two lines of one d are told apart as h > k > l and h < k < l.
    const auto rank = [&](Miller m) {
        return std::pair(cell.LaueCode == LaueClass::CubicLow && 0 <= m.H && m.H < m.K && m.K < m.L, Rank(m));
    };
    return std::max(rank(other), rank(FriedelMate(other))) > rank(hkl) && MeetsCentring(cell.ReflConditions, other);
}

// Whether a line is named after this one of its equivalents.
bool NamesItsLine(const CellRec& cell, Miller hkl, std::span<const Miller> related)
{
    return std::ranges::none_of(related, [&](Miller other) { return Outranks(cell, other, hkl); });
}

// The multiplicity of the line that is named after these indices; 0 when there is none.
int LineMultiplicity(const CellRec& cell, Miller hkl)
{
    if (!MeetsCentring(cell.ReflConditions, hkl))
        return 0;
    // -1 relates a reflection only to its Friedel mate, which every centring allows as it allows the reflection.
    if (cell.LaueCode == LaueClass::Triclinic || cell.LaueCode == LaueClass::None)
        return Rank(FriedelMate(hkl)) > Rank(hkl) || !MeetsZoneConditions(cell.ReflConditions, hkl) ? 0 : 2;
    // Most indices name no line, and the image under one generator already has the better name: that spares working
    // out all the equivalents.
    if (std::ranges::any_of(LaueGeneratorImages(cell.LaueCode, hkl),
                            [&](Miller image) { return Outranks(cell, image, hkl); }))
        return 0;
    // The conditions name each glide plane in one orientation only, so every equivalent has to meet them.
    const LaueEquivalents equivalents = LaueRelatedSet(cell.LaueCode, hkl);
    const std::span<const Miller> related = equivalents.View();
    const auto allowed = [&](Miller m) { return MeetsZoneConditions(cell.ReflConditions, m); };
    return NamesItsLine(cell, hkl, related) && std::ranges::all_of(related, allowed) ? 2 * int(related.size()) : 0;
}

// The multiplicities of the lines of one Laue class and set of conditions, kept as they are worked out: the lists of
// one search ask for the same indices cell after cell. Each thread keeps its own. An entry holds the multiplicity (at
// most 48, of m-3m) in its low seven bits and the round of the class that it was worked out for above them, so that
// another class starts afresh without clearing the table. The table reaches as far as the largest index asked for so
// far, so that a small cell touches a few pages of memory, each of which costs as much as a few hundred spacings when
// it is first touched.
class Multiplicities {
public:
    /// Makes the table serve the cell's Laue class and conditions, as Of and Known ask, for indices up to `reach`.
    void Serve(const CellRec& cell, int reach)
    {
        reach = std::clamp(reach, 1, Most);
        const bool wider = reach > m_reach;
        if (m_entries && !wider && cell.LaueCode == m_laue && cell.ReflConditions == m_conditions)
            return;
        if (!m_entries || wider || ++m_round == Rounds) {
            // A little wider than asked, so that the cells of a search, one a little larger than the other, do not
            // start afresh each time.
            if (wider && m_entries)
                reach = std::min(Most, std::max(reach, m_reach + m_reach / 4));
            const int side = 2 * reach + 1;
            m_entries.reset(
                static_cast<std::uint16_t*>(std::calloc(std::size_t(side * side * side), sizeof(std::uint16_t))));
            if (!m_entries)
                throw std::bad_alloc();
            m_reach = reach;
            m_round = 1;
        }
        m_laue = cell.LaueCode;
        m_conditions = cell.ReflConditions;
    }

    /// The multiplicity of the line named after the indices, for a cell of the class last served.
    int Of(const CellRec& cell, Miller hkl)
    {
        if (!Kept(m_reach, hkl))
            return LineMultiplicity(cell, hkl);
        std::uint16_t& entry = m_entries[At(m_reach, hkl)];
        if (entry >> ValueBits != m_round)
            entry = WorkedOut(cell, hkl);
        return entry & ValueMask;
    }

    /// What the table already holds, until the next Serve.
    class View {
    public:
        /// The multiplicity where the table holds it, else -1.
        int operator()(Miller hkl) const
        {
            if (!Kept(m_reach, hkl))
                return -1;
            const std::uint16_t entry = m_entries[At(m_reach, hkl)];
            return entry >> ValueBits == m_round ? entry & ValueMask : -1;
        }

    private:
        friend class Multiplicities;
        View(const std::uint16_t* entries, int reach, unsigned round)
            : m_entries(entries), m_reach(reach), m_round(round)
        {
        }
        const std::uint16_t* m_entries;
        int m_reach;
        unsigned m_round;
    };

    View Known() const { return {m_entries.get(), m_reach, m_round}; }

    /// Whether the table serves the cell's Laue class and conditions already.
    bool Serves(const CellRec& cell) const
    {
        return m_entries && cell.LaueCode == m_laue && cell.ReflConditions == m_conditions;
    }

private:
    static constexpr int Most = 48; // of any index kept
    static constexpr int ValueBits = 7;
    static constexpr int ValueMask = (1 << ValueBits) - 1;
    static constexpr unsigned Rounds = 1U << (16 - ValueBits);

    static bool Kept(int reach, Miller hkl)
    {
        return std::max({std::abs(hkl.H), std::abs(hkl.K), std::abs(hkl.L)}) <= reach;
    }
    static std::size_t At(int reach, Miller hkl)
    {
        const int side = 2 * reach + 1;
        return std::size_t(((hkl.H + reach) * side + hkl.K + reach) * side + hkl.L + reach);
    }
    [[gnu::noinline]] std::uint16_t WorkedOut(const CellRec& cell, Miller hkl) const
    {
        return std::uint16_t(m_round << ValueBits | unsigned(LineMultiplicity(cell, hkl)));
    }

    struct Free {
        void operator()(std::uint16_t* entries) const { std::free(entries); }
    };
    std::unique_ptr<std::uint16_t[], Free> m_entries;
    int m_reach = 0;
    unsigned m_round = 0;
    LaueClass m_laue = LaueClass::None;
    ReflConditionCodes m_conditions{};
};

// The tables of the few Laue classes and sets of conditions that a thread's lists take by turns: a candidate cell is
// judged with the conditions of its group, with its centring alone and with none, and the next cell with its group's
// again, so that a single table would start afresh at each of them.
class KnownMultiplicities {
public:
    /// The table that serves the cell's Laue class and conditions for indices up to `reach`: the one that served them
    /// last, or the one used longest ago.
    Multiplicities& For(const CellRec& cell, int reach)
    {
        std::size_t chosen = 0;
        for (std::size_t i = 0; i < Tables; ++i) {
            if (m_tables[i].Serves(cell)) {
                chosen = i;
                break;
            }
            if (m_used[i] < m_used[chosen])
                chosen = i;
        }
        m_used[chosen] = ++m_clock;
        m_tables[chosen].Serve(cell, reach);
        return m_tables[chosen];
    }

private:
    static constexpr std::size_t Tables = 3;
    std::array<Multiplicities, Tables> m_tables;
    std::array<std::uint64_t, Tables> m_used{};
    std::uint64_t m_clock = 0;
};

// Where in the sphere of reflections the lines' names lie. Each reflection of a class that turns every index's sign
// on its own (or, in 4/m, the signs of h and k together through its fourfold axis, which also swaps h and k) has an
// equivalent without a negative index, one of m-3m or 4/mmm an equivalent with h >= k >= l or h >= k, and one of m-3
// an equivalent whose h is its largest index (the rising order h < k < l goes before it), that the centring allows as
// it allows the reflection; it outranks the others, so only such indices can name a line.
struct NamingIndices {
    bool NonNegative = false;
    bool KUpToH = false;
    bool LUpToK = false;
    bool HLargestOrRising = false;

    bool Skips(int h, int k, int l) const { return HLargestOrRising && (h < k || h < l) && !(h < k && k < l); }
};

NamingIndices NamingIndicesOf(const CellRec& cell)
{
    // Centring codes of MeetsCentring: 3 C, 4 F and 5 I are the same for h and k; 1 A and 2 B are not, and 6 to 8,
    // the rhombohedral ones, tell a sign from the other.
    const int centring = cell.ReflConditions[0];
    const bool signFree = centring < 6;
    const bool hkFree = centring < 1 || (centring >= 3 && centring <= 5);
    const bool allFree = centring < 1 || centring == 4 || centring == 5;
    switch (cell.LaueCode) {
    case LaueClass::Orthorhombic:
        return {.NonNegative = signFree};
    case LaueClass::TetragonalLow:
        return {.NonNegative = signFree && hkFree};
    case LaueClass::CubicLow:
        return {.NonNegative = signFree, .HLargestOrRising = signFree && allFree};
    case LaueClass::TetragonalHigh:
        return {.NonNegative = signFree, .KUpToH = signFree && hkFree};
    case LaueClass::CubicHigh:
        return {.NonNegative = signFree, .KUpToH = allFree, .LUpToK = allFree};
    default:
        return {};
    }
}

void MergeEqualLines(std::vector<LineRec>& lines)
{
    std::size_t kept = 0;
    for (const LineRec& line : lines) {
        if (kept > 0 && lines[kept - 1].D - line.D <= SameD) {
            lines[kept - 1].Intensity += line.Intensity;
            lines[kept - 1].Tag = 1;
        } else {
            lines[kept++] = line;
        }
    }
    lines.resize(kept);
}

// Sorts and merges. Returns whether lines had to be dropped.
bool Condense(std::vector<LineRec>& lines, bool merge, std::size_t maxLines)
{
    // By spacing, then by the rank of the indices, which only lines of one spacing need.
    std::ranges::sort(lines, [](const LineRec& a, const LineRec& b) {
        return a.D != b.D ? a.D > b.D : Rank(a.Hkl()) > Rank(b.Hkl());
    });
    if (merge)
        MergeEqualLines(lines);
    if (lines.size() <= maxLines)
        return false;
    lines.resize(maxLines);
    return true;
}

// The k of one h whose rows may hold a line below an upper limit of 1/d, within [-most, most]: the least 1/d^2 of the
// row of h and k is a quadratic in k, and the range is a step wider on each side than its roots say, so that rounding
// cannot leave out a row. Every k where that quadratic does not open upwards.
std::pair<int, int> RangeOfK(const CellRec& cell, int h, double highDStar, int most)
{
    const auto& square = cell.RecipSq;
    const auto& cross = cell.RecipCross;
    const bool cubic = cell.CrystalSystem == CrystalSystem::Cubic;
    const double c2 = cubic ? square[0] : square[2];
    if (!(c2 > 0))
        return {-most, most};
    // The least 1/d^2 of the row (h, k): a k^2 + b k + c.
    const double a = cubic ? square[0] : square[1] - Square(double(cross[2])) / (4 * c2);
    const double b = cubic ? 0 : h * (cross[0] - double(cross[1]) * cross[2] / (2 * c2));
    const double c = cubic ? Square(h) * square[0] : Square(h) * (square[0] - Square(double(cross[1])) / (4 * c2));
    if (!(a > 0))
        return {-most, most};
    const double centre = -b / (2 * a);
    const double lowest = c - b * b / (4 * a);
    const double high = Square(highDStar) * (1 + 1e-6) + 1e-9;
    if (lowest > high)
        return {1, 0};
    const double outer = std::sqrt((high - lowest) / a);
    const auto index = [](double k) {
        return Scalar::Truncate(std::clamp(k, -2.0 * LargestIndex, 2.0 * LargestIndex));
    };
    return {std::max(-most, index(std::floor(centre - outer)) - 1),
            std::min(most, index(std::ceil(centre + outer)) + 1)};
}

// The l of one h and k whose 1/d may lie between two limits: at most two runs, by rising l, a step wider on each side
// than the roots of 1/d^2 = Q(l) say, so that rounding cannot leave out a line.
struct LSpan {
    std::array<std::pair<int, int>, 2> Runs{};
    std::size_t Count = 0;
};

LSpan SpanOfL(const CellRec& cell, double inverse, int h, int k, double lowDStar, double highDStar)
{
    // 1/d^2 = c2 l^2 + c1 l + c0, with inverse = 1 / c2.
    const auto& square = cell.RecipSq;
    const auto& cross = cell.RecipCross;
    const bool cubic = cell.CrystalSystem == CrystalSystem::Cubic;
    const double c2 = cubic ? square[0] : square[2];
    const double c1 = cubic ? 0 : double(h) * cross[1] + double(k) * cross[2];
    const double c0 = cubic ? (Square(h) + Square(k)) * square[0]
                            : Square(h) * square[0] + Square(k) * square[1] + double(h) * k * cross[0];
    if (!(c2 > 0))
        return {{std::pair(-LargestIndex, LargestIndex)}, 1};
    const auto index = [](double l) {
        return Scalar::Truncate(std::clamp(l, -2.0 * LargestIndex, 2.0 * LargestIndex));
    };
    const double centre = -c1 * inverse / 2;
    const double lowest = c0 - c1 * c1 * inverse / 4; // Q at the centre
    const double high = Square(highDStar);
    if (lowest > high * (1 + 1e-9) + 1e-12)
        return {}; // no l comes below the upper limit
    const double outer = std::sqrt(std::max(high - lowest, 0.0) * inverse);
    const int first = index(std::floor(centre - outer)) - 1;
    const int last = index(std::ceil(centre + outer)) + 1;
    const double low = Square(std::max(lowDStar, 0.0));
    if (low * (1 - 1e-9) - 1e-12 <= lowest)
        return {{std::pair(first, last)}, 1};
    // The l strictly between the roots of the lower limit lie below it.
    const double inner = std::sqrt((low - lowest) * inverse);
    const int below = index(std::ceil(centre - inner)) + 1;
    const int above = index(std::floor(centre + inner)) - 1;
    if (below > above)
        return {{std::pair(first, last)}, 1};
    return {{std::pair(first, below - 1), std::pair(above + 1, last)}, 2};
}

std::vector<LineRec> LinesOfStandardSetting(const CellRec& cell, HklLimits limits)
{
    const auto reach = [&](int axis) {
        const double length = cell.Lengths[cell.CrystalSystem == CrystalSystem::Cubic ? 0 : axis];
        const int limit = std::clamp(limits.MaxIndex, 0, LargestIndex);
        return Scalar::Truncate(std::min<double>(std::floor(length * limits.HighDStar + 0.1) + 1, limit));
    };
    const Miller most{reach(0), reach(1), reach(2)};
    const auto maxLines = static_cast<std::size_t>(limits.MaxLines);

    // The ranges of 1/d^2 that a line may take.
    std::vector<std::pair<double, double>> within;
    for (const auto& [low, high] : limits.Within)
        within.emplace_back(Square(std::max(low, 0.0)), Square(high));
    const auto isWithin = [&](double q) {
        if (within.empty())
            return true;
        const auto after = std::ranges::upper_bound(within, q, {}, &std::pair<double, double>::first);
        return after != within.begin() && q <= std::prev(after)->second;
    };

    thread_local KnownMultiplicities tables;
    Multiplicities& known = tables.For(cell, std::max({most.H, most.K, most.L}));
    const Multiplicities::View held = known.Known();
    const double c2 = cell.RecipSq[cell.CrystalSystem == CrystalSystem::Cubic ? 0 : 2];
    const double inverse = 1 / c2;
    const NamingIndices naming = NamingIndicesOf(cell);
    const int negative = naming.NonNegative ? 0 : 1; // whether the loops run through negative indices
    std::vector<LineRec> lines;
    // Room for as many lines as a triclinic cell has in the shell, so that the list is not copied as it grows; a list
    // longer than the room that a large cell is first given grows as it must.
    constexpr double MostRoom = 1 << 20; // lines
    const double shell = 4 * std::numbers::pi / 3 * (std::pow(limits.HighDStar, 3) - std::pow(limits.LowDStar, 3));
    const double room = shell * cell.Volume / 2;
    if (room > 0)
        lines.reserve(std::size_t(std::min({room, 2.0 * double(maxLines), MostRoom})) + 16);
    for (int h = -negative * most.H; h <= most.H; ++h) {
        const auto [fromK, toK] = RangeOfK(cell, h, limits.HighDStar, most.K);
        for (int k = std::max(fromK, -negative * most.K); k <= (naming.KUpToH ? std::min(toK, h) : toK); ++k) {
            const LSpan span = SpanOfL(cell, inverse, h, k, limits.LowDStar, limits.HighDStar);
            const int lastL = naming.LUpToK ? std::min(k, most.L) : most.L;
            for (const auto& [first, last] : std::span(span.Runs).first(span.Count)) {
                for (int l = std::max(first, -negative * most.L); l <= std::min(last, lastL); ++l) {
                    if ((h < 0) + (k < 0) + (l < 0) > 1 || naming.Skips(h, k, l))
                        continue; // its Friedel mate, or another equivalent, has the better name
                    // An equivalent that does not name its line costs no spacing once the table knows it.
                    const int multiplicity = held({h, k, l});
                    if (multiplicity == 0)
                        continue;
                    const double dStar = CalcDsp(cell, h, k, l);
                    if (!(dStar > limits.LowDStar && dStar < limits.HighDStar))
                        continue;
                    const int named = multiplicity < 0 ? known.Of(cell, {h, k, l}) : multiplicity;
                    if (named > 0 && isWithin(dStar * dStar))
                        lines.push_back({.D = float(1 / dStar), .Intensity = named, .H = h, .K = k, .L = l});
                }
            }
        }
        // A huge cell must not fill the memory: once there are too many lines, smaller spacings cannot matter.
        if (lines.size() > 2 * maxLines && Condense(lines, cell.MergeLines, maxLines))
            limits.HighDStar = std::min(limits.HighDStar, 1 / std::max(lines.back().D - 2 * SameD, SameD));
    }
    Condense(lines, cell.MergeLines, maxLines);
    return lines;
}

} // namespace

std::vector<LineRec> CalcHKL(const CellRec& cell, const HklLimits& limits)
{
    CellRec standard = cell;
    SwapABC(standard);
    CalcVolume(standard);
    if (standard.Volume <= 0 || limits.MaxLines < 1 || !(limits.HighDStar > 0))
        return {};

    HklLimits withoutOrigin = limits;
    withoutOrigin.LowDStar = std::max(limits.LowDStar, 0.0);
    auto lines = LinesOfStandardSetting(standard, withoutOrigin);
    if (standard.AxisSetting == 0)
        return lines;
    for (LineRec& line : lines) {
        const Miller hkl = SwapHKL(standard.AxisSetting, line.Hkl());
        line.H = hkl.H;
        line.K = hkl.K;
        line.L = hkl.L;
    }
    return lines;
}

} // namespace kelo
