#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/status.h"
#include "engine/indexing/hitlines.h"
#include "engine/indexing/runlines.h"
#include "engine/indexing/strings.h"
#include "engine/model/anodes.h"
#include "engine/model/macros.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/refdb/cardcell.h"
#include "engine/reports/peakfigures.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "numlib/indexing/reducedcell.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kelo {

using namespace indexingrun;

namespace indexingrun {

std::vector<bool> LinesLeft(const IndexingState& state, const CellRec& hit)
{
    CellRec cell = hit;
    std::vector<bool> explained;
    JudgeBySearchedLines(cell, JudgementOf(state, cell), &explained);
    std::vector<bool> left = UnconfirmedOf(state, cell);
    for (std::size_t i = 0; i < explained.size() && i < left.size(); ++i)
        left[i] = !explained[i];
    return left;
}

std::vector<double> ReflectionAngles(const IndexingState& state, const CellRec& hit)
{
    const float reach = WithoutZero(ReachOf(state, state.Observed.size(), hit.ErrWindow), hit.ZeroOffset);
    std::vector<double> angles;
    for (const LineRec& line :
         LinesOf(hit, state.InvDMin, ReflectionReach(hit.ErrWindow, reach, Lambda()), EvaluationIndex, EvaluationLines))
        angles.push_back(SinToTwoTheta(HalfLambda() / double(line.D)) + hit.ZeroOffset);
    std::ranges::sort(angles);
    return angles;
}

std::vector<double> LineOffsets(const IndexingState& state, const CellRec& hit)
{
    return LineOffsets(state, ReflectionAngles(state, hit));
}

std::vector<double> LineOffsets(const IndexingState& state, const std::vector<double>& angles)
{
    std::vector<double> offsets;
    offsets.reserve(state.Observed.size());
    for (const ObsLine& line : state.Observed)
        offsets.push_back(DistanceToNearest(angles, line.TwoTheta));
    return offsets;
}

} // namespace indexingrun

