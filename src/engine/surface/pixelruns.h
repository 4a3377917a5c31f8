// The pixels that the strokes of a wide curve cover on a raster device, in runs of a column each, and their writing
// straight into an image's memory, which costs far less than the raster engine's strokes and covers the same pixels.
#pragma once

#include <QPointF>
#include <QRect>
#include <QRgb>

#include <span>
#include <utility>
#include <vector>

namespace kelo {

/// The device pixels from `Top` to `Bottom` of the columns from `Column` to `LastColumn`.
struct ColumnRun {
    int Column;
    int Top;
    int Bottom;
    int LastColumn = Column;
};

/// The pixels of an image, which may be written directly, and the box of them that the clip leaves.
struct PixelSheet {
    QRgb* Bits;
    qsizetype Pitch; // pixels from one row to the next
    QRect Inside;
};

/// The columns that a pen `width` device pixels wide may cover along a curve that runs from left to right.
std::pair<int, int> ReachOf(std::span<const QPointF> curve, int width);

/// The device pixels of the columns from `first` to `last` whose centres the strokes of a pen `width` device pixels
/// wide with square ends cover along a curve that runs from left to right, as runs of one column each. Where the edge
/// of a stroke meets a centre, the pixel is covered on the right and at the bottom, not on the left or at the top, as
/// the raster engine does.
std::vector<ColumnRun> CoveredPixels(std::span<const QPointF> curve, int width, int first, int last);

/// Writes the pixels of the runs that lie inside the sheet's box.
void FillRuns(const PixelSheet& sheet, std::span<const ColumnRun> runs, QRgb pixel);

} // namespace kelo
