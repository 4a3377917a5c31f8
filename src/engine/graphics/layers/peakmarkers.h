#pragma once

// The markers and labels of the peak list.

#include "engine/graphics/plot/plot.h"
#include "engine/model/peaks.h"

#include <optional>

namespace kelo {

/// The top of a peak's marker, over a scan lifted by `offset` counts; none when it is out of view.
std::optional<QPointF> PeakMarkerAt(const PlotMap& map, const PeakRec& peak, int offset = 0);

/// The scan that a peak was found in.
int PeakScan(const PeakRec& peak);

/// Whether the zoom pane, or a panel of one scan, marks a peak: those of an overlaid scan only while it shows the scan.
bool PeakMarked(const PeakRec& peak, int pageScan = 0);

/// The label of a peak, by its number, with the items that PeakHeader.LabelItems chooses. `strongest` is the area or
/// height that counts as 100 %.
QString PeakLabelText(int number, float strongest);

/// Lines up to the peaks' tops, as the overview pane has them: of every scan, on its curve.
void DrawPeakLines(const Plot& plot);

/// Lines or short ticks, and labels.
void DrawPeakMarkers(Plot& plot);

/// Brings the factor and the offset of the markers' heights into their ranges.
void CheckMarkerSettings();

} // namespace kelo
