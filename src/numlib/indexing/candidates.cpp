#include "numlib/indexing/candidates.h"

#include "numlib/cell/conditions.h"
#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "numlib/indexing/reducedcell.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <ranges>
#include <tuple>

namespace kelo::Ix {

namespace {

using Scalar::Radian;
using Scalar::Square;

// fm compares every reflection up to the lines that judge a cell, as the run judges its hits: a cap on the indices or
// the count would leave a long axis's lines unexplained and rank its cell below one of more reflections by chance.
constexpr int EvaluationIndex = 99;
constexpr int EvaluationCount = 2000;

/// How seldom lines that a centred cell leaves may fall as near to the reflections that its centring forbids by
/// chance, for those reflections to be taken as their lattice's: as the order of the hits asks of a multiple.
constexpr double ChanceOfTheLinesExplained = 0.01;

CellConstants ConstantsOf(const CellRec& cell)
{
    return {cell.Lengths[0], cell.Lengths[1], cell.Lengths[2], cell.Angles[0], cell.Angles[1], cell.Angles[2]};
}

/// The cell in the control record's symmetry, reduced where the symmetry allows.
CellRec CellOf(const Search& s, const Fit& fit)
{
    CellRec cell = s.Control;
    for (int i = 0; i < 3; ++i) {
        cell.Lengths[std::size_t(i)] = float(fit.Form.Edges[std::size_t(i)]);
        cell.Angles[std::size_t(i)] = float(fit.Form.Angles[std::size_t(i)]);
    }
    cell.ZeroOffset = float(fit.Zero);
    const bool anyCondition = std::ranges::any_of(s.Control.ReflConditions, [](int c) { return c != 0; });
    if (s.System == CrystalSystem::Triclinic) {
        if (const std::optional<CellConstants> reduced = ReducedCell(ConstantsOf(cell)))
            for (std::size_t i = 0; i < 3; ++i) {
                cell.Lengths[i] = float((*reduced)[i]);
                cell.Angles[i] = float((*reduced)[3 + i]);
            }
    } else if (s.System == CrystalSystem::Monoclinic) {
        // The lattice is taken in the reduced mesh of a and c whatever axes it was found in: a setting of the group
        // whose centring or glide is tied to the choice of a and c holds it there, and the other settings are groups
        // of their own.
        const bool free = s.Control.AxisSetting == 0;
        double a = cell.Lengths[0];
        double c = cell.Lengths[2];
        double beta = cell.Angles[1] * Radian;
        if (free) {
            // Gauss reduction of the mesh of a and c.
            std::array<double, 2> u{a, 0};
            std::array<double, 2> w{c * std::cos(beta), c * std::sin(beta)};
            const auto dot = [](const std::array<double, 2>& x, const std::array<double, 2>& y) {
                return x[0] * y[0] + x[1] * y[1];
            };
            for (int round = 0; round < 50; ++round) {
                if (dot(w, w) < dot(u, u))
                    std::swap(u, w);
                const double m = std::nearbyint(dot(u, w) / dot(u, u));
                if (m == 0)
                    break;
                w = {w[0] - m * u[0], w[1] - m * u[1]};
            }
            a = std::sqrt(dot(u, u));
            c = std::sqrt(dot(w, w));
            beta = std::acos(std::clamp(dot(u, w) / (a * c), -1.0, 1.0));
        }
        if (beta < std::numbers::pi / 2)
            beta = std::numbers::pi - beta;
        cell.Lengths[0] = float(a);
        cell.Lengths[2] = float(c);
        cell.Angles[1] = float(beta / Radian);
    } else if (s.System == CrystalSystem::Orthorhombic && !anyCondition) {
        std::ranges::sort(cell.Lengths);
    }
    CalcVolume(cell);
    return cell;
}

/// The lines of a cell from the control record's lower limit of 1/d, or from the limits' own where it is above.
std::vector<LineRec> EvaluationLines(const Search& s, const CellRec& cell, HklLimits limits)
{
    CellRec copy = cell;
    copy.CellValid = false;
    copy.MergeLines = false;
    limits.LowDStar = std::max(limits.LowDStar, double(s.Control.TwoThetaLo));
    return CalcHKL(copy, limits);
}

/// Whether every reflection that the cell's space group allows has a d-spacing of at most MaxCell.
bool WithinMaxCell(const Search& s, const CellRec& cell)
{
    CellRec copy = cell;
    copy.CellValid = false;
    copy.MergeLines = false;
    constexpr int MostIndex = 4; // along edges of up to twice MaxCell, more than enough to reach below it
    return CalcHKL(copy, {.LowDStar = 0, .HighDStar = 1.0 / s.Control.MaxCell, .MaxIndex = MostIndex, .MaxLines = 1})
        .empty();
}

/// The upper 1/d of the reflections that fm compares wherever they lie: an error window above the last of the lines
/// that judge a cell. Further up they count only where they explain a line.
double JudgedLimit(const Search& s)
{
    const std::size_t count = s.Request.Observed.size();
    const std::size_t judged = s.Request.Judged == 0 ? count : std::min(count, s.Request.Judged);
    if (judged == count)
        return s.Control.TwoThetaHi;
    const double last = s.Request.Observed[judged - 1].DStar;
    return std::min(double(s.Control.TwoThetaHi), last + DStarWindow(s.Control.ErrWindow, last, s.Request.Wavelength));
}

/// A limit of 1/d as it lies without the zero offset, as the lines do.
double WithoutZero(const Search& s, double dStar, double zero)
{
    if (zero == 0 || s.Request.Wavelength <= 0)
        return dStar;
    const double twoTheta = 2 * std::asin(std::min(1.0, dStar * s.Request.Wavelength / 2)) / Radian;
    return 2 * std::sin((twoTheta - zero) * Radian / 2) / s.Request.Wavelength;
}

/// The ranges of 1/d, by rising 1/d and apart, within which a reflection above `limit` may explain one of the lines:
/// twice their error windows, which is more than fm allows.
std::vector<std::pair<double, double>> WindowsAbove(const Search& s, std::span<const ObsLine> lines, double limit)
{
    std::vector<std::pair<double, double>> windows;
    for (const ObsLine& line : lines) {
        const double window = 2 * DStarWindow(s.Control.ErrWindow, line.DStar, s.Request.Wavelength);
        if (line.DStar + window <= limit)
            continue;
        const double low = std::max(limit, line.DStar - window);
        if (!windows.empty() && low <= windows.back().second)
            windows.back().second = std::max(windows.back().second, line.DStar + window);
        else
            windows.emplace_back(low, line.DStar + window);
    }
    return windows;
}

/// Observed lines as they lie without the cell's zero offset.
std::vector<ObsLine> CorrectedLines(const Search& s, double zero)
{
    std::vector<ObsLine> lines(s.Request.Observed.begin(), s.Request.Observed.end());
    if (zero == 0 || s.Request.Wavelength <= 0)
        return lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i].DStarSq = float(CorrectedQ(s, lines[i], zero));
        lines[i].DStar = std::sqrt(lines[i].DStarSq);
    }
    return lines;
}

