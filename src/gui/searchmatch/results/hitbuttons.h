#pragma once

// The small buttons of the results window that work on the hits, and its status bar.

#include "gui/kit/layout.h"
#include "gui/searchmatch/results/matchsession.h"

namespace kelo {

/// `ListBar`, the column `pTool`: it recomputes, adjusts and erases the selected hit.
PanelBox& HitPalette(MatchSession& session);

/// `Frame1`, the column of commands on the whole list.
PanelBox& HitCommands(MatchSession& session);

/// Whether those stand beside the list. Otherwise they are a row in the status bar.
bool TopWindowShown();

/// `HelloBar`.
PanelBox& MatchStatusBar(MatchSession& session);

} // namespace kelo
