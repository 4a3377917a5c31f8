// The plot of an atom's scattering factor over sin(theta)/lambda, with the part that the pattern covers filled, its
// table of values, and the read-out of the curve under the mouse.
#pragma once

#include "engine/structures/tablerecords.h"
#include "engine/surface/style.h"

#include <QPointF>
#include <QStringList>

namespace kelo {

class Surface;

/// Where the curve was drawn, in twips. `Scaled` only once a curve with a value at 0 has been drawn.
struct ScatteringPlotFrame {
    double Left = 0, Right = 0, Top = 0, Bottom = 0;
    double XStep = 0;  // between two values of the table, 0.05 apart in sin(theta)/lambda
    double YScale = 0; // per electron

    bool Scaled() const { return XStep > 0 && YScale > 0; }
};

/// The 29 lines of the values, "0.00: 11.0" to "1.40: 1.248".
QStringList ScatteringValueLines(const ScatFactorRec& entry);

/// Draws the curve of `entry`, named `name`; the part that a pattern from `from` to `to` degrees 2-theta covers at
/// `lambda` angstrom is filled.
ScatteringPlotFrame DrawScatteringCurve(Surface& surface, const ScatFactorRec& entry, const QString& name, double from,
                                        double to, double lambda, const Font& face = {});

/// "2T=38.6, E=6.52" for the point `at` of the plot, "2T=N/A" where sin(theta) reaches 1; empty outside the plot or
/// without a curve.
QString ScatteringReadout(const ScatteringPlotFrame& frame, QPointF at, double lambda);

} // namespace kelo
