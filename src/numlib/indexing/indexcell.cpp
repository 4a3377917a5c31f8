#include "numlib/indexing/indexcell.h"

#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "numlib/indexing/quadraticform.h"
#include "numlib/indexing/reducedcell.h"
#include "numlib/maths/scalar.h"
#include "numlib/parallel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <ranges>
#include <span>
#include <unordered_map>
#include <vector>

namespace kelo {

namespace {

using Scalar::Radian;
using Scalar::Square;

constexpr double ShortestEdge = 2.0; // angstrom
constexpr int EvaluationIndex = 10;  // the largest Miller index of the lines that fm compares
constexpr int EvaluationCount = 100;
constexpr int MostReported = 20;    // candidates per call
constexpr double LargestZero = 0.5; // degrees 2-theta
constexpr double SameCell = 0.003;  // relative, between reduced cells
constexpr int FaintestLine = 2;     // percent of the strongest that a line of the search must have

/// The trial reflections and their window by depth: Rapid, Routine, Extensive, Exhaustive.
constexpr std::array<int, 4> TrialCounts{6, 13, 22, 28};
constexpr std::array<int, 4> Widths{1, 1, 2, 3};

int TrialCount(const CellRec& control, std::size_t available)
{
    const int depth = std::clamp(int(control.Depth), 0, 3);
    int count = TrialCounts[std::size_t(depth)];
    if (depth == 0 && control.CrystalSystem == CrystalSystem::Monoclinic)
        count = 7;
    if (depth == 0 && control.CrystalSystem == CrystalSystem::Triclinic)
        count = 9;
    return std::min(count, int(available));
}

struct Search {
    const CellRec& Control;
    const IndexRequest& Request;
    CrystalSystem System;
    int Unknowns = 0;
    int Width = 1;
    std::vector<Miller> Trials;
    std::vector<std::vector<int>> Bases; // the observed lines that take trial indices
    std::vector<std::size_t> Used;       // the observed lines that the search takes, without the faintest
    std::vector<double> Q;               // of those lines
    std::vector<double> Tolerance;       // of Q: the error window at each line
    int AllowedMisses = 1;

