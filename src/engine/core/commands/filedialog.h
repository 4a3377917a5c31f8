#pragma once

#include "engine/core/command.h"
#include "engine/core/prompts.h"

namespace kelo::Command {

/// The window behind FileDialog and ChooseFiles, which are what other code calls.
inline Query<FileChoice, const FileDialogArgs&> ShowFileDialog{"ShowFileDialog"};

} // namespace kelo::Command
