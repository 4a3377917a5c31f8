#pragma once

// The figures that tools and panes draw over a finished plot. Places are twips of the pane.

#include "engine/model/colortables.h"

#include <QLine>
#include <QString>

namespace kelo {

struct Plot;

/// An upright line from `top` down to the bottom of the plot.
void DrawStickMark(const Plot& plot, QPointF top, PlotColor color, int width = 1);
/// The item under the mouse: a peak or a profile, and a background point.
void DrawPickMark(const Plot& plot, QPoint top);
void DrawDotMark(const Plot& plot, QPoint centre);

/// A rubber band or the box of the view, between two opposite corners.
void DrawBandMark(const Plot& plot, QLine diagonal, bool filled = false);
void DrawRubberLine(const Plot& plot, QLine line);

/// A tick at the top and one at the bottom.
void DrawZoomMarker(const Plot& plot, int x);
/// The long crosshair.
void DrawTipLine(const Plot& plot, QPoint at);
/// The read-outs, beside the pointer.
void DrawReadoutTip(const Plot& plot, QPoint at);
void DrawReadoutTipWithCtrl(const Plot& plot);

enum class LabelWay { Level, Upright };
/// A text that stands on `foot`.
void DrawMarkLabel(const Plot& plot, QPointF foot, const QString& text, PlotColor color,
                   LabelWay way = LabelWay::Level);

} // namespace kelo
