#pragma once

// The five ways in which a page divides its graph area into panels.

#include "engine/graphics/page/graphpage.h"

namespace kelo {

/// The chosen layout, or the single plot when the data has no use for it: ribbons without a shown overlay, panels for
/// one scan, strips of a view of under 400 points.
PageLayoutKind UsableLayout(PageLayoutKind layout = PrintLayout.PlotLayout);

QString LayoutName(PageLayoutKind layout);

/// The panels and axes of the page's layout, with the labels of the scans and the legend.
void DrawLayout(GraphPage& page);

} // namespace kelo
