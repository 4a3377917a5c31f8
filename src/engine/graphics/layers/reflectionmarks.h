#pragma once

// The list Refl in the zoom pane: a mark for each reflection, and the band at the top that shows how far each lies
// from its peak, or the instrument's widths with their curve.

#include "engine/graphics/plot/plot.h"
#include "numlib/lines/linerec.h"

#include <optional>

namespace kelo {

/// The column of a reflection; none when it is out of view.
std::optional<double> ReflectionX(const PlotMap& map, const ReflRec& reflection);

/// The label of a reflection, by its number; empty when it has none.
QString ReflLabel(int number);

void DrawReflectionMarks(Plot& plot);

/// Whether a plot has the band, and the zoom pane the spinner that scales it.
bool DeviationBandShown(const PlotMap& map);

/// What the band's height stands for. A page has it in the band; the screen, in the status line.
QString DeviationCaption();

/// The strip at the top of the plot that the band of deviations takes.
QRectF DeviationBandBox(const Plot& plot);
void DrawDeviationBand(const Plot& plot);

/// The fill of the circle of a point that a fit used or rejected: green or red, or without colour filled or hollow.
Fill ResultMarkFill(bool used, bool colored);

} // namespace kelo
