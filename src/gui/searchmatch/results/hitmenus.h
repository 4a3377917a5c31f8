#pragma once

// The pop-up menus of the results window.

#include "gui/kit/controls/menu.h"
#include "gui/searchmatch/results/matchsession.h"

namespace kelo {

/// The filters that thin the hit list.
void FillFilterMenu(Menu& menu);

/// The ways to look for phases like the selected hit.
void FillSimilarMenu(Menu& menu, MatchSession& session);

/// The user files that can take the selected hit, and the databases in which to look for similar phases.
void FillDatabaseMenu(Menu& menu, MatchSession& session);

} // namespace kelo
