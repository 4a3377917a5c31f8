/*
 * Sets the view of the zoom pane and remembers up to two earlier ones. PlotState holds shown
 * angles, which are data angles plus ZeroShift; SetPlotRange takes data angles, converts them and
 * enters the result in the history. The mouse zooms turn pixels into angles, cut them to the
 * loaded data and reach SetPlotRange through ZoomIfLargeEnough. Recalled and full views go through
 * Show instead, which leaves the history entries as they are.
 */
#include "engine/services/view/viewrange.h"

#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/services/view/panes.h"
#include "engine/services/view/visiblepoints.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr int LeastZoomSteps = 20;
constexpr int LeastZoomCounts = 20;

ViewRange FullView()
{
    return {DataFrom(), DataTo(), 0, GetFullScale()};
}

ViewRange& HistoryEntry()
{
    // HistIndex counts from 1, and 0 means that nothing is remembered yet, so callers must make
    // sure of an entry first.
    return RangeHistory.Entries.at(RangeHistory.HistIndex - 1);
}

int OtherHistoryIndex()
{
    // Swaps 1 and 2; it has a meaning only once both entries are filled.
    return 3 - RangeHistory.HistIndex;
}

/// A view within a degree of the one remembered last takes its place.
void RememberView()
{
    const bool similar = RangeHistory.HistIndex > 0 && std::abs(PlotState.ViewFrom - HistoryEntry().ViewFrom) < 1 &&
                         std::abs(PlotState.ViewTo - HistoryEntry().ViewTo) < 1;
    // The first two views fill the entries. From then on a new view overwrites the entry that
    // HistIndex does not point to, so the one used last survives as the older view.
    if (!similar)
        RangeHistory.HistIndex = RangeHistory.HistCount < 2 ? ++RangeHistory.HistCount : OtherHistoryIndex();
    HistoryEntry() = PlotState.View();
}

bool Show(const ViewRange& view)
{
    PlotState.View() = view;
    Notify(Changed::View);
    return true;
}

bool RecallRange()
{
    return Show(HistoryEntry());
}

bool ShowFullView()
{
    ShowStatus(Status::Plain, {});
    RangeHistory.HistIndex = RangeHistory.HistCount;
    return Show(FullView());
}

/// Two data angles in rising order, within the loaded scans.
std::pair<float, float> WithinData(float a, float b)
{
    // The corners may come in either order. A band wholly beyond the data comes out reversed:
    // 85..90 over data that end at 80 gives 85..80, whose negative width ZoomIfLargeEnough
    // refuses.
    return {std::max(std::min(a, b), OverallStart), std::min(std::max(a, b), OverallEnd)};
}

bool ZoomIfLargeEnough(float from, float to, double lo, double hi)
{
    // With a step size of 0.02 degrees the narrowest zoom is 0.4 degrees.
    if (to - from < LeastZoomSteps * CurrentScan.StepSize || hi - lo < LeastZoomCounts)
        return false;
    SetPlotRange(from, to, ClampToInt(lo), ClampToInt(hi));
    return true;
}

} // namespace

float DataFrom()
{
    return OverallStart + PlotState.ZeroShift;
}

float DataTo()
{
    return OverallEnd + PlotState.ZeroShift;
}

DataAngles ViewedDataAngles()
{
    return {PlotState.ViewFrom - PlotState.ZeroShift, PlotState.ViewTo - PlotState.ZeroShift};
}

void SetPlotRange(float from, float to, int lo, int hi)
{
    // FitIntensitiesToView relies on this test: it passes 0, 0 for the angles to change the
    // intensities alone.
    if (to > from) {
        PlotState.ViewFrom = from + PlotState.ZeroShift;
        PlotState.ViewTo = to + PlotState.ZeroShift;
    }
    if (hi > lo) {
        PlotState.ViewLo = lo;
        PlotState.ViewHi = hi;
    }
    // Has to follow the assignments, since it copies the view out of PlotState.
    RememberView();
    Notify(Changed::View);
}

bool ZoomBack()
{
    if (PlotState.View() == FullView())
        return RangeHistory.HistCount > 0 && RecallRange();
    // With two entries and HistIndex 2, repeated calls from the full view show entry 2, then entry
    // 1, then the full view again, where ShowFullView sets the index back to 2 for the next round.
    if (RangeHistory.HistCount < 2 || RangeHistory.HistIndex != RangeHistory.HistCount)
        return ShowFullView();
    RangeHistory.HistIndex = OtherHistoryIndex();
    return RecallRange();
}

