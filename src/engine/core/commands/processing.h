#pragma once

#include "engine/core/command.h"
#include "engine/model/pattern.h"

namespace kelo::Command {

/// Searches the current pattern for peaks, and shows them.
inline Action<> PeakFind{"PeakFind"};

/// The counts that the smoothings which made the current counts smoothed first; empty where no smoothing made them.
inline Query<CountArray> CountsBeforeSmoothing{"CountsBeforeSmoothing"};

} // namespace kelo::Command
