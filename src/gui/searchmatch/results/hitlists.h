#pragma once

// The lists of the results window.

#include "gui/kit/lists/tableview.h"
#include "gui/searchmatch/results/matchsession.h"

namespace kelo {

/// `pList`: the hits with their check boxes. It takes accepted phases and phase-list files that are dropped on it.
TableView& HitListView(MatchSession& session);

/// `cList`: the accepted phases. A hit that is dropped on it is accepted.
TableView& AcceptedListView();

/// `uList`: the peaks that the checked hits leave unexplained.
QWidget& UnmatchedListView(MatchSession& session);

} // namespace kelo
