#pragma once

#include "engine/core/command.h"

namespace kelo {
namespace Command {

/// Writes the 3D page of the current structure and shows the structure in 3D; with true, opens the page in the web
/// browser instead.
inline Action<bool> Show3DView{"Show3DView"};

/// Whether the structure shown may be replaced by another; the structure window asks the user when it shows one that
/// was edited.
inline Query<bool> MayReplaceStructure{"MayReplaceStructure"};

} // namespace Command
} // namespace kelo
