#include "numlib/indexing/latticerefinement.h"

#include "numlib/indexing/reducedcell.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace kelo::Ix {

namespace {

using Scalar::Radian;
using Scalar::Square;

/// The reflections nearest to the lines of the search for one form and zero offset, as far as they were asked for: the
/// steps of a refinement ask for the same ones more than once, and where a step leaves the form as it was, the next
/// asks for them within narrower windows. The reflection nearest to a line within a window is the one nearest within
/// a wider one, if it lies within the narrower window too, and none otherwise.
class NearestReflections {
public:
    /// What is known of one line: for the form and zero offset of the round in which it was last asked for, the
    /// reflection nearest to it within the widest window asked; its Q for the zero offset of its round of Q.
    struct Line {
        unsigned Round = 0;
        bool Found = false;
        Miller Hkl{};
        double Window = 0;
        double Off = 0;
        unsigned QRound = 0;
        double Q = 0;
        double Weight = 0;
        double Observed = 0;
        double Reach = 0; // the widest window that a refinement asks for
        double TwoTheta = 0;
        bool Corrected = false; // whether a zero offset changes its Q
        std::size_t At = 0;     // where the list's last answer for it began its walk
    };

    /// With the room of `lines`, which it keeps.
    NearestReflections(const Search& s, FormReflections& reflections, std::vector<Line>& lines)
        : m_reflections(reflections), m_count(s.Q.size()), m_lines(lines), m_tolerance(s.Tolerance.data())
    {
        m_lines.assign(m_count, Line{});
        for (std::size_t i = 0; i < m_count; ++i) {
            Line& line = m_lines[i];
            line.Weight = 1 / Square(s.Tolerance[i]);
            line.Observed = CorrectedQ(s, i, 0);
            line.Reach = Widest * s.Tolerance[i];
            const ObsLine& observed = s.Line(i);
            line.TwoTheta = observed.TwoTheta;
            line.Corrected = s.Request.Wavelength > 0 && observed.TwoTheta > 0;
        }
        m_wavelength = s.Request.Wavelength;
    }

    /// The weight of line i in least squares, and Q of its uncorrected angle, which every least squares of the lines
    /// asks for.
    double Weight(std::size_t i) const { return m_lines.data()[i].Weight; }
    double Observed(std::size_t i) const { return m_lines.data()[i].Observed; }

    /// Q of line i with the zero offset `zero`, which the steps of a refinement ask for more than once.
    double Q(std::size_t i, double zero)
    {
        if (zero != m_qZero) {
            m_qZero = zero;
            ++m_qRound;
        }
        Line& line = m_lines.data()[i];
        if (line.QRound != m_qRound) {
            // As CorrectedQ gives it, from what the line keeps.
            line.Q = zero == 0 || !line.Corrected
                         ? line.Observed
                         : Square(2 * std::sin((line.TwoTheta - zero) * Radian / 2) / m_wavelength);
            line.QRound = m_qRound;
        }
        return line.Q;
    }

    /// Takes `fit` for the lines asked for next, until another is taken: each pass over the lines asks for one fit.
    void For(const Fit& fit)
    {
        m_fit = &fit;
        if (fit.Form.Terms != m_terms || fit.Zero != m_zero) {
            if (fit.Form.Terms != m_terms)
                m_asked = 0;
            m_terms = fit.Form.Terms;
            m_zero = fit.Zero;
            ++m_round;
        }
    }

