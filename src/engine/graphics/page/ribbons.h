#pragma once

// The narrow panels under the pattern, each with the lines of one reference overlay, or, without them, the marks of
// one phase of the fitting window.

#include "engine/graphics/page/graphpage.h"

namespace kelo {

/// One for each overlay that is shown, or without overlays for each phase of the fit shown, but at most 32.
int CountRibbons();

struct RibbonStack {
    int Count = 0;
    int Height = 0; // of each
    int Gap = 0;

    int TotalHeight() const { return Count > 0 ? Count * Height + (Count - 1) * Gap : 0; }
};

/// As many ribbons as fit into `room`, of which the pattern keeps at least `patternHeight`. Without a pattern they
/// fill it.
RibbonStack FitRibbons(const GraphPage& page, int room, int patternHeight);

/// From the row `top` down.
void DrawLineRibbons(GraphPage& page, const RibbonStack& ribbons, double top);

} // namespace kelo
