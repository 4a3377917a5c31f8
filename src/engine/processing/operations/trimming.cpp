/*
 * Cuts the current pattern down to the part in view, or cuts away the part in view at one end of
 * it. The view is compared with the scan in the scan's own angles, and TrimPattern turns it into a
 * span of point indexes by which the counts, weights and removed background are cut alike. View,
 * peaks and scan range are then brought into line with what is left. TrimPattern does not ask
 * CanTrim itself, so that check has to come before it.
 */
#include "engine/processing/operations/trimming.h"

#include "engine/core/activitylog.h"
#include "engine/model/background.h"
#include "engine/model/fits.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/strings.h"
#include "engine/processing/undocopy.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/work/loadedscans.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {

namespace {

constexpr double FewestSteps = 50;

// Both `first` and `last` are kept: 100 and 300 leave 201 points, the old point 100 becoming point
// 0.
void KeepPoints(Pattern& scan, int first, int last)
{
    // The tail goes first, while `last` still counts from the old beginning.
    const auto cut = [&](auto& points) {
        points.resize(last + 1);
        points.erase(points.begin(), points.begin() + first);
    };
    scan.StartAngle = scan.AngleAt(first);
    cut(scan.Counts);
    if (!scan.Weights.empty())
        cut(scan.Weights);
    scan.UpdateExtent();
}

} // namespace

bool ViewCutsIntoPattern()
{
    const auto [viewFrom, viewTo] = ViewedDataAngles();
    const auto isInside = [](float angle) { return angle > CurrentScan.StartAngle && angle < CurrentScan.EndAngle; };
    return isInside(viewFrom) || isInside(viewTo);
}

bool ViewHoldsPattern()
{
    const auto [viewFrom, viewTo] = ViewedDataAngles();
    return viewFrom <= CurrentScan.StartAngle && viewTo >= CurrentScan.EndAngle;
}

bool CanTrim(Trim trim)
{
    if (!BackgroundPoints.Empty() || !PaintList.Empty() || FitCount() > 0 || !ViewCutsIntoPattern())
        return false;
    const float start = CurrentScan.StartAngle;
    const float end = CurrentScan.EndAngle;
    const auto [viewFrom, viewTo] = ViewedDataAngles();

    // Limited to the scan, an end of the view beyond it becomes exactly the scan's end, on which
    // the equality tests below rely.
    const float from = std::max(viewFrom, start);
    const float to = std::min(viewTo, end);
    if (trim == Trim::ToZoom)
        return (to - from) / CurrentScan.StepSize >= FewestSteps - 0.001;
    // Cutting off a middle part would leave two pieces, so the view must reach an end, and it may
    // take half the range at most. For a scan from 10 to 90 and a view from 70 to 95, 20 of 80
    // degrees go.
    return (from == start || to == end) && to - from <= (end - start) / 2;
}

void TrimPattern(Trim trim)
{
    const int lastPoint = CurrentScan.NumPoints() - 1;
    const auto [viewFrom, viewTo] = ViewedDataAngles();
    const int from = std::max(CurrentScan.PointAt(viewFrom), 0);
    const int to = std::min(CurrentScan.PointAt(viewTo), lastPoint);
    if (from > to - 2)
        return;

    EraseOops();
    ResetPeakViews();
    // Off the zoom, the part on the other side of the view stays, with the view's edge point: of
    // points 0 to 1000, a view of 800 to 1000 keeps 0 to 800, and one of 0 to 200 keeps 200 to
    // 1000.
    const auto [first, last] = trim == Trim::ToZoom ? std::pair{from, to}
                               : from > 0           ? std::pair{0, from}
                                                    : std::pair{to, lastPoint};
    const std::span<const int> removed = RemovedBackground();
    CountArray keptCurve;
    if (!removed.empty())
        keptCurve.assign(removed.begin() + first, removed.begin() + last + 1);
    KeepPoints(CurrentScan, first, last);
    // The counts that are left are still net of the part of the removed background that lay under them.
    if (!keptCurve.empty())
        KeepRemovedBackground(std::move(keptCurve));
    const float start = CurrentScan.StartAngle;
    const float end = CurrentScan.EndAngle;
    PlotState.ViewFrom = start + PlotState.ZeroShift;
    PlotState.ViewTo = end + PlotState.ZeroShift;
    RangeHistory = {};

    // Peaks are compared as shown, with the zero shift that the view's limits now include. One
    // exactly on a limit goes too.
    PeakList.RemoveIf([&](const PeakRec& peak) {
        const float shown = ZeroShiftedAngle(peak);
        return shown <= PlotState.ViewFrom || shown >= PlotState.ViewTo;
    });
    ClearBackground();
    UpdateScanRange(Recount::Yes);
    SpreadScanRange();
    AfterPeakChange();
    WriteLog(trim == Trim::ToZoom ? Str::TrimToZoom : Str::TrimOffZoom,
             SpInAngles(FormatNum(start, 5) + u'/' + FormatNum(end, 5)));
}

} // namespace kelo
