#pragma once

// Where an entry of the user's own may go, and under which number.

#include "engine/refdb/index/referencepattern.h"

#include <optional>

namespace kelo {

/// The numbers in RefDB of the user files that can take cards, the default one first.
std::vector<int> UserFileTargets();
/// The place of `db` among them.
int UserFileChoice(int db);

/// Whether the entry has a name, texts that a user file can hold, and lines that search/match can find. If not, says
/// so.
bool IsCompleteEntry(const ReferencePattern& entry);

/// The typed number, if user file `db` can take a new card under it; if not, says why. An entry that has a number
/// already, `own`, can only keep that.
std::optional<CardId> ValidateEntryNumber(int db, const QString& text, const CardId& own = {});

} // namespace kelo