    /// Whether a reflection lies within `widen` times the window of line i, whose Q with the zero offset of the fit
    /// taken is `q`; if so, the nearest. `error` takes how far it lies, or the window where none lies within it.
    bool Of(double widen, std::size_t i, double q, Miller* hkl = nullptr, double* error = nullptr)
    {
        Line& line = m_lines.data()[i];
        const double window = widen * m_tolerance[i];
        if (line.Round != m_round || line.Window < window)
            Ask(line, q, window);
        const bool within = line.Found && line.Off < window;
        if (error)
            *error = within ? line.Off : window;
        if (within && hkl)
            *hkl = line.Hkl;
        return within;
    }

private:
    /// Finds the reflection nearest to a line within `window`.
    [[gnu::noinline]] void Ask(Line& line, double q, double window)
    {
        const Fit& fit = *m_fit;
        // A form is asked for nearly every line: its reflections, listed once, answer for all.
        if (++m_asked == ListedAfter) {
            double highest = 0;
            for (std::size_t j = 0; j < m_count; ++j)
                highest = std::max(highest, Q(j, fit.Zero) + m_lines.data()[j].Reach);
            m_reflections.List(fit.Form, highest);
        }
        if (m_asked >= ListedAfter && q + window <= m_reflections.Highest()) {
            line.Found = m_reflections.Nearest(q, window, line.Hkl, line.Off, line.At);
        } else {
            const std::optional<Miller> hkl = fit.Form.Nearest(q, window, &line.Off);
            line.Found = hkl.has_value();
            if (hkl)
                line.Hkl = *hkl;
        }
        line.Window = window;
        line.Round = m_round;
    }

    static constexpr int ListedAfter = 1; // lines asked for of one form
    static constexpr double Widest = 2.0; // window, in parts of a line's, that a refinement asks for
    FormReflections& m_reflections;
    std::size_t m_count;
    std::vector<Line>& m_lines;
    const double* m_tolerance;
    const Fit* m_fit = nullptr;
    FormTerms m_terms{};
    double m_zero = 0;
    unsigned m_round = 1;
    int m_asked = 0;
    double m_qZero = 0;
    unsigned m_qRound = 1;
    double m_wavelength = 0;
};

/// The number of the first `lines` observed lines that the form, with its zero offset, cannot index, counted up to one
/// more than `allowed`.
int Misses(const Fit& fit, double widen, int allowed, std::span<const int> exact, std::size_t lines,
           NearestReflections& nearest)
{
    int misses = 0;
    nearest.For(fit);
    for (std::size_t i = 0; i < lines; ++i) {
        // The lines that the form was solved from are met by it.
        if (std::ranges::find(exact, int(i)) != exact.end())
            continue;
        if (!nearest.Of(widen, i, nearest.Q(i, fit.Zero)) && ++misses > allowed)
            break;
    }
    return misses;
}

/// The least squares of a form, and of the zero offset, against lines of the search with their reflections.
class LeastSquares {
public:
    /// The terms of one line in the unknowns, with its weight and observation.
    struct Row {
        std::array<double, 7> X{};
        double Weight = 0;
        double Observed = 0;
    };

    /// Its rows go into `rows`, emptied first, so that a refinement's many least squares take their room once.
    LeastSquares(const Search& s, bool withZero, const NearestReflections& lines, std::vector<Row>& rows)
        : m_s(s), m_withZero(withZero), m_n(s.Unknowns + (withZero ? 1 : 0)), m_lines(lines), m_rows(rows)
    {
        m_rows.clear();
    }

    void Add(std::size_t i, const Miller& m)
    {
        const double weight = m_lines.Weight(i);
        // The observation is Q of the uncorrected angle; the zero term carries the correction.
        const double observed = m_lines.Observed(i);
        const double slope = m_withZero ? m_s.ZeroSlopes[i] : 0;
        switch (m_s.System) {
        case CrystalSystem::Cubic:
            AddOf<CrystalSystem::Cubic>(m, slope, weight, observed);
            break;
        case CrystalSystem::Rhombohedral:
        case CrystalSystem::Hexagonal:
            AddOf<CrystalSystem::Hexagonal>(m, slope, weight, observed);
            break;
        case CrystalSystem::Tetragonal:
            AddOf<CrystalSystem::Tetragonal>(m, slope, weight, observed);
            break;
        case CrystalSystem::Orthorhombic:
            AddOf<CrystalSystem::Orthorhombic>(m, slope, weight, observed);
            break;
        case CrystalSystem::Monoclinic:
            AddOf<CrystalSystem::Monoclinic>(m, slope, weight, observed);
            break;
        default:
            AddOf<CrystalSystem::Triclinic>(m, slope, weight, observed);
            break;
        }
    }

