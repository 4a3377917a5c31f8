#pragma once

#include "engine/workspace/commands/references.h"
#include "gui/kit/lists/listcontent.h"

namespace kelo {

/// The retrieved cards, for the retrieval window's list and the main window's side list.
ListContent CardListContent(CardListPlace place);

/// Whether that is the key for copying; if so, copies the first cell of the list's selected row.
bool CopyRowOnKey(TableView& list, const QKeyEvent& key);

/// Drags an entry of PhaseIdList, with those of the other selected rows, unless it has no lines or a search window owns
/// the list.
void DragListedCard(int entry, const QList<int>& rows);

} // namespace kelo
