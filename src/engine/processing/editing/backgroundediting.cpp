/*
 * Turns clicks, drags and key steps in the zoom pane into changes of BackgroundPoints, which are
 * numbered from 1 and kept in ascending angle with an end point at each side. Adding, dragging and
 * nudging change the points alone; the curve follows when EditBackgroundAtMouse or
 * ShiftBackgroundPoint calls RefitBackground at the end of the gesture. BackSet.BackPick carries
 * the picked point from one step to the next.
 */
#include "engine/processing/editing/backgroundediting.h"

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/model/background.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/editing/nudge.h"
#include "engine/processing/editing/strings.h"
#include "engine/services/view/panes.h"

#include <algorithm>
#include <numeric>

namespace kelo {
namespace {

BackgroundPoint PointAt(float angle, int counts)
{
    // Both counts start equal, so a new point shows no move to ShiftBackgroundPoint.
    return {.TwoTheta = angle, .Counts = counts, .FitCounts = counts};
}

bool IsInner(int point)
{
    return point > 1 && point < BackgroundPoints.Count();
}

int MeanOf(std::span<const int> counts)
{
    // The long long start value keeps the sum from overflowing int. The mean is truncated, and the
    // span must hold at least one count.
    return static_cast<int>(std::accumulate(counts.begin(), counts.end(), 0LL) / std::ssize(counts));
}

void AddEndPoints()
{
    const std::span<const int> counts = WorkCounts;
    const auto averaged = std::min<std::size_t>(5, counts.size());
    BackgroundPoints.Add(PointAt(CurrentScan.StartAngle, MeanOf(counts.first(averaged))));
    BackgroundPoints.Add(PointAt(CurrentScan.EndAngle, MeanOf(counts.last(averaged))));
}

/// The end point that a first click sets, or 0.
int EndPointNear(float angle)
{
    // With a start of 10 and steps of 0.02 degrees, a click at 10.05 lies below 10.06 and so sets
    // end point 1.
    const float margin = 3 * CurrentScan.StepSize;
    return angle < CurrentScan.StartAngle + margin ? 1 : angle > CurrentScan.EndAngle - margin ? 2 : 0;
}

} // namespace

bool EditBackgroundAtMouse(Qt::MouseButton button, QPoint position)
{
    if (button == Qt::RightButton)
        return DeleteBackgroundPoint(BackSet.BackPick);
    // A pick below 0 means that the click hit no point, so one is added; otherwise the left
    // release ends a drag and the refit alone remains. Deletion above does its own refit.
    if (button != Qt::LeftButton || (BackSet.BackPick < 0 && !AddBackgroundPoint(position)))
        return false;
    RefitBackground();
    return true;
}

bool AddBackgroundPoint(QPoint position)
{
    if (BackgroundPoints.Count() >= MaxBackgroundPoints) {
        ShowMsg(ResTextNum(Str::BackgroundPointsFull, MaxBackgroundPoints), Msg::Information);
        return false;
    }
    const int counts = PatternCountsAt(position.y());
    const float angle = PointAngle(position.x());
    if (counts <= CurrentScan.MaxCount && CurrentScan.Covers(angle) && InsertBackgroundPoint(counts, angle))
        return true;
    Beep();
    return false;
}

bool InsertBackgroundPoint(int counts, float angle)
{
    if (ScanCount() == 0)
        return false;
    if (BackgroundPoints.Empty()) {
        AddEndPoints();
        if (const int end = EndPointNear(angle)) {
            // The end point takes the clicked height but keeps its angle, so the points still span
            // the whole scan.
            BackgroundPoints[end] = PointAt(BackgroundPoints[end].TwoTheta, counts);
            BackSet.BackPick = end;
            return true;
        }
    }
    const auto tooClose = [angle](const BackgroundPoint& point) { return StepsBetween(point.TwoTheta, angle) < 1; };
    if (std::ranges::any_of(BackgroundPoints, tooClose))
        return false;
    // The search relies on ascending angles. With points at 10, 30 and 80, an angle of 50 finds
    // the third, and the new point becomes number 3.
    const auto above = std::ranges::upper_bound(BackgroundPoints, angle, {}, &BackgroundPoint::TwoTheta);
    BackSet.BackPick = static_cast<int>(above - BackgroundPoints.begin()) + 1;
    BackgroundPoints.Insert(BackSet.BackPick, PointAt(angle, counts));
    return true;
}

bool DeleteBackgroundPoint(int point)
{
    if (!IsInner(point))
        return false;
    BackgroundPoints.Remove(point);
    RefitBackground();
    return true;
}

void NudgeBackgroundPoint(int key, int point)
{
    // FitCounts stays behind while Counts moves, which is how ShiftBackgroundPoint can tell the
    // distance moved.
    int& counts = BackgroundPoints[point].Counts;
    const auto nudged = key == Qt::Key_Up && counts < CurrentScan.MaxCount ? NudgedCounts(counts, StepWay::Primary)
                        : key == Qt::Key_Down                              ? NudgedCounts(counts, StepWay::Secondary)
                                                                           : std::nullopt;
    if (!nudged)
        return Beep();
    counts = *nudged;
    Notify(Changed::Background);
}

void DragBackgroundPoint(QPoint position)
{
    const int point = BackSet.BackPick;
    if (!BackgroundPoints.Has(point))
        return;
    const float angle = PointAngle(position.x());
    const float clearance = 5 * CurrentScan.StepSize;
    // Five steps of clearance keep the points in the order that insertion searches by. A sideways
    // move beyond it is ignored, while the height still follows the mouse.
    if (IsInner(point) && angle > BackgroundPoints[point - 1].TwoTheta + clearance &&
        angle < BackgroundPoints[point + 1].TwoTheta - clearance)
        BackgroundPoints[point].TwoTheta = angle;
    BackgroundPoints[point].Counts = PatternCountsAt(position.y());
    Notify(Changed::Background);
}

bool ShiftBackgroundPoint(Qt::KeyboardModifiers modifiers, int point)
{
    if (!HasBackground() || modifiers == Qt::ShiftModifier)
        return false;
    // An outlier of the last fit has no counts to measure from.
    const auto before = [](const BackgroundPoint& any) { return any.FitCounts < 0 ? any.Counts : any.FitCounts; };
    if (modifiers == Qt::ControlModifier) {
        // A point raised from 100 to 130 gives 10, and a neighbour fitted at 50 goes to 60.
        // Neighbours are set from their fitted counts, not their present ones, and a move of less
        // than three counts gives them nothing.
        const int third = (BackgroundPoints[point].Counts - before(BackgroundPoints[point])) / 3;
        for (const int neighbour : {point - 1, point + 1})
            if (BackgroundPoints.Has(neighbour))
                BackgroundPoints[neighbour].Counts = before(BackgroundPoints[neighbour]) + third;
    }
    RefitBackground();
    return true;
}

} // namespace kelo
