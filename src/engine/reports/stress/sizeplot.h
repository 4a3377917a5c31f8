#pragma once

// The plot of the size-strain fit: FW(S) cos θ against sin θ, the points with their error bars, and the line.

#include "engine/stress/sizestrain.h"
#include "engine/surface/surface.h"

#include <optional>

namespace kelo {

/// The frame of the plot in a pane of that size, with room for captions in `face`.
QRectF SizePlotBox(QSizeF size, const Font& face = {});

/// The same frame, moved right where the values of the fit's Y axis need more room on its left.
QRectF SizePlotBox(QSizeF size, const SizeStrainFit& fit, const Font& face = {});

/// Where each point of the fit is drawn in that frame, in the order of the points.
std::vector<QPointF> SizePointPositions(const QRectF& box, const SizeStrainFit& fit);

/// The profile whose point is nearest, within 90 twips.
std::optional<int> NearestSizePoint(const QRectF& box, const SizeStrainFit& fit, QPointF at);

/// On a picture also the summary above the frame. The texts are in `face`.
void DrawSizePlot(Surface& surface, const QRectF& box, const SizeStrainFit& fit, const Font& face = {});

} // namespace kelo
