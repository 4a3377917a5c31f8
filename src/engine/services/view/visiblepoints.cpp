/*
 * Converts angle windows to point indexes and finds the axis height for the counts inside them.
 * ShownPointRange takes off the zero shift and leaves the rest to PointRange. ScanPlotScale then
 * gathers the counts of these points, from WorkCounts for scan 1 and from the scan's own counts
 * for the others, and adds headroom. Indexes count from 0, and an interval of fewer than two
 * points is given as empty.
 */
#include "engine/services/view/visiblepoints.h"

#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

CountRange DrawnRange(const Pattern& scan, PointInterval points, int offset)
{
    CountRange range{GetFullScale(), 0};
    for (int i = points.First; i <= points.Last; ++i) {
        // Scaled and shifted in double, then clamped, so that a large scale cannot overflow the
        // int.
        const int height = ClampToInt(double(scan.ScanScale) * scan.Counts[i] + offset);
        range = {std::min(range.Smallest, height), std::max(range.Largest, height)};
    }
    return range;
}

/// A flat curve high above zero gets more room above it.
double Headroom(CountRange range)
{
    // Largest must not be 0; ScanPlotScale raises it to 10 first. Counts from 600 to 1000 give 0.6
    // and so a factor of 2.
    const double flatness = double(range.Smallest) / range.Largest;
    return flatness > 0.5 ? 2 : flatness > 0.3 ? 1.5 : 1.05;
}

} // namespace

std::optional<PointInterval> PointRange(const Pattern& scan, double from, double to)
{
    if (scan.StepSize <= 0)
        return {};
    // Rounded as point numbers, which count from 1: that decides where the halves go.
    const auto number = [&scan](double angle) {
        return static_cast<float>((angle - scan.StartAngle - scan.ScanShift) / scan.StepSize + 1);
    };
    // One point further out on each side, then back to indexes from 0. With a start of 10, a step
    // of 0.02 and a window of 20 to 30, the numbers 501 and 1001 become the indexes 499 and 1001,
    // at 19.98 and 30.02.
    const int first = ClampToInt(number(from) - 1, 1);
    const int last = ClampToInt(number(to) + 1, 0, scan.NumPoints());
    if (last <= first)
        return {};
    return PointInterval{first - 1, last - 1};
}

std::optional<PointInterval> ShownPointRange(const Pattern& scan, double from, double to)
{
    return PointRange(scan, from - PlotState.ZeroShift, to - PlotState.ZeroShift);
}

std::optional<PointInterval> PointsWithin(const Pattern& scan, double from, double to)
{
    if (scan.StepSize <= 0)
        return {};
    // An end that lies on a point within the precision of the stored angles takes it in.
    constexpr double Slack = 0.001; // of a step
    const double origin = double(scan.StartAngle) + scan.ScanShift + PlotState.ZeroShift;
    const int first = ClampToInt(std::ceil((from - origin) / scan.StepSize - Slack), 0);
    // The lower bound of -1 lets a window that ends before the first point come out empty. An end
    // at 499.9995 steps still takes in point 500.
    const int last = ClampToInt(std::floor((to - origin) / scan.StepSize + Slack), -1, scan.NumPoints() - 1);
    if (last <= first)
        return {};
    return PointInterval{first, last};
}

CountRange IntensityRange(PointInterval points)
{
    // Smallest starts at the full scale, so the counts can only lower it. The interval must lie
    // within WorkCounts.
    CountRange range{GetFullScale(), 20};
    for (int i = points.First; i <= points.Last; ++i)
        range = {std::min(range.Smallest, WorkCounts[i]), std::max(range.Largest, WorkCounts[i])};
    return range;
}

int GetFullScale()
{
    return ClampToInt(MaxCounts * 1.05, 0, MaxCountCap);
}

int ScanPlotScale(int firstScan, int lastScan, double from, double to, ScanOffsets offsets)
{
    CountRange range;
    for (int number = firstScan; number <= lastScan; ++number) {
        const Pattern& scan = PatternRecs(number);
        const auto points = ShownPointRange(scan, from, to);
        // A scan with no points in the window has no say in the height.
        if (!points)
            continue;
        const int offset = offsets == ScanOffsets::Applied ? scan.CountOffset : 0;
        if (number == 1) {
            range = IntensityRange(*points);
            range.Largest = ClampToInt(double(range.Largest) + offset);
        } else {
            const CountRange drawn = DrawnRange(scan, *points, offset);
            range = {drawn.Smallest, std::max(range.Largest, drawn.Largest)};
        }
    }
    // Keeps the division in Headroom valid when no scan lies in the window, or when an offset
    // pushes the curves below zero.
    range.Largest = std::max(range.Largest, 10);
    return ClampToInt(Headroom(range) * range.Largest, 0, MaxCountCap);
}

int LogScaleFloor()
{
    // The minimum of an empty range is undefined, hence the test. A smallest count of 1000 gives
    // 899; small counts end at 1, since a logarithmic axis cannot begin at 0.
    const int smallest = WorkCounts.empty() ? 0 : std::min(CurrentScan.MaxCount, std::ranges::min(WorkCounts));
    return ClampToInt(0.9 * smallest - 1, 1);
}

} // namespace kelo