namespace {

/// How often the extra reflections of hit `super`, a multiple of hit `cell` that leaves none of its lines, would meet
/// by chance as many of the faint peaks as they do, as SupercellsAboveOnFaintLines weighs them; 1 where they meet
/// none.
double ChanceOnFaintLines(HitLines& lines, const SearchFaintPeaks& faint, std::size_t super, std::size_t cell)
{
    const double span = faint.Span();
    if (faint.Peaks.size() < std::size_t(FewestLinesExplained) || span <= 0 || !lines.ExplainsEveryLineOf(super, cell))
        return 1;
    constexpr double NearShare = 2; // of the mean distance of the multiple's own lines from its reflections
    const IndexingState& state = lines.State();
    const std::vector<bool>& leftBySuper = lines.Left(super);
    double distances = 0;
    int explained = 0;
    for (std::size_t k = 0; k < state.Observed.size() && k < leftBySuper.size(); ++k)
        if (!leftBySuper[k] && state.Observed[k].TwoTheta <= faint.Reach) {
            distances += DistanceToNearest(lines.Angles(super), state.Observed[k].TwoTheta);
            ++explained;
        }
    if (explained == 0)
        return 1;
    const double near = std::min(double(lines.Hit(super).ErrWindow), NearShare * distances / explained);
    const double window = lines.Hit(cell).ErrWindow;
    const std::vector<double>& own = lines.Angles(cell);
    std::vector<double> extra;
    for (const double angle : lines.Angles(super))
        if (angle >= faint.From - near && angle <= faint.Reach + near && DistanceToNearest(own, angle) > window)
            extra.push_back(angle);
    std::vector<double> chances;
    int met = 0;
    for (const FaintPeak& peak : faint.Peaks)
        if (DistanceToNearest(own, peak.TwoTheta) > window) {
            const double within = std::min(double(lines.Hit(super).ErrWindow), std::max(near, double(peak.Spread)));
            chances.push_back(std::min(1.0, double(extra.size()) * 2 * within / span));
            met += DistanceToNearest(extra, peak.TwoTheta) <= within ? 1 : 0;
        }
    return met >= FewestLinesExplained ? ChanceOfExplainingEach(met, chances) : 1;
}

/// Whether the faint peaks confirm hit `super`, a multiple of hit `cell` that leaves none of its lines, as
/// SupercellsAboveOnFaintLines says.
bool ConfirmedByFaintLines(HitLines& lines, const SearchFaintPeaks& faint, std::size_t super, std::size_t cell)
{
    return ChanceOnFaintLines(lines, faint, super, cell) < ChanceOfTheLinesExplained;
}

/// Of a cell and a multiple of it, the multiple explains every line that the cell does. Where it also explains lines
/// that the cell leaves unindexed, more of them than its extra reflections would by chance, those lines are the
/// lattice's own, not lines of something else, and the multiple goes above the cell, however much lower its figure
/// for the spare reflections. A line of something else lies anywhere within the error window of the reflection that
/// meets it; a line of the lattice as near to it as the lattice's other lines lie to theirs, and no farther than the
/// farthest of them. So a line that lies farther from the extra reflection that meets it than every other line from its
/// own is a line of something else, and the chance is that of lines falling as near to the extra reflections as the
/// farthest of those that the multiple explains, and no nearer than its other lines on average.
///
/// In a pattern the faint peaks that the cell leaves are a second witness of the multiple's extra reflections, apart
/// from the lines: where neither alone is seldom enough by chance, both together may be, their chances joined as those
/// of two independent tests are (Fisher's: for their product q, chance alone gives a product as small with the chance
/// q(1 - ln q)). A superstructure that showed in a weak line or two that the cell leaves and in some of its faint peaks
/// stayed below its subcell where each told too little alone.
void SupercellsAboveTheirCells(const IndexingState& state, std::span<CellRec> hits, HitLines& lines)
{
    const double span = SearchedSpan(state);
    if (span <= 0)
        return;
    const SearchFaintPeaks faint = FaintLinesOf(state);
    const auto showsItsOwnLines = [&](std::size_t super, std::size_t cell, std::size_t least) {
        const double ofLines = lines.ChanceOfItsOwnLinesBeyond(super, least, span);
        if (ofLines < ChanceOfTheLinesExplained)
            return true;
        if (ofLines >= 1 || faint.Peaks.empty())
            return false;
        const double both = ofLines * ChanceOnFaintLines(lines, faint, super, cell);
        return both < 1 && both * (1 - std::log(both)) < ChanceOfTheLinesExplained;
    };
    // A group with conditions leaves lines of its own lattice without reflections; the lattice leaves only those
    // lines that none of its hits explains.
    const auto leastLeft = [&](std::size_t i) {
        std::size_t least = i;
        for (std::size_t k = 0; k < hits.size(); ++k)
            if (hits[k].Unindexed < hits[least].Unindexed && lines.SameReducedCells(k, i, SupercellTolerance))
                least = k;
        return least;
    };
    // The multiple goes above the cells of which it is one up to the first that it does not find wanting: a cell that
    // leaves it no more lines to explain than its extra reflections would meet by chance keeps its place above it, and
    // so do the hits above that cell. The lines by which the multiple would pass a cell higher up are lines that the
    // cell it does not pass explains itself: they tell the multiple from neither.
    for (std::size_t j = 1; j < hits.size(); ++j) {
        std::size_t target = j;
        for (std::size_t i = j; i-- > 0;)
            if (lines.IsMultiple(j, i)) {
                if (hits[i].Unindexed - hits[j].Unindexed < FewestLinesExplained ||
                    !showsItsOwnLines(j, i, leastLeft(i)))
                    break;
                target = i;
            }
        if (target != j)
            lines.MoveUp(j, target);
    }
}

/// Of a cell and a multiple of it that leaves no line that the cell explains, the lines cannot tell which is the
/// lattice where the multiple's extra reflections are too faint to be lines. The peaks too faint to be lines among
/// those of the search confirm it: where the multiple's extra reflections meet more of those that the cell leaves than
/// they would by chance, as near as the multiple's own lines lie to its reflections on average, within twice that,
/// they are the multiple's own weak lines, and it goes above the cell. A faint peak is placed less closely than a line:
/// its top may lie as far from its place as the noise of its counts lets it wander, and it meets a reflection within
/// that, with the chance that so wide a window gives. Otherwise the faint lines by which a superstructure shows, a few
/// hundredths of a degree from their reflections where the strong lines lie within a few thousandths, did not count.
/// Only the extra reflections among the lines of the search, where the faint peaks are taken, could meet one.
void SupercellsAboveOnFaintLines(const IndexingState& state, std::span<CellRec> hits, HitLines& lines)
{
    const SearchFaintPeaks faint = FaintLinesOf(state);
    if (faint.Peaks.size() < std::size_t(FewestLinesExplained) || faint.Span() <= 0)
        return;
    const auto confirmedByFaintLines = [&](std::size_t super, std::size_t cell) {
        return ConfirmedByFaintLines(lines, faint, super, cell);
    };
    // The multiple goes above the cells of which it is one up to the first that the faint peaks do not find wanting:
    // a cell that explains them as well keeps its place above the multiple, and so do the hits above it.
    for (std::size_t j = 1; j < hits.size(); ++j) {
        std::size_t target = j;
        for (std::size_t i = j; i-- > 0;)
            if (lines.IsMultiple(j, i)) {
                if (hits[j].Unindexed > hits[i].Unindexed || !confirmedByFaintLines(j, i))
                    break;
                target = i;
            }
        if (target != j)
            lines.MoveUp(j, target);
    }
}

/// Of a cell and a multiple of it that leaves no line that the cell explains, the lines cannot tell which is the
/// lattice where the multiple's extra reflections are too faint for the peak search, whose threshold must hold over the
/// whole pattern; looked for at the places of the multiple's own reflections, the counts show such weak lines above
/// the noise. Where more of those places show a line than the noise would show by chance, as ChanceOnTheCounts weighs
/// them, once in a hundred, the multiple goes above the cell, up to the first cell that they do not find wanting. A
/// multiple of chance has its extra reflections where the counts show nothing; the cell's own weak reflections, the
/// K-alpha-2 of its reflections and the lines of the run, and so lines of something else, are left out. In computed
/// patterns whose strong lines keep a condition of half an axis or of a centring, the lattice of the strong lines came
/// first where one to six weak lines that break it stood a few times their noise above the background, yet below the
/// threshold of the peak search.
/// How seldom noise must make the rises at a multiple's places for them to confirm it: the counts of a measured pattern
/// hold weak lines of impurities and of the tube anywhere, and each order weighs many multiples of many hits, so
/// that at one in a hundred the multiples of chance of right cells of measured patterns went above them.
constexpr double ChanceOfRisesShown = ChanceOfTheLinesExplained / 100;

void SupercellsAboveOnTheirCounts(const IndexingState& state, std::span<CellRec> hits, HitLines& lines)
{
    if (state.Counts.Counts.empty() || state.Observed.empty())
        return;
    const double from = state.Observed.front().TwoTheta;
    const double to = SinToTwoTheta(HalfLambda() * double(SearchDMax(state, 0)));
    std::vector<double> observed;
    for (const ObsLine& line : state.Observed)
        observed.push_back(line.TwoTheta);
    std::ranges::sort(observed);
    // Each order asks it of the same pairs again: the answer is kept with the hits.
    const auto confirmed = [&](std::size_t super, std::size_t cell) {
        return lines.RisesShown(super, cell, [&] {
            return ChanceOnTheCounts(state.Counts, lines.Angles(super), lines.Angles(cell), observed, from, to) <
                   ChanceOfRisesShown;
        });
    };
    for (std::size_t j = 1; j < hits.size(); ++j) {
        std::size_t target = j;
        for (std::size_t i = j; i-- > 0;)
            if (lines.IsMultiple(j, i)) {
                if (hits[j].Unindexed > hits[i].Unindexed || !lines.ExplainsEveryLineOf(j, i) || !confirmed(j, i))
                    break;
                target = i;
            }
        if (target != j)
            lines.MoveUp(j, target);
    }
}

/// How much farther from their reflections, on average, a cell may put the lines that it shares with another and still
/// explain them as closely: the lines of one lattice lie a little nearer or farther on average by chance, not twice as
/// far.
constexpr double AsClose = 2;
/// How many lines that a cell leaves a multiple of it may meet by the density of its reflections alone.
constexpr int ForeignLinesMetByDensity = 2;

/// Of two hits, the higher explains lines that the lower leaves unindexed only with more reflections that meet no
/// line, and no more of them than its extra reflections would catch by chance: those lines are lines of something
/// else that its spare reflections happen to meet, and the higher cell goes below the lower, which explains its own
/// lines as closely, and below every other that finds it so; the hits between keep their places above it. A lower
/// cell whose lines lie much farther from its reflections than the higher cell's, on the lines that both explain,
/// explains them less well, whatever the higher one's spare reflections: it passes no cell by this but a multiple of
/// itself.
void ChanceCellsBelowTheCellsTheyPass(const IndexingState& state, std::span<CellRec> hits, HitLines& lines)
{
    const double span = SearchedSpan(state);
    if (span <= 0)
        return;
    const auto byChance = [&](std::size_t higher, std::size_t lower) {
        const CellRec& above = hits[higher];
        const CellRec& cell = hits[lower];
        const int explained = cell.Unindexed - above.Unindexed;
        if (explained <= 0 || above.Unmatched <= cell.Unmatched)
            return false;
        // The K-alpha-2 twins of the lower cell's lines that the higher explains come with those lines, not by chance.
        // The lower cell's fm pays for the twins that it leaves: where they are all that the higher explains beyond
        // it, the higher's better fm tells nothing.
        const bool betterFm = cell.Fom < above.Fom;
        const bool anyTwin = std::ranges::find(lines.Twins(), true) != lines.Twins().end();
        const int twins = anyTwin ? lines.TwinsExplainedBeyond(higher, lower) : 0;
        const int own = explained - twins;
        // In a list a multiple's better fm is no witness of the one line that it explains beyond a cell that leaves
        // one line more than fm leaves free: that line costs the cell the more, the stronger it is, where the multiple
        // pays only for its spare reflections, so that a multiple that met one strong line of something else by the
        // density of its reflections came above the cell that put every other line within its errors. That line is
        // judged below as where the cell's fm is the better; a cell of no candidate's fm is never lifted so. Where
        // both leave lines that fm leaves free, or the multiple explains more lines beyond, fm keeps the order.
        const int free = AllowedUnindexed(cell.Depth, state.Observed.size(), cell.CrystalSystem, /*foreignShare=*/true);
        const bool byTheLinesAlone = !betterFm && explained == 1 && twins == 0 && cell.Unindexed == free + 1 &&
                                     state.Faint.empty() && cell.Fom < SearchFomCutoff;
        if (!betterFm && !anyTwin && !byTheLinesAlone)
            return false;
        if (!betterFm && own > 0 && !byTheLinesAlone)
            return false;
        const bool multiple = lines.IsMultiple(higher, lower);
        if (byTheLinesAlone && !multiple)
            return false;
        // A multiple of the lower cell that meets the lines the cell leaves as its lattice's own, as near as its other
        // lines, is no cell of chance: the order lifts it above the cell for them.
        if (multiple && lines.ExplainsItsOwnLinesBeyond(higher, lower, span))
            return false;
        // Lines that a multiple explains beyond the cell, lying from its extra reflections as lines of something else
        // would rather than as its own lines lie from theirs, are met by chance: the multiple passes the cell by them
        // however few the lines that the cell leaves, and so the lines that its extra reflections would meet.
        if (multiple && own > 0 && lines.ExplainedBeyondAsLinesOfSomethingElse(higher, lower, twins, span))
            return true;
        // A multiple passes its cell by a line or two that the cell leaves only where they are likelier the weak lines
        // of its superstructure than lines of something else that its many extra reflections meet, as
        // OddsOfTheSuperstructure weighs them, and the cell puts the other lines as near to its own reflections. A
        // list read without its pattern holds lines of impurities and misread peaks and no faint peaks to show the
        // rest of a superstructure's weak lines: there a cell of twice the volume that met one of them by its density
        // of reflections came above the cell that put every other line within its errors. In a pattern the faint peaks
        // judge the multiple's extra reflections.
        if (multiple && own > 0 && own <= ForeignLinesMetByDensity && state.Faint.empty() &&
            lines.OddsOfTheSuperstructure(higher, lower, twins, span) < 1 &&
            lines.MeanOffsetOfTheLinesBothExplain(lower, higher) <=
                AsClose * lines.MeanOffsetOfTheLinesBothExplain(higher, lower))
            return true;
        if (byTheLinesAlone)
            return false;
        const int extra = std::max(0, above.LineCount - cell.LineCount);
        const double covered = std::min(1.0, extra * 2 * double(above.ErrWindow) / span);
        // A multiple of the lower cell has every reflection of it and more, and lies as near to each line as the cell
        // or nearer: how near it lies tells nothing.
        return own <= covered * (cell.Unindexed - twins) &&
               (multiple || lines.MeanOffsetOfTheLinesBothExplain(lower, higher) <=
                                AsClose * lines.MeanOffsetOfTheLinesBothExplain(higher, lower));
    };
    // Each hit goes down once, the higher first.
    std::vector<bool> moved(hits.size(), false);
    for (std::size_t i = 0; i < hits.size();) {
        std::size_t last = i;
        if (!moved[i])
            for (std::size_t j = i + 1; j < hits.size(); ++j)
                if (byChance(i, j))
                    last = j;
        if (last == i) {
            ++i;
            continue;
        }
        moved[i] = true;
        lines.MoveDown(i, last);
        const auto at = std::ptrdiff_t(i);
        const auto to = std::ptrdiff_t(last);
        std::rotate(moved.begin() + at, moved.begin() + at + 1, moved.begin() + to + 1);
    }
}

/// Whether `better` explains lines that `cell` leaves unindexed with no more reflections that meet no line. The lines
/// a cell may leave cost nothing, so its figure may still be the better one, lifted by the F(N) of fewer reflections
/// or by an fm that only its fewer lines make more precise; but lines that another cell explains besides the rest,
/// with no reflection to spare for them, are no lines of something else.
bool ExplainsMoreOfTheLines(const CellRec& better, const CellRec& cell)
{
    return better.Unindexed < cell.Unindexed && better.Unmatched <= cell.Unmatched;
}

/// Each hit goes above the first hit above it that leaves lines it explains, as ExplainsMoreOfTheLines says, where
/// every line that it leaves the other leaves too: it explains the other's lines besides the rest. A cell that leaves
/// fewer lines but lines that the other explains explains other lines, not more of them. Where that holds of one hit
/// over a second and of the second over a third, it holds of the first over the third, so no hit ends below one that
/// explains more of its lines.
void CellsThatExplainMoreAbove(std::span<CellRec> hits, HitLines& lines)
{
    for (std::size_t j = 1; j < hits.size(); ++j)
        for (std::size_t i = 0; i < j; ++i)
            if (ExplainsMoreOfTheLines(hits[j], hits[i]) && lines.ExplainsEveryLineOf(j, i)) {
                lines.MoveUp(j, i);
                break;
            }
}

/// The span of two-theta over which a line of something else may lie: from an error window below the first line of the
/// run to one above the last; empty without lines or a window.
std::pair<double, double> SpanOfTheLines(const IndexingState& state, double window)
{
    if (window <= 0 || state.Observed.empty())
        return {0, 0};
    return {state.Observed.front().TwoTheta - window, state.Observed.back().TwoTheta + window};
}

/// How likely the lines of the run lie where they do with hit `k` for their lattice, as a natural logarithm: each line,
/// K-alpha-2 twins aside, is one of the cell's, from any of its reflections on the span of the lines as likely as from
/// another, and lies from it as a normal error of a sixth of the window, a cell's own lines lying within their errors;
/// or, as a quarter of the lines of a list may, it is a line of something else and lies anywhere on the span. A line of
/// something else or read off its place costs a cell the same however far it lies; a cell of chance of many reflections
/// explains each line with a small share of its reflections, and one that meets its lines loosely explains them
/// seldom.
double LikelihoodOfTheLines(HitLines& lines, std::size_t k)
{
    const IndexingState& state = lines.State();
    const double window = lines.Hit(k).ErrWindow;
    const auto [from, to] = SpanOfTheLines(state, window);
    if (to <= from)
        return 0;
    constexpr double ForeignShare = 0.25;
    const double sigma = CloseShareOfWindow * window;
    const std::vector<double>& angles = lines.Angles(k);
    const auto first = std::ranges::lower_bound(angles, from);
    const auto last = std::ranges::upper_bound(angles, to);
    const auto count = double(std::max<std::ptrdiff_t>(last - first, 1));
    const double normal = 1 / (sigma * std::sqrt(2 * std::numbers::pi));
    double sum = 0;
    for (const ObsLine& line : state.Observed) {
        if (line.Twin)
            continue;
        double own = 0;
        for (auto at = std::ranges::lower_bound(angles, line.TwoTheta - 5 * sigma);
             at != angles.end() && *at <= line.TwoTheta + 5 * sigma; ++at) {
            const double x = (*at - line.TwoTheta) / sigma;
            own += normal * std::exp(-x * x / 2);
        }
        sum += std::log((1 - ForeignShare) * own / count + ForeignShare / (to - from));
    }
    return sum;
}

/// Whether hits `i` and `j` are cells of one lattice refined apart, or one a multiple of the other refined apart from
/// it, within the tolerance of one lattice at the run's error window; false where either has no lattice.
bool OfOneLattice(HitLines& lines, std::size_t i, std::size_t j)
{
    if (!lines.Lattice(i) || !lines.Lattice(j))
        return false;
    const double tolerance = std::max(SupercellTolerance, LatticeTolerance(lines.State(), lines.Hit(j).ErrWindow));
    return lines.SameReducedCells(i, j, tolerance) || lines.IsMultiple(i, j, tolerance) ||
           lines.IsMultiple(j, i, tolerance);
}

/// The lines that hit `k` leaves unindexed and is charged for: the K-alpha-2 twins of its lines that it leaves cost it
/// nothing in the figures.
int LinesCharged(HitLines& lines, std::size_t k)
{
    int twins = 0;
    const std::vector<bool>& left = lines.Left(k);
    for (std::size_t line = 0; line < left.size() && line < lines.State().Observed.size(); ++line)
        twins += left[line] && lines.State().Observed[line].Twin ? 1 : 0;
    return lines.Hit(k).Unindexed - twins;
}

/// Each hit goes above the first hit above it of another lattice, and no multiple or subcell of its own, where the
/// lines lie as it places them a hundred times likelier than as that one does, by LikelihoodOfTheLines. Lists hold
/// lines of impurities, K-alpha-2 twins and misread peaks, each of which the figures charge a cell that leaves it,
/// while a cell of chance of many reflections meets every line loosely and pays only for its spare reflections: by fm
/// and F(N) the cell that puts most lines within their errors and leaves the others fell below such cells. A multiple
/// and its cell are weighed by the rules of multiples, which judge the lines that one explains beyond the other.
/// A pattern's peaks keep the order of the figures: there the faint peaks of a cell's other reflections are witnesses
/// too, and by the likelihood alone a cell of another lattice that left a foreign phase's lines went above the right
/// cell, which met them loosely, in computed patterns with lines of a second card.
void CellsThatMeetTheirLinesWithinTheirErrorsAbove(const IndexingState& state, std::span<CellRec> hits, HitLines& lines)
{
    if (!state.Faint.empty())
        return;
    std::vector<std::optional<double>> likelihoods(hits.size());
    const auto likelihood = [&](std::size_t k) {
        if (!likelihoods[k])
            likelihoods[k] = LikelihoodOfTheLines(lines, k);
        return *likelihoods[k];
    };
    const auto charged = [&](std::size_t k) { return LinesCharged(lines, k); };
    for (std::size_t j = 1; j < hits.size(); ++j) {
        // Only a cell that leaves more lines than the other, and more than the few that the figures leave free, passes
        // it so: the figures charge it for each of those, and so judge it by them. One that explains more lines besides
        // is weighed by the rules of the lines that it explains beyond the other, as a cell of chance may meet them.
        if (hits[j].Unindexed <= AllowedUnindexed(hits[j].Depth, state.Observed.size(), hits[j].CrystalSystem) ||
            charged(j) <= AllowedUnindexed(hits[j].Depth, state.Observed.size(), hits[j].CrystalSystem))
            continue;
        for (std::size_t i = 0; i < j; ++i) {
            if (hits[j].Unindexed <= hits[i].Unindexed || charged(j) <= charged(i) ||
                likelihood(j) - likelihood(i) < -std::log(ChanceOfTheLinesExplained) || !lines.Lattice(i) ||
                !lines.Lattice(j) || OfOneLattice(lines, i, j))
                continue;
            lines.MoveUp(j, i);
            const auto first = likelihoods.begin() + std::ptrdiff_t(i);
            const auto last = likelihoods.begin() + std::ptrdiff_t(j);
            std::rotate(first, last, last + 1);
            break;
        }
    }
}

/// The share of the error window to which the lines of a run are read: nearer than that tells nothing.
constexpr double ReadShareOfWindow = 1.0 / 60;
/// How much nearer to its reflections a cell must put the lines that it shares with another to pass it by them.
constexpr double FarNearer = 3;
/// How seldom lines of something else must lie as near to a cell's reflections, against another's, for it to pass it.
constexpr double ChanceOfTheNearnessAbove = 1e-4;

/// How seldom lines of something else would lie as near to the reflections of hit `k` as the lines that both it and
/// hit `other` explain lie, as a natural logarithm: a line falls within a distance x of one of the reflections within
/// a window of it about as often as their count times x over the window, and nearer than the precision to which
/// lines are read tells nothing. K-alpha-2 twins come with their lines and are left out. Only the lines that both
/// explain are weighed: any line, of something else too, lies near a reflection of a cell of many reflections.
double ChanceOfTheNearness(HitLines& lines, std::size_t k, std::size_t other)
{
    const IndexingState& state = lines.State();
    const double window = lines.Hit(k).ErrWindow;
    if (window <= 0)
        return 0;
    const double read = window * ReadShareOfWindow;
    const std::vector<bool>& left = lines.Left(k);
    const std::vector<bool>& leftByOther = lines.Left(other);
    const std::vector<double>& offsets = lines.Offsets(k);
    const std::vector<double>& angles = lines.Angles(k);
    const std::size_t count = std::min({left.size(), leftByOther.size(), offsets.size(), state.Observed.size()});
    double sum = 0;
    for (std::size_t line = 0; line < count; ++line) {
        if (left[line] || leftByOther[line] || state.Observed[line].Twin)
            continue;
        const double at = state.Observed[line].TwoTheta;
        const auto near = std::ranges::upper_bound(angles, at + window) - std::ranges::lower_bound(angles, at - window);
        sum +=
            std::log(std::min(1.0, double(std::max<std::ptrdiff_t>(near, 1)) * std::max(offsets[line], read) / window));
    }
    return sum;
}

/// Each hit goes above the first hit above it of another lattice, below every multiple or subcell of its own above
/// it, that leaves as many lines or more and has no better F(N), where it puts the lines that both explain three times
/// nearer to its reflections, so near that lines of something else would lie as near to its reflections ten thousand
/// times more seldom than to the other's, for all its more reflections. fm charges a cell for each reflection that
/// meets no line, and the order of the figures weighs F(N) only beside it, so a cell of a pseudo-symmetry, of another
/// lattice and a fraction of the volume, that meets the lines loosely with its few reflections came above the cell
/// that put every line within its errors with many: in zone lists, whose lines lie in a few zones, and in
/// laboratories' lists. A cell of chance of many reflections meets lines of something else closely too, but its F(N)
/// is the worse.
void CellsThatMeetTheLinesFarNearerAbove(std::span<CellRec> hits, HitLines& lines)
{
    const auto charged = [&](std::size_t k) { return LinesCharged(lines, k); };
    for (std::size_t j = 1; j < hits.size(); ++j) {
        // A cell of its own lattice above it, a multiple or subcell, is weighed by the rules of multiples, and it
        // passes no cell above that one.
        std::size_t from = 0;
        for (std::size_t k = 0; k < j; ++k)
            if (OfOneLattice(lines, k, j))
                from = k + 1;
        for (std::size_t i = from; i < j; ++i) {
            if (charged(j) > charged(i) || hits[j].FN < hits[i].FN || !lines.Lattice(i) || !lines.Lattice(j))
                continue;
            const double own = lines.MeanOffsetOfTheLinesBothExplain(j, i);
            const double other = lines.MeanOffsetOfTheLinesBothExplain(i, j);
            if (other <= 0 || FarNearer * std::max(own, hits[j].ErrWindow * ReadShareOfWindow) > other ||
                ChanceOfTheNearness(lines, j, i) - ChanceOfTheNearness(lines, i, j) >
                    std::log(ChanceOfTheNearnessAbove))
                continue;
            lines.MoveUp(j, i);
            break;
        }
    }
}

/// A call of the search offers some hundred cells, and of those that meet the lines that its best leaves the one of
/// the best figure is kept: lines of something else must fall as near to the reflections of one of a hundred cells
/// by chance only once in a hundred.
constexpr double ChanceOfTheLinesMet = ChanceOfTheLinesExplained / 100;

/// The intensity of the middle line of the run by intensity.
int MedianIntensity(const IndexingState& state)
{
    std::vector<int> intensities;
    for (const ObsLine& line : state.Observed)
        intensities.push_back(line.Intensity);
    if (intensities.empty())
        return 0;
    const auto middle = intensities.begin() + std::ptrdiff_t(intensities.size() / 2);
    std::ranges::nth_element(intensities, middle);
    return *middle;
}

/// Whether hit `cell` meets the lines that hit `above` leaves as MeetsTheLinesLeftBy says.
bool MeetsTheLinesLeft(HitLines& lines, std::size_t cell, std::size_t above)
{
    const CellRec& larger = lines.Hit(cell);
    const CellRec& smaller = lines.Hit(above);
    if (larger.CrystalSystem != CrystalSystem::Triclinic || smaller.CrystalSystem != CrystalSystem::Triclinic ||
        larger.Unindexed >= smaller.Unindexed || larger.LineCount <= smaller.LineCount ||
        lines.MeanOffsetOfTheLinesBothExplain(cell, above) > lines.MeanOffsetOfTheLinesBothExplain(above, cell))
        return false;
    const std::vector<bool>& leftByCell = lines.Left(cell);
    const std::vector<bool>& leftAbove = lines.Left(above);
    const std::vector<double>& offsets = lines.Offsets(cell);
    const std::vector<double>& angles = lines.Angles(cell);
    const std::size_t count = std::min({leftByCell.size(), leftAbove.size(), offsets.size()});
    double own = 0;
    int ownCount = 0;
    for (std::size_t k = 0; k < count; ++k)
        if (!leftByCell[k] && !leftAbove[k]) {
            own += offsets[k];
            ++ownCount;
        }
    if (ownCount == 0)
        return false;
    own /= ownCount;
    const double window = larger.ErrWindow;
    int left = 0;
    int explained = 0;
    int strength = 0;
    double chance = 1;
    for (std::size_t k = 0; k < count; ++k) {
        if (!leftAbove[k] || lines.IsTwinOfALineOf(above, k))
            continue;
        ++left;
        if (leftByCell[k])
            continue;
        ++explained;
        strength += lines.State().Observed[k].Intensity;
        // A line of something else near this one falls within a distance x of one of the reflections within a
        // window of it about as often as their count times x over the window.
        const double at = lines.State().Observed[k].TwoTheta;
        const auto near = std::ranges::upper_bound(angles, at + window) - std::ranges::lower_bound(angles, at - window);
        chance *= std::min(1.0, double(near) * std::max(offsets[k], own) / window);
    }
    if (explained == 0 || strength < explained * MedianIntensity(lines.State()))
        return false;
    // Any `explained` of the lines left may be those that fall so near.
    const double ways = std::exp(Scalar::LogGamma(left + 1.0) - Scalar::LogGamma(explained + 1.0) -
                                 Scalar::LogGamma(left - explained + 1.0));
    return ways * chance < ChanceOfTheLinesMet;
}

/// Each hit goes above the first hit above it whose lines left it meets, as MeetsTheLinesLeftBy says.
void CellsThatMeetTheLinesLeftAbove(std::span<CellRec> hits, HitLines& lines)
{
    for (std::size_t j = 1; j < hits.size(); ++j)
        for (std::size_t i = 0; i < j; ++i)
            if (MeetsTheLinesLeft(lines, j, i)) {
                lines.MoveUp(j, i);
                break;
            }
}

/// The hits of one lattice differ only in the space group, whose conditions the lines seldom settle, and show the same
/// cell again: each lattice's first hit goes above the later hits of the lattices above it, so that the first hits show
/// the different cells that explain the lines. The other space groups of every lattice follow in the order that they
/// had.
void OtherGroupsOfACellBelowTheOtherCells(const IndexingState& state, std::span<CellRec> hits, HitLines& lines)
{
    std::vector<bool> first;
    first.reserve(hits.size());
    for (std::size_t k = 0; k < hits.size(); ++k) {
        const double tolerance = LatticeTolerance(state, hits[k].ErrWindow);
        bool shown = false;
        if (lines.Lattice(k))
            for (std::size_t i = 0; i < k && !shown; ++i)
                shown = lines.SameReducedCells(i, k, tolerance);
        first.push_back(!shown);
    }
    std::size_t firsts = 0;
    for (std::size_t k = 0; k < hits.size(); ++k)
        if (first[k]) {
            if (k != firsts)
                lines.MoveUp(k, firsts);
            ++firsts;
        }
}

} // namespace