    /// None when too few lines were added, they leave the form undetermined, or it makes no cell.
    std::optional<Fit> Solve()
    {
        if (std::ssize(m_rows) < m_n + 1)
            return std::nullopt;
        // The sums of each count of unknowns, one to a form of six and the zero offset.
        static constexpr std::array<void (LeastSquares::*)(), 7> Sums{
            &LeastSquares::Sum<1>, &LeastSquares::Sum<2>, &LeastSquares::Sum<3>, &LeastSquares::Sum<4>,
            &LeastSquares::Sum<5>, &LeastSquares::Sum<6>, &LeastSquares::Sum<7>};
        (this->*Sums[std::size_t(m_n - 1)])();
        if (!SolveSmall(m_n, m_normal.data(), m_right.data()))
            return std::nullopt;
        const std::optional<QuadraticForm> form =
            MakeForm(ExpandForm(m_s.System, m_right.data()), ShortestEdge, LongestEdge(m_s));
        if (!form)
            return std::nullopt;
        const double zero = m_withZero ? m_right[std::size_t(m_s.Unknowns)] : 0;
        if (std::abs(zero) > LargestZero)
            return std::nullopt;
        return Fit{*form, zero};
    }

private:
    /// The row of one line of a system, whose terms are known to the compiler.
    template <CrystalSystem S>
    void AddOf(const Miller& m, double slope, double weight, double observed)
    {
        constexpr int Terms = [] {
            std::array<double, 7> row{};
            return FormRow(S, {}, row.data());
        }();
        Row& row = m_rows.emplace_back();
        FormRow(S, m, row.X.data());
        if (m_withZero)
            row.X[Terms] = slope;
        row.Weight = weight;
        row.Observed = observed;
    }

    /// The normal equations of the rows, each sum taken over the lines in the order that they were added. Row by row of
    /// the sums, over all lines at once, so that the sums of a row stay at hand rather than each going to its place
    /// for every line; by pointers, which the checks of the library's arrays leave alone in this innermost loop.
    template <int N>
    void Sum()
    {
        double* sums = m_normal.data();
        double* right = m_right.data();
        const Row* rows = m_rows.data();
        const std::size_t count = m_rows.size();
        for (int r = 0; r < N; ++r) {
            std::array<double, N> row{};
            double side = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const double* x = rows[i].X.data();
                const double weighted = rows[i].Weight * x[r];
                side += weighted * rows[i].Observed;
                for (int c = 0; c < N; ++c)
                    row.data()[c] += weighted * x[c];
            }
            right[r] = side;
            for (int c = 0; c < N; ++c)
                sums[r * N + c] = row.data()[c];
        }
    }

    const Search& m_s;
    bool m_withZero;
    int m_n;
    const NearestReflections& m_lines;
    std::vector<Row>& m_rows;
    std::array<double, 49> m_normal{};
    std::array<double, 7> m_right{};
};

/// What the least squares of a refinement gave, by the reflections of the lines that it took: a step that gives the
/// lines the reflections of the step before, as one does once the form stands, gives its form again.
struct Solved {
    bool Done = false;
    std::size_t Lines = 0;
    std::vector<std::optional<Miller>> Taken; // of each line, none where it was left out
    std::optional<Fit> Result;
};

/// Whether a refinement takes a reflection for line i, and if so, into `hkl`: the nearest within `widen` times its
/// window, or the one that the user fixed where it lies within that. The fit is the one that `nearest` took.
bool TakenFor(const Search& s, const Fit& fit, double widen, std::size_t i, NearestReflections& nearest, Miller& hkl)
{
    const double q = nearest.Q(i, fit.Zero);
    if (!s.Line(i).Fixed)
        return nearest.Of(widen, i, q, &hkl);
    const Miller m = s.Line(i).FixedHkl;
    if (std::abs(fit.Form.Q(m) - q) > widen * s.Tolerance[i])
        return false;
    hkl = m;
    return true;
}

/// Which of the lines that take one reflection is the nearest, the one line that the figure of merit gives it. The
/// lines come in order, and those that take one reflection follow each other: `Take` tells for each new line whether
/// it keeps its reflection, and which earlier line, if any, gives its own up to it.
class OneLineEach {
public:
    static constexpr std::size_t None = std::size_t(-1);