    const ObsLine& Line(std::size_t i) const { return Request.Observed[Used[i]]; }
};

struct Candidate {
    CellRec Cell;
    double Score = 0;        // the higher the better
    CellConstants Reduced{}; // of Cell
};

/// Q of an observed line when the pattern's zero lies `zero` degrees off.
double CorrectedQ(const Search& s, const ObsLine& line, double zero)
{
    if (zero == 0 || s.Request.Wavelength <= 0 || line.TwoTheta <= 0)
        return line.DStarSq;
    return Square(2 * std::sin((line.TwoTheta - zero) * Radian / 2) / s.Request.Wavelength);
}

/// The same of a line of the search.
double CorrectedQ(const Search& s, std::size_t i, double zero)
{
    return CorrectedQ(s, s.Line(i), zero);
}

/// dQ / d(2-theta in degrees) of an observed line.
double ZeroSlope(const Search& s, std::size_t i)
{
    const ObsLine& line = s.Line(i);
    const double theta = line.TwoTheta * Radian / 2;
    return 2 * line.DStar * std::cos(theta) / s.Request.Wavelength * Radian;
}

/// Solves a small system in place by Gaussian elimination with partial pivoting. False when it is singular.
bool SolveSmall(int n, double* m, double* x)
{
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

/// The number of observed lines that the form cannot index, counted up to one more than `allowed`.
int Misses(const Search& s, const QuadraticForm& form, double widen, int allowed, std::span<const int> exact = {})
{
    int misses = 0;
    for (std::size_t i = 0; i < s.Q.size(); ++i) {
        // The lines that the form was solved from are met by it.
        if (std::ranges::find(exact, int(i)) != exact.end())
            continue;
        if (!form.Nearest(s.Q[i], widen * s.Tolerance[i]) && ++misses > allowed)
            break;
    }
    return misses;
}

struct Fit {
    QuadraticForm Form;
    double Zero = 0;
};

/// Least squares of the form, and of the zero offset, against the lines that it indexes. None when more than `allowed`
/// lines lie outside `widen` times their window.
std::optional<Fit> RefineForm(const Search& s, Fit fit, double widen, bool withZero, int allowed)
{
    const int n = s.Unknowns + (withZero ? 1 : 0);
    std::array<double, 49> normal{};
    std::array<double, 7> right{};
    std::array<double, 7> row{};
    int used = 0;
    int misses = 0;
    for (std::size_t i = 0; i < s.Q.size(); ++i) {
        const double q = CorrectedQ(s, i, fit.Zero);
        const std::optional<Miller> m =
            s.Line(i).Fixed ? std::optional(s.Line(i).FixedHkl) : fit.Form.Nearest(q, widen * s.Tolerance[i]);
        if (!m || std::abs(fit.Form.Q(*m) - q) > widen * s.Tolerance[i]) {
            if (++misses > allowed)
                return std::nullopt;
            continue;
        }
        FormRow(s.System, *m, row.data());
        if (withZero)
            row[std::size_t(s.Unknowns)] = ZeroSlope(s, i);
        const double weight = 1 / Square(s.Tolerance[i]);
        // The observation is Q of the uncorrected angle; the zero term carries the correction.
        const double observed = CorrectedQ(s, i, 0);
        for (int r = 0; r < n; ++r) {
            right[std::size_t(r)] += weight * row[std::size_t(r)] * observed;
            for (int c = 0; c < n; ++c)
                normal[std::size_t(r) * std::size_t(n) + std::size_t(c)] +=
                    weight * row[std::size_t(r)] * row[std::size_t(c)];
        }
        ++used;
    }
    if (used < n + 1 || !SolveSmall(n, normal.data(), right.data()))
        return std::nullopt;
    const std::optional<QuadraticForm> form =
        MakeForm(ExpandForm(s.System, right.data()), ShortestEdge, s.Control.MaxCell);
    if (!form)
        return std::nullopt;
    const double zero = withZero ? right[std::size_t(s.Unknowns)] : 0;
    if (std::abs(zero) > LargestZero)
        return std::nullopt;
    return Fit{*form, zero};
}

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
        // Only the centring and the glide planes are tied to the choice of a and c; 0k0 is not.
        const bool free = s.Control.AxisSetting == 0 && std::ranges::all_of(std::views::iota(0, 11), [&](int i) {
                              return s.Control.ReflConditions[std::size_t(i)] == 0;
                          });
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

/// The lines of a cell between the control record's limits of 1/d, as fm compares them.
std::vector<LineRec> EvaluationLines(const Search& s, const CellRec& cell, int maxIndex, int maxLines, double high)
{
    CellRec copy = cell;
    copy.CellValid = false;
    copy.MergeLines = false;
    return CalcHKL(copy,
                   {.LowDStar = s.Control.TwoThetaLo, .HighDStar = high, .MaxIndex = maxIndex, .MaxLines = maxLines});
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
double Score(const Search& s, const CellRec& cell, const QuadraticForm& form, double zero)
{
    const double lastQ = CorrectedQ(s, s.Q.size() - 1, zero);
    const double lastDStar = std::sqrt(lastQ);
    const std::vector<LineRec> lines =
        EvaluationLines(s, cell, 99, 20000, lastDStar + s.Tolerance.back() / (2 * lastDStar));
    std::vector<double> calc;
    for (const LineRec& line : lines)
        calc.push_back(1 / Square(double(line.D)));
    std::ranges::sort(calc);
    int indexed = 0;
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
        }
    }
    const int count = int(s.Q.size());
    if (count - indexed > s.AllowedMisses + count / 10 || indexed == 0)
        return 0;
    const auto possible = std::ranges::upper_bound(calc, lastQ + 1e-12) - calc.begin();
    const double mean = std::max(errors / indexed, 1e-6 * lastQ);
    (void)form;
    return lastQ / (2 * mean * double(std::max<std::ptrdiff_t>(possible, 1))) * Square(double(indexed) / count);
}

/// Refines a solution of the base lines, and keeps it when it indexes enough lines.
std::optional<LatticeFit> Develop(const Search& s, const QuadraticForm& start, std::span<const int> base)
{
    // Wide at first, since the errors of the base lines grow along the pattern, and a zero offset adds its own. A
    // solution that misses more lines than the search allows is dropped before it is refined, and a refined one that
    // misses more than the result may is dropped at once.
    constexpr std::array<double, 4> Widening{2.0, 1.5, 1.2, 1.0};
    const int allowed = s.AllowedMisses + int(s.Q.size()) / 10;
    if (Misses(s, start, Widening[0], s.AllowedMisses, base) > s.AllowedMisses)
        return std::nullopt;
    Fit fit{start, 0};
    const bool seekZero = s.Request.Wavelength > 0 && int(s.Q.size()) >= s.Unknowns + 4;
    for (const double widen : Widening) {
        // The zero offset only once the form stands.
        std::optional<Fit> next =
            seekZero && widen < Widening[0] ? RefineForm(s, fit, widen, true, allowed) : std::nullopt;
        if (!next)
            next = RefineForm(s, fit, widen, false, allowed);
        if (!next)
            return std::nullopt;
        fit = *next;
    }

    // Lines indexed, and their errors; the reflections up to the last line go by the volume.
    int indexed = 0;
    double errors = 0;
    for (std::size_t i = 0; i < s.Q.size(); ++i) {
        double error = 0;
        if (fit.Form.Nearest(CorrectedQ(s, i, fit.Zero), s.Tolerance[i], &error)) {
            ++indexed;
            errors += error;
        }
    }
    if (int(s.Q.size()) - indexed > allowed)
        return std::nullopt;
    const auto& e = fit.Form.Edges;
    const double lastDStar = std::sqrt(s.Q.back());
    const double volume = e[0] * e[1] * e[2];
    const double mean = std::max(errors / indexed, 1e-9);
    const double score =
        Square(double(indexed) / double(s.Q.size())) / (mean * volume * lastDStar * lastDStar * lastDStar);
    const CellConstants constants{e[0], e[1], e[2], fit.Form.Angles[0], fit.Form.Angles[1], fit.Form.Angles[2]};
    const std::optional<CellConstants> reduced = ReducedCell(constants);
    if (!reduced)
        return std::nullopt;
    return LatticeFit{fit.Form, fit.Zero, score, *reduced};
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

/// The lattice as a cell of the control record's space group, when its reflections explain the lines.
std::optional<Candidate> Evaluate(const Search& s, const LatticeFit& lattice)
{
    const Fit fit{lattice.Form, lattice.Zero};
    CellRec cell = CellOf(s, fit);
    // Other settings of the group hold the cell with reduced axes.
    if (s.System == CrystalSystem::Monoclinic && !ReducedMesh(cell))
        return std::nullopt;
    const double score = Score(s, cell, fit.Form, fit.Zero);
    if (score <= 0)
        return std::nullopt;
    const std::vector<LineRec> lines = EvaluationLines(s, cell, EvaluationIndex, EvaluationCount, s.Control.TwoThetaHi);
    CalcFMM(cell, lines, CorrectedLines(s, fit.Zero), s.Request.Wavelength);
    return Candidate{cell, score, lattice.Reduced};
}

/// Whether a solution of the base lines lies near a lattice that was developed already.
bool Seen(const std::vector<LatticeFit>& found, const QuadraticForm& form)
{
    constexpr double Near = 0.01;
    const auto& t = form.Terms;
    const double scale = Near * std::max({t[0], t[1], t[2]});
    return std::ranges::any_of(found, [&](const LatticeFit& fit) {
        for (std::size_t j = 0; j < 6; ++j)
            if (std::abs(fit.Form.Terms[j] - t[j]) > scale)
                return false;
        return true;
    });
}

/// The solutions of base lines that were tried already. One whose square terms lie in the same cells of a grid of a
/// percent as those of an earlier one, and whose terms all agree with its terms within a percent of the largest, would
/// be refined to the same lattice, and is not tried again.
class TriedForms {
public:
    /// Whether a form like this one was tried; if not, it is now.
    bool Repeat(const QuadraticForm& form)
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
            if (std::ranges::all_of(std::views::iota(0, 6), [&](int j) {
                    return std::abs(other[std::size_t(j)] - t[std::size_t(j)]) <= reach;
                }))
                return true;
        cell.push_back(t);
        return false;
    }

private:
    using Key = std::array<long long, 3>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            return std::hash<long long>()(k[0] * 1000003LL ^ k[1] * 7919LL ^ k[2]);
        }
    };
    std::unordered_map<Key, std::vector<FormTerms>, KeyHash> m_cells;
};

