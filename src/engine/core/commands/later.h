#pragma once

// Commands of analyses that this edition does not have. Their menu items and buttons stay disabled until a folder
// handles them.

#include "engine/core/command.h"

namespace kelo::Command {

} // namespace kelo::Command
