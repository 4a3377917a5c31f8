#pragma once

#include "gui/kit/layout.h"
#include "gui/searchmatch/results/matchsession.h"

namespace kelo {

/// `PicCard`: the card of the selected hit, in a corner of the zoom pane.
Item CardPanel(MatchSession& session);

} // namespace kelo