/// Adds a lattice unless a better fit of it is there; replaces a worse one.
void KeepLattice(std::vector<LatticeFit>& kept, const LatticeFit& fit)
{
    for (LatticeFit& other : kept)
        if (SameReducedCell(other.Reduced, fit.Reduced, SameCell)) {
            if (fit.Score > other.Score)
                other = fit;
            return;
        }
    kept.push_back(fit);
}

/// The lattices of many searches, each the best of those of its reduced cell, in the order in which they were first
/// found: as KeepLattice keeps them, but each new one is compared only with those of about its three edges, so that
/// joining the lattices of a large search takes no longer than the search.
class DistinctLattices {
public:
    void Keep(const LatticeFit& fit)
    {
        if (!std::ranges::all_of(std::views::iota(0, 3), [&](int i) { return fit.Reduced[std::size_t(i)] > 0; }))
            return;
        const Cell cell = CellOf(fit);
        std::optional<std::size_t> first;
        for (long long i = -1; i <= 1; ++i)
            for (long long j = -1; j <= 1; ++j)
                for (long long k = -1; k <= 1; ++k) {
                    const auto bucket = m_cells.find({cell[0] + i, cell[1] + j, cell[2] + k});
                    if (bucket == m_cells.end())
                        continue;
                    for (const std::size_t at : bucket->second)
                        if ((!first || at < *first) && SameReducedCell(m_fits[at].Reduced, fit.Reduced, SameCell))
                            first = at;
                }
        if (!first) {
            m_cells[cell].push_back(m_fits.size());
            m_fits.push_back(fit);
            return;
        }
        LatticeFit& other = m_fits[*first];
        if (fit.Score <= other.Score)
            return;
        std::vector<std::size_t>& old = m_cells[CellOf(other)];
        old.erase(std::ranges::find(old, *first));
        m_cells[cell].push_back(*first);
        other = fit;
    }

    std::vector<LatticeFit> Take() { return std::move(m_fits); }

private:
    /// The edges on a logarithmic grid whose steps are a little longer than the tolerance of SameReducedCell, so
    /// that two cells that it takes for one lie in neighbouring cells of the grid.
    using Cell = std::array<long long, 3>;
    static Cell CellOf(const LatticeFit& fit)
    {
        const double step = std::log1p(SameCell) * 1.01;
        Cell cell{};
        for (std::size_t i = 0; i < 3; ++i)
            cell[i] = static_cast<long long>(std::floor(std::log(fit.Reduced[i]) / step));
        return cell;
    }

    std::vector<LatticeFit> m_fits;
    std::map<Cell, std::vector<std::size_t>> m_cells;
};

/// Adds a candidate unless a better one of the same lattice is there; replaces a worse one.
void Keep(std::vector<Candidate>& kept, Candidate candidate)
{
    for (Candidate& other : kept)
        if (SameReducedCell(other.Reduced, candidate.Reduced, SameCell)) {
            if (candidate.Score > other.Score)
                other = candidate;
            return;
        }
    kept.push_back(candidate);
}

/// The trial indices that a base line may take: its own where the user fixed them.
std::vector<int> Choices(const Search& s, int line)
{
    const ObsLine& obs = s.Line(std::size_t(line));
    std::vector<int> choices;
    for (int t = 0; t < int(s.Trials.size()); ++t)
        if (!obs.Fixed || s.Trials[std::size_t(t)] == obs.FixedHkl)
            choices.push_back(t);
    if (obs.Fixed && choices.empty())
        choices.push_back(-1); // the fixed indices themselves
    return choices;
}

