#pragma once

#include "engine/core/command.h"

namespace kelo {

struct Pattern;

namespace Command {

/// Shows a scan that is not loaded in the enlarged view, which is modal.
inline Action<const Pattern&> ShowLargeView{"ShowLargeView"};

} // namespace Command
} // namespace kelo