/// de Wolff's figure M(N) over all observed lines, with the reflections that the symmetry allows, lowered by the
/// share of lines left unindexed. Zero when too many are.
double Score(const Search& s, const CellRec& cell, double zero)
{
    const double lastQ = CorrectedQ(s, s.Q.size() - 1, zero);
    const double lastDStar = std::sqrt(lastQ);
    const std::vector<LineRec> lines =
        EvaluationLines(s, cell, {.HighDStar = lastDStar + s.Tolerance.back() / (2 * lastDStar)});
    std::vector<double> calc;
    for (const LineRec& line : lines)
        calc.push_back(1 / Square(double(line.D)));
    std::ranges::sort(calc);
    int indexed = 0;
    int twins = 0; // left unindexed, which lattices may leave beyond their misses, as fm leaves them free
    double errors = 0;
    for (std::size_t i = 0; i < s.Q.size(); ++i) {
        const double q = CorrectedQ(s, i, zero);
        const auto at = std::ranges::lower_bound(calc, q);
        double best = s.Tolerance[i];
        if (at != calc.end())
            best = std::min(best, *at - q);
        if (at != calc.begin())
            best = std::min(best, q - *std::prev(at));
        if (best < s.Tolerance[i]) {
            ++indexed;
            errors += best;
        } else if (s.Line(i).Twin) {
            ++twins;
        }
    }
    const int count = int(s.Q.size());
    if (count - indexed - twins > SearchMisses(s, std::size_t(count)) || indexed == 0)
        return 0;
    const auto possible = std::ranges::upper_bound(calc, lastQ + 1e-12) - calc.begin();
    const double mean = std::max(errors / indexed, 1e-6 * lastQ);
    return lastQ / (2 * mean * double(std::max<std::ptrdiff_t>(possible, 1))) * Square(double(indexed) / count);
}

