#pragma once

// The outputs of the cell-data graph: the graph data file (*.cdg or XML), the picture, the list and the page.

#include "engine/graphics/page/export.h"

namespace kelo {

Drawing CellGraphPicture();

/// The point list as text, or the points into an XML document, in place of an earlier list of the same set.
bool SaveCellGraphReport(const QString& path);

class ReportPage;

/// With `withList` the point list stands above the graph, when it has at most 50 points.
void DrawCellGraphReport(ReportPage& page, bool withList);
bool PrintCellGraph(bool withList);

void CopyCellList();

} // namespace kelo
