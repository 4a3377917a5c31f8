#pragma once

// Running the current task macro, MacroIndex. A message or ESC cancels a run; a file that cannot be read is passed
// over. In batch mode whatever keeps a run from doing all its work ends in ShowMsg, and so in a failed exit status.

#include "engine/core/commands/opendialog.h"

#include <chrono>

namespace kelo {

struct MacroOptionsRec;

/// On the patterns or cards that the macro's file-reading step chooses; without such a step, on the current pattern.
void RunTaskMacro();

/// On these files, whatever the macro's own file-reading step says.
void RunMacroOnSelection(const PatternSources& files);

enum class FileAge { Today, SinceYesterday };

/// The patterns of the data folder that were written that recently.
PatternSources ListFilesByDate(FileAge age);

enum class AfterMacro { Stay, Quit, ShutDown };

/// What follows a run that went to its end. After a short one the user is taken to be still there.
AfterMacro WhatFollowsMacro(const MacroOptionsRec& options, std::chrono::milliseconds duration);

} // namespace kelo
