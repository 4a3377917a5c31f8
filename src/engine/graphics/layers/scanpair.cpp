/*
 * Sets the current pattern against the scan that PlotState.ActiveScan selects, as a sum or
 * difference curve or as an agreement figure. PairScans serves both: it goes through the selected
 * scan's points in view, interpolates the current pattern at each angle and fills two lists of
 * equal length. Without a second scan that overlaps the current one there is no pair, and so no
 * curve and no message. Since only points in view are paired, the agreement depends on the range
 * shown.
 */
#include "engine/graphics/layers/scanpair.h"

#include "engine/core/status.h"
#include "engine/graphics/layers/strings.h"
#include "engine/graphics/plot/curves.h"
#include "engine/model/scans.h"
#include "numlib/maths/scalar.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {
namespace {

/// The counts of both scans at consecutive points of the selected one.
struct ScanPair {
    // An index into the selected scan, from which DrawCombinedCurve places the whole curve.
    int FirstPoint = 0;
    std::vector<int> Current;
    std::vector<int> Selected; // as drawn: with its factor and offset
};

/// The current pattern at an angle, interpolated between its points; none beyond its ends.
std::optional<int> CurrentCountsAt(double angle)
{
    // In steps. Rounding may put an angle at 41.995 instead of 42; the tolerance makes that point
    // 42, whose count is taken as it is. At 41.5, counts of 100 and 200 give 150.
    constexpr double OnPoint = 0.01;
    const double position = (angle - CurrentScan.StartAngle - CurrentScan.ScanShift) / CurrentScan.StepSize;
    // Rounds down, so that half a step before the start gives -1 and not 0, which would pass for
    // the first point.
    const int point = Scalar::Truncate(std::floor(position + OnPoint));
    if (!WorkCounts.Has(point))
        return {};
    const double fraction = position - point;
    // Less than a step past the last point there is no next one to interpolate to, and the last
    // count stands.
    if (fraction <= OnPoint || !WorkCounts.Has(point + 1))
        return WorkCounts[point];
    return Scalar::Truncate(std::lerp(WorkCounts[point], WorkCounts[point + 1], fraction));
}

bool OverlapsCurrent(const Pattern& scan)
{
    constexpr double LeastOverlap = 0.5; // degrees
    return scan.StartAngle <= CurrentScan.EndAngle - LeastOverlap &&
           scan.EndAngle >= CurrentScan.StartAngle + LeastOverlap;
}

std::optional<ScanPair> PairScans(const PlotMap& map)
{
    // Scan 1 is the current pattern itself, and CurrentCountsAt divides by its step.
    if (PlotState.ActiveScan < 2 || PlotState.ActiveScan > ScanCount() || CurrentScan.StepSize <= 0)
        return {};
    const Pattern& scan = PatternRecs(PlotState.ActiveScan);
    const auto points = VisiblePoints(map, scan);
    if (!points || !OverlapsCurrent(scan))
        return {};

    ScanPair pair;
    for (int point = points->First; point <= points->Last; ++point) {
        const auto current = CurrentCountsAt(double(scan.StartAngle) + scan.ScanShift + double(point) * scan.StepSize);
        // Angles outside the current pattern drop out at the ends only, so the points kept are
        // consecutive and FirstPoint is enough to place them.
        if (!current)
            continue;
        if (pair.Current.empty())
            pair.FirstPoint = point;
        pair.Current.push_back(*current);
        pair.Selected.push_back(Scalar::Truncate(double(scan.ScanScale) * scan.Counts[point] + scan.CountOffset));
    }
    return pair.Current.empty() ? std::nullopt : std::optional(pair);
}

std::vector<PlotPoint> SumCurve(CurveFrame frame, double zeroLine, const ScanPair& pair)
{
    std::vector<double> sums(pair.Current.size());
    // Adds as doubles, so two large counts cannot overflow an int.
    std::ranges::transform(pair.Current, pair.Selected, sums.begin(), std::plus<double>());
    frame.Rows.Origin = zeroLine;
    return Calc2D(frame, sums);
}

} // namespace

void DrawCombinedCurve(const Plot& plot, Combination kind)
{
    const auto pair = PairScans(plot.Map);
    if (!pair)
        return;
    const Pattern& scan = PatternRecs(PlotState.ActiveScan);
    // The frame gets no factor or offset, unlike that of a drawn scan, because the selected counts
    // already include both.
    const CurveFrame frame = ScanFrame(plot, scan, pair->FirstPoint);
    const bool sum = kind == Combination::Sum;
    const double zeroLine = LevelRow(plot, sum ? PlotState.ScanSumLevel : PlotState.DiffBaseline);
    const auto points = sum ? SumCurve(frame, zeroLine, *pair) : Calc0D(frame, zeroLine, pair->Current, pair->Selected);

    Pen pen = plot.PenOf(plot.Ink[PlotColor::Difference], PrintPen::Scan);
    pen.Style = scan.CurveLineStyle;
    PlotBaseLine(plot, zeroLine);
    DrawFilledCurve(plot, ToCurve(plot, points), zeroLine, pen,
                    sum ? Fill::None() : DiffAreaFill(plot, static_cast<int>(pair->Current.size())));
}

// R is the root of the squared differences, each divided by its selected count, over the sum of
// those counts. Counts of 110 and 90 against 100 and 100 give sqrt(2 / 200) = 0.1, and the
// expected value sqrt(2 / 200) is 0.1 as well.
std::optional<Agreement> ScanAgreement()
{
    const auto pair = PairScans(ZoomPaneMap({}));
    if (!pair)
        return {};
    double misfit = 0;
    double weights = 0;
    for (std::size_t i = 0; i < pair->Current.size(); ++i) {
        // At least 1, since an empty point or a negative offset would otherwise bring a zero or
        // negative divisor.
        const double variance = std::max(pair->Selected[i], 1);
        misfit += Scalar::Square(double(pair->Current[i]) - pair->Selected[i]) / variance;
        weights += variance;
    }
    return Agreement{float(std::sqrt(misfit / weights)), float(std::sqrt(double(pair->Current.size()) / weights))};
}

void ShowAgreement()
{
    const Agreement agreement = ScanAgreement().value_or(Agreement{});
    // Stored before the return below, so that figures of an earlier pair do not linger when there
    // is none now.
    PlotState.ScanAgreement = agreement.R;
    PlotState.ScanAgreementExp = agreement.Expected;
    if (agreement.R == 0)
        return;
    QString text = GetResText(Str::AgreementR) + " = " + PercentText(agreement.R, agreement.Expected);
    // Of a scan of another anode it compares counts at the same angles, where the same planes do not lie.
    if (const auto warning = AnotherAnodeWarning(CurrentScan.Anode, PatternRecs(PlotState.ActiveScan)))
        text += " - " + *warning;
    ShowStatus(Status::Plain, text);
}

} // namespace kelo
