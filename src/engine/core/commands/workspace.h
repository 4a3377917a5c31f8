#pragma once
// The main window's work, as the folders below engine/workspace change it; and what that folder asks of those above.

#include "engine/core/command.h"

namespace kelo {

struct Pattern;

enum class LiteratureResult { None, ListCards, ShowCards };

namespace Command {

/// Makes a simulated scan the current pattern. The rest of the work is cleared, except for the reference overlays.
inline Action<const Pattern&> InstallSimulation{"InstallSimulation"};

/// Whether a command is still running, or a modal window is open.
inline Query<bool> WindowsBusy{"WindowsBusy"};

/// The literature search, which leaves the cards that it finds in PhaseIdList.
inline Query<LiteratureResult> SearchLiterature{"SearchLiterature"};

} // namespace Command
} // namespace kelo
