/*
 * Frames a ZoomPlot with margins for its rulers, and turns double clicks in them into a change of
 * angle unit or intensity scale.
 */
#include "gui/mainwindow/panes/zoompane.h"

#include "engine/graphics/axes/axisticks.h"
#include "engine/graphics/axes/rulers.h"
#include "engine/graphics/panes.h"
#include "engine/model/mainlayout.h"
#include "engine/services/view/axisunits.h"
#include "engine/services/view/viewrange.h"
#include "engine/surface/twips.h"
#include "gui/mainwindow/panes/plotfittings.h"
#include "gui/mainwindow/panes/zoomplot.h"

namespace kelo {

ZoomPane::ZoomPane() : PaneFrame("ZoomPane", *new ZoomPlot)
{
    Arrange();
}

void ZoomPane::KeepClear(const QRect& covered)
{
    // The fittings count from the plot's corner, so the frame's own offset is taken off.
    static_cast<ZoomPlot&>(PlotArea()).Fittings().KeepClear(covered.translated(-contentsRect().topLeft()));
}

int ZoomPane::BottomMargin() const
{
    // Rounded up, so that a height of 20.3 pixels gets 21.
    return int(std::ceil(ToPixels(XRulerHeight())));
}

void ZoomPane::DrawMargins(Surface& surface)
{
    if (const PlotMap map = ZoomPaneMap(PlotBox()); map.Valid())
        DrawZoomMargins(surface, map);
}

void ZoomPane::MarginDoubleClick(QPoint place, StepWay way)
{
    // Tested first, so the lower left corner belongs to the angle axis.
    if (place.y() > contentsRect().bottom()) {
        SetXUnit(CycleXUnit(way));
    } else if (place.x() < contentsRect().left()) {
        CycleScaleMode(PlotState.IntensityScale, way);
        CheckLogFloor();
    }
}

} // namespace kelo
