// Between positions in the two plot panes (twips) and angles and counts. The scales follow from PlotState and the
// panes' sizes, so they hold before anything is drawn.
#pragma once

#include "engine/model/plotstate.h"

#include <QLine>

#include <optional>

namespace kelo {

/// One logical pixel in pane coordinates.
constexpr int PanePixel = 15;

// The zoom pane.
double PixelAngle();     ///< Degrees per twip.
double PixelCounts();    ///< Scaled counts per twip.
float PointAngle(int x); ///< The data angle at `x`.
int AnglePoint(double angle);
int ScaleIntensity(int y); ///< The counts at `y`.
/// The count of the current pattern that is drawn at `y`, the pattern being lifted by its count offset.
int PatternCountsAt(int y);
int IntensityToY(double counts);

/// The data angle at `x`, held within the current pattern; `x` follows when it lies outside.
float ClampedPixelAngle(int& x);

// The overview pane, which shows data angles and starts at 0 counts.
double OverviewAngleStep(); ///< Degrees per twip.
double OverviewCountStep(); ///< Scaled counts per twip.
float OverviewAngle(int x);
double OverviewCounts(int y);

/// The box that marks the view in the overview pane, from its lower left to its upper right corner. Empty while the
/// view is not visibly smaller than the whole.
std::optional<QLine> ViewBoxRect();

} // namespace kelo
