#pragma once

// The picture of the 3D view: one pass over View3D and the loaded scans, for every medium.

#include "engine/overlays/view3d/settings3d.h"

#include <QMarginsF>
#include <QRectF>

namespace kelo {

class Surface;

/// The plain or faded ground.
void PaintGround3D(Surface& surface, const QRectF& area);
/// All but the ground, for a page of that size. The titles, the list of the scans and the annotations keep within the
/// margins.
void Draw3DScans(Surface& surface, QSizeF page, QMarginsF margins = {});
/// The ground and the plot, filling a picture on the screen.
void Show3DPlot(Surface& surface);

/// Brings the radii of the number tags, by which they are picked, up to date.
void MeasureTags3D();

} // namespace kelo
