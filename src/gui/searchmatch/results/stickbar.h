#pragma once

#include "gui/kit/controls/control.h"
#include "gui/searchmatch/results/matchsession.h"

#include <QWidget>

namespace kelo {

/// `StickBar`: a column of the ready colours for the selected hit, between the button for the width of the lines and
/// the arrows `cSpin` that scroll the colours. A right click hides it.
QWidget& HitStickBar(MatchSession& session);

} // namespace kelo
