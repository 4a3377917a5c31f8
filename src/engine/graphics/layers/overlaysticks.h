#pragma once

// The lines of the reference overlays, drawn as sticks.

#include "engine/graphics/plot/plot.h"
#include "engine/model/overlays.h"

#include <vector>

namespace kelo {

enum class StickView {
    ZoomPane,      // short or whole sticks with their labels
    Overview,      // whole sticks
    Ribbon,        // a strip of a page for one overlay: whole sticks at their own scale, with short labels
    MatchPane,     // the zoom pane of search/match, labelled by that window's switches
    MatchOverview, // its pane of overlays
};

struct Stick {
    int Line = 0;       // index in the overlay's Lines
    float TwoTheta = 0; // degrees, on the plot's axis
    QPointF Top;
};

/// The sticks of the lines that are in view, in the order of the lines.
std::vector<Stick> CalcOverlaySticks(const PlotMap& map, const OverlayRec& overlay, double intensityScale);
inline std::vector<Stick> CalcOverlaySticks(const PlotMap& map, const OverlayRec& overlay)
{
    return CalcOverlaySticks(map, overlay, overlay.IScale);
}

/// The label of one of the sticks of an overlay, given by its number; empty when it has none.
QString StickLabelText(StickView view, int overlay, const Stick& stick, bool onPage = false);

/// The map of a ribbon, whose full height is that of the strongest line.
PlotMap RibbonMap(const QRectF& box, float from, float to);

/// Bands about sticks, joined where they touch; `width` is 0 to 4. A narrow view has none.
void DrawStickBands(const Plot& plot, const std::vector<Stick>& sticks, int width);

/// Bands about the lines of the selected overlay, if they are wanted. They belong under the curves.
void DrawSpotlight(const Plot& plot);

/// One overlay, by its number, whether it is shown or not.
void DrawRefOverlay(Plot& plot, StickView view, int overlay);

/// All that are shown.
void DrawRefOverlays(Plot& plot, StickView view);

} // namespace kelo