Miller TrialOf(const Search& s, int line, int trial)
{
    return trial < 0 ? s.Line(std::size_t(line)).FixedHkl : s.Trials[std::size_t(trial)];
}

/// All assignments of distinct trial indices to the base lines whose first one takes `first`.
void Enumerate(const Search& s, const std::vector<int>& base, int first, std::vector<LatticeFit>& found)
{
    const int p = s.Unknowns;
    std::array<int, 6> chosen{};
    std::array<std::vector<int>, 6> choices;
    for (int i = 0; i < p; ++i)
        choices[std::size_t(i)] = Choices(s, base[std::size_t(i)]);
    chosen[0] = first;
    std::array<double, 36> matrix{};
    std::array<double, 6> right{};
    TriedForms solutions;
    const auto solve = [&] {
        for (int i = 0; i < p; ++i) {
            FormRow(s.System, TrialOf(s, base[std::size_t(i)], chosen[std::size_t(i)]),
                    &matrix[std::size_t(i) * std::size_t(p)]);
            right[std::size_t(i)] = s.Q[std::size_t(base[std::size_t(i)])];
        }
        if (!SolveSmall(p, matrix.data(), right.data()))
            return;
        const std::optional<QuadraticForm> form =
            MakeForm(ExpandForm(s.System, right.data()), ShortestEdge, s.Control.MaxCell);
        if (!form || solutions.Repeat(*form) || Seen(found, *form))
            return;
        if (std::optional<LatticeFit> fit = Develop(s, *form, base))
            KeepLattice(found, *fit);
    };
    const auto recurse = [&](auto& self, int depth) -> void {
        if (depth == p) {
            solve();
            return;
        }
        for (const int t : choices[std::size_t(depth)]) {
            if (t >= 0 && std::find(chosen.begin(), chosen.begin() + depth, t) != chosen.begin() + depth)
                continue;
            chosen[std::size_t(depth)] = t;
            self(self, depth + 1);
        }
    };
    recurse(recurse, 1);
}

/// Monoclinic cells whose first lines are all of the zones without the oblique term: a, b and c from three base
/// lines, then the term E of hl from each further line that may be an hkl with both h and l.
void EnumerateOblique(const Search& s, const std::vector<int>& base, int first, std::vector<LatticeFit>& found)
{
    constexpr int ScannedLines = 12;
    const auto upright = [&](int t) {
        const Miller m = TrialOf(s, base[0], t);
        return t < 0 || m.H * m.L == 0;
    };
    if (!upright(first))
        return;
    std::array<int, 3> chosen{first, 0, 0};
    std::array<double, 9> matrix{};
    std::array<double, 3> right{};
    // The true E is given by several lines at once; a value that only one line gives is not tried.
    struct Vote {
        double E = 0;
        double Tolerance = 0;
    };
    std::vector<Vote> votes;
    TriedForms solutions;
    const auto scan = [&](const std::array<double, 3>& abc) {
        votes.clear();
        const int lines = std::min(int(s.Q.size()), ScannedLines);
        for (int j = 0; j < lines; ++j) {
            if (std::ranges::find(base, j) != base.end())
                continue;
            for (const Miller& m : s.Trials) {
                if (m.H * m.L == 0)
                    continue;
                const double hl = m.H * m.L;
                const double e =
                    (s.Q[std::size_t(j)] - abc[0] * m.H * m.H - abc[1] * m.K * m.K - abc[2] * m.L * m.L) / hl;
                if (e * e < 4 * abc[0] * abc[2])
                    votes.push_back({e, s.Tolerance[std::size_t(j)] / std::abs(hl)});
            }
        }
        std::ranges::sort(votes, {}, &Vote::E);
        double tried = std::numeric_limits<double>::lowest();
        for (std::size_t i = 0; i < votes.size(); ++i) {
            const double reach = 2 * votes[i].Tolerance;
            const bool backed = (i > 0 && votes[i].E - votes[i - 1].E <= reach) ||
                                (i + 1 < votes.size() && votes[i + 1].E - votes[i].E <= reach);
            if (!backed || votes[i].E - tried <= reach)
                continue;
            tried = votes[i].E;
            const std::array<double, 4> unknowns{abc[0], abc[1], abc[2], votes[i].E};
            const std::optional<QuadraticForm> form =
                MakeForm(ExpandForm(s.System, unknowns.data()), ShortestEdge, s.Control.MaxCell);
            if (!form || solutions.Repeat(*form) || Seen(found, *form))
                continue;
            if (std::optional<LatticeFit> fit = Develop(s, *form, base))
                KeepLattice(found, *fit);
        }
    };
    const auto solve = [&] {
        for (int i = 0; i < 3; ++i) {
            const Miller m = TrialOf(s, base[std::size_t(i)], chosen[std::size_t(i)]);
            matrix[3 * std::size_t(i)] = m.H * m.H;
            matrix[3 * std::size_t(i) + 1] = m.K * m.K;
            matrix[3 * std::size_t(i) + 2] = m.L * m.L;
            right[std::size_t(i)] = s.Q[std::size_t(base[std::size_t(i)])];
        }
        if (SolveSmall(3, matrix.data(), right.data()) && right[0] > 0 && right[1] > 0 && right[2] > 0)
            scan(right);
    };
    std::array<std::vector<int>, 3> choices;
    for (int i = 0; i < 3; ++i)
        choices[std::size_t(i)] = Choices(s, base[std::size_t(i)]);
    for (const int t1 : choices[1]) {
        if (t1 == first || !upright(t1) || (t1 >= 0 && TrialOf(s, base[1], t1).H * TrialOf(s, base[1], t1).L != 0))
            continue;
        for (const int t2 : choices[2]) {
            if (t2 == first || t2 == t1 || (t2 >= 0 && TrialOf(s, base[2], t2).H * TrialOf(s, base[2], t2).L != 0))
                continue;
            chosen[1] = t1;
            chosen[2] = t2;
            solve();
        }
    }
}

