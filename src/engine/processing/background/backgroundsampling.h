// The automatic choice of background points.
#pragma once

#include "engine/model/background.h"

#include <vector>

namespace kelo {

/// The points that hold no count between counts that counting noise does not take to 0: a run of them is a gap in the
/// measurement, as of the detector or of the data, and its 0 is no background.
std::vector<bool> UnmeasuredPoints(const Pattern& scan);

/// The points between two angles, these included; at most MaxBackgroundPoints, and none in a range of fewer than five
/// data points. `settings` gets the noise threshold that was finally used.
NumberedList<BackgroundPoint> FindBackgroundPoints(BackSetRec& settings, const Pattern& scan, float from, float to);

} // namespace kelo
