// The options of the quantitative analysis's charts below them: what the charts show, how the pies and solids look,
// the selected slice's label, the scales and margin of the screen and the printed report, and the title.

#pragma once

#include "gui/kit/controls/control.h"
#include "gui/kit/layout.h"

#include <functional>

namespace kelo {

/// The rows of chart options. `phase` gives the selected phase, whose slice label the label spinners move; they act
/// while `hasResults` says that there are weights to show.
Item ChartOptions(const std::function<int()>& phase, const Predicate& hasResults);

} // namespace kelo
