/*
 * Holds the scans and undo data as separate WorkData groups, and maps scan numbers, which start at
 * 1, to their patterns.
 */
#include "engine/model/scans.h"

#include "engine/model/globals.h"

namespace kelo {

Pattern CurrentScan;
List<Pattern> OverlaidScans;
// Bound to the member itself, so it follows whatever is assigned to CurrentScan.
CountArray& WorkCounts = CurrentScan.Counts;
float OverallStart = 0;
float OverallEnd = 0;
int MaxCounts = 0;
const WorkData resetScans{CurrentScan, OverlaidScans, OverallStart, OverallEnd, MaxCounts};

bool Ka2Present = true;
bool CountsPerSecond = false;
const WorkData resetScanFlags{Ka2Present, CountsPerSecond};

UndoStage UndoState = UndoStage::None;
CountArray UndoCounts;
List<float> UndoWeights;
bool UndoIsDifference = false;
CountArray ComparisonCounts;
const WorkData resetUndo{UndoState, UndoCounts, UndoWeights, UndoIsDifference, ComparisonCounts};

int ScanCount()
{
    // Overlays do not count while the current pattern has no points.
    return CurrentScan.Counts.empty() ? 0 : 1 + OverlaidScans.Count();
}

Pattern& PatternRecs(int scan)
{
    // Scan 2 is OverlaidScans[0], scan 5 is OverlaidScans[3].
    return scan == 1 ? CurrentScan : OverlaidScans[scan - 2];
}

} // namespace kelo
