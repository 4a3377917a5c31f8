#pragma once
// The overlaid scans as a set: adding, removing and swapping them, and what the zoom pane shows of them.
// "The active scan" is PlotState.ActiveScan; without overlaid scans, its commands do nothing.

#include "engine/model/pattern.h"

#include <optional>

namespace kelo {

bool HasOverlaidScans();

/// Whether another scan can be overlaid; if not, says so.
bool CheckRoomForScan();

/// Overlays the scan, and makes it the active one.
void AddScanOverlay(Pattern scan);

/// A choice in a list of the overlaid scans: makes it the active one and reports its values.
void SelectScanOverlay(int scan);

/// Removes the active scan, and the peaks that were found in it.
void EraseOver();
void EraseAllScans();

/// Exchanges the current pattern with the active scan. The former becomes the last overlaid scan.
void SwapScan();

/// Overlays a copy of the current pattern that has these counts, and none of the file's point weights. It gets the
/// next colour unless one is given.
void CloneDerived(const CountArray& counts, std::optional<ColorRef> color = {}, const QString& title = {});
/// The same with the counts and the point weights of the derived pattern.
void CloneDerived();

/// Colours the active scan, and later scans of its number.
void ColorOverlay(ColorRef color);

/// Switch the curves of the sum and the difference of the current pattern and the active scan.
void FlipScanSum();
void FlipScanDifference();

void FlipScansHidden();

/// The number of overlaid scans, with a "*" while they are hidden.
QString ScanCountCaption();

} // namespace kelo
