/*
 * Turns the magnifier's box into a range of angles and counts by the map of the zoom pane, and
 * draws that range over the whole of a surface. The range goes straight into a Plot made for the
 * one drawing, so PlotState is read but not altered.
 */
#include "engine/overlays/magnifiedview.h"

#include "engine/graphics/panes.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/scans.h"
#include "engine/services/view/magnifier.h"
#include "engine/services/view/viewpan.h"
#include "engine/services/view/viewrange.h"
#include "engine/surface/surface.h"
#include "platform/convert.h"

namespace kelo {

std::optional<ViewRange> MagnifyRange()
{
    constexpr int FewestSteps = 20;
    const PlotMap pane = ZoomPaneMap({QPointF(), ZoomBoxSize});
    if (ScanCount() == 0 || !pane.Valid())
        return {};

    const QRectF box = MagnifierRect();
    const int highest = ClampToInt(2.0 * MaxCounts);
    // The angles are cut to the data. A box wholly outside them gets its ends crossed, and the
    // width test then refuses it.
    const ViewRange view{
        std::max(float(pane.AngleAt(box.left())), DataFrom()), std::min(float(pane.AngleAt(box.right())), DataTo()),
        ClampToInt(pane.CountsAt(box.bottom()), 0, highest), ClampToInt(pane.CountsAt(box.top()), 0, highest)};
    if (view.ViewWidth() < FewestSteps * CurrentScan.StepSize || view.ViewHi - view.ViewLo < LeastViewCounts)
        return {};
    return view;
}

void DrawMagnifiedView(Surface& surface)
{
    const std::optional<ViewRange> view = MagnifyRange();
    // Without a range the current view stands in, so that the background still has a map to be
    // painted with.
    Plot plot{surface,
              {surface.Bounds(), view.value_or(PlotState.View()), PlotState.IntensityScale, PlotState.ZeroShift}};
    plot.Options.InfoBoxes = false;
    PaintPatternBack(plot, WindowColors.PatternFade);
    if (view)
        PaintZoomWindow(plot);
}

} // namespace kelo