/// Whether the reflections of a centred cell's edges without the centring, `lattice`, explain the lines that the
/// cell leaves as the lattice's own, `byCell` telling those that the cell explains and `byLattice` those that they do.
/// A line of something else lies anywhere within the window of the reflection that meets it; a line of the lattice as
/// near to it as the lattice's other lines lie to theirs. So none of the lines must lie farther from its reflection
/// than every line that both explain, and they must be more than the reflections that the centring forbids would meet
/// by chance that near, over the span of the lines. Where the cell leaves a third of the lines or more, lines of the
/// lattice that a centred cell of chance misses rather than lines of something else, any one is enough. Distances are
/// in parts of each line's window, which is of one width in 2-theta throughout; K-alpha-2 twins tell nothing.
bool ExplainsTheLinesLeftBeyondChance(const Search& s, const CellRec& cell, std::span<const ObsLine> observed,
                                      const std::vector<LineRec>& lattice, const std::vector<bool>& byCell,
                                      const std::vector<bool>& byLattice)
{
    if (observed.size() < 2)
        return false;
    const auto window = [&](double dStar) { return DStarWindow(s.Control.ErrWindow, dStar, s.Request.Wavelength); };
    std::vector<double> reflections;
    std::vector<double> forbidden;
    for (const LineRec& line : lattice)
        if (line.D > 0) {
            reflections.push_back(1 / double(line.D));
            if (!MeetsCentring(cell.ReflConditions, line.Hkl()))
                forbidden.push_back(1 / double(line.D));
        }
    std::ranges::sort(reflections);
    double span = 0; // of the lines, in windows
    for (std::size_t j = 0; j + 1 < observed.size(); ++j) {
        const double from = observed[j].DStar;
        const double to = observed[j + 1].DStar;
        span += (to - from) / window((from + to) / 2);
    }
    const double low = observed.front().DStar - window(observed.front().DStar);
    const double high = observed.back().DStar + window(observed.back().DStar);
    const auto extra = std::ranges::count_if(forbidden, [&](double dStar) { return dStar >= low && dStar <= high; });
    int left = 0;
    int explained = 0;
    double farthest = 0;
    double others = 0;
    double farthestOther = 0;
    int otherCount = 0;
    for (std::size_t j = 0; j < observed.size(); ++j) {
        if (observed[j].Twin)
            continue;
        left += byCell[j] ? 0 : 1;
        if (!byLattice[j])
            continue;
        const double dStar = observed[j].DStar;
        const double offset = DistanceToNearest(reflections, dStar) / window(dStar);
        if (!byCell[j]) {
            farthest = std::max(farthest, offset);
            ++explained;
        } else {
            others += offset;
            farthestOther = std::max(farthestOther, offset);
            ++otherCount;
        }
    }
    if (explained == 0 || otherCount == 0 || span <= 0 || farthest > farthestOther)
        return false;
    if (left >= ForeignShareOf(observed.size()))
        return true;
    const double near = std::min(1.0, std::max(farthest, others / otherCount));
    const double covered = double(extra) * 2 * near / span;
    return covered < 1 && ChanceOfExplaining(explained, left, covered) < ChanceOfTheLinesExplained;
}

/// Whether the mesh of a and c of a monoclinic cell is reduced, with beta at most 120 degrees.
bool ReducedMesh(const CellRec& cell)
{
    const double a = cell.Lengths[0];
    const double c = cell.Lengths[2];
    const double ac = std::abs(a * c * std::cos(cell.Angles[1] * Radian));
    constexpr double Slack = 1.001;
    return 2 * ac <= std::min(a * a, c * c) * Slack;
}

