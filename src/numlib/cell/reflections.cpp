#include "numlib/cell/reflections.h"

#include "numlib/cell/axisswap.h"
#include "numlib/cell/conditions.h"
#include "numlib/cell/laue.h"
#include "numlib/cell/metric.h"
#include "numlib/maths/scalar.h"

#include <tuple>

namespace kelo {

namespace {

constexpr int LargestIndex = 99;
constexpr double SameD = 0.00001; // angstrom

// The greater the rank, the more conventional the indices: few negative ones, and the largest first.
auto Rank(Miller m)
{
    return std::tuple((m.H >= 0) + (m.K >= 0) + (m.L >= 0), m.L >= 0, m.K >= 0, m.H, m.K, m.L);
}

// Whether a line is named after this one of its equivalents.
bool NamesItsLine(const CellRec& cell, Miller hkl, const std::vector<Miller>& related)
{
    // In m-3 the two lines of one d are told apart as h > k > l and h < k < l.
    const auto rank = [&](Miller m) {
        return std::pair(cell.LaueCode == LaueClass::CubicLow && 0 <= m.H && m.H < m.K && m.K < m.L, Rank(m));
    };
    return std::ranges::none_of(related, [&](Miller other) {
        return std::max(rank(other), rank(FriedelMate(other))) > rank(hkl) && MeetsCentring(cell.ReflConditions, other);
    });
}

// The multiplicity of the line that is named after these indices; 0 when there is none.
int LineMultiplicity(const CellRec& cell, Miller hkl)
{
    if (!MeetsCentring(cell.ReflConditions, hkl))
        return 0;
    // The conditions name each glide plane in one orientation only, so every equivalent has to meet them.
    const auto related = LaueRelated(cell.LaueCode, hkl);
    const auto allowed = [&](Miller m) { return MeetsZoneConditions(cell.ReflConditions, m); };
    return NamesItsLine(cell, hkl, related) && std::ranges::all_of(related, allowed) ? 2 * int(related.size()) : 0;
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
    std::ranges::sort(lines, std::greater{}, [](const LineRec& line) { return std::pair(line.D, Rank(line.Hkl())); });
    if (merge)
        MergeEqualLines(lines);
    if (lines.size() <= maxLines)
        return false;
    lines.resize(maxLines);
    return true;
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

    std::vector<LineRec> lines;
    for (int h = -most.H; h <= most.H; ++h) {
        for (int k = -most.K; k <= most.K; ++k) {
            for (int l = -most.L; l <= most.L; ++l) {
                if ((h < 0) + (k < 0) + (l < 0) > 1)
                    continue; // its Friedel mate has the better name
                const double dStar = CalcDsp(cell, h, k, l);
                if (!(dStar > limits.LowDStar && dStar < limits.HighDStar))
                    continue;
                if (const int multiplicity = LineMultiplicity(cell, {h, k, l}))
                    lines.push_back({.D = float(1 / dStar), .Intensity = multiplicity, .H = h, .K = k, .L = l});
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
    for (LineRec& line : lines) {
        const Miller hkl = SwapHKL(standard.AxisSetting, line.Hkl());
        line.H = hkl.H;
        line.K = hkl.K;
        line.L = hkl.L;
    }
    return lines;
}

} // namespace kelo