bool ZoomFull()
{
    if (PlotState.View() == FullView() && CurrentScan.CountOffset == 0)
        return false;
    // Cleared before ShowFullView notifies, so that whoever reacts to the change finds the offset
    // already at 0.
    CurrentScan.CountOffset = 0;
    return ShowFullView();
}

bool FitIntensitiesToView()
{
    const int top = ScanPlotScale(1, ScanCount(), PlotState.ViewFrom, PlotState.ViewTo);
    if (top == PlotState.ViewHi && PlotState.ViewLo == 0)
        return false;
    SetPlotRange(0, 0, 0, top);
    return true;
}

bool ResetPlotRange()
{
    // The second part runs only when the fit changed nothing, so a repeated call goes on from the
    // fitted height to the full scale. It keeps the angles and bypasses the history.
    return FitIntensitiesToView() ||
           (PlotState.ViewHi != GetFullScale() && Show({PlotState.ViewFrom, PlotState.ViewTo, 0, GetFullScale()}));
}

int AutoScaleTop(double from, double to)
{
    return std::max(ScanPlotScale(1, ScanCount(), from, to), 100);
}

bool ZoomToRect(QPoint corner, QPoint oppositeCorner)
{
    const auto [from, to] = WithinData(PointAngle(corner.x()), PointAngle(oppositeCorner.x()));
    // The braces matter: minmax of a list returns values, while minmax(a, b) would return
    // references to temporaries that are gone by the next line.
    const auto [lo, hi] = std::minmax({ScaleIntensity(corner.y()), ScaleIntensity(oppositeCorner.y())});
    return ZoomIfLargeEnough(from, to, lo, std::min<double>(hi, 2.0 * MaxCounts));
}

bool ZoomToBox(QPoint corner, QPoint oppositeCorner)
{
    const auto [from, to] = WithinData(OverviewAngle(corner.x()), OverviewAngle(oppositeCorner.x()));
    const auto [lo, hi] = std::minmax({OverviewCounts(corner.y()), OverviewCounts(oppositeCorner.y())});
    return ZoomIfLargeEnough(from, to, lo, std::min<double>(hi, GetFullScale()));
}

bool ZoomToBand(int x1, int x2)
{
    const auto [from, to] = WithinData(OverviewAngle(x1), OverviewAngle(x2));
    // `from` and `to` are data angles here, but AutoScaleTop expects shown ones, hence the shift;
    // SetPlotRange adds its own later.
    return ZoomIfLargeEnough(from, to, 0, AutoScaleTop(from + PlotState.ZeroShift, to + PlotState.ZeroShift));
}

float AngleResolution()
{
    const float width = PlotState.ViewWidth();
    // The bounds belong to the finer step: a view exactly 50 degrees wide gets 0.005, one of 10
    // gets 0.001.
    return width > 50 ? 0.01f : width > 10 ? 0.005f : 0.001f;
}

void CheckLogFloor(Qt::KeyboardModifiers modifiers)
{
    // A bottom of 10 counts or more is left as it is. The change is made without a notice or a
    // history entry.
    if (ScanCount() < 2 && PlotState.IntensityScale == ScaleMode::Logarithmic && PlotState.ViewLo < 10 &&
        !modifiers.testFlag(Qt::ControlModifier))
        PlotState.ViewLo = LogScaleFloor();
}

void ClampViewToData()
{
    // Each end is tested by itself against the whole range. A view of 85..95 over data of 10..80
    // has both ends outside and becomes 10..80, not an empty range at 80.
    const auto outside = [](float angle) { return angle < DataFrom() || angle > DataTo(); };
    if (outside(PlotState.ViewFrom))
        PlotState.ViewFrom = DataFrom();
    if (outside(PlotState.ViewTo))
        PlotState.ViewTo = DataTo();
}

void ClearZeroShift()
{
    // The view's limits stay as they are, so the data under them move: 20..30 with a shift of 0.1
    // covered data angles 19.9..29.9 and now covers 20..30.
    PlotState.ZeroShift = 0;
    Notify(Changed::View);
}

} // namespace kelo
