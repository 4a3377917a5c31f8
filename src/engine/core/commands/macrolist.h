#pragma once

// The task macros as the main window lists them. It asks again after Changed::Presets.

#include "engine/core/command.h"

#include <vector>

namespace kelo {

struct SavedMacro {
    int Number = 0; ///< 1 to LastMacro.
    QString Title;
};

namespace Command {

/// By their numbers.
inline Query<std::vector<SavedMacro>> ListSavedMacros{"ListSavedMacros"};

} // namespace Command
} // namespace kelo