/// The cell as a candidate of the control record's space group, when its reflections explain the lines.
std::optional<Candidate> EvaluateCell(const Search& s, CellRec cell, const LatticeFit& lattice)
{
    // Other settings of the group hold the cell with reduced axes.
    if ((s.System == CrystalSystem::Monoclinic && !ReducedMesh(cell)) || !WithinMaxCell(s, cell))
        return std::nullopt;
    // The reflections reach the angle limit as it lies without the zero offset, as the lines do; past the lines that
    // judge the cell, where a list often holds only the strongest of many, only those that explain a line count: those
    // are sought within the window of each line there, without a list of all the others.
    const std::vector<ObsLine> observed = CorrectedLines(s, lattice.Zero);
    const double high = WithoutZero(s, s.Control.TwoThetaHi, lattice.Zero);
    const double judged = std::min(high, WithoutZero(s, JudgedLimit(s), lattice.Zero));
    const std::vector<std::pair<double, double>> windows =
        judged < high ? WindowsAbove(s, observed, judged) : std::vector<std::pair<double, double>>{};
    const auto judge = [&](CellRec& c, std::vector<bool>* explained) {
        std::vector<LineRec> lines =
            EvaluationLines(s, c, {.HighDStar = judged, .MaxIndex = EvaluationIndex, .MaxLines = EvaluationCount});
        if (judged < high) {
            const std::vector<LineRec> further =
                EvaluationLines(s, c, {.LowDStar = judged, .HighDStar = high, .Within = windows});
            lines.insert(lines.end(), further.begin(), further.end());
        }
        const bool many = s.ForeignShare && s.Request.ManyForeign;
        CalcFMM(c, lines, observed, s.Request.Wavelength,
                AllowedUnindexed(s.Control.Depth, s.Request.Observed.size(), s.System, many), judged, explained, many);
        return lines;
    };
    std::vector<bool> explained;
    judge(cell, &explained);
    // A cell at or above the cutoff is no candidate, whatever its other figure.
    if (cell.Fom >= s.Cutoff)
        return std::nullopt;
    // Lines that the conditions of the group leave unindexed, but its lattice explains, are not of something else.
    // Of a centred cell the lattice is centred. Its edges without the centring have twice its reflections, or three
    // or four times, and meet lines of something else by chance: the lines that only the centring leaves are the
    // lattice's own only where those edges explain them as the order of the hits asks of a multiple of a cell, which
    // the primitive cell of a centred cell's edges is: as near as its other lines, and more of them than chance gives
    // reflections so many. A centred cell of chance, whose sparse reflections miss lines of the list's lattice, leaves
    // many of them, where a list's lines of something else are seldom as many as a third of its lines; so a cell that
    // leaves a third or more is no candidate where its edges without the centring explain any of them as near as
    // their own. Otherwise C and I cells that left a laboratory's lines of something else, a few of them within the
    // windows of reflections that the centring forbids, lost to the primitive cells of their edges, which the order
    // then put above the centred cell that leaves no lines of the lattice.
    if (s.ForeignShare && cell.Unindexed > FewMisses(s, s.Q.size())) {
        CellRec centred = cell;
        std::fill(centred.ReflConditions.begin() + 1, centred.ReflConditions.end(), 0);
        judge(centred, nullptr);
        if (cell.Unindexed > centred.Unindexed)
            return std::nullopt;
        CellRec primitive = cell;
        primitive.ReflConditions = {};
        std::vector<bool> byPrimitive;
        const std::vector<LineRec> reflections = judge(primitive, &byPrimitive);
        if (cell.Unindexed > primitive.Unindexed &&
            ExplainsTheLinesLeftBeyondChance(s, cell, observed, reflections, explained, byPrimitive))
            return std::nullopt;
    }
    const double score = Score(s, cell, lattice.Zero);
    if (score <= 0)
        return std::nullopt;
    return Candidate{cell, score, lattice.Reduced};
}

