#pragma once

// The plain or faded grounds of plots and graphs, and the framed box that results are shown in.

#include "engine/graphics/plot/plot.h"

namespace kelo {

/// Between two colours of the settings; to light blue when they are the same, so that a fade is always visible.
Gradient FadeBetween(ColorRef from, ColorRef to, bool horizontal);

/// Two equal colours of a fade in the settings become a visible fade there as well, and are saved so.
void KeepFadeVisible(ColorRef from, ColorRef& to);

/// Fills a box with a fade; on paper, the status line tells of it meanwhile.
void FillFade(Surface& surface, const QRectF& box, const Gradient& fade);

/// The fade of the pattern panes.
Gradient PatternGradient();

/// Whether a surface takes a fade: not in black and white, nor on paper unless that is asked for.
bool FadeAllowed(const Surface& surface, const PlotInk& ink);

/// The ground of a pattern plot.
void PaintPatternBack(const Plot& plot, bool faded);

/// The ground of a graph in a dialog, and the colour of the axes and texts that suits it.
void PaintGraphBack(Surface& surface, const QRectF& box);
QColor GraphForeColor();

/// A filled box with a shadow on a page that has shadows, else with a double frame. `unitTwips` is the page unit.
void DrawFramedBox(Surface& surface, const PlotInk& ink, const QRectF& box, double unitTwips);
/// How far the shadow of such a box is set off from it; 0 for none.
double FramedBoxDrop(const PlotInk& ink, double unitTwips);

} // namespace kelo
