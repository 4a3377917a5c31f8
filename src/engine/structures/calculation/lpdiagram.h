// The two pictures of the geometry panel: the Lorentz-polarisation factor over 2-theta, and a side view of the
// diffraction cone in the geometry chosen.
#pragma once

#include "engine/structures/calculation/lpfactor.h"
#include "engine/surface/style.h"

#include <QPointF>
#include <QString>

namespace kelo {

class Surface;

/// Where the curve was drawn, to read the mouse position back as 2-theta. Scales in twips per degree and per unit
/// of LP; `Scaled` only once a curve has been drawn.
struct LpCurveFrame {
    double Left = 0, Right = 0, Top = 0, Bottom = 0;
    double XScale = 0, YScale = 0;

    bool Scaled() const { return XScale > 0 && YScale < 0; }
    /// The 2-theta under `x`, clamped to the curve.
    double TwoThetaAt(double x) const;
    double XAt(double twoTheta) const { return Left + XScale * twoTheta; }
};

/// Draws the curve from 1 or 10 to 179 degrees with the current pattern's range from `from` to `to` degrees.
LpCurveFrame DrawLPCurve(Surface& surface, const LpSettings& lp, double from, double to, const Font& face = {});

/// "2T = 45.0" and "LP = 2.9"; "LP = ?" where the factor is singular.
struct LpReadout {
    QString Angle;
    QString Factor;
};
LpReadout LPReadout(const LpSettings& lp, double twoTheta);

/// The points of the cone diagram, in twips on a picture of `size` whose pixels are `pixel` twips. `Sample` is the
/// specimen, `Edge1` and `Edge2` where the cone meets the detector, `Source` the far end of the inclined beam
/// (transmission setup of the camera).
struct ConeDiagram {
    double X0 = 0, Y0 = 0, Radius = 0;
    QPointF Sample, Edge1, Edge2, Source;
};
ConeDiagram ConeDiagramPoints(const LpSettings& lp, bool reflectionSetup, double twoTheta, QSizeF size, double pixel);

/// Draws the diagram for `twoTheta` degrees; in the Guinier camera `reflectionSetup` chooses the setup.
void DrawLPDiagram(Surface& surface, const LpSettings& lp, bool reflectionSetup, double twoTheta,
                   const Font& face = {});

} // namespace kelo