/// The cell refined by least squares on the lines that the reflections of its group meet closely, with the zero offset
/// where the wavelength is known and without one, each pass from the fit before; none where no fit is made.
std::vector<std::pair<CellRec, double>> RefinedInGroup(const Search& s, const CellRec& start, double startZero)
{
    constexpr int Passes = 3;
    constexpr double Spread = 3;    // times the median error, in parts of the window
    constexpr double Closest = 0.1; // the least reach, in parts of the window
    const std::size_t count = s.Q.size();
    const bool seekZero = s.Request.Wavelength > 0 && !s.ZeroSlopes.empty() && int(count) >= s.Unknowns + 4;
    std::vector<std::pair<CellRec, double>> fits;
    for (const bool withZero : {true, false}) {
        if (withZero && !seekZero)
            continue;
        CellRec cell = start;
        double zero = withZero ? startZero : 0;
        for (int pass = 0; pass < Passes; ++pass) {
            const std::vector<LineRec> lines =
                EvaluationLines(s, cell,
                                {.HighDStar = std::sqrt(CorrectedQ(s, count - 1, zero) + s.Tolerance.back()),
                                 .MaxIndex = EvaluationIndex,
                                 .MaxLines = EvaluationCount});
            std::vector<std::pair<double, Miller>> calc;
            for (const LineRec& line : lines)
                if (line.D > 0)
                    calc.emplace_back(1 / Square(double(line.D)), line.Hkl());
            std::ranges::sort(calc, {}, &std::pair<double, Miller>::first);
            if (calc.empty())
                break;
            // The nearest reflection of each line within its window; a reflection goes to its nearest line alone.
            std::vector<int> taken(count, -1);
            std::vector<double> errors(count, 0);
            for (std::size_t i = 0; i < count; ++i) {
                const double q = CorrectedQ(s, i, zero);
                const auto at = std::ranges::lower_bound(calc, q, {}, &std::pair<double, Miller>::first);
                std::size_t best = calc.size();
                double off = s.Tolerance[i];
                if (at != calc.end() && at->first - q < off) {
                    off = at->first - q;
                    best = std::size_t(at - calc.begin());
                }
                if (at != calc.begin() && q - std::prev(at)->first < off) {
                    off = q - std::prev(at)->first;
                    best = std::size_t(std::prev(at) - calc.begin());
                }
                if (best == calc.size())
                    continue;
                taken[i] = int(best);
                errors[i] = off / s.Tolerance[i];
            }
            for (std::size_t i = 0; i + 1 < count; ++i)
                for (std::size_t j = i + 1; j < count && taken[i] >= 0; ++j)
                    if (taken[j] == taken[i]) {
                        if (errors[j] < errors[i])
                            taken[i] = -1;
                        else
                            taken[j] = -1;
                    }
            std::vector<double> within;
            for (std::size_t i = 0; i < count; ++i)
                if (taken[i] >= 0)
                    within.push_back(errors[i]);
            if (within.empty())
                break;
            std::ranges::nth_element(within, within.begin() + std::ptrdiff_t(within.size() / 2));
            const double reach = std::min(1.0, std::max(Closest, Spread * within[within.size() / 2]));
            const int terms = UnknownsOf(s.System);
            const int n = terms + (withZero ? 1 : 0);
            std::array<double, 49> normal{};
            std::array<double, 7> right{};
            int rows = 0;
            for (std::size_t i = 0; i < count; ++i) {
                if (taken[i] < 0 || errors[i] > reach)
                    continue;
                std::array<double, 7> x{};
                FormRow(s.System, calc[std::size_t(taken[i])].second, x.data());
                if (withZero)
                    x[std::size_t(terms)] = s.ZeroSlopes[i];
                const double weight = 1 / Square(s.Tolerance[i]);
                // The observation is Q of the uncorrected angle; the zero term carries the correction.
                const double observed = s.Q[i];
                for (int r = 0; r < n; ++r) {
                    right[std::size_t(r)] += weight * x[std::size_t(r)] * observed;
                    for (int c = 0; c < n; ++c)
                        normal[std::size_t(r * n + c)] += weight * x[std::size_t(r)] * x[std::size_t(c)];
                }
                ++rows;
            }
            if (rows < n + 1 || !SolveSmall(n, normal.data(), right.data()))
                break;
            const FormTerms form = ExpandForm(s.System, right.data());
            if (form[0] <= 0 || form[1] <= 0 || form[2] <= 0)
                break;
            const double nextZero = withZero ? right[std::size_t(terms)] : zero;
            if (std::abs(nextZero) > LargestZero)
                break;
            CellRec next = cell;
            for (std::size_t k = 0; k < 3; ++k)
                next.Lengths[k] = float(1 / std::sqrt(form[k]));
            next.ZeroOffset = float(nextZero);
            CalcVolume(next);
            const bool same = next.Lengths == cell.Lengths && nextZero == zero;
            cell = next;
            zero = nextZero;
            if (same)
                break;
        }
        if (cell.Lengths != start.Lengths || zero != startZero)
            fits.emplace_back(cell, zero);
    }
    return fits;
}

