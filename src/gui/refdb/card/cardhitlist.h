#pragma once

#include "gui/kit/lists/tableview.h"

namespace kelo {

/// The card list, beside the card. Choosing an entry shows its card.
TableView& CardHitList();

/// The widths of its names and formulas are those of the other card lists.
void RestoreColWidths(TableView& list);
void SaveColWidths(const TableView& list);

} // namespace kelo
