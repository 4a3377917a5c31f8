// The reflection lines of the working cell in the cell refinement, their assignment to the peaks, and the figures of
// the fit.
#pragma once

#include "engine/core/table.h"
#include "numlib/cell/cellrec.h"

#include <QString>

#include <array>

namespace kelo {

enum class Reassign { Keep, All };

/// Makes Refl the reflections of the working cell in its 2-theta range and assigns them to the peaks: first by the
/// indices that the peaks carry (unless `reassign` or AutoGraft), then to the nearest peaks. Returns the number of
/// assigned lines.
int CalcLines(Reassign reassign);

/// The cell refinement takes the lines of Refl as those of the working cell. Lines of another analysis, as of a
/// 2-theta calibration, come without a fit of the cell: their ESD of Fit is none of its. Sticks calculated from a
/// structure or for the search/match are matched to no peak and stay theirs.
void TakeLinesAsCellLines();

/// The lines of the working cell as a refinement elsewhere, as whole pattern fitting, left the cell: put where it puts
/// them, matched to the peaks anew and counted as the cell's. No fit of theirs has been made, and it has no ESD yet.
/// Returns the number matched.
int PlaceLinesOfCellRefinedElsewhere();

/// Whether Refl holds the lines of the working cell. A structure calculated, a calibration or a search since puts
/// its own lines there: the listing, its figures and the edits of the assignment then have none of the cell's.
bool ReflHoldsCellLines();

/// Keeps the working cell's 2-theta range inside the current pattern, at least 5 degrees wide.
void ClampCellRange();

/// What a cell refinement starts from, whether its window opens or a task step runs it: no ESDs yet, Refl as the
/// cell's lines, an error window of at least 0.1 degree, the range clamped, and, unless indexing has handed its cell
/// over, the cell of the selected reference overlay with its formula and Z. Returns whether a cell was taken.
bool StartCellRefinement(bool fromIndexing);

/// Sets h, k and l of every peak to 0.
void ClearPeakHKL();

struct FitStats {
    int Assigned = 0;
    int Counted = 0;  // N of F(N), at most 30
    int Possible = 0; // Nposs
    float MeanDelta2T = 0;
    float MeanDeltaD = 0;
    float FN = 0;
};

/// Over the assigned lines of Refl; none while it holds no lines of the cell.
FitStats CellFitStats();

/// Makes a cell and its fit the current pattern's point of the graph of cell data, with the density of the cell's
/// contents (the formula and units in use) in its volume, 0 without a formula.
void StoreCellDataPoint(const CellRec& cell, const FitStats& stats);

/// The point's density becomes the one that the window shows.
void SetCellDataDensity(float density);

/// The four panels of the cell refinement's status bar.
std::array<QString, 4> FitStatsTexts(const FitStats& stats);

/// Moves the peak of a line to the line above (-1) or below (+1). Returns whether it could. This and the other edits
/// of the assignment leave lines that are not the cell's alone.
bool ReassignPeak(int line, int direction);

/// Drops the lines without a peak. Returns whether any went.
bool EraseUnmatchedLines();

/// What became of the listing when one of its lines went.
enum class LineDeletion { None, Deleted, NothingLeft };

/// Removes a line and the peak that it holds, also as an excluded line; the other lines keep their peaks under their
/// new numbers. Says NothingLeft when no line or no peak remains, which the window that lists them then closes on. Only
/// the lists change: the caller says so.
LineDeletion DeleteSelLine(int line);

/// The listing of the lines, with the corrected columns of CalibSet.CorMode; with no rows while Refl holds no lines
/// of the cell.
Table CellListing();

/// "Refined Cell = " and the free constants with their ESDs.
QString RefinedCellText(const CellRec& cell);

} // namespace kelo
