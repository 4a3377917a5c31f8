#include "numlib/indexing/indexcell.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace kelo {

namespace {

constexpr int MissedLine = 100;          // a reflection without an observed line
constexpr int WrongFixedIndices = 10000; // also an observed line with fixed indices left unexplained
constexpr int FirstMatch = 20000;        // per unit of 1/d off
constexpr int RepeatMatch = 30000;

} // namespace

int UnknownsOf(CrystalSystem system)
{
    switch (system) {
    case CrystalSystem::Cubic:
        return 1;
    case CrystalSystem::Rhombohedral:
    case CrystalSystem::Hexagonal:
    case CrystalSystem::Tetragonal:
        return 2;
    case CrystalSystem::Orthorhombic:
        return 3;
    case CrystalSystem::Monoclinic:
        return 4;
    default:
        return 6;
    }
}

double DStarWindow(double errWindow, double dStar, double wavelength)
{
    // 1/d = 2 sin(theta) / lambda, so d(1/d) = cos(theta) / lambda d(2 theta).
    const double window = errWindow * Scalar::Radian;
    if (wavelength <= 0)
        return window / 2;
    const double sine = std::min(1.0, dStar * wavelength / 2);
    return window * std::sqrt(1 - sine * sine) / wavelength;
}

int HitFigure(const CellRec& cell)
{
    return cell.Fom - HitFigureFN * cell.FN;
}

int LinesPerUnindexed(CrystalSystem system)
{
    return system == CrystalSystem::Cubic ? 4 : 10;
}

int AllowedUnindexed(IndexingDepth depth, std::size_t lines, CrystalSystem system)
{
    return (depth >= IndexingDepth::Extensive ? 2 : 1) + int(lines) / LinesPerUnindexed(system);
}

int ForeignShareOf(std::size_t lines)
{
    return int(lines) / 3;
}

int AllowedUnindexed(IndexingDepth depth, std::size_t lines, CrystalSystem system, bool foreignShare)
{
    const int allowed = AllowedUnindexed(depth, lines, system);
    return foreignShare ? std::max(allowed, ForeignShareOf(lines)) : allowed;
}

double DistanceToNearest(const std::vector<double>& values, double value)
{
    const auto at = std::ranges::lower_bound(values, value);
    double nearest = std::numeric_limits<double>::infinity();
    if (at != values.end())
        nearest = *at - value;
    if (at != values.begin())
        nearest = std::min(nearest, value - *std::prev(at));
    return nearest;
}

double ChanceOfExplaining(int explained, int left, double covered)
{
    double chance = 0;
    for (int k = explained; k <= left; ++k)
        chance += std::exp(Scalar::LogGamma(left + 1.0) - Scalar::LogGamma(k + 1.0) - Scalar::LogGamma(left - k + 1.0) +
                           k * std::log(covered) + (left - k) * std::log1p(-covered));
    return chance;
}

double ReflectionReach(double errWindow, double dStar, double wavelength)
{
    return dStar + DStarWindow(errWindow, dStar, wavelength);
}

