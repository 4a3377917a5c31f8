// What the lists of overlaid scans and of reference overlays share, in the side list and in their own windows.
#pragma once

#include "engine/model/mainlayout.h"
#include "engine/model/overlays.h"
#include "engine/model/pattern.h"

#include <QStringList>

#include <span>
#include <vector>

namespace kelo {

/// The headers of the first column. In the side list they leave room for its two icons.
QString ScanListHeader();
QString OverlayListHeader();

/// The three value cells of a row: offset, shift and scale; and intensity scale, shift and d/d(0).
QStringList ScanValueCells(const PatternRec& scan);
QStringList OverlayValueCells(const OverlayRec& overlay);

bool IsHitList(SideList list);
/// Whether it can be maximised, and keeps its column widths.
bool IsMovableList(SideList list);

/// Keeps the widths, in twips, of the first columns of such a list.
void SaveListColumns(SideList list, std::span<const int> widths);
/// What has been kept; 0 for a column whose width was never chosen.
std::vector<int> KeptListColumns(SideList list);

/// Moves the selected overlay to the place `target`, held within the list. OverlayIndex keeps its value.
bool MoveSelectedOverlay(int target);

void CycleAmountLabel();

/// Shows the file of the active scan in the viewer.
void ViewPatternFile();

/// Exchanges the left and the right button, if the user pans with the left one.
Qt::MouseButton SwapSide(Qt::MouseButton button);

/// Switches the grid lines of all lists.
void ToggleResultOption();

} // namespace kelo
