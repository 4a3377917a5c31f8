#pragma once

#include "engine/core/command.h"

namespace kelo::Command {

/// Searches the current pattern for peaks, and shows them.
inline Action<> PeakFind{"PeakFind"};

} // namespace kelo::Command