    /// Whether line i keeps `hkl`, at `error`; `lost` takes the earlier line that gives it up, or None.
    bool Take(const QuadraticForm& form, std::size_t i, const Miller& hkl, double error, std::size_t& lost)
    {
        // Reflections of other indices at the same Q lie in one place of the pattern too.
        constexpr double Apart = 1e-9; // relative
        lost = None;
        const bool same = m_line != None && hkl == m_hkl;
        const double q = same ? m_q : form.Q(hkl);
        if (m_line != None && (same || std::abs(q - m_q) <= Apart * std::max(q, m_q))) {
            if (error >= m_error)
                return false;
            lost = m_line;
        }
        m_line = i;
        m_hkl = hkl;
        m_q = q;
        m_error = error;
        return true;
    }

private:
    std::size_t m_line = None;
    Miller m_hkl{};
    double m_q = 0;
    double m_error = 0;
};

/// Least squares of the form, and of the zero offset, against those of the first `lines` lines that it indexes. None
/// when more than `allowed` of them lie outside `widen` times their window. `solved` holds what the last least squares
/// of the kind gave; `rows` is the room of their rows.
std::optional<Fit> RefineForm(const Search& s, const Fit& fit, double widen, bool withZero, int allowed,
                              std::size_t lines, NearestReflections& nearest, Solved& solved,
                              std::vector<LeastSquares::Row>& rows)
{
    // The reflection of each line, which alone, with the kind, decides what the least squares give.
    std::array<std::optional<Miller>, 64> taken;
    const std::size_t counted = std::min(lines, taken.size());
    int misses = 0;
    nearest.For(fit);
    for (std::size_t i = 0; i < counted; ++i) {
        Miller m;
        if (!TakenFor(s, fit, widen, i, nearest, m)) {
            if (++misses > allowed)
                return std::nullopt;
            continue;
        }
        taken[i] = m;
    }
    if (counted == lines && solved.Done && solved.Lines == lines &&
        std::equal(taken.begin(), taken.begin() + std::ptrdiff_t(lines), solved.Taken.begin(), solved.Taken.end()))
        return solved.Result;
    LeastSquares squares(s, withZero, nearest, rows);
    for (std::size_t i = 0; i < lines; ++i) {
        if (i < counted) {
            if (taken[i])
                squares.Add(i, *taken[i]);
            continue;
        }
        // Past the lines that the record holds, each is taken as it comes.
        Miller hkl;
        if (TakenFor(s, fit, widen, i, nearest, hkl))
            squares.Add(i, hkl);
        else if (++misses > allowed)
            return std::nullopt;
    }
    std::optional<Fit> result = squares.Solve();
    if (counted == lines) {
        solved.Done = true;
        solved.Lines = lines;
        solved.Taken.assign(taken.begin(), taken.begin() + std::ptrdiff_t(lines));
        solved.Result = result;
    }
    return result;
}

/// A fit with the lines that it indexes: their reflections and their errors, in parts of their windows.
struct Measured {
    Fit Of;
    std::vector<std::optional<Miller>> Indices;
    std::vector<double> Errors;
    int Indexed = 0;
    int Shared = 0; // lines indexed by the reflection of a nearer line
    double Sum = 0; // of the errors of the lines indexed, in Q
};

/// Measures `fit` into `m`, whose room it keeps.
void Measure(const Search& s, const Fit& fit, NearestReflections& nearest, Measured& m)
{
    const std::size_t count = s.Q.size();
    m.Of = fit;
    m.Indices.assign(count, std::nullopt);
    m.Errors.assign(count, 1.0);
    m.Indexed = 0;
    m.Shared = 0;
    m.Sum = 0;
    nearest.For(fit);
    OneLineEach each;
    std::size_t lost = OneLineEach::None;
    for (std::size_t i = 0; i < count; ++i) {
        double error = 0;
        Miller hkl;
        if (!nearest.Of(1.0, i, nearest.Q(i, fit.Zero), &hkl, &error))
            continue;
        if (!each.Take(fit.Form, i, hkl, error, lost) || lost != OneLineEach::None)
            ++m.Shared;
        ++m.Indexed;
        m.Sum += error;
        m.Errors[i] = error / s.Tolerance[i];
        m.Indices[i] = s.Line(i).Fixed ? s.Line(i).FixedHkl : hkl;
    }
}

