// The automatic choice of background points.
#pragma once

#include "engine/model/background.h"

namespace kelo {

/// The points between two angles, these included; at most MaxBackgroundPoints, and none in a range of fewer than five
/// data points. `settings` gets the noise threshold that was finally used.
NumberedList<BackgroundPoint> FindBackgroundPoints(BackSetRec& settings, const Pattern& scan, float from, float to);

} // namespace kelo
