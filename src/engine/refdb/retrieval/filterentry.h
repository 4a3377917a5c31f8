#pragma once

#include "engine/model/cardfilters.h"

// From what the user enters in the unit-cell and miscellaneous filter dialogs to the criteria of a retrieval.

namespace kelo {

/// The number or the symbol; empty when the filter has neither.
QString SpaceGroupFilterText(const RangeFilterRec& filter);
/// Takes a number or a compact symbol. A symbol in a standard setting stands for its group in any setting.
/// Returns false, with nothing changed, for a number that no group has.
bool SetSpaceGroupFilter(RangeFilterRec& filter, const QString& typed);

void ClearCellFilter(RangeFilterRec& filter);
/// Orders the ends of the ranges, and drops the centrings that none of the chosen systems has. Returns whether the
/// filter asks anything of a cell.
bool SettleCellFilter(RangeFilterRec& filter);

/// The same for the data of MaskFilterOK.
bool SettleMiscFilter(const MaskFilterRec& masks, FilterRange& iic, FilterRange& density);

/// Sets one of RangeFilter.TopLines from a value in its unit, held to what the line index can tell apart. 0 opens it.
void SetTopLine(int end, double value);
/// Converts RangeFilter.TopLines to another unit.
void SetTopLineUnit(TopLineUnit unit);
bool HasTopLineWindow();

} // namespace kelo