/// The breadth of the zone search by depth: the low lines that may lie on the axes of the reciprocal cell, and the
/// largest index of a line that votes for a term.
constexpr std::array<int, 4> AxisLines{9, 12, 15, 18};
constexpr std::array<int, 4> ZoneIndex{2, 3, 3, 3};
constexpr std::size_t MostVoted = 8; // values of each term that are followed
constexpr int VotingLines = 64;      // the first lines of the search, as many as a vote can tell apart

/// One value of an unknown term that one observed line gives for one choice of its indices.
struct Vote {
    double Value = 0;
    double Reach = 0; // the line's window, carried into the term
    int Line = 0;
};

/// The values that several lines give alike, each once, at most `most` of them, those first that more lines back than
/// chance would. A vote backs the values within its reach; a value that only one line backs is no evidence, as the
/// indices of any line can be made to fit it. Where many votes lie, as they do at the small values that many indices
/// reach, lines meet by chance: the share of a wider window that their reaches cover tells how many would.
std::vector<double> Backed(const std::vector<Vote>& votes, std::size_t most)
{
    constexpr int LeastBacking = 2;
    constexpr double Surroundings = 8; // half the wider window, in the widest reach
    struct Edge {
        double At = 0;
        int Step = 0; // +1 where a reach begins, -1 where it ends
        int Line = 0;
    };
    std::vector<Edge> edges;
    edges.reserve(2 * votes.size());
    double widest = 0;
    for (const Vote& v : votes) {
        edges.push_back({v.Value - v.Reach, 1, v.Line});
        edges.push_back({v.Value + v.Reach, -1, v.Line});
        widest = std::max(widest, v.Reach);
    }
    std::ranges::sort(edges, [](const Edge& x, const Edge& y) { return x.At != y.At ? x.At < y.At : x.Step > y.Step; });
    // The values where most lines back: where a reach ends after the backing last grew.
    struct Value {
        double At = 0;
        double Excess = 0; // lines that back it beyond those expected by chance
    };
    std::vector<Value> values;
    std::array<int, VotingLines> open{};
    int backing = 0;
    bool rising = false;
    double from = 0;
    for (const Edge& e : edges) {
        int& count = open[std::size_t(e.Line)];
        if (e.Step > 0) {
            backing += count++ == 0 ? 1 : 0;
            rising = true;
            from = e.At;
            continue;
        }
        if (rising && backing >= LeastBacking)
            values.push_back({(from + e.At) / 2, double(backing)});
        rising = false;
        backing -= --count == 0 ? 1 : 0;
    }
    // The reaches of the votes by value, summed, so that the share of a window that they cover is at hand.
    std::vector<std::pair<double, double>> byValue;
    byValue.reserve(votes.size());
    for (const Vote& v : votes)
        byValue.push_back({v.Value, v.Reach});
    std::ranges::sort(byValue);
    std::vector<double> sums(byValue.size() + 1, 0.0);
    for (std::size_t i = 0; i < byValue.size(); ++i)
        sums[i + 1] = sums[i] + byValue[i].second;
    // The window is cut where the votes end, at the bounds of the term.
    const double around = Surroundings * widest;
    for (Value& v : values) {
        const double low = std::max(v.At - around, byValue.front().first);
        const double high = std::min(v.At + around, byValue.back().first);
        const auto below = [](const std::pair<double, double>& p, double x) { return p.first < x; };
        const std::size_t first =
            std::size_t(std::lower_bound(byValue.begin(), byValue.end(), low, below) - byValue.begin());
        const std::size_t last =
            std::size_t(std::upper_bound(byValue.begin(), byValue.end(), high,
                                         [](double x, const std::pair<double, double>& p) { return x < p.first; }) -
                        byValue.begin());
        // Each vote covers twice its reach of the window.
        v.Excess -= 2 * (sums[last] - sums[first]) / std::max(high - low, widest);
    }
    std::ranges::stable_sort(values, [](const Value& x, const Value& y) { return x.Excess > y.Excess; });
    std::vector<double> kept;
    for (const Value& v : values) {
        if (kept.size() == most)
            break;
        if (std::ranges::none_of(kept, [&](double k) { return std::abs(k - v.At) <= widest; }))
            kept.push_back(v.At);
    }
    return kept;
}

int AxisLineCount(const Search& s)
{
    return std::min(AxisLines[std::size_t(std::clamp(int(s.Control.Depth), 0, 3))], int(s.Q.size()));
}

/// The triples of lines, each in rising order, that may lie on three reciprocal axes. One line may hold two axes
/// whose lines coincide.
std::vector<std::array<int, 3>> AxisTriples(const Search& s)
{
    const int pool = AxisLineCount(s);
    std::vector<std::array<int, 3>> triples;
    for (int i = 0; i < pool; ++i)
        for (int j = i; j < pool; ++j)
            for (int k = j; k < pool; ++k)
                triples.push_back({i, j, k});
    return triples;
}

