/*
 * Changes single counts or whole segments of the current pattern from mouse positions. Both edit
 * functions first check CanDo and DataEditReachesScan, and beep and return false before anything
 * is touched. Then they turn positions into point indices held within the scan, write to
 * WorkCounts, log the angles and notify. UndoCounts is just read here, so a caller that wants an
 * undo copy takes it before the edit.
 */
#include "engine/services/work/dataedit.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/view/panes.h"
#include "engine/services/work/strings.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/random.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

struct StraightLine {
    double Intercept = 0;
    double Slope = 0;

    double At(int step) const { return Intercept + Slope * step; }
};

StraightLine LineAcross(PointInterval points, double firstCounts, double lastCounts)
{
    // The first point has step 0 and the last one Last - First: from 200 to 400 counts over points
    // 100 to 110 the slope is 20. The 1 prevents a division by zero for a single point.
    return {firstCounts, (lastCounts - firstCounts) / std::max(points.Last - points.First, 1)};
}

/// The least-squares line through the counts, by steps from the first point. Of a long segment the ends are left out.
StraightLine Trend(PointInterval points)
{
    const int margin = points.Count() > 16 ? 3 : 0;
    double n = 0, sumK = 0, sumKK = 0, sumY = 0, sumKY = 0;
    for (int i = points.First + margin; i <= points.Last - margin; ++i) {
        // Steps count from the segment's first point even when a margin is left out, so that At(k)
        // fits the whole segment.
        const double k = i - points.First;
        n += 1;
        sumK += k;
        sumKK += k * k;
        sumY += WorkCounts[i];
        sumKY += k * WorkCounts[i];
    }
    if (n < 2)
        return {sumY, 0};
    // Counts 10, 20, 30 give sums 3, 3, 5, 60 and 80: the intercept is (300 - 240) / (15 - 9) = 10
    // and the slope (80 - 30) / 5 = 10. Two different steps are enough to keep both divisors above
    // 0.
    const double intercept = (sumY * sumKK - sumKY * sumK) / (n * sumKK - sumK * sumK);
    return {intercept, (sumKY - intercept * sumK) / sumKK};
}

void RedrawSegment(PointInterval points, StraightLine line)
{
    for (int i = points.First; i <= points.Last; ++i) {
        // A drawn line may run below 0, where the square root has no value. The noise grows with
        // that root: at 400 counts it is twice that at 100.
        const double level = std::max(line.At(i - points.First), 0.0);
        WorkCounts[i] = ClampToInt(level + Prefs.NoiseSigma * (Rnd() - 0.5) * std::sqrt(level), 0);
    }
}

bool CanDo(DataEdit edit)
{
    // Restoring uses the same indices in both arrays, so their sizes must match. The two points
    // are what SegmentBetween needs.
    return CurrentScan.NumPoints() >= 2 && (edit != DataEdit::Restore || UndoCounts.size() == WorkCounts.size());
}

int PointWithinScan(float angle)
{
    return std::clamp(CurrentScan.PointAt(angle), 0, CurrentScan.NumPoints() - 1);
}

/// At least two points.
PointInterval SegmentBetween(float from, float to)
{
    // The first point stops one short of the end to leave room for a second: of 1000 points, a
    // drag with both ends at 999 gives 998 to 999.
    const int first = std::min(PointWithinScan(from), CurrentScan.NumPoints() - 2);
    return {first, std::max(PointWithinScan(to), first + 1)};
}

QString AngleText(int point)
{
    return FormatNum(CurrentScan.AngleAt(point), 5);
}

} // namespace

bool DataEditReachesScan(QPoint from, std::optional<QPoint> to)
{
    if (!to)
        return CurrentScan.Covers(PointAngle(from.x()));
    // In degrees. On a scan from 10 to 90, a drag that starts at 89.95 and runs to the right is
    // refused.
    constexpr float leastOverlap = 0.1f;
    const float left = PointAngle(std::min(from.x(), to->x()));
    const float right = PointAngle(std::max(from.x(), to->x()));
    return left <= CurrentScan.EndAngle - leastOverlap && right >= CurrentScan.StartAngle + leastOverlap;
}

bool EditDataPoint(DataEdit edit, QPoint position)
{
    const float angle = PointAngle(position.x());
    if (!CanDo(edit) || !DataEditReachesScan(position)) {
        Beep();
        return false;
    }
    const int point = PointWithinScan(angle);
    // A view that reaches below 0 sets no count below 0, as a redrawn segment or a reshaped one sets none.
    WorkCounts[point] = edit == DataEdit::Restore ? UndoCounts[point] : std::max(PatternCountsAt(position.y()), 0);
    WriteLog(Str::AlterDataPoint, SpInAngles(AngleText(point) + u'=' + NumText(WorkCounts[point])));
    Notify(Changed::Scans);
    return true;
}

bool EditDataSegment(DataEdit edit, QPoint from, QPoint to)
{
    // Whole positions are swapped, so each height stays with its own end of the line.
    if (from.x() > to.x())
        std::swap(from, to);
    if (!CanDo(edit) || !DataEditReachesScan(from, to)) {
        Beep();
        return false;
    }
    const float left = PointAngle(from.x());
    const float right = PointAngle(to.x());

    const PointInterval points = SegmentBetween(left, right);
    if (edit == DataEdit::Restore)
        std::copy_n(UndoCounts.begin() + points.First, points.Count(), WorkCounts.begin() + points.First);
    else if (edit == DataEdit::Reshape)
        ReshapeSegment(points, PatternCountsAt(from.y()), PatternCountsAt(to.y()));
    else
        RedrawSegment(points, LineAcross(points, PatternCountsAt(from.y()), PatternCountsAt(to.y())));

    WriteLog(edit == DataEdit::Restore ? Str::RestoreDataSegment : Str::AlterDataSegment,
             SpInAngles(AngleText(points.First) + u'/' + AngleText(points.Last)));
    Notify(Changed::Scans);
    return true;
}

void ReshapeSegment(PointInterval points, double firstCounts, double lastCounts)
{
    // Taken before the loop, which overwrites the counts that the trend is fitted to.
    const StraightLine trend = Trend(points);
    const StraightLine drawn = LineAcross(points, firstCounts, lastCounts);
    for (int k = 0; k < points.Count(); ++k) {
        int& count = WorkCounts[points.First + k];
        // Where there is no trend to divide by, the data has no shape to keep.
        const double shape = trend.At(k) > 0 ? count / trend.At(k) : 1;
        // A count of 120 on a trend of 100 has the shape 1.2; with the drawn line at 180 it
        // becomes 1.2 * 180 / 0.9 = 240.
        count = ClampToInt(drawn.At(k) * shape / 0.9, 0, MaxCountCap);
    }
}

} // namespace kelo
