// The plot of a calibration: each phase's points with their error bars, its curve and the sample read off it.
#pragma once

#include "engine/model/quantsetup.h"
#include "engine/quant/calibration.h"
#include "engine/surface/style.h"

#include <QRectF>

namespace kelo {

class Surface;

/// What the plot shows on its axes, by method: "Wt%" and the intensity, or the ratios of the internal standard and of
/// standard addition.
QString CalibrationXCaption(QuantSource method);
QString CalibrationYCaption(QuantSource method);

/// The legend line of a phase: its name and formula, and the sample's weight where the calibration gave one.
QString CalibrationLegend(QuantSource method, int phase);

/// "Wt% of Phase(s) in the Original Mixture = 12.3 (0.4)", the result of standard addition; "... = ?" without a
/// phase added.
QString SpikingResultText();

/// Where a drawn plot put its axes and legend, for the mouse.
struct CalibrationFrame {
    QRectF Box;        // the axes
    double XScale = 0; // twips per weight fraction; 0 when nothing was plotted or no weight was met
    double YScale = 0; // twips per unit of y; 0 likewise without a value of y
    std::vector<std::pair<int, QRectF>>
        Legend; // a phase and its line, or the phase of standard addition and its result
};

/// Draws the calibrations into `area`. `phases` are those of Calibrate, at p - 1; `standard` the phase of the method's
/// standard, or 0. On a screen the texts, the margins that hold them and the legend's rows grow with the pane's `face`.
CalibrationFrame DrawCalibrationPlot(Surface& surface, const QRectF& area, QuantSource method,
                                     const std::vector<PhaseCalibration>& phases, int reference, const Font& face = {});

} // namespace kelo
