#pragma once

// The rulers in the margins of a pattern pane, and the grid and the d-spacing scale inside it.

#include "engine/graphics/axes/axisticks.h"
#include "engine/graphics/plot/plot.h"
#include "engine/surface/twips.h"

namespace kelo {

struct AxisLook {
    TextStyle Labels;
    Pen Ticks;
    double TickLength = 60; // a minor tick has half of it
    double LabelShift = 0;  // downwards
};

enum class AxisSide { Left, Right };

/// The ticks and labels of an angle axis, hanging from the row `top`.
void DrawAngleTicks(Surface& surface, const PlotMap& map, XUnit unit, double top, const AxisLook& look);

/// The ticks and labels of an intensity axis, on one side of the column `x`. Returns the width of the widest label.
double DrawCountTicks(Surface& surface, const PlotMap& map, std::span<const AxisTick> ticks, double x, AxisSide side,
                      const AxisLook& look);

/// Ticks and labels in the screen's foreground colour.
TextStyle RulerStyle();

/// The width of the strip at the left of a pattern pane that holds its turned caption.
constexpr double CaptionStripWidth = ToTwips(22.0);

/// The room that the rulers need beside a plot; the intensity ruler's follows the highest count in view.
double XRulerHeight(const TextStyle& style = RulerStyle());
double YRulerWidth(const TextStyle& style = RulerStyle());

/// The angle axis in the unit in use, hanging from the row `top`. Only the map's left and right edges count, so the
/// ruler may have a surface of its own.
void PaintXRuler(Surface& surface, const PlotMap& map, double top, const TextStyle& style = RulerStyle());

/// The intensity axis, left of the column `right`. Only the map's top and bottom edges count.
void PaintYRuler(Surface& surface, const PlotMap& map, double right, const TextStyle& style = RulerStyle());

/// A turned caption in the middle of a strip.
void PaintRulerText(Surface& surface, const QRectF& strip, const QString& text, const TextStyle& style = RulerStyle());

/// Dotted lines at the labelled ticks.
void DrawPatternGrid(const Plot& plot, GridKind kind);

/// A short scale of d-spacings about an angle, standing on the row `baseline`. A view of 20 degrees or more has none.
void DrawDScale(const Plot& plot, double baseline, double centre);

} // namespace kelo
