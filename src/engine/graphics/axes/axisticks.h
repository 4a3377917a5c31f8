#pragma once

// The ticks and captions of the two axes, for the rulers of the panes, printed graphs and the 3D view.

#include "engine/graphics/plot/plotmap.h"
#include "engine/surface/style.h"

#include <vector>

namespace kelo {

struct AxisTick {
    double Value = 0; // degrees 2-theta; on an intensity axis the counts as its scale measures them
    bool Major = false;
    QString Label = {}; // of a major tick
};

/// The unit, or 2-theta where the window reaches angles at which the unit has no value.
XUnit UsableXUnit(XUnit unit, double from, double to);

/// A 2-theta in another unit of the axis.
double XUnitValue(XUnit unit, double twoTheta);

/// The ticks of an angle axis, from left to right.
std::vector<AxisTick> XTickSteps(XUnit unit, double from, double to);

/// Keeps only every second, fifth or tenth label where the ticks stand too close for all.
void ThinLabels(std::vector<AxisTick>& ticks, double twipsPerDegree, const Font& font);

/// The ticks of an intensity axis, `length` twips long, from the bottom up. Large values are labelled in thousands
/// or millions, which the lowest label then says.
std::vector<AxisTick> IntensityTicks(double length, ScaleMode mode, double low, double high, bool percent = false);
std::vector<AxisTick> IntensityTicks(const PlotMap& map);

/// The row of a tick of IntensityTicks(map).
double TickRow(const PlotMap& map, const AxisTick& tick);

enum class CaptionForm { Short, Long };

/// "Counts", "SQR(I)", "Log(CPS)" and the like.
QString IntensityUnitText(ScaleMode mode, CaptionForm form);
/// The caption of an intensity axis, such as "Intensity(Counts)".
QString IntensityCaption(ScaleMode mode = PlotState.IntensityScale, CaptionForm form = CaptionForm::Long);
QString PercentCaption(CaptionForm form);

/// Brings the angle and the analyser of the energy and wavelength scales into their ranges.
void CheckDispersiveSettings();

} // namespace kelo
