#pragma once

// The two rows of plots of the results window, with their rulers and the buttons in their margins.

#include "gui/kit/layout.h"
#include "gui/searchmatch/results/matchsession.h"

namespace kelo {

/// The overview, or the hit's profile.
PanelBox& HighPaneRow(MatchSession& session);

/// The zoom pane and the ribbons.
PanelBox& ZoomPaneRow(MatchSession& session);

} // namespace kelo
