#pragma once

// The two pattern panes, each drawn in one pass. A window keeps the picture, and paints cursors and bands over it.
//
//     PainterSurface surface(painter);
//     const PlotMap map = DrawZoomPane(surface, surface.Bounds());
//     PaintXRuler(rulerSurface, map, 0);       // axes/rulers.h
//     StorePickPositions(map);                 // for the mouse
//
// Other windows put a plot together from the layers in layers/.

#include "engine/graphics/plot/plot.h"

namespace kelo {

/// The overview of all loaded scans on its ground, with peaks and reference lines when they are wanted there.
PlotMap DrawFullPane(Surface& surface, const QRectF& box, const PlotOptions& options = {});

/// Of what changes with the view, what the overview pane shows. While it stays, a drawn overview stays as it is: a
/// pan or a zoom of the view draws only the zoom pane.
struct OverviewLook {
    PlotStateRec Plot; // without its view range, which only the zoom pane shows
    int FullScale = 0;
    float From = 0;
    float To = 0;

    bool operator==(const OverviewLook&) const = default;
};
OverviewLook CurrentOverviewLook();

/// The view on its ground, with all its layers.
PlotMap DrawZoomPane(Surface& surface, const QRectF& box, const PlotOptions& options = {});

/// The zoom pane's angle ruler under the plot of `map`, its caption in the strip at the surface's left edge, and the
/// intensity ruler between the two when the layout shows it.
void DrawZoomMargins(Surface& surface, const PlotMap& map);

/// All layers of the zoom pane, without a ground, for any plot.
void DrawZoomLayers(Plot& plot);

/// As DrawZoomLayers, but an error is reported and not thrown. So that a lasting fault is not reported with every
/// repaint, nothing is tried for five seconds after one. Returns whether all was drawn.
bool PaintZoomWindow(Plot& plot);

/// Writes where the peaks, the background points and the profiles lie in the zoom pane into their records, and the
/// size of the painted areas' boxes into PeakHeader. It draws nothing and needs no window.
void StorePickPositions(const PlotMap& map);

/// Gives the settings that drawing found unusable the values that it took in their place. Returns whether the unit
/// of the angle axis fell back to 2-theta, which the read-outs must follow.
bool RepairPlotSettings();

} // namespace kelo
