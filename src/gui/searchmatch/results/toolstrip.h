#pragma once

#include "gui/kit/layout.h"
#include "gui/searchmatch/results/matchsession.h"

namespace kelo {

/// The commands `rTool`, the card box, the display options `gTool`, and the boxes for the zero shift and the phase
/// lists. The buttons of the two toolbars are named by their numbers: "rTool(3)".
Item MatchToolStrip(MatchSession& session);

void CloseMatchWindow();

} // namespace kelo
