/*
 * Picks the observed lines that a search takes and those that judge a cell, sets how far in 1/d
 * reflections are listed for them, and tests the later lines against a cell. Comparisons are made
 * in 1/d, but a zero offset is a constant shift in 2-theta, so it is taken off or put on by way of
 * the angle. UnconfirmedOf joins these parts: its limits come from SearchDMax and ReachOf, pass
 * through WithoutZero and bound the list that LinesOf makes. The observed lines are expected in
 * rising order, as slices from the front and the last element stand for the lowest lines and the
 * upper end.
 */
#include "engine/indexing/runlines.h"

#include "engine/core/quantities/angles.h"
#include "engine/model/anodes.h"
#include "engine/refdb/cardcell.h"
#include "numlib/cell/reflections.h"
#include "numlib/indexing/indexcell.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace kelo {

namespace {

constexpr int ConfirmIndex = 99; // every reflection up to the last line
constexpr int ConfirmLines = 2000;

} // namespace

namespace indexingrun {

// The cell comes by value, so clearing its flags leaves the caller's cell untouched. Without
// MergeLines, reflections of equal d stay separate entries.
std::vector<LineRec> LinesOf(CellRec cell, double low, double high, int maxIndex, int maxLines)
{
    cell.CellValid = false;
    cell.MergeLines = false;
    return CalcHKL(cell, {.LowDStar = low, .HighDStar = high, .MaxIndex = maxIndex, .MaxLines = maxLines});
}

std::vector<ObsLine> WithoutZero(const std::vector<ObsLine>& observed, float zero)
{
    std::vector<ObsLine> lines = observed;
    if (zero == 0)
        return lines;
    for (ObsLine& line : lines) {
        // Computed from the measured TwoTheta, which itself stays as it was; applying the same
        // zero to the result again gives the same values, not a second shift.
        line.DStar = float(ReciprocalD(line.TwoTheta - zero));
        line.DStarSq = line.DStar * line.DStar;
    }
    return lines;
}

float WithoutZero(float dStar, float zero)
{
    return zero == 0 ? dStar : float(ReciprocalD(SinToTwoTheta(dStar * HalfLambda()) - zero));
}

// The span views state.Observed and holds only as long as that vector is not resized or replaced.
std::span<const ObsLine> SearchedOf(const IndexingState& state)
{
    return std::span(state.Observed).first(std::min(state.Observed.size(), SearchedLines));
}

double SearchedSpan(const IndexingState& state)
{
    const std::span<const ObsLine> searched = SearchedOf(state);
    if (searched.size() < 2)
        return 0;
    // Takes the extremes by angle, so this span does not depend on the order of the lines.
    const auto [first, last] = std::ranges::minmax(searched, {}, [](const ObsLine& line) { return line.TwoTheta; });
    return last.TwoTheta - first.TwoTheta;
}

float ReachOf(const IndexingState& state, std::size_t count, float errWindow)
{
    if (count == 0 || state.Observed.empty())
        return state.InvDMax;
    // With lines at 0.50 and 0.52 on either side of the count, the reach is 0.51; past the last
    // line there is no neighbour, and the error window takes the place of the half gap.
    if (count < state.Observed.size())
        return (state.Observed[count - 1].DStar + state.Observed[count].DStar) / 2;
    const float last = state.Observed.back().DStar;
    return std::min(state.InvDMax, float(last + DStarWindow(errWindow, last, Lambda())));
}

float SearchDMax(const IndexingState& state, float errWindow)
{
    return ReachOf(state, std::min(state.Observed.size(), SearchedLines), errWindow);
}

std::span<const ObsLine> JudgedOf(const IndexingState& state)
{
    return std::span(state.Observed).first(std::min(state.Observed.size(), JudgedLines));
}

// Unlike ReachOf, this adds the error window even where another line follows, so the limit stays
// close to the last judging line.
float JudgedDMax(const IndexingState& state, float errWindow)
{
    const std::span<const ObsLine> judged = JudgedOf(state);
    if (judged.empty())
        return state.InvDMax;
    const float last = judged.back().DStar;
    return std::min(state.InvDMax, float(last + DStarWindow(errWindow, last, Lambda())));
}

std::vector<bool> UnconfirmedOf(const IndexingState& state, const CellRec& cell)
{
    std::vector<bool> left(state.Observed.size(), false);
    if (state.Observed.size() <= SearchedLines)
        return left;
    std::vector<double> calc;
    // The limits move by the same zero as the lines below, or reflections at the ends of the range
    // would be cut off at the wrong place.
    const float low = WithoutZero(SearchDMax(state, cell.ErrWindow), cell.ZeroOffset);
    const float high = WithoutZero(ReachOf(state, state.Observed.size(), cell.ErrWindow), cell.ZeroOffset);
    for (const LineRec& line : LinesOf(cell, low, high, ConfirmIndex, ConfirmLines))
        calc.push_back(1 / double(line.D));
    // The binary search below needs rising values.
    std::ranges::sort(calc);
    for (std::size_t i = SearchedLines; i < state.Observed.size(); ++i) {
        const ObsLine& obs = state.Observed[i];
        const double x = cell.ZeroOffset == 0 ? obs.DStar : ReciprocalD(obs.TwoTheta - cell.ZeroOffset);
        const double window = DStarWindow(cell.ErrWindow, x, Lambda());
        // The first reflection at or above the lower edge decides alone, since the later ones lie
        // higher still. For x = 0.500 and a window of 0.002 the search starts at 0.498: 0.501
        // explains the line, while 0.503 leaves it.
        const auto at = std::ranges::lower_bound(calc, x - window);
        left[i] = at == calc.end() || *at > x + window;
    }
    return left;
}

int UnconfirmedLines(const IndexingState& state, const CellRec& cell)
{
    return int(std::ranges::count(UnconfirmedOf(state, cell), true));
}

bool CentredOnOneFace(const CellRec& cell)
{
    const int centring = cell.ReflConditions[0];
    return cell.CrystalSystem == CrystalSystem::Orthorhombic && centring >= CentredOnA && centring <= CentredOnC;
}

// Means something only where CentredOnOneFace holds; the clamp merely keeps other codes within 0
// to 2, as an index of an axis.
std::size_t CentredOffAxis(const CellRec& cell)
{
    return std::size_t(std::clamp(cell.ReflConditions[0], CentredOnA, CentredOnC) - CentredOnA);
}

// Builds the distribution of the count one line at a time, then sums its upper tail. Two chances
// of 0.5 give 0.25, 0.5 and 0.25 for none, one and two lines, so at least one has 0.75. An
// `explained` above the number of chances gives 0.
double ChanceOfExplainingEach(int explained, const std::vector<double>& chances)
{
    // The chance of exactly k lines among those taken so far, for k = 0 to the count taken.
    std::vector<double> exactly{1.0};
    for (const double chance : chances) {
        exactly.push_back(0);
        // Runs downward so that exactly[k - 1] still holds the value from before this line;
        // upward, one line would be counted several times.
        for (std::size_t k = exactly.size() - 1; k > 0; --k)
            exactly[k] = exactly[k] * (1 - chance) + exactly[k - 1] * chance;
        exactly[0] *= 1 - chance;
    }
    double sum = 0;
    for (std::size_t k = std::size_t(std::max(explained, 0)); k < exactly.size(); ++k)
        sum += exactly[k];
    return sum;
}

// The reverse of WithoutZero: the offset is added to the calculated angle and the sum turned back
// into d. Only D changes in the copy; TwoTheta keeps the angle it came with.
std::vector<LineRec> AtMeasuredAngles(const std::vector<LineRec>& lines, float zero)
{
    std::vector<LineRec> shifted = lines;
    if (zero != 0)
        for (LineRec& line : shifted)
            line.D = float(1 / ReciprocalD(SinToTwoTheta(HalfLambda() / line.D) + zero));
    return shifted;
}

} // namespace indexingrun

} // namespace kelo
