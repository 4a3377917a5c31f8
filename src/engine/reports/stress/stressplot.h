#pragma once

// The sin²ψ plot of one phi direction: the strain of each tilt scan with its error bar, and the line through them.

#include "engine/stress/stressfit.h"
#include "engine/surface/surface.h"

namespace kelo {

/// The frame of the plot in a pane of that size.
QRectF StressPlotBox(QSizeF size);

/// Draws into `box`: on a picture also the result line above it. `phiCaption` is the direction when there are several.
void DrawStressPlot(Surface& surface, const QRectF& box, const StressAnalysis& analysis, const QString& phiCaption);

/// "phi=90".
QString PhiCaption(int phi);

} // namespace kelo
