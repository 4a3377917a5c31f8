/*
 * Changes the display settings in the shared PlotState and then sends Changed::View, so that the
 * views follow. Commands whose layer or derived pattern is absent return before touching either.
 */
#include "engine/workspace/commands/viewing.h"

#include "engine/core/changes.h"
#include "engine/core/keystate.h"
#include "engine/model/calibration.h"
#include "engine/model/scans.h"
#include "engine/services/view/axisunits.h"
#include "engine/services/view/viewrange.h"

namespace kelo {

void SetZoomScale(ScaleMode scale)
{
    PlotState.IntensityScale = scale;
    CheckLogFloor(CtrlDown() ? Qt::ControlModifier : Qt::NoModifier);
    Notify(Changed::View);
}

void StepZoomScale()
{
    // Advances the stored scale in place. The call below then assigns the same value again, for
    // the sake of its floor check and notification.
    CycleScaleMode(PlotState.IntensityScale, StepWay::Primary);
    SetZoomScale(PlotState.IntensityScale);
}

void StepOverviewScale()
{
    CycleScaleMode(PlotState.OverviewScale, StepWay::Primary);
    Notify(Changed::View);
}

void CycleGridMode()
{
    PlotState.GridMode = Cycled(PlotState.GridMode, StepWay::Primary, GridKind::Off, GridKind::Both);
    Notify(Changed::View);
}

void CycleDotsMode()
{
    PlotState.DotsMode = Cycled(PlotState.DotsMode, StepWay::Primary, DotsKind::Off, DotsKind::Only);
    Notify(Changed::View);
}

void FlipReflectionPlot()
{
    // Without matched lines the layer flag keeps its value, so a key press with nothing to show
    // does not alter it unnoticed.
    if (CalibSet.MatchCount == 0)
        return;
    PlotState.ShowLayers.Reflections = !PlotState.ShowLayers.Reflections;
    Notify(Changed::View);
}

void InvertDifference()
{
    // The difference can be turned over only while a derived pattern is pending.
    if (UndoState != UndoStage::Pending)
        return;
    PlotState.ReverseDifference = !PlotState.ReverseDifference;
    Notify(Changed::View);
}

} // namespace kelo
