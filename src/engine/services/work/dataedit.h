// Changing the counts of the current pattern by hand, in the zoom pane. Restoring takes them from UndoCounts.
// A place outside the scan beeps; the result tells whether counts changed.
#pragma once

#include "engine/services/view/visiblepoints.h"

#include <QPoint>

#include <optional>

namespace kelo {

enum class DataEdit {
    Redraw, ///< Set the point, or replace the segment by the drawn line with counting noise.
    Restore,
    Reshape, ///< Keep the segment's shape, and let its trend follow the drawn line.
};

bool EditDataPoint(DataEdit edit, QPoint position);
bool EditDataSegment(DataEdit edit, QPoint from, QPoint to);

/// Whether a click at `from`, or a drag from it to `to`, lies on the scan: an edit that does not is refused and
/// changes nothing, so that the undo copy has no need to be taken for it.
bool DataEditReachesScan(QPoint from, std::optional<QPoint> to = {});

/// Scales the points so that their straight-line trend runs from `firstCounts` to `lastCounts`, lifted by a ninth.
void ReshapeSegment(PointInterval points, double firstCounts, double lastCounts);

} // namespace kelo
