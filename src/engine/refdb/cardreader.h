#pragma once

// Reading a card from whichever database holds it. A damaged index throws Error.

#include "engine/refdb/index/cardindex.h"

#include <memory>

namespace kelo {

/// Where a card is stored.
struct CardPlace {
    int Db = 0;
    std::shared_ptr<const CardIndex> Index;
    int Record = 0;
};

/// Looks in the database named `db`, then in the current ones, then in all others. The user's own cards are numbered
/// per file, so one of those is looked for elsewhere only when its file is no longer there.
std::optional<CardPlace> LocateCard(const CardId& id, const QString& db = {});

/// A card typed or listed by its number alone is the current database's when that has one of the number: as retrievals
/// do, it is looked for there first, where LocateCard looks for one of the user's sets in CurrentUserDB first.
void PreferCurrentDatabase(CardEntry& card);

enum class IfAbsent { Report, Silent };

/// Fills in the texts and data of the card with this Id and Db, and leaves its match and its marks alone.
bool ReadCard(CardEntry& card, IfAbsent ifAbsent = IfAbsent::Report);

enum class ListedRead { Read, Absent, Other };

/// ReadCard of a card that a saved list names; the numbers of the user's own sets alone go to other cards. Where the
/// card that has its number now is not the one listed, the number having gone to another card since or the list having
/// been made with another user file, the card is taken from the first database that holds the listed one; without one
/// it is Other, and `card` is the card that has the number.
ListedRead ReadListedCard(CardEntry& card, const ListedAs& listed);
/// Whether the card of that number, where LocateCard finds it, is the one listed.
bool IsListedCard(const CardEntry& card, const ListedAs& listed);
/// Says that the card that has the number now is not the one that the list gives.
QString ListedCardNote(const CardEntry& card, const ListedAs& listed);
/// For an entry of the user's own sets that holds the texts of the card it was read from, as the cards of a list, of
/// the hits or of the work read again do: the note that the number is another card's now, as it is once its card is
/// deleted and another added; empty while it is that card's, and for an entry of a bare number.
QString NoteIfAnotherCard(const CardEntry& entry);

/// The card's lines by falling d, with angles and variable-slit intensities for the wavelength in use.
/// None when the card has none, or cannot be found.
std::vector<LineRec> ReadCardLines(const CardEntry& card);

/// All that the index files hold about the card, its note and lines included.
std::optional<ReferencePattern> ReadPattern(const CardEntry& card);

/// Sets each line's TwoTheta, and its AltIntensity on a scale up to `maxIntensity`.
void SetLineRec(std::span<LineRec> lines, int maxIntensity, double halfLambda);

/// TryPDFNum with a complaint on the status line.
enum class CardNumbers { Any, UsersOwn };
std::optional<CardId> ParsePDFNum(const QString& text, CardNumbers allowed = CardNumbers::Any);

/// The collection code of a typed ICSD code: "ICSD" or "FIZ" in any case, then the number, directly or after a blank,
/// "#" or "=".
std::optional<int> ParseICSDNum(const QString& text);
/// Makes the pattern calculated from the ICSD entry of this code the current card, from the first database of such
/// patterns that holds it. Without one the status line says why, and the current card stays.
bool FindICSDEntry(int code);

/// The number of a typed code of the user's structure database: "GCSD", "GCS" or "G" in any case, then the number as
/// for ParseICSDNum.
std::optional<int> ParseGCSDNum(const QString& text);
/// The same as FindICSDEntry for the patterns that user files hold of the structures of that database.
bool FindGCSDEntry(int number);

/// Whether the list has the card. Two user files may each have a card of one number; those are different cards.
bool IsListed(const NumberedList<CardEntry>& list, const CardEntry& card);
bool SameCard(const CardId& id, const QString& db, const CardEntry& card);

/// The intensity scale at which the strongest line in the current pattern's range just reaches the counts there;
/// 1 when there is no such line, or no significant intensity at it. It is never below 1 %.
float EstimateCardScale(std::span<const LineRec> lines, int maxIntensity);

} // namespace kelo
