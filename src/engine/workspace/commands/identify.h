#pragma once
// The Identify menu.

#include "engine/refdb/index/referencepattern.h"

#include <functional>

namespace kelo {

/// Runs an item of the menu, unless the index builder is at work, which it then says.
void RunIdentifyItem(const std::function<void()>& item);

/// The set-up dialog, and then the search that it asks for.
void SetUpSearchMatch();

enum class EntryEditing { InDialog, None };

/// Adds the peak list, for which it searches if need be, to the current user file. Returns whether it did. Without
/// editing, as a task step adds it, the card is not announced on the status line.
bool AddPeaksToUserFile(EntryEditing editing);

/// Adds an entry to the user file that takes new entries: the current user file when it is a local one.
bool AddToTargetFile(const ReferencePattern& entry);

/// The lines calculated from the current structure, as a calculated pattern of the user file that takes new entries.
bool AddStructureToUserFile();

} // namespace kelo