/// The value that would stand at the middle of `values`, at half their count, were they in order. Of a few dozen,
/// found by counting for each the values below it and those equal to it, without a branch on each: a selection's
/// steps cannot be foreseen, and each wrong guess costs more than a step of the count.
double Middle(std::vector<double>& values)
{
    constexpr std::size_t MostCounted = 64;
    const std::size_t n = values.size();
    const std::size_t k = n / 2;
    if (n <= MostCounted) {
        const double* v = values.data();
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t below = 0;
            std::size_t equal = 0;
            for (std::size_t j = 0; j < n; ++j) {
                below += std::size_t(v[j] < v[i]);
                equal += std::size_t(v[j] == v[i]);
            }
            if (below <= k && k < below + equal)
                return v[i];
        }
    }
    const auto middle = values.begin() + std::ptrdiff_t(k);
    std::ranges::nth_element(values, middle);
    return *middle;
}

/// What the developments of a thread work in, taken up by each in turn: the list of reflections, which a lattice
/// developed next takes up where its forms lie near the last one listed, and the room of the rest. Taken once by a
/// call, since each use of a thread's variable in a shared library asks for its address.
struct Scratch {
    FormReflections Reflections;
    std::vector<NearestReflections::Line> Lines;
    std::array<Solved, 2> Refined; // without and with the zero offset
    Measured Best;
    Measured Tighter;
    Measured WithZero;
    std::vector<double> Within;
    std::vector<std::optional<Miller>> Carried;
    std::vector<std::optional<Miller>> CarriedBefore;
    std::vector<LeastSquares::Row> Rows;
};

[[gnu::noinline]] Scratch& ScratchOfThread()
{
    thread_local Scratch scratch;
    return scratch;
}

/// The number of lines that a measured fit meets within CloseShareOfWindow of their windows, as a cell meets the lines
/// of a list that were measured within their errors.
int CloselyMet(const Measured& m)
{
    int met = 0;
    for (std::size_t i = 0; i < m.Indices.size(); ++i)
        met += m.Indices[i] && m.Errors[i] <= CloseShareOfWindow ? 1 : 0;
    return met;
}

/// Least squares of a developed form against only the lines that it meets closely. The error window is wide beside
/// the errors of a measured list, and where reflections lie close together every line finds one within it: a line of
/// something else then pulls the fit off by up to its window, and the cell's own lines, which lie well within theirs,
/// no longer meet it as they would. The lines within a few times the typical error of the fit's lines carry it; the
/// others still count as indexed where they lie within their window. A fit that would explain fewer lines than
/// before is not taken, and a line on the reflection of a nearer one explains none, since the figure of merit gives a
/// reflection to its nearest line alone: a line beside one of the cell's own, within the window of its reflection,
/// pulls a fit toward it, and counted as indexed it would keep the fit there.
const Measured& Tightened(const Search& s, const Fit& start, bool withZero, NearestReflections& nearest,
                          Scratch& scratch)
{
    constexpr int Passes = 2;
    constexpr double Spread = 3;    // times the median error, in parts of the window
    constexpr double Closest = 0.1; // the least reach, in parts of the window
    const std::size_t count = s.Q.size();
    Measured& m = scratch.Best;
    Measure(s, start, nearest, m);
    Measured& tighter = scratch.Tighter;
    std::vector<double>& within = scratch.Within;
    // The reflections that carry a pass: a pass that takes those of the pass before gives its fit again, and so
    // measures as it did.
    std::vector<std::optional<Miller>>& carried = scratch.Carried;
    std::vector<std::optional<Miller>>& carriedBefore = scratch.CarriedBefore;
    carriedBefore.clear();
    for (int pass = 0; pass < Passes && m.Indexed > 0; ++pass) {
        within.clear();
        for (std::size_t i = 0; i < count; ++i)
            if (m.Indices[i])
                within.push_back(m.Errors[i]);
        const double reach = std::min(1.0, std::max(Closest, Spread * Middle(within)));
        carried.assign(count, std::nullopt);
        for (std::size_t i = 0; i < count; ++i)
            if (m.Indices[i] && m.Errors[i] <= reach)
                carried[i] = m.Indices[i];
        if (pass > 0 && carried == carriedBefore)
            break;
        const auto solve = [&](bool zero) {
            LeastSquares squares(s, zero, nearest, scratch.Rows);
            for (std::size_t i = 0; i < count; ++i)
                if (carried[i])
                    squares.Add(i, *carried[i]);
            return squares.Solve();
        };
        std::optional<Fit> next = withZero ? solve(true) : std::nullopt;
        if (!next)
            next = solve(false);
        if (!next)
            break;
        Measure(s, *next, nearest, tighter);
        if (tighter.Indexed - tighter.Shared < m.Indexed - m.Shared)
            break;
        std::swap(m, tighter);
        std::swap(carried, carriedBefore);
    }
    return m;
}

} // namespace

