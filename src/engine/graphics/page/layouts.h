#pragma once

// The five ways in which a page divides its graph area into panels.

#include "engine/graphics/page/graphpage.h"

namespace kelo {

/// The chosen layout, or the single plot when the data has no use for it: ribbons without a shown overlay, panels for
/// one scan, strips of a view of fewer than 400 steps.
PageLayoutKind UsableLayout(PageLayoutKind layout = PrintLayout.PlotLayout);
/// Whether the layout can be chosen: it must be usable, and a split view must span more than 400 steps. At exactly
/// 400 a split layout that was chosen before is kept.
bool LayoutOffered(PageLayoutKind layout);

QString LayoutName(PageLayoutKind layout);

/// The panels and axes of the page's layout, with the labels of the scans and the legend.
void DrawLayout(GraphPage& page);

} // namespace kelo
