#pragma once

// What is read and written together with the program's own settings file, but belongs to a higher folder.

#include "engine/core/command.h"

namespace kelo::Command {

/// The print set-up of the current settings, in ProgFileName("prn").
inline Action<> ReadPrintPreset{"ReadPrintPreset"};
inline Action<> SavePrintPreset{"SavePrintPreset"};

} // namespace kelo::Command