/// Triclinic cells whose reciprocal axes a*, b* and c* are the lines of `axes`: the term D of hk from the lines of the
/// zone of a* and b*, E of hl from those of a* and c*, and then F of kl from all lines. The axes need not be the
/// shortest: any two of them make an angle of 30 to 150 degrees. Turning an axis round changes the signs of two of D,
/// E and F, so that D and E are sought at 0 and above and only F of either sign. The work grows with the cube of the
/// number of axis lines and the cube of the largest index, not with a power of six.
void EnumerateZones(const Search& s, const std::array<int, 3>& axes, std::vector<LatticeFit>& found)
{
    const double widest = 2 * std::cos(30 * Radian); // of a cross term, in units of the root of its square terms
    const int most = ZoneIndex[std::size_t(std::clamp(int(s.Control.Depth), 0, 3))];
    const int lines = std::min(int(s.Q.size()), VotingLines);
    const double a = s.Q[std::size_t(axes[0])];
    const double b = s.Q[std::size_t(axes[1])];
    const double c = s.Q[std::size_t(axes[2])];
    const auto isAxis = [&](int m) { return m == axes[0] || m == axes[1] || m == axes[2]; };
    std::vector<Vote> votes;
    // The cross term of a zone, from its lines u p + v q.
    const auto zone = [&](double p, double q) {
        votes.clear();
        for (int m = 0; m < lines; ++m) {
            if (isAxis(m))
                continue;
            for (int u = 1; u <= most; ++u)
                for (int v = -most; v <= most; ++v) {
                    if (v == 0)
                        continue;
                    const double uv = u * v;
                    const double x = (s.Q[std::size_t(m)] - u * u * p - v * v * q) / uv;
                    const double reach = s.Tolerance[std::size_t(m)] / std::abs(uv);
                    if (x >= -reach && x <= widest * std::sqrt(p * q))
                        votes.push_back({x, reach, m});
                }
        }
        return Backed(votes, MostVoted);
    };
    const std::vector<double> ds = zone(a, b);
    if (ds.empty())
        return;
    const std::vector<double> es = zone(a, c);
    TriedForms solutions;
    for (const double d : ds)
        for (const double e : es) {
            votes.clear();
            for (int m = 0; m < lines; ++m) {
                if (isAxis(m))
                    continue;
                const double q = s.Q[std::size_t(m)];
                for (int h = -most; h <= most; ++h)
                    for (int k = 1; k <= most; ++k)
                        for (int l = -most; l <= most; ++l) {
                            if (l == 0)
                                continue;
                            const double kl = k * l;
                            const double x = (q - h * h * a - k * k * b - l * l * c - h * k * d - h * l * e) / kl;
                            if (std::abs(x) <= widest * std::sqrt(b * c))
                                votes.push_back({x, s.Tolerance[std::size_t(m)] / std::abs(kl), m});
                        }
            }
            for (const double f : Backed(votes, MostVoted)) {
                const std::optional<QuadraticForm> form = MakeForm({a, b, c, d, e, f}, ShortestEdge, s.Control.MaxCell);
                if (!form || solutions.Repeat(*form) || Seen(found, *form))
                    continue;
                if (std::optional<LatticeFit> fit = Develop(s, *form, {}))
                    KeepLattice(found, *fit);
            }
        }
}

/// The pairs of lines, each in rising order, that may lie on the axes a* and c* of a monoclinic cell, the line of an
/// axis being its first or its second order (where the first is absent): the third number tells which, by bit.
std::vector<std::array<int, 3>> AxisPairs(const Search& s)
{
    const int pool = AxisLineCount(s);
    std::vector<std::array<int, 3>> pairs;
    for (int i = 0; i < pool; ++i)
        for (int j = i; j < pool; ++j)
            for (int orders = 0; orders < 4; ++orders)
                if (i != j || orders != 2)
                    pairs.push_back({i, j, orders});
    return pairs;
}

