#include "engine/workspace/scans/scanadjust.h"

#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/graphics/plot/plot.h"
#include "engine/model/globals.h"
#include "engine/model/openoptions.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/operations/combining.h"
#include "engine/services/view/blink.h"
#include "engine/services/view/panes.h"
#include "engine/services/view/readouts.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/work/loadedscans.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {

int StackingLevel = 0;

namespace {

const WorkData reset{StackingLevel};

Pattern* ActiveScan()
{
    return OverlaidScans.Has(PlotState.ActiveScan - 2) ? &PatternRecs(PlotState.ActiveScan) : nullptr;
}

void Report(const QString& value)
{
    Notify(Changed::Scans);
    ShowStatus(Status::Transient, value);
}

void FinishAdjusting()
{
    UpdateScanRange();
    ShowScanShift();
}

int NearestPoint(const Pattern& scan, double angle)
{
    return FloorToInt((angle - scan.StartAngle) / scan.StepSize + 0.5);
}

/// The mean square of the relative differences over the points in view; none when the two share no point there.
std::optional<double> ScanMisfit(const Pattern& scan, double shift)
{
    const auto [viewFrom, viewTo] = ViewedDataAngles();
    const int first = std::max(NearestPoint(CurrentScan, viewFrom), 0);
    const int last = std::min(NearestPoint(CurrentScan, viewTo), CurrentScan.NumPoints() - 1);
    double sum = 0;
    int terms = 0;
    for (int point = first; point <= last; ++point) {
        const int other = NearestPoint(scan, CurrentScan.AngleAt(point) - shift);
        if (!scan.Counts.Has(other))
            continue;
        const double counts = std::max(WorkCounts[point], 1);
        sum += std::pow((counts - scan.Counts[other]) / counts, 2);
        ++terms;
    }
    return terms > 0 ? std::optional(sum / terms) : std::nullopt;
}

/// Wraps round, with a beep.
int NextLevel(int level, StepWay way, int lowest, int highest)
{
    const int next = Cycled(level, way, lowest, highest);
    if (std::abs(next - level) != 1)
        Beep();
    return next;
}

void StepScanOffsets(int& level, StepWay way, int limit, double fraction)
{
    // Offsets that were set in another way are first removed.
    if (level != 0 || OverlaidScans.front().CountOffset == 0)
        level = NextLevel(level, way, 0, limit);
    const double distance = std::nearbyint(level * fraction * CurrentScan.MaxCount);
    for (int scan = 2; scan <= ScanCount(); ++scan)
        PatternRecs(scan).CountOffset = ClampToInt((scan - 1) * distance);
    UpdateScanRange();
}

void StepCurveOffset(int& level, StepWay way, int limit, double fraction)
{
    if (level != 0 || PlotState.ComparisonShift == 0)
        level = NextLevel(level, way, -limit, limit);
    PlotState.ComparisonShift = ToInt(level * fraction * ZoomBoxSize.height());
    Notify(Changed::View);
}

} // namespace

void SetScanOffset(int scan, int counts)
{
    PatternRecs(scan).CountOffset = counts;
    Report(OffsetPercentText(counts));
}

void SetScanScale(int scan, float factor)
{
    PatternRecs(scan).ScanScale = factor;
    Report(ScalingText(factor));
}

void SetScanShift(int scan, float degrees)
{
    PatternRecs(scan).ScanShift = degrees;
    Report(ZeroShiftText(degrees));
}

StepResult StepScanOffset(StepWay way)
{
    const Pattern* scan = ActiveScan();
    if (!scan)
        return {};
    const int largest = CurrentScan.MaxCount;
    const int step = std::max(largest / 200, 1);
    const bool up = way == StepWay::Primary;
    if (up ? scan->CountOffset >= 2.0 * ScanCount() * largest : scan->CountOffset <= -largest / 2)
        return AtLimit();
    SetScanOffset(PlotState.ActiveScan, ClampToInt(double(scan->CountOffset) + (up ? step : -step)));
    return Stepped();
}