std::optional<LatticeFit> Develop(const Search& s, const QuadraticForm& start, std::span<const int> base)
{
    // Wide at first, since the errors of the base lines grow along the pattern, and a zero offset adds its own. A
    // solution that misses more lines than the search allows is dropped before it is refined, and a refined one that
    // misses more than the result may is dropped at once.
    constexpr std::array<double, 4> Widening{2.0, 1.5, 1.2, 1.0};
    const std::size_t count = s.Q.size();
    const int allowed = SearchMisses(s, count);
    const bool seekZero = s.Request.Wavelength > 0 && int(count) >= s.Unknowns + 4;
    Scratch& scratch = ScratchOfThread();
    NearestReflections nearest(s, scratch.Reflections, scratch.Lines);
    std::array<Solved, 2>& solved = scratch.Refined;
    for (Solved& each : solved) {
        each.Done = false;
        each.Lines = 0;
        each.Result.reset();
    }
    const auto refine = [&](Fit& fit, double widen, bool zero, std::size_t lines) {
        std::optional<Fit> next =
            seekZero && zero ? RefineForm(s, fit, widen, true, allowed, lines, nearest, solved[1], scratch.Rows)
                             : std::nullopt;
        if (!next)
            next = RefineForm(s, fit, widen, false, allowed, lines, nearest, solved[0], scratch.Rows);
        if (next)
            fit = *next;
        return next.has_value();
    };
    // The zero offset only once the form stands.
    const auto develop = [&](Fit& fit, bool stands) {
        return std::ranges::all_of(
            Widening, [&](double widen) { return refine(fit, widen, stands || widen < Widening[0], count); });
    };
    // A form solved from a few low lines errs more the higher a line lies, the more so with a zero offset, and where
    // reflections lie close together the higher lines take the wrong ones within their wide windows and pull the form
    // further off. Stepwise, the form and the zero offset are refined against the lowest lines, whose reflections lie
    // apart, and taken to half as many lines again at each step, each time from the form of the lines below.
    // A start that the lower half of the lines do not take is left alone, and so is one that misses `most` lines.
    // A form of more constants, solved from more lines, goes from the lower half of them to all in one step.
    // At each step of a form of one or two constants the lines take the reflections nearest to the form as it stands,
    // which, far off at first, gives some of them the wrong ones: the step is refined again from its own form until the
    // lines keep their reflections, before more lines are taken, so that those lines do not carry the wrong ones
    // further up. The lower half of the lines holds a form of more constants closer at once.
    constexpr int Rounds = 4; // refinements of one step at most
    const auto settle = [&](Fit& fit, std::size_t lines) {
        for (int round = 0; round < Rounds; ++round) {
            const Fit before = fit;
            if (!refine(fit, Widening[0], true, lines))
                return round > 0;
            if (round > 0 && fit.Form.Terms == before.Form.Terms && fit.Zero == before.Zero)
                break;
        }
        return true;
    };
    const auto stepwise = [&](Fit& fit, int most) {
        fit = {start, 0};
        const bool few = s.Unknowns <= 2;
        const std::size_t lower = std::max(std::size_t(s.Unknowns) + 4, count / 2);
        if (lower >= count || Misses(fit, Widening[0], most, base, lower, nearest) > most)
            return false;
        std::size_t lines = few ? std::size_t(s.Unknowns) + 4 : lower;
        // Where lines of something else may be many, the first step takes as many lines of the form's own.
        if (few && s.ForeignShare)
            while (lines < lower &&
                   int(lines) - Misses(fit, Widening[0], int(lines), base, lines, nearest) < s.Unknowns + 4)
                ++lines;
        while (few ? settle(fit, lines) : refine(fit, Widening[0], true, lines)) {
            if (lines == count)
                return develop(fit, true);
            lines = few ? std::min(count, lines + lines / 2) : count;
            if (Misses(fit, Widening[0], most, {}, lines, nearest) > most)
                return false;
        }
        return false;
    };
    // Where lines of something else may be many, those within the windows of a lattice's reflections pull its zero
    // offset and its form together, to a fit a little off that meets every line loosely and the cell's own, which a
    // list gives within their errors, no longer closely. The form is then tightened again without a zero offset, and
    // of the two fits the one that meets more lines within CloseShareOfWindow of their windows is kept: where the
    // list's own zero is small, the fit without one meets the cell's lines closely again, and where it is not, the fit
    // with it stays. Lines indexed, and their errors; the reflections up to the last line go by the volume.
    const auto measure = [&](const Fit& developed, int& indexed) -> std::optional<LatticeFit> {
        const Measured* tightest = &Tightened(s, developed, seekZero, nearest, scratch);
        if (seekZero && s.ForeignShare && tightest->Of.Zero != 0) {
            std::swap(scratch.WithZero, scratch.Best);
            const Measured& without = Tightened(s, {developed.Form, 0}, false, nearest, scratch);
            tightest = CloselyMet(without) > CloselyMet(scratch.WithZero) ? &without : &scratch.WithZero;
        }
        const Measured& measured = *tightest;
        const Fit& fit = measured.Of;
        indexed = measured.Indexed;
        if (int(count) - indexed > allowed)
            return std::nullopt;
        const auto& e = fit.Form.Edges;
        const double lastDStar = std::sqrt(s.Q.back());
        const double volume = e[0] * e[1] * e[2];
        const double mean = std::max(measured.Sum / indexed, 1e-9);
        const double score =
            Square(double(indexed) / double(count)) / (mean * volume * lastDStar * lastDStar * lastDStar);
        const CellConstants constants{e[0], e[1], e[2], fit.Form.Angles[0], fit.Form.Angles[1], fit.Form.Angles[2]};
        const std::optional<CellConstants> reduced = ReducedCell(constants);
        if (!reduced)
            return std::nullopt;
        return LatticeFit{fit.Form, fit.Zero, score, *reduced};
    };

    Fit fit{start, 0};
    int indexed = 0;
    std::optional<LatticeFit> result;
    const bool direct =
        Misses(fit, Widening[0], s.AllowedMisses, base, count, nearest) <= s.AllowedMisses && develop(fit, false);
    if (direct)
        result = measure(fit, indexed);
    // Where the lines do not take the form at once it is developed stepwise. Where a zero offset is sought, a form of
    // one or two constants taken to them at once is developed stepwise as well, and the better of the two kept: where
    // reflections lie close together every high line finds one within its window, so that a form a little off, with
    // a zero offset of the wrong sign, takes them all; and its few low lines give it the widest errors higher up. Its
    // searches are short. The stepwise form must leave fewer lines unindexed, or none where the other leaves none.
    const bool again = direct && seekZero && result && s.Unknowns <= 2;
    if ((!direct || again) && stepwise(fit, again ? std::max(0, int(count) - indexed - 1) : allowed)) {
        int stepped = 0;
        const std::optional<LatticeFit> other = measure(fit, stepped);
        if (other && (!result || other->Score > result->Score))
            result = other;
    }
    return result;
}

} // namespace kelo::Ix
