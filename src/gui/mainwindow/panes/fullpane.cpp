/*
 * Wraps an overview plot in a frame, writes the intensity unit in short form down the left strip,
 * and lets a double click in the left margin step the overview's scale mode.
 */
#include "gui/mainwindow/panes/fullpane.h"

#include "engine/graphics/axes/axisticks.h"
#include "engine/graphics/axes/rulers.h"
#include "engine/graphics/panes.h"
#include "engine/services/view/axisunits.h"
#include "engine/surface/surface.h"
#include "gui/mainwindow/panes/panemenus.h"
#include "gui/mainwindow/panes/viewpanes.h"

namespace kelo {

FullPane::FullPane()
    : PaneFrame("FullPane", *new OverviewPane("wFull", PlotChanges,
                                              [](Surface& surface) { DrawFullPane(surface, surface.Bounds()); }))
{
    PlotArea().OnMenu = ShowFullMenu;
    Arrange();
}

void FullPane::DrawMargins(Surface& surface)
{
    PaintRulerText(surface, CaptionStrip(), IntensityUnitText(PlotState.OverviewScale, CaptionForm::Short));
}

void FullPane::MarginDoubleClick(QPoint place, StepWay way)
{
    // The ruler counts as margin too; without margins the contents begin at 0, so no click
    // qualifies.
    if (place.x() < contentsRect().left())
        CycleScaleMode(PlotState.OverviewScale, way);
}

} // namespace kelo
