/*
 * Moves, adds and erases peaks with the mouse. Press() stores the picked number in
 * PeakHeader.PeakPick, Drag() changes that peak in PeakList as the mouse moves, and Release()
 * completes the edit and clears the pick. The remaining overrides give ItemTool the count, places
 * and key steps of the peaks.
 */
#include "engine/core/changes.h"
#include "engine/model/peaks.h"
#include "engine/processing/editing/peakediting.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/view/panes.h"
#include "gui/mainwindow/tools/edittools.h"
#include "gui/mainwindow/tools/marks.h"
#include "gui/mainwindow/tools/strings.h"

namespace kelo {

namespace {

/// The number of a peak after the list has been sorted.
int NumberOf(const PeakRec& moved)
{
    // Compares the angles exactly, so the record must still be in the list with its angle
    // unchanged. Of peaks with equal angles the first one counts.
    return int(std::ranges::find(PeakList, moved.TwoTheta, &PeakRec::TwoTheta) - PeakList.begin()) + 1;
}

} // namespace

void PeakEditTool::Press(const PaneMouse& mouse)
{
    PeakHeader.PeakPick = Pick(mouse.At);
}

void PeakEditTool::Drag(const PaneMouse& mouse)
{
    if (!mouse.Left() || !PeakList.Has(PeakHeader.PeakPick))
        return;
    PeakRec& peak = PeakList[PeakHeader.PeakPick];
    peak.MarkerX = mouse.At.x();
    const float angle = ClampedPixelAngle(peak.MarkerX);
    // A drag that leaves the angle as it was does not call OwnEditedPeaks().
    if (angle != peak.TwoTheta)
        OwnEditedPeaks();
    peak.TwoTheta = angle;
}

AfterRelease PeakEditTool::Release(const PaneMouse& mouse)
{
    const int picked = PeakHeader.PeakPick;
    // The record is copied before the edit, because sorting may give the peak another number.
    // NumberOf() finds it again by its angle. Without a moved peak, the pick is read anew after
    // the edit.
    const auto moved = mouse.Left() && PeakList.Has(picked) ? std::optional(PeakList[picked]) : std::nullopt;
    if (EditPeakAtMouse(mouse.Button, mouse.Keys, mouse.At)) {
        SetEdited(moved ? NumberOf(*moved) : PeakHeader.PeakPick);
        AfterPeakChange();
    }
    PeakHeader.PeakPick = 0;
    return AfterRelease::Nothing;
}

void PeakEditTool::Draw(const Plot& plot) const
{
    ItemTool::Draw(plot);
    DrawReadoutTipWithCtrl(plot);
}

QString PeakEditTool::Hint() const
{
    return Str::PeakToolHint;
}

int PeakEditTool::ItemCount() const
{
    return PeakList.Count();
}

QPoint PeakEditTool::PlaceOf(int item) const
{
    return {PeakList[item].MarkerX, PeakList[item].MarkerY};
}

int PeakEditTool::Nudge(int item, Qt::Key arrow, Qt::KeyboardModifiers)
{
    return NudgePeak(arrow, item);
}

void PeakEditTool::AfterDelete()
{
    AfterPeakChange();
}

} // namespace kelo
