#include "numlib/indexing/latticerefinement.h"

#include "numlib/indexing/reducedcell.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kelo::Ix {

namespace {

using Scalar::Radian;
using Scalar::Square;

/// dQ / d(2-theta in degrees) of an observed line.
double ZeroSlope(const Search& s, std::size_t i)
{
    const ObsLine& line = s.Line(i);
    const double theta = line.TwoTheta * Radian / 2;
    return 2 * line.DStar * std::cos(theta) / s.Request.Wavelength * Radian;
}

/// The reflections nearest to the lines of the search for one form, zero offset and widening of the windows, as far
/// as they were asked for: the steps of a refinement ask for the same ones more than once.
class NearestReflections {
public:
    explicit NearestReflections(std::size_t lines) : m_found(lines) {}

    std::optional<Miller> Of(const Search& s, const Fit& fit, double widen, std::size_t i)
    {
        if (fit.Form.Terms != m_terms || fit.Zero != m_zero || widen != m_widen) {
            m_terms = fit.Form.Terms;
            m_zero = fit.Zero;
            m_widen = widen;
            std::ranges::fill(m_found, std::nullopt);
        }
        std::optional<std::optional<Miller>>& found = m_found[i];
        if (!found)
            found = fit.Form.Nearest(CorrectedQ(s, i, fit.Zero), widen * s.Tolerance[i]);
        return *found;
    }

private:
    FormTerms m_terms{};
    double m_zero = 0;
    double m_widen = 0;
    std::vector<std::optional<std::optional<Miller>>> m_found;
};

/// The number of the first `lines` observed lines that the form cannot index, counted up to one more than `allowed`.
int Misses(const Search& s, const QuadraticForm& form, double widen, int allowed, std::span<const int> exact,
           std::size_t lines, NearestReflections& nearest)
{
    int misses = 0;
    for (std::size_t i = 0; i < lines; ++i) {
        // The lines that the form was solved from are met by it.
        if (std::ranges::find(exact, int(i)) != exact.end())
            continue;
        if (!nearest.Of(s, {form, 0}, widen, i) && ++misses > allowed)
            break;
    }
    return misses;
}

/// Least squares of the form, and of the zero offset, against those of the first `lines` lines that it indexes. None
/// when more than `allowed` of them lie outside `widen` times their window.
std::optional<Fit> RefineForm(const Search& s, Fit fit, double widen, bool withZero, int allowed, std::size_t lines,
                              NearestReflections& nearest)
{
    const int n = s.Unknowns + (withZero ? 1 : 0);
    std::array<double, 49> normal{};
    std::array<double, 7> right{};
    std::array<double, 7> row{};
    int used = 0;
    int misses = 0;
    for (std::size_t i = 0; i < lines; ++i) {
        const double q = CorrectedQ(s, i, fit.Zero);
        const std::optional<Miller> m =
            s.Line(i).Fixed ? std::optional(s.Line(i).FixedHkl) : nearest.Of(s, fit, widen, i);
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
        MakeForm(ExpandForm(s.System, right.data()), ShortestEdge, LongestEdge(s));
    if (!form)
        return std::nullopt;
    const double zero = withZero ? right[std::size_t(s.Unknowns)] : 0;
    if (std::abs(zero) > LargestZero)
        return std::nullopt;
    return Fit{*form, zero};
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
    NearestReflections nearest(count);
    const auto refine = [&](Fit& fit, double widen, bool zero, std::size_t lines) {
        std::optional<Fit> next =
            seekZero && zero ? RefineForm(s, fit, widen, true, allowed, lines, nearest) : std::nullopt;
        if (!next)
            next = RefineForm(s, fit, widen, false, allowed, lines, nearest);
        if (next)
            fit = *next;
        return next.has_value();
    };
    // The zero offset only once the form stands.
    const auto develop = [&](Fit& fit, bool stands) {
        return std::ranges::all_of(
            Widening, [&](double widen) { return refine(fit, widen, stands || widen < Widening[0], count); });
    };
    Fit fit{start, 0};
    if (Misses(s, start, Widening[0], s.AllowedMisses, base, count, nearest) > s.AllowedMisses ||
        !develop(fit, false)) {
        // A form solved from a few low lines errs more the higher a line lies, the more so with a zero offset: one
        // that the lines do not take is refined against the lower half of them first, and then taken to them all.
        const std::size_t lower = std::max(std::size_t(s.Unknowns) + 4, count / 2);
        fit = {start, 0};
        if (lower >= count || Misses(s, start, Widening[0], allowed, base, lower, nearest) > allowed ||
            !refine(fit, Widening[0], true, lower) ||
            Misses(s, fit.Form, Widening[0], allowed, {}, count, nearest) > allowed || !develop(fit, true))
            return std::nullopt;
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

} // namespace kelo::Ix
