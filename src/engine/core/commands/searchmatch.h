#pragma once

// Search/match.

#include "engine/core/command.h"

namespace kelo::Command {

/// Searches with the current settings, without the set-up window, and shows the hits.
inline Action<> RunQuickSM{"RunQuickSM"};

} // namespace kelo::Command