StepResult StepScanScale(StepWay way)
{
    const Pattern* scan = ActiveScan();
    if (!scan)
        return {};
    constexpr float shrink = 0.995F;
    constexpr double lowestTop = 20;
    const double highestTop = std::min(2e9, 500.0 * CurrentScan.MaxCount);
    const double top = std::abs(double(scan->ScanScale) * scan->MaxCount);
    const bool up = way == StepWay::Primary;
    if (up ? top >= highestTop : top <= lowestTop)
        return AtLimit();
    SetScanScale(PlotState.ActiveScan, up ? scan->ScanScale / shrink : scan->ScanScale * shrink);
    return Stepped();
}

StepResult StepScanShift(StepWay way)
{
    const Pattern* scan = ActiveScan();
    if (!scan)
        return {};
    constexpr double step = 0.002; // degrees
    constexpr double largestShift = 99;
    const int sign = (way == StepWay::Primary) != Prefs.ReversePan ? 1 : -1;
    if (sign * double(scan->ScanShift) >= largestShift)
        return AtLimit();
    SetScanShift(PlotState.ActiveScan, float(scan->ScanShift + sign * step));
    return Stepped();
}

void ResetScanOffset()
{
    if (Pattern* scan = ActiveScan()) {
        scan->CountOffset = 0;
        FinishAdjusting();
    }
}

void ResetOrFitScanScale()
{
    if (Pattern* scan = ActiveScan()) {
        const bool fit = scan->ScanScale == 1 && scan->MaxCount > 0;
        scan->ScanScale = fit ? float(double(CurrentScan.MaxCount) / scan->MaxCount) : 1;
        FinishAdjusting();
    }
}

void ResetOrFitScanShift()
{
    if (Pattern* scan = ActiveScan()) {
        if (scan->ScanShift == 0)
            AlignScanShift(PlotState.ActiveScan);
        else
            scan->ScanShift = 0;
        FinishAdjusting();
    }
}

void AlignScanShift(int number)
{
    constexpr double step = 0.005; // degrees
    constexpr int steps = 100;
    const BusyCursor busy;
    Pattern& scan = PatternRecs(number);
    std::optional<double> least = ScanMisfit(scan, 0);
    if (!least)
        return;
    int best = 0;
    for (int k = -steps; k <= steps; ++k) {
        if (const std::optional<double> misfit = ScanMisfit(scan, k * step); misfit && misfit < least) {
            least = misfit;
            best = k;
        }
    }
    scan.ScanShift = float(best * step);
    Notify(Changed::Scans);
}

void StepCursor(Stacking stacking, int& level, StepWay way)
{
    const bool fine = stacking == Stacking::Fine;
    const int percent = fine ? 5 : OpenOptions.OverlayOffset != 0 ? OpenOptions.OverlayOffset : 10;
    if (ComparisonCounts.empty() && ScansOverlap())
        StepScanOffsets(level, way, fine ? 21 : 3, percent / 100.0);
    else if (!ComparisonCounts.empty() || UndoState == UndoStage::Pending)
        StepCurveOffset(level, way, fine ? 11 : 3, percent / 100.0);
}

int PickScanAt(int x, int y)
{
    int nearest = 600; // twips
    int picked = 0;
    for (int number = 1; number <= ScanCount(); ++number) {
        const Pattern& scan = PatternRecs(number);
        const int point = scan.PointAt(PointAngle(x) - scan.ScanShift);
        if (!ScanShownInZoomPane(number) || !scan.Counts.Has(point))
            continue;
        const double shown = double(scan.ScanScale) * scan.Counts[point] + ShownCountOffset(number);
        const int distance = std::abs(IntensityToY(shown) - y);
        if (distance < nearest) {
            nearest = distance;
            picked = number;
        }
    }
    if (picked > 1)
        BlinkScan(picked);
    return picked;
}

} // namespace kelo
