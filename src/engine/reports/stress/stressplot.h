#pragma once

// The sin²ψ plot of one phi direction: the strain of each tilt scan with its error bar, and the line through them.

#include "engine/stress/stressfit.h"
#include "engine/surface/surface.h"

namespace kelo {

/// The frame of the plot in a pane of that size, with room for captions in `face`.
QRectF StressPlotBox(QSizeF size, const Font& face = {});

/// Draws into `box`: on a picture also the result line above it. `phiCaption` is the direction when there are several.
/// The texts are in `face`, the ψ labels a point smaller.
void DrawStressPlot(Surface& surface, const QRectF& box, const StressAnalysis& analysis, const QString& phiCaption,
                    const Font& face = {});

/// "phi=90".
QString PhiCaption(int phi);

} // namespace kelo
