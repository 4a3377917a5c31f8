// Painted peak areas: a range of the current pattern above a straight base line, measured without a model.
#pragma once

#include "engine/model/peaks.h"

#include <QPoint>

namespace kelo {

/// Where a paint lies. A negative level stands for the mean of the counts around that end.
struct PaintRange {
    float From = 0; // degrees
    float To = 0;
    float FromLevel = -1; // counts
    float ToLevel = -1;
};

/// What a new paint does to those that it overlaps.
enum class Overlapped {
    Replace,
    EraseOnly, ///< They go, and no new one is made.
};

// These return whether the list changed.
bool AddPaint(PaintRange range, Overlapped overlapped);
/// Between two corners in the zoom pane.
bool PaintBox(QPoint corner, QPoint oppositeCorner);
/// Whatever it overlaps; refuses a range without a peak above its base line.
bool MakePaint(PaintRange range);

/// Paints the view's range (PaintKind::Full), or the peak in it (PaintKind::Auto), above a fitted base line.
void PaintPeaks(PaintKind kind, Overlapped overlapped = Overlapped::Replace);

/// A measured paint of the current pattern in the preferred colour, as the next one of PaintList would be.
PaintRec StorePaint(const PaintRange& range);

void ErasePaint(int number);
void ClearPaints();

/// After the current counts have changed. The base lines stay.
void UpdatePaintAreas();

/// After another scan has become the current one: paints the same ranges over base lines of its own, and drops those
/// in which it has no peak.
void RemeasurePaints();

} // namespace kelo
