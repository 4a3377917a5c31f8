#pragma once

#include "engine/core/commands/hitlists.h"
#include "engine/core/table.h"
#include "engine/workspace/commands/references.h"

// PhaseIdList as a table, and as a source of the scatter plot.

namespace kelo {

/// How many cards a list shows: all or, with RefDbOptions.PartialList, at most ShortListLimit.
int ShownCardCount();
Table TabulateCards(CardListPlace place);
/// Sorts the list by a column, from 0; by the same column again, in reverse.
void SortCardsByColumn(CardListPlace place, int column);

XYSource CardXYSource();

} // namespace kelo