namespace indexingrun {

void OrderHits(const IndexingState& state, std::span<CellRec> hits, CellOrder order)
{
    if (hits.size() < 2)
        return;
    SortRecHKL(order, hits);
    if (order == CellOrder::Fom) {
        // The cell of a lattice goes above the smaller cells of its pseudo-symmetry first, and a larger cell of chance
        // that meets lines of something else goes below again the cells that it passes. A cell of chance goes below
        // the cells that it passes by its figure before any cell goes above those whose lines it explains besides the
        // rest: a cell lifted above one of chance would otherwise stay above the cells that it never passed once that
        // one went down. Each step only moves the hits, so what the lines say of each hit is found once for all of
        // them, and kept for the next order: each new hit reorders them all.
        thread_local KeptHitFindings kept;
        HitLines lines(state, hits, kept);
        CellsThatMeetTheLinesLeftAbove(hits, lines);
        ChanceCellsBelowTheCellsTheyPass(state, hits, lines);
        CellsThatExplainMoreAbove(hits, lines);
        CellsThatMeetTheirLinesWithinTheirErrorsAbove(state, hits, lines);
        CellsThatMeetTheLinesFarNearerAbove(hits, lines);
        SupercellsAboveTheirCells(state, hits, lines);
        SupercellsAboveOnFaintLines(state, hits, lines);
        SupercellsAboveOnTheirCounts(state, hits, lines);
        OtherGroupsOfACellBelowTheOtherCells(state, hits, lines);
        lines.KeepIn(kept);
    }
}

bool FaintLinesConfirm(const IndexingState& state, const CellRec& multiple, const CellRec& cell)
{
    std::array<CellRec, 2> pair{cell, multiple};
    HitLines lines(state, pair);
    return ConfirmedByFaintLines(lines, FaintLinesOf(state), 1, 0);
}

bool MeetsTheLinesLeftBy(const IndexingState& state, const CellRec& cell, const CellRec& smaller)
{
    std::array<CellRec, 2> pair{smaller, cell};
    HitLines lines(state, pair);
    return MeetsTheLinesLeft(lines, 1, 0);
}

const CellRec* LikeliestAboveThem(const IndexingState& state, std::span<const CellRec> offered,
                                  std::span<const CellRec> chosen)
{
    const auto likelihood = [&](const CellRec& cell) {
        std::array<CellRec, 1> one{cell};
        HitLines lines(state, one);
        return LikelihoodOfTheLines(lines, 0);
    };
    double bar = -std::numeric_limits<double>::infinity();
    for (const CellRec& cell : chosen)
        bar = std::max(bar, likelihood(cell) - std::log(ChanceOfTheLinesExplained));
    const CellRec* likeliest = nullptr;
    for (const CellRec& cell : offered) {
        if (std::ranges::any_of(chosen, [&](const CellRec& other) {
                return other.Lengths == cell.Lengths && other.Angles == cell.Angles;
            }))
            continue;
        if (const double l = likelihood(cell); l > bar) {
            bar = l;
            likeliest = &cell;
        }
    }
    return likeliest;
}

double LinesLikelierThanAtRandom(const IndexingState& state, const CellRec& hit)
{
    std::array<CellRec, 1> one{hit};
    HitLines lines(state, one);
    const auto [from, to] = SpanOfTheLines(state, hit.ErrWindow);
    const auto counted = std::ranges::count_if(state.Observed, [](const ObsLine& line) { return !line.Twin; });
    return to > from ? LikelihoodOfTheLines(lines, 0) + double(counted) * std::log(to - from) : 0;
}

/// Whether the hit that the list puts first by its figure explains every line that the search takes; the lines after
/// those confirm it as they confirm every cell.
bool BestHitExplainsTheSearchedLines(const IndexingState& state)
{
    if (state.Hits.Empty())
        return false;
    std::vector<CellRec> hits(state.Hits.begin(), state.Hits.end());
    OrderHits(state, hits, CellOrder::Fom);
    return hits.front().Unindexed == UnconfirmedLines(state, hits.front());
}

} // namespace indexingrun

void SortHits(IndexingState& state, CellOrder order)
{
    state.SortKey = order;
    OrderHits(state, state.Hits.Items(), order);
}

} // namespace kelo
