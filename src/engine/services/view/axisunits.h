// The unit of the horizontal axis, and the scales of the intensity axes.
#pragma once

#include "engine/model/plotstate.h"
#include "engine/services/view/step.h"

#include <QString>

namespace kelo {

/// The next or previous unit that the view allows. It is not stored.
XUnit CycleXUnit(StepWay way);

/// Stores the unit. Beyond the two angles it needs a view within 0 to 180 degrees, and tells the user otherwise.
bool SetXUnit(XUnit unit);

/// The title of the axis; `withDegrees` adds "(deg)" to that of 2-theta.
QString XUnitTitle(bool withDegrees = false, XUnit unit = PlotState.XAxisUnit);

/// The menu item that chooses the unit.
QString XUnitCaption(XUnit unit);

/// Steps PlotState.IntensityScale or PlotState.OverviewScale.
void CycleScaleMode(ScaleMode& scale, StepWay way);

} // namespace kelo
