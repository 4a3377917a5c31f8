#pragma once

// Adding cards to a user file. `db` is a database that IsLocalPDF accepts. The file is replaced as a whole and the
// table of databases loaded again; a failure is reported, and leaves the file as it was.

#include "engine/core/command.h"
#include "engine/refdb/index/indexformat.h"
#include "platform/encoding.h"

#include <QSet>

#include <utility>
#include <vector>

namespace kelo {

/// Files beside a user file's index, by their extension (one of CompanionExtensions), with their bytes.
using Companions = std::vector<std::pair<QString, QByteArray>>;

/// Replaces the user file of that name, or makes it, with those companions alone. Throws Error.
void WriteUserfile(const QString& name, std::span<const StoredCard> cards, const Companions& companions = {});
/// The same for a list of the file's cards that was taken when it held the cards of the keys `known`: those that it
/// holds now besides, which another running copy has added since, are kept after the list's. A file left without
/// cards is deleted; false when some of its files stay, which the status line says.
bool WriteUserfileList(const QString& name, std::vector<StoredCard> cards, const QSet<int>& known);

/// Whether some user file numbers its cards in that set.
bool IsSetTaken(int set);
/// The number that a new card of the user's own gets. An empty file takes a set that no other has.
CardId NextFreeId(int db);

/// Appends patterns as they are. One whose number the file has already is refused; one without a number gets
/// NextFreeId, as the file is when it is written.
bool WriteUserIndex(int db, std::span<const ReferencePattern> patterns);

/// Whether search/match could find the pattern; if not, says so.
bool CheckIndexable(const ReferencePattern& pattern);
/// The characters of the pattern's name, formula and note that a user file cannot hold, each once; empty when it
/// holds them all.
QString CharactersNotHeld(const ReferencePattern& pattern);

/// Whether adding a card says so on the status line.
enum class AddedReport { Status, None };

/// Appends a pattern that the user has made, with its chemistry and cell volume worked out. One without a number
/// gets NextFreeId, as the file is when it is written: another running copy may have added to it since. A card that
/// the user was shown first is reported; one added by a task step is not.
bool AutoAdd(int db, ReferencePattern pattern, AddedReport report = AddedReport::Status);

/// AutoAdd of a d-I list file, named after its first line, with no word on the status line: the files dropped on
/// the user file manager are added so, and it shows what it reads.
bool AddDIFile(int db, const QString& path);

/// Appends a copy of a card of another database.
bool AddCardToUserFile(int db, const CardEntry& card);

/// "90-0001 Added to [USERFILE (90/1) (Userfile)]", on the status line.
void ReportAdded(int db, const CardId& id);

/// Stores the entry that the user has accepted, or tells the user why it cannot.
using EntryWriter = std::function<bool(const ReferencePattern&)>;

namespace Command {

/// Lets the user change a pattern in the entry editor, which stays open until it is written. False when cancelled.
/// A pattern without a number is a new one: the user chooses its number, and CurrentUserDB to take it.
inline Query<bool, const ReferencePattern&, const EntryWriter&> EditUserEntry{"EditUserEntry"};

} // namespace Command

} // namespace kelo
