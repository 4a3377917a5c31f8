/*
 * Makes, replaces, erases and remeasures the painted areas in PaintList, and announces the
 * changes. AddPaint and PaintPeaks go through PaintOver, which clears the paints that the new
 * range overlaps, and then MakePaint, which snaps it to points, settles the base line, tests for a
 * peak and stores the result. RemeasurePaints calls MakePaint directly. All of it reads the shared
 * CurrentScan and WorkCounts, which must be up to date before a call.
 */
#include "engine/processing/peaks/paints.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/paintbaseline.h"
#include "engine/processing/strings.h"
#include "engine/services/view/panes.h"
#include "engine/services/view/viewrange.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <numeric>
#include <ranges>
#include <utility>

namespace kelo {

namespace {

constexpr int FewestSteps = 5;
constexpr int StepsForFittedBase = 31;
constexpr int InfoBoxStagger = 90; // twips

void LogPaint(ResText action, const PaintRec& paint)
{
    WriteLog(action, SpInAngles(FormatNum(paint.LeftAngle, 5) + u'/' + FormatNum(paint.RightAngle, 5)) +
                         GetResText(Str::AreaCounts) + u'=' + NumText(paint.PaintArea));
}

void RefreshPaintList()
{
    if (PaintList.Empty())
        CloseWindow(WindowId::xArea);
    Notify(Changed::Areas);
}

void Measure(PaintRec& paint)
{
    paint.PaintArea = 0;
    // The stored size knows no unknown one: 0 is "not determined" there.
    paint.CrystalSize = MeasurePaint(paint, CurrentScan) ? std::max(PaintedSize(paint), 0) : 0;
}

PointInterval PointsOf(float from, float to)
{
    return {std::max(CurrentScan.PointAt(from), 0), std::min(CurrentScan.PointAt(to), CurrentScan.NumPoints() - 1)};
}

float LocalMean(int point)
{
    const auto first = WorkCounts.begin() + std::max(point - PeakHeader.BGAverage, 0);
    const auto end = WorkCounts.begin() + std::min(point + PeakHeader.BGAverage + 1, WorkCounts.Count());
    // Near an end of the scan the window is cut, so the divisor is the number of counts really
    // summed: with BGAverage 2, point 0 averages three.
    return float(std::accumulate(first, end, 0.0) / double(end - first));
}

/// Whether the points at or above the base line ever outnumber those below it by more than `needed`.
bool RisesAboveBase(PointInterval points, const PaintRange& range, int needed)
{
    int lead = 0;
    for (int i = points.First; i <= points.Last && lead <= needed; ++i) {
        const double base = std::lerp(range.FromLevel, range.ToLevel, double(i - points.First) / (points.Count() - 1));
        // The lead stops at 0, so a long low stretch before the peak does not weigh against it.
        lead = WorkCounts[i] >= ToInt(base) ? lead + 1 : std::max(lead - 1, 0);
    }
    return lead > needed;
}

/// A range that fails is tried once more: without an end that lies up on a peak, or else with half the demand.
bool HoldsPeak(PointInterval points, PaintRange& range)
{
    // For 46 points the lead must exceed 6, or 3 when the demand is halved.
    int needed = (points.Count() - 1) / 9 + 1;
    if (RisesAboveBase(points, range, needed))
        return true;
    const auto [low, high] = std::minmax({range.FromLevel, range.ToLevel});
    // With ends at 100 and 200 counts, 100 + 90 is below 200, so both become 100. This changes the
    // caller's range, so the paint is stored with the level base line.
    if (low + 9 * std::sqrt(low) < high)
        range.FromLevel = range.ToLevel = low;
    else
        needed /= 2;
    return RisesAboveBase(points, range, needed);
}

struct PaintOutcome {
    bool Erased = false;
    bool Added = false;
};

PaintOutcome PaintOver(PaintRange range, Overlapped overlapped)
{
    // Checked before anything is erased, so a full list stays as it is, even where the range would
    // only erase.
    if (PaintList.Count() >= MaxPaints) {
        ShowMsg(ResTextNum(Str::PaintListFull, MaxPaints), Msg::Information);
        return {};
    }
    range.From = std::max(range.From, CurrentScan.StartAngle);
    range.To = std::min(range.To, CurrentScan.EndAngle);
    const auto overlaps = [&](const PaintRec& paint) {
        // Paints that merely touch do not overlap: 10 to 20 and 20 to 30 can stand side by side.
        return range.From < paint.RightAngle && range.To > paint.LeftAngle;
    };
    for (const PaintRec& paint : PaintList | std::views::filter(overlaps))
        LogPaint(Str::ErasePaint, paint);

    const bool erased = PaintList.RemoveIf(overlaps) > 0;
    const bool added = (!erased || overlapped == Overlapped::Replace) && MakePaint(range);
    // MakePaint refreshes only when it adds. If it refuses or is not called, the erased paints are
    // gone all the same and are announced here.
    if (erased && !added)
        RefreshPaintList();
    return {erased, added};
}

} // namespace

bool AddPaint(PaintRange range, Overlapped overlapped)
{
    const PaintOutcome outcome = PaintOver(range, overlapped);
    return outcome.Erased || outcome.Added;
}

bool PaintBox(QPoint corner, QPoint oppositeCorner)
{
    // Ordered by x alone: each corner keeps its own height, so the base line runs from one to the
    // other.
    const auto [left, right] = std::ranges::minmax(corner, oppositeCorner, {}, &QPoint::x);
    return AddPaint({PointAngle(left.x()), PointAngle(right.x()), float(PatternCountsAt(left.y())),
                     float(PatternCountsAt(right.y()))},
                    Overlapped::EraseOnly);
}

bool MakePaint(PaintRange range)
{
    const PointInterval points = PointsOf(range.From, range.To);
    if (points.Last - points.First < FewestSteps) {
        Beep();
        return false;
    }
    // Both levels must be settled before HoldsPeak, which takes the square root of the lower one.
    range = {CurrentScan.AngleAt(points.First), CurrentScan.AngleAt(points.Last),
             range.FromLevel < 0 ? LocalMean(points.First) : range.FromLevel,
             range.ToLevel < 0 ? LocalMean(points.Last) : range.ToLevel};
    if (!HoldsPeak(points, range)) {
        ShowStatus(Status::Held, Str::InvalidPaintRange);
        return false;
    }
    LogPaint(Str::PaintPeaks, PaintList.Add(StorePaint(range)));
    RefreshPaintList();
    return true;
}

void PaintPeaks(PaintKind kind, Overlapped overlapped)
{
    // A paint lies on the pattern's own angles, as one drawn in the zoom pane does; it remembers the view as shown.
    const auto [viewFrom, viewTo] = ViewedDataAngles();
    const PaintRange view{std::max(viewFrom, CurrentScan.StartAngle), std::min(viewTo, CurrentScan.EndAngle)};
    const int steps = ToInt((view.To - view.From) / CurrentScan.StepSize);
    if (steps < FewestSteps)
        return;

    PaintRange range = view;
    // With fewer than 31 steps the levels stay negative, so MakePaint takes local means, and Auto
    // paints the whole view as Full does.
    if (steps >= StepsForFittedBase) {
        const PaintBaseLine base = FitBaseLine(WorkCounts, PointsOf(view.From, view.To));
        const PointInterval points = kind == PaintKind::Auto ? base.Peak : PointsOf(view.From, view.To);
        range = {CurrentScan.AngleAt(points.First), CurrentScan.AngleAt(points.Last), base.At(points.First),
                 base.At(points.Last)};
    }
    if (PaintOver(range, overlapped).Added) {
        PaintRec& paint = PaintList.Last();
        paint.PaintMode = kind;
        // StorePaint has set these to the paint's own ends. The view can be wider than an Auto
        // paint, and its shown angles include the zero shift.
        paint.ZoomFrom = view.From + PlotState.ZeroShift;
        paint.ZoomTo = view.To + PlotState.ZeroShift;
    }
}

// The info box is placed 90 twips on from that of the last listed paint, so the result must not be
// in the list yet.
PaintRec StorePaint(const PaintRange& range)
{
    PaintRec paint{.PaintStyle = Prefs.PeakPaintFill,
                   .ZoomFrom = range.From,
                   .ZoomTo = range.To,
                   .LeftAngle = range.From,
                   .RightAngle = range.To,
                   .LeftCounts = range.FromLevel,
                   .RightCounts = range.ToLevel,
                   .PaintColor = Prefs.PeakPaintColor,
                   .InfoBoxX = PaintList.Empty() ? PeakHeader.LabelBoxX : PaintList.Last().InfoBoxX + InfoBoxStagger,
                   .InfoBoxY = PaintList.Empty() ? PeakHeader.LabelBoxY : PaintList.Last().InfoBoxY + InfoBoxStagger};
    Measure(paint);
    return paint;
}

void ErasePaint(int number)
{
    LogPaint(Str::ErasePaint, PaintList[number]);
    PaintList.Remove(number);
    RefreshPaintList();
}

void ClearPaints()
{
    if (PaintList.Empty())
        return;
    PaintList.Clear();
    RefreshPaintList();
}

void UpdatePaintAreas()
{
    if (PaintList.Empty())
        return;
    std::ranges::for_each(PaintList, Measure);
    RefreshPaintList();
}

void RemeasurePaints()
{
    if (PaintList.Empty())
        return;
    // The list is emptied first, and the old paints live on in the loop's temporary while
    // MakePaint fills it again. Only the angles are passed, so both levels come from the new
    // counts.
    for (const PaintRec& old : std::exchange(PaintList, {})) {
        if (MakePaint({old.LeftAngle, old.RightAngle})) {
            PaintRec& paint = PaintList.Last();
            paint.PaintColor = old.PaintColor;
            paint.PaintStyle = old.PaintStyle;
            paint.InfoBoxX = old.InfoBoxX;
            paint.InfoBoxY = old.InfoBoxY;
        }
    }
    // Needed besides MakePaint's own refreshes: it covers a list left empty and the looks copied
    // after them.
    RefreshPaintList();
}

} // namespace kelo