void CalcFMM(CellRec& cell, std::span<const LineRec> lines, std::span<const ObsLine> observed, double wavelength,
             int allowedUnindexed, double limit, std::vector<bool>* explained, bool anyStrength)
{
    if (explained)
        explained->assign(observed.size(), false);
    auto calculated = std::ssize(lines);
    const auto count = std::ssize(observed);
    const auto within =
        std::ranges::count_if(lines, [&](const LineRec& line) { return line.D > 0 && 1 / double(line.D) <= limit; });
    if (2 * within < count) {
        cell.Fom = MissedLine;
        return;
    }
    std::vector<bool> matched(observed.size(), false);
    std::vector<double> closeness; // of each line's first match: its distance in parts of its window
    long long penalty = 0;
    cell.Unmatched = 0;
    cell.Unindexed = 0;
    std::ptrdiff_t start = 0;
    for (const LineRec& line : lines) {
        if (line.D <= 0)
            continue;
        const double x = 1 / double(line.D);
        const double window = DStarWindow(cell.ErrWindow, x, wavelength);
        double best = window;
        std::ptrdiff_t found = -1;
        for (auto j = start; j < count; ++j) {
            const double y = observed[std::size_t(j)].DStar;
            if (y > x + window)
                break;
            if (const double distance = std::abs(y - x); distance < best) {
                if (found < 0)
                    start = j;
                best = distance;
                found = j;
            }
        }
        if (found < 0 && x > limit) {
            --calculated; // past the angle limit, where the lines end
            continue;
        }
        if (found < 0) {
            ++cell.Unmatched;
            penalty += MissedLine;
            continue;
        }
        const ObsLine& obs = observed[std::size_t(found)];
        if (obs.Fixed && obs.FixedHkl != line.Hkl()) {
            penalty += WrongFixedIndices;
        } else if (!matched[std::size_t(found)]) {
            penalty += Scalar::Truncate(FirstMatch * best);
            matched[std::size_t(found)] = true;
            closeness.push_back(best / window);
        } else {
            penalty += Scalar::Truncate(RepeatMatch * best);
        }
    }
    if (explained)
        *explained = matched;
    std::vector<int> unindexed;
    for (std::size_t j = 0; j < observed.size(); ++j) {
        if (matched[j])
            continue;
        if (observed[j].Fixed) {
            penalty += WrongFixedIndices;
        } else if (observed[j].Twin) {
            // The K-alpha-2 twin of a stronger line: any cell that explains the line explains its twin with it, where
            // the twin is a line at all, and a cell that leaves it leaves no line of its own. Charging it, and letting
            // it take a place of the allowance, set the cell that leaves it below cells of chance that meet it. A real
            // line at the twin's place is still explained by a cell that explains it.
            ++cell.Unindexed;
        } else {
            unindexed.push_back(Scalar::Truncate(MissedLine * std::sqrt(std::clamp(observed[j].Intensity, 1, 100))));
            ++cell.Unindexed;
        }
    }
    // The faintest of the lines that the cell leaves unexplained may belong to something else: as many as allowed
    // cost nothing, and the others their penalty. A line of half the strongest or more that is also stronger than three
    // in four of the list is the cell's own, and a cell that leaves it unexplained pays for it whatever the allowance;
    // but where lines of something else may be many, they are as strong as the cell's own: an impurity's strongest
    // lines, K-alpha-2 twins of strong lines and strong peaks read off their places.
    // That holds for a cell that puts its own lines within their errors, which lie well inside the window. The lines
    // that a cell meets only loosely, half of them further off than a sixth of their windows, say that it is a cell of
    // chance or a subcell that meets the strong lines of a pattern and leaves its others, and it is judged as where
    // lines of something else are few: else cells that meet a third of a pattern's lines by chance came above its own.
    if (anyStrength && !closeness.empty()) {
        const auto middle = closeness.begin() + std::ptrdiff_t(closeness.size() / 2);
        std::ranges::nth_element(closeness, middle);
        if (*middle > CloseShareOfWindow) {
            anyStrength = false;
            allowedUnindexed =
                std::min(allowedUnindexed, AllowedUnindexed(cell.Depth, observed.size(), cell.CrystalSystem));
        }
    }
    std::vector<int> intensities;
    for (const ObsLine& line : observed)
        if (!line.Fixed)
            intensities.push_back(std::clamp(line.Intensity, 1, 100));
    const auto quartile = intensities.begin() + std::ptrdiff_t(3 * intensities.size() / 4);
    std::ranges::nth_element(intensities, quartile);
    constexpr int HalfTheStrongest = 50;
    const int strong = Scalar::Truncate(
        MissedLine * std::sqrt(std::max(quartile == intensities.end() ? 0 : *quartile, HalfTheStrongest - 1)));
    std::ranges::sort(unindexed);
    for (std::size_t j = 0; j < unindexed.size(); ++j)
        if (j >= std::size_t(std::max(allowedUnindexed, 0)) || (!anyStrength && unindexed[j] > strong))
            penalty += unindexed[j];
    cell.Fom = calculated == 0 ? MissedLine : Scalar::Truncate(double(penalty) / calculated);
}

} // namespace kelo
