#pragma once

// The list of the overlaid scans: what it shows, and what can be changed in it. Row n is scan n + 1.

#include "engine/core/table.h"
#include "engine/model/colorref.h"

namespace kelo {

enum class ScanColumn { Title, FileId, Parameters, Offset, Shift, Scale };

Table ScanListTable();

/// Stores what was typed into a cell, held within the limits of its column. A new offset also stacks the later scans,
/// in steps as high as the one below this scan.
void ApplyScanEdit(int scan, ScanColumn column, const QString& text);

enum class ScanScope { Active, All };

/// What of an overlaid scan is made equal to that of the current pattern.
enum class ScaleMatch { None, Maximum, Average, Integral, MaximumInZoom };

/// A scan without counts keeps its factor.
void MatchScanScale(ScaleMatch match, ScanScope scope);
/// Gives all overlaid scans the neutral value of a column.
void ResetScanColumn(ScanColumn column);
void SetScanFillStyle(FillStyle style, ScanScope scope);

} // namespace kelo
