#pragma once

// Small graphs of a curve over the current pattern's range, with a read-out under the mouse.

#include "gui/kit/controls.h"

namespace kelo {

/// Of the selected one of CalibCurves.
PanelBox& CalibrationCurveBox();

/// Of the instrument's FWHM curve in use.
PanelBox& WidthCurveBox();

} // namespace kelo
