// The loaded scans, and the undo copy of the current one.
//
// Scans are numbered from 1: scan 1 is the current pattern, scans 2..ScanCount() are overlaid on it. Each
// scan owns its counts. There is no read buffer: a reader returns Pattern values.
#pragma once

#include "engine/model/pattern.h"

namespace kelo {

constexpr int MaxScans = 500;

/// Scan 1. It has no points while nothing is loaded.
extern Pattern CurrentScan;
/// Scans 2..ScanCount().
extern List<Pattern> OverlaidScans;
/// The counts of CurrentScan, which all processing reads and changes.
extern CountArray& WorkCounts;

/// 0 while nothing is loaded.
int ScanCount();
/// The scan of that number; throws Error when there is none. Scan 1 is always there.
Pattern& PatternRecs(int scan);

// The extent of all loaded scans with their shifts, factors and offsets.
extern float OverallStart; // degrees, data angle
extern float OverallEnd;   // degrees, data angle
extern int MaxCounts;

extern bool Ka2Present;      // the counts still hold the K-alpha-2 intensity
extern bool CountsPerSecond; // the intensities are rates

/// What UndoCounts holds.
enum class UndoStage {
    Applied = -1, // the counts before the last operation, whose result is shown
    None = 0,
    Undone = 1,  // the result of the last operation, which has been undone
    Pending = 2, // a derived pattern that is shown for comparison; WorkCounts is unchanged
};

extern UndoStage UndoState;
extern CountArray UndoCounts;
/// The point weights that go with UndoCounts, as the current pattern's Weights go with its counts.
extern List<float> UndoWeights;
extern bool UndoIsDifference; // UndoCounts is a difference trace, drawn about a zero line

/// A further curve over the current pattern's points that the zoom pane shows; empty when there is none.
extern CountArray ComparisonCounts;

} // namespace kelo
