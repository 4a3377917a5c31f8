// The charts of the quantification: pies or bars of the weight, normalised weight and normalised volume fractions,
// with a legend and the title. They draw the results themselves, not the texts of a list.
#pragma once

#include "engine/surface/style.h"

#include <QColor>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace kelo {

class Surface;

/// The quantities that a chart can show, in this order.
enum class QuantKind { Weight, Normalised, Volume };

/// A part of a drawn chart that a click can hit: a slice or bar, or a legend row, of a phase (0 the rest).
struct ChartShape {
    int Entry = 0;
    QPolygonF Outline;
};

/// The colour of a phase's slice, bar and swatch (0 the rest): its own, or else its overlay's.
QColor QuantSliceColor(int entry);

/// "Phase - Formula <Wt%=20.0 (0.4), ...>"; the values when there is a chart and the legend is not short.
QString PhaseLegendText(int phase, bool withValues);
/// "Others + Amorphous <Wt%=50.0 (0.6), Wt(n)%=62.5 (1.3)>".
QString OthersLegendText(bool withValues);

/// The boxes of the palette strip at the right edge of `area`, one for each colour of ColorPalette from the top, as
/// many as fit; `dot` is the surface's pixel.
std::vector<QRectF> PaletteBoxes(const QRectF& area, double dot);
void DrawPaletteStrip(Surface& surface, const QRectF& area);
/// What `area` leaves the charts beside its palette strip.
QRectF BesidePalette(const QRectF& area);

/// Half the angle of the entry's narrowest slice in the pies that the charts show, in degrees (0 the rest); nothing
/// when no pie shows it.
std::optional<double> SliceHalfAngle(int entry);

/// Draws into `area`: on paper the charts alone, elsewhere with the legend above and the title below. Returns the
/// shapes drawn, for the mouse. On a screen the texts and the legend's rows grow with the pane's `face`.
std::vector<ChartShape> DrawQuantChart(Surface& surface, const QRectF& area, const Font& face = {});

} // namespace kelo
