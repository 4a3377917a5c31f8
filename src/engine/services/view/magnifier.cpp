/*
 * Works out the magnifier's box from the point and half sizes in PlotState, zooms to it and
 * handles its keys. Sizes are stored in pixels and turned into twips for the pane.
 */
#include "engine/services/view/magnifier.h"

#include "engine/core/changes.h"
#include "engine/core/windows.h"
#include "engine/model/plotstate.h"
#include "engine/services/view/panes.h"
#include "engine/services/view/viewrange.h"

#include <algorithm>

namespace kelo {
namespace {

int Allowed(int halfSize)
{
    return std::clamp(halfSize, 10, 100);
}

void Resize(int& halfSize, StepWay way)
{
    // Held after the step: 12 less 5 is 7, and becomes 10.
    halfSize = Allowed(halfSize + (way == StepWay::Primary ? -5 : 5));
}

} // namespace

QRect MagnifierRect()
{
    const int halfWidth = Allowed(PlotState.MagHalfWidth) * PanePixel;
    const int halfHeight = Allowed(PlotState.MagHalfHeight) * PanePixel;
    // The point is the middle of the top edge: a half width of 40 reaches 600 twips to either
    // side.
    return {PlotState.MagPoint - QPoint(halfWidth, 0), QSize(2 * halfWidth, 2 * halfHeight)};
}

bool MagnifierZoom()
{
    const QRect box = MagnifierRect();
    // QRect's own bottomRight() would fall one unit short.
    return ZoomToRect(box.topLeft(), box.topLeft() + QPoint(box.width(), box.height()));
}

bool MagnifierKey(StepWay way, Qt::KeyboardModifiers modifiers)
{
    if (modifiers == Qt::NoModifier) {
        if (way != StepWay::Primary || PlotState.MagPoint.y() <= ZoomBoxSize.height() / 3)
            return false;
        CloseWindow(WindowId::xMagnify);
        return MagnifierZoom();
    }
    // Both keys together change both sizes.
    if (modifiers.testFlag(Qt::ShiftModifier))
        Resize(PlotState.MagHalfHeight, way);
    if (modifiers.testFlag(Qt::ControlModifier))
        Resize(PlotState.MagHalfWidth, way);
    Notify(Changed::Marks);
    return false;
}

} // namespace kelo
