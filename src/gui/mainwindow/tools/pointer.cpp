/*
 * Keeps the state of the mouse over the plot and turns places in the zoom and overview panes into
 * read-outs. Both readers fill the same Pointer.Readout and set ReadsOverview, from which
 * RefreshReadout() knows which pane to read again.
 */
#include "gui/mainwindow/tools/pointer.h"

#include "engine/core/changes.h"
#include "engine/model/globals.h"
#include "engine/model/mainlayout.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/services/view/panes.h"
#include "engine/services/view/viewpan.h"
#include "platform/convert.h"

namespace kelo {

PointerState Pointer;

namespace {

const WorkData reset{Pointer};

} // namespace

void PointerReadout(QPoint at)
{
    const float angle = PointAngle(at.x());
    // Angles are read without the zero shift and shown with it: 30.00 with a shift of 0.05 is
    // stored as 30.05, while CursorReadoutAt() gets the two separately.
    Pointer.MouseAngle = angle + PlotState.ZeroShift;
    Pointer.MouseCounts = ScaleIntensity(at.y());
    Pointer.Readout = CursorReadoutAt(CurrentScan, angle, Pointer.MouseCounts, PlotState.ZeroShift);
    Pointer.ReadsOverview = false;
    Notify(Changed::Marks);
}

void OverviewReadout(QPoint at, bool mirror)
{
    const float angle = OverviewAngle(at.x());
    const float shown = angle + PlotState.ZeroShift;
    Pointer.OverviewAngle = angle;
    Pointer.OverviewCounts = ClampToInt(OverviewCounts(at.y()), 0, HighestViewTop);
    Pointer.Readout = CursorReadoutAt(CurrentScan, angle, Pointer.OverviewCounts, PlotState.ZeroShift);
    Pointer.ReadsOverview = true;
    if (mirror && MainLayout.VerticalMarker) {
        // The view limits are shown angles. With a shift of 0.1 and a view from 20 to 60, the data
        // angle 19.95 shows as 20.05 and has a marker.
        const bool inView = shown > PlotState.ViewFrom && shown < PlotState.ViewTo;
        Pointer.MarkerX = inView ? std::optional(AnglePoint(angle)) : std::nullopt;
    }
    Notify(Changed::Marks);
}

void RefreshReadout()
{
    if (ScanCount() == 0)
        return;
    if (Pointer.ReadsOverview) {
        // The overview keeps its scales with the view; its angle reads another d under another wavelength.
        Pointer.Readout =
            CursorReadoutAt(CurrentScan, Pointer.OverviewAngle, Pointer.OverviewCounts, PlotState.ZeroShift);
        Notify(Changed::Marks);
    } else if (Pointer.LastAt) {
        PointerReadout(*Pointer.LastAt);
    }
}

void RemoveCursors()
{
    // LastAt stays, so that RefreshReadout() still works once the mouse has left.
    Pointer.At.reset();
    Pointer.MarkerX.reset();
    Notify(Changed::Marks);
}

} // namespace kelo