/// Monoclinic cells with unique axis b whose axes a* and c* lie on the lines of `axes`: B from the lines of the zones
/// with h or l zero, which need no oblique term, and then the term E of hl from all lines; E of the turned a* is -E,
/// so that it is sought at 0 and above.
void EnumerateMonoclinicZones(const Search& s, const std::array<int, 3>& axes, std::vector<LatticeFit>& found)
{
    const double widest = 2 * std::cos(30 * Radian);
    const int most = ZoneIndex[std::size_t(std::clamp(int(s.Control.Depth), 0, 3))];
    const int lines = std::min(int(s.Q.size()), VotingLines);
    const double a = s.Q[std::size_t(axes[0])] / ((axes[2] & 1) != 0 ? 4 : 1);
    const double c = s.Q[std::size_t(axes[1])] / ((axes[2] & 2) != 0 ? 4 : 1);
    const auto isAxis = [&](int m) {
        return (m == axes[0] && (axes[2] & 1) == 0) || (m == axes[1] && (axes[2] & 2) == 0);
    };
    std::vector<Vote> votes;
    for (int m = 0; m < lines; ++m) {
        if (isAxis(m))
            continue;
        for (int k = 1; k <= most; ++k)
            for (int h = 0; h <= most; ++h)
                for (int l = h == 0 ? -most : 0; l <= (h == 0 ? most : 0); ++l) {
                    const double x = (s.Q[std::size_t(m)] - h * h * a - l * l * c) / (k * k);
                    if (x * Square(s.Control.MaxCell) >= 1)
                        votes.push_back({x, s.Tolerance[std::size_t(m)] / (k * k), m});
                }
    }
    TriedForms solutions;
    for (const double b : Backed(votes, MostVoted)) {
        votes.clear();
        for (int m = 0; m < lines; ++m) {
            if (isAxis(m))
                continue;
            const double q = s.Q[std::size_t(m)];
            for (int h = 1; h <= most; ++h)
                for (int k = 0; k <= most; ++k)
                    for (int l = -most; l <= most; ++l) {
                        if (l == 0)
                            continue;
                        const double hl = h * l;
                        const double x = (q - h * h * a - k * k * b - l * l * c) / hl;
                        const double reach = s.Tolerance[std::size_t(m)] / std::abs(hl);
                        if (x >= -reach && x <= widest * std::sqrt(a * c))
                            votes.push_back({x, reach, m});
                    }
        }
        for (const double e : Backed(votes, MostVoted)) {
            const std::optional<QuadraticForm> form = MakeForm({a, b, c, 0, e, 0}, ShortestEdge, s.Control.MaxCell);
            if (!form || solutions.Repeat(*form) || Seen(found, *form))
                continue;
            if (std::optional<LatticeFit> fit = Develop(s, *form, {}))
                KeepLattice(found, *fit);
        }
    }
}

/// The sets of `p` lines among the first p + width, each in rising order.
std::vector<std::vector<int>> BaseSets(int p, int width, int lines)
{
    const int pool = std::min(p + width, lines);
    std::vector<std::vector<int>> sets;
    std::vector<int> set(static_cast<std::size_t>(p), 0);
    const auto recurse = [&](auto& self, int depth, int from) -> void {
        if (depth == p) {
            sets.push_back(set);
            return;
        }
        for (int i = from; i < pool; ++i) {
            set[std::size_t(depth)] = i;
            self(self, depth + 1, i + 1);
        }
    };
    recurse(recurse, 0, 0);
    return sets;
}

bool Better(const Candidate& x, const Candidate& y)
{
    if (x.Score != y.Score)
        return x.Score > y.Score;
    return std::tie(x.Cell.Volume, x.Cell.Lengths, x.Cell.Angles) <
           std::tie(y.Cell.Volume, y.Cell.Lengths, y.Cell.Angles);
}

/// The lattices that explain the lines, best first, at most MostLattices of them. None when stopped.
std::optional<std::vector<LatticeFit>> SearchLattices(const Search& s, const Search& so, const Search& sz,
                                                      const std::function<bool()>& proceed)
{
    constexpr std::size_t MostLattices = 300;
    // Every pair of a set of base lines and the trial indices of its first line is one item, and so is every triple of
    // axis lines of the zone search.
    enum class Kind { Assigned, Oblique, Zones };
    struct Item {
        int Base = 0;
        int First = 0;
        Kind Of = Kind::Assigned;
    };
    std::vector<Item> items;
    for (int b = 0; b < int(s.Bases.size()); ++b)
        for (const int t : Choices(s, s.Bases[std::size_t(b)][0]))
            items.push_back({b, t, Kind::Assigned});
    // Monoclinic cells also from three lines of the upright zones.
    const std::vector<std::vector<int>> uprightBases = s.System == CrystalSystem::Monoclinic
                                                           ? BaseSets(3, so.Width + 1, int(s.Q.size()))
                                                           : std::vector<std::vector<int>>{};
    for (int b = 0; b < int(uprightBases.size()); ++b)
        for (const int t : Choices(so, uprightBases[std::size_t(b)][0]))
            items.push_back({b, t, Kind::Oblique});
    // Triclinic and monoclinic cells also from their zones.
    const std::vector<std::array<int, 3>> triples = s.System == CrystalSystem::Triclinic ? AxisTriples(sz)
                                                    : s.System == CrystalSystem::Monoclinic
                                                        ? AxisPairs(sz)
                                                        : std::vector<std::array<int, 3>>{};
    for (int b = 0; b < int(triples.size()); ++b)
        items.push_back({b, 0, Kind::Zones});
    std::vector<std::vector<LatticeFit>> found(items.size());
    const bool finished = InParallel(
        items.size(), 1, s.Request.Threads,
        [&](Batch batch) {
            for (std::size_t i = batch.First; i < batch.End; ++i) {
                const Item& item = items[i];
                switch (item.Of) {
                case Kind::Assigned:
                    Enumerate(s, s.Bases[std::size_t(item.Base)], item.First, found[i]);
                    break;
                case Kind::Oblique:
                    EnumerateOblique(so, uprightBases[std::size_t(item.Base)], item.First, found[i]);
                    break;
                case Kind::Zones:
                    if (s.System == CrystalSystem::Triclinic)
                        EnumerateZones(sz, triples[std::size_t(item.Base)], found[i]);
                    else
                        EnumerateMonoclinicZones(sz, triples[std::size_t(item.Base)], found[i]);
                    break;
                }
            }
        },
        [&](double) { return proceed(); });
    if (!finished)
        return std::nullopt;
    DistinctLattices distinct;
    for (const std::vector<LatticeFit>& some : found)
        for (const LatticeFit& fit : some)
            distinct.Keep(fit);
    std::vector<LatticeFit> kept = distinct.Take();
    std::ranges::stable_sort(kept, [](const LatticeFit& x, const LatticeFit& y) { return x.Score > y.Score; });
    if (kept.size() > MostLattices)
        kept.resize(MostLattices);
    return kept;
}

} // namespace

