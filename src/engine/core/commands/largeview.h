#pragma once

#include "engine/core/command.h"

namespace kelo {

struct Pattern;

namespace Command {

/// Shows a scan that is not loaded in the enlarged view, which is modal. The wavelength is the one that its file gives
/// (Angstrom, 0 for none).
inline Action<const Pattern&, float> ShowLargeView{"ShowLargeView"};

} // namespace Command
} // namespace kelo
