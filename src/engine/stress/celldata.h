#pragma once

// The cells of many patterns as a graph: the values of its six series, the axis ranges, the weighted polynomial of
// each series, the sorts of the points, the point list and the data sets (*.ucd).

#include "engine/core/table.h"
#include "engine/model/cellgraph.h"

#include <optional>

namespace kelo {

/// a, b, c, c/a, volume or density of a point; nothing where the point lacks the figure (stored as 0), and for c/a
/// where it lacks a or c.
std::optional<double> SeriesValue(const CellDataRec& point, int series);
/// Its standard deviation, from those of the lengths; 0 when they have none.
double SeriesEsd(const CellDataRec& point, int series);
/// "a", "b", "c", "c/a", "Volume", "Density".
QString SeriesName(int series);

int ShownCellPoints();

/// The range of X from the shown points, unless it is locked.
void GetXRange();
/// The ranges of both Y sides from their plotted series, unless locked.
void GetYRange();

/// Fits the chosen polynomial to a series' shown points, weighted by their deviations if wanted. Returns whether it
/// found coefficients, which it stores with the series.
bool FitSeries(int series);

/// What makes a plotted series' fitted curve doubtful: as many terms as X values to fit, which it then meets, or points
/// without a deviation among those with one in a weighted fit, where they weigh next to nothing.
QStringList CellGraphDoubts();

/// Sorts points 1 and on (the current pattern's stays first) by a column of the list, in ascending order.
void SortCellsByColumn(int column);

/// The text of a figure of a point; " " where the point has none (0), as a cell that no refinement gave has no ESD of
/// fit, a density no formula, and the pattern no cell at all before one is calculated.
QString PointFigure(float value, const QString& text);

/// The point list: the current pattern's cell, then the collected points.
Table CellListTable();

/// The name of a pattern's point: its file name, then "\" and its title when it has one.
QString CellDataName(const QString& fileName, const QString& title);

/// Puts the current pattern's cell among the points: in place of the point of the same pattern, or first. A point
/// named with a "\" and no title after it, as sets of patterns without a title had them, is of the same pattern.
void MergeCurrentCell();

/// The set of that base name in the user's folder.
QString CellDataPath(const QString& name);

/// Writes the settings and points. Throws Error.
void WriteCellDataFile(const QString& path);
/// Reads a set; after any fault, which it reports, the set in use is as it was. Returns whether it read it.
bool ReadCellDataFile(const QString& path);

/// Chooses a set by its base name, or a new one for an empty name. While a macro runs, a new set keeps the name.
bool ChooseCellDataSet(const QString& name);

/// Merges the current pattern's cell and writes the set in use. Returns whether it was written.
bool SaveCellDataSet();

} // namespace kelo