/// The candidate as EvaluateCell gives it, or the cell refined in its group where that meets the lines far better: the
/// lattice was refined as a primitive one, and where lines of something else lie within the windows of reflections
/// that the group forbids, they pull it and its zero offset off the group's own lines, which it then meets loosely.
/// Refined on those lines it meets them within their errors again, and its fm falls to a fraction of what it was; a
/// cell of chance refined so gains a few fm, and gaining them it passed the right cells of laboratories' lists. So
/// the refined cell is taken only where its fm is at most half the cell's as developed.
std::optional<Candidate> EvaluateRefined(const Search& s, const CellRec& cell, const LatticeFit& lattice)
{
    constexpr int MendedFmShare = 2; // the refined cell's fm times this, at most the developed one's
    std::optional<Candidate> best = EvaluateCell(s, cell, lattice);
    if (!best || !s.ForeignShare || s.System != CrystalSystem::Orthorhombic)
        return best;
    for (const auto& [refined, zero] : RefinedInGroup(s, best->Cell, lattice.Zero)) {
        LatticeFit moved = lattice;
        moved.Zero = zero;
        // A cell refined to the same lattice is the lattice as it was developed: only one drawn off is mended.
        const std::optional<CellConstants> reduced = ReducedCell(ConstantsOf(refined));
        if (!reduced || SameReducedCell(*reduced, best->Reduced, SameCell))
            continue;
        moved.Reduced = *reduced;
        CellRec again = cell;
        again.Lengths = refined.Lengths;
        again.ZeroOffset = float(zero);
        CalcVolume(again);
        const std::optional<Candidate> candidate = EvaluateCell(s, again, moved);
        if (candidate && MendedFmShare * candidate->Cell.Fom <= best->Cell.Fom)
            best = candidate;
    }
    return best;
}

} // namespace

/// The lattice as a cell of the control record's space group, when its reflections explain the lines.
std::optional<Candidate> Evaluate(const Search& s, const LatticeFit& lattice)
{
    CellRec cell = CellOf(s, {lattice.Form, lattice.Zero});
    const bool anyCondition = std::ranges::any_of(s.Control.ReflConditions, [](int c) { return c != 0; });
    if (s.System != CrystalSystem::Orthorhombic || !anyCondition)
        return EvaluateRefined(s, cell, lattice);
    // The conditions of an orthorhombic group tie its axes to the lattice's, and a lattice is found in one order of
    // its axes, whichever its lines were indexed in: each order that the conditions tell apart is tried, and the one
    // of the lowest fm kept.
    std::optional<Candidate> best;
    const std::array<float, 3> edges = cell.Lengths;
    for (const std::array<int, 3>& order : s.Orders) {
        for (std::size_t i = 0; i < 3; ++i)
            cell.Lengths[i] = edges[std::size_t(order[i])];
        CalcVolume(cell);
        const std::optional<Candidate> candidate = EvaluateRefined(s, cell, lattice);
        if (candidate && (!best || candidate->Cell.Fom < best->Cell.Fom ||
                          (candidate->Cell.Fom == best->Cell.Fom && candidate->Score > best->Score)))
            best = candidate;
    }
    return best;
}

bool Better(const Candidate& x, const Candidate& y)
{
    if (x.Score != y.Score)
        return x.Score > y.Score;
    return std::tie(x.Cell.Volume, x.Cell.Lengths, x.Cell.Angles) <
           std::tie(y.Cell.Volume, y.Cell.Lengths, y.Cell.Angles);
}

} // namespace kelo::Ix
