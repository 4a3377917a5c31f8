#pragma once

// The thickness of the bars between panes, which a double click on one of them steps.

#include "engine/services/view/step.h"

namespace kelo {

/// In pixels.
int DividerSize();

/// Notifies Changed::Layout.
void CycleDivider(StepWay way);

} // namespace kelo
