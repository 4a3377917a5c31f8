// The texts that follow the mouse over a plot, and those that report a shift or a scale while the user adjusts it.
#pragma once

#include "engine/model/overlays.h"
#include "engine/model/pattern.h"

namespace kelo {

/// The three labels beside a plot.
enum class Readout { Angle, Spacing, Intensity };

/// A click on a label: steps what it shows, and answers its new heading.
QString ReadoutCaption(Readout label);

struct CursorReadout {
    QString Angle;
    QString Spacing;
    QString Intensity;
};

/// The labels' texts at a data angle of `scan`. The angle and its d are those that the axis shows, under the display's
/// `zeroShift`, as the peak lists give them; the point number is that of the data.
CursorReadout CursorReadoutAt(const PatternRec& scan, float angle, int counts, float zeroShift = 0);

/// With decimals that suit its size.
QString CursorDText(double d);
/// As counts or, by PlotState.RelativeIntensity, in percent of `maxCount`.
QString IntensityText(int counts, int maxCount);

QString ZeroShiftText(float shift);
QString DRatioText(float factor);
/// d/d(0) and, for the higher crystal systems, the lattice constants that it gives.
QString OverlayCellText(const OverlayRec& overlay);
QString ScalingText(float factor);
QString OffsetPercentText(int offset);

// Reports on the status line.
void ShowOverlayShift(int overlay);
void ShowScanShift(); ///< Of the active scan.
void ShowCountOffset(const PatternRec& scan);

} // namespace kelo
