#pragma once

#include "engine/core/command.h"
#include "engine/model/pattern.h"
#include "engine/model/peaks.h"

#include <vector>

namespace kelo::Command {

/// The peaks that a thumbnail lists: found with fixed parameters, so that all thumbnails can be compared.
inline Query<std::vector<PeakRec>, const Pattern&> QuickPeakSearch{"QuickPeakSearch"};

} // namespace kelo::Command
