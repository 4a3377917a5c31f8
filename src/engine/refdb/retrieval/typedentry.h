#pragma once

#include "engine/model/cards.h"

#include <QString>

#include <optional>

// Retrievals by what the user types. Each appends to PhaseIdList and returns whether that grew; if not, the status
// line says why.

namespace kelo {

/// A list file, a set, an ICSD or GCSD code, a card number or a mineral name. A remark in brackets is dropped.
bool RetrieveEntry(const QString& text);
/// The set that "set 5", "SET=5", "set#5", "*5" or "5*" asks for.
std::optional<int> ParseSetRequest(const QString& text);
/// Of the current database.
bool ListSet(int set);
/// A `name` replaces the card's own.
bool AddCardByNumber(const QString& number, const QString& name = {});
/// Appends a card that has been read, and makes it the current card, unless the list has it already. A `name`
/// replaces the card's own.
bool AppendCard(CardEntry card, const QString& name = {});

/// Makes `db` the database of retrievals, if it has cards.
void SelectSubfile(int db);
/// The same for NameIndexDB.
void SelectNameSubfile();
/// The list is no longer shown or sorted by figures of merit. Notifies Changed::Hits.
void ResetScoreSort();

} // namespace kelo