int IndexCell(const std::function<void()>& callback, CellRec& control, const IndexRequest& request)
{
    const int cutoff = control.Fom;
    const auto stopped = [&](int stage) {
        control.Fom = stage;
        if (callback)
            callback();
        return control.Fom < 0;
    };
    if (stopped(IndexStageBegin))
        return 1;
    if (control.CrystalSystem == CrystalSystem::Rhombohedral || request.Observed.empty()) {
        control.Fom = IndexStageBusy;
        return 0;
    }

    const CellRec prototype = control;
    Search s{.Control = prototype, .Request = request, .System = control.CrystalSystem};
    s.Unknowns = UnknownsOf(s.System);
    // Trial indices for all four or six unknowns at once take a power of the trials that no deeper search could wait
    // for: below orthorhombic, a deeper search keeps them at the breadth of a routine one for monoclinic cells and of a
    // rapid one for triclinic cells, and goes deeper in the zones.
    CellRec breadth = control;
    if (control.Depth > IndexingDepth::Routine && s.System == CrystalSystem::Monoclinic)
        breadth.Depth = IndexingDepth::Routine;
    if (control.Depth > IndexingDepth::Routine && s.System == CrystalSystem::Triclinic)
        breadth.Depth = IndexingDepth::Rapid;
    s.Width = Widths[std::size_t(std::clamp(int(breadth.Depth), 0, 3))];
    const int trials = TrialCount(breadth, request.Trials.size());
    s.Trials.assign(request.Trials.begin(), request.Trials.begin() + trials);
    // Lines of a percent or less of the strongest are more often noise than reflections: the search leaves them out,
    // and only the figure of merit counts them.
    for (std::size_t i = 0; i < request.Observed.size(); ++i) {
        const ObsLine& line = request.Observed[i];
        if (line.Intensity < FaintestLine && !line.Fixed)
            continue;
        s.Used.push_back(i);
        s.Q.push_back(line.DStarSq);
        s.Tolerance.push_back(2 * line.DStar * DStarWindow(control.ErrWindow, line.DStar, request.Wavelength));
    }
    s.AllowedMisses = breadth.Depth >= IndexingDepth::Extensive ? 2 : 1;
    if (int(s.Q.size()) < s.Unknowns + 1) {
        control.Fom = IndexStageBusy;
        return 0;
    }
    // The oblique term of a monoclinic cell is sought over half as many trial reflections again.
    Search so = s;
    const int obliqueTrials = std::min(int(request.Trials.size()), trials + trials / 2);
    so.Trials.assign(request.Trials.begin(), request.Trials.begin() + obliqueTrials);
    s.Bases = BaseSets(s.Unknowns, s.Width, int(s.Q.size()));
    // The zones, and the figures of all lattices, allow as many spurious lines as the depth.
    Search sz = s;
    sz.AllowedMisses = control.Depth >= IndexingDepth::Extensive ? 2 : 1;
    const IndexCache::Key key{s.System,
                              control.Lengths,
                              control.Angles,
                              control.Depth,
                              control.MaxCell,
                              control.ErrWindow,
                              s.Q.size(),
                              request.Observed.front().DStar,
                              request.Observed.back().DStar,
                              request.Wavelength};
    const std::vector<LatticeFit>* cached = request.Cache ? request.Cache->Find(key) : nullptr;
    std::vector<LatticeFit> lattices;
    if (cached) {
        lattices = *cached;
    } else {
        std::optional<std::vector<LatticeFit>> searched =
            SearchLattices(s, so, sz, [&] { return !stopped(IndexStageBusy); });
        if (!searched)
            return 1;
        lattices = std::move(*searched);
        if (request.Cache)
            request.Cache->Store(key, lattices);
    }

    // The conditions of the group, for every lattice.
    std::vector<std::optional<Candidate>> evaluated(lattices.size());
    const bool finished = InParallel(
        lattices.size(), 4, request.Threads,
        [&](Batch batch) {
            for (std::size_t i = batch.First; i < batch.End; ++i)
                evaluated[i] = Evaluate(sz, lattices[i]);
        },
        [&](double) { return !stopped(IndexStageBusy); });
    if (!finished)
        return 1;
    std::vector<Candidate> kept;
    for (const std::optional<Candidate>& candidate : evaluated)
        if (candidate && candidate->Cell.Fom < cutoff)
            Keep(kept, *candidate);
    std::ranges::sort(kept, Better);
    if (int(kept.size()) > MostReported)
        kept.resize(MostReported);

    if (request.Choice != 0) {
        for (const Candidate& candidate : kept) {
            control = candidate.Cell;
            if (callback)
                callback();
            if (control.Fom < 0)
                return 1;
        }
        control = prototype;
        control.Fom = IndexStageBusy;
        return 0;
    }
    const auto best = std::ranges::min_element(kept, [](const Candidate& x, const Candidate& y) {
        return x.Cell.Fom != y.Cell.Fom ? x.Cell.Fom < y.Cell.Fom : Better(x, y);
    });
    if (best == kept.end()) {
        control.Fom = IndexStageBusy;
        return 0;
    }
    control = best->Cell;
    return 0;
}

} // namespace kelo
