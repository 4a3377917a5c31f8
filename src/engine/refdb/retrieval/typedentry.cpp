/*
 * Interprets one line of typed text as a phase list, a set, a card number or a mineral name, and
 * adds what it finds to the list of phases. RetrieveEntry tries the readings in a fixed order and
 * stops at the first that fits, even if the retrieval then fails. Single cards pass through
 * AppendCard, which refuses duplicates and keeps CurrentCard in step. A name search may first
 * switch the current database, which also resets sorting by score.
 */
#include "engine/refdb/retrieval/typedentry.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/phaselists.h"
#include "engine/refdb/retrieval/strings.h"
#include "engine/refdb/strings.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/text.h"

namespace kelo {
namespace {

/// The part of a set request that holds the number; empty for any other text.
QString SetNumberPart(const QString& text)
{
    // "set=12", "set#12" and "set12" all give "12".
    if (text.startsWith("set", Qt::CaseInsensitive))
        return text.mid(text.size() > 3 && (text[3] == '=' || text[3] == '#') ? 4 : 3);
    // The starred forms are short, as in "*12" or "12*"; longer text with a star is left for the
    // other readings.
    if (text.size() > 3)
        return {};
    return text.startsWith('*') ? text.mid(1) : text.endsWith('*') ? text.chopped(1) : QString();
}

} // namespace

bool RetrieveEntry(const QString& text)
{
    const QString entry = TextBeforeParen(text);
    if (entry.isEmpty())
        return false;
    if (PhaseListKind(entry) != ListKind::None)
        return ReadPhaseList(entry) > 0;
    if (const auto set = ParseSetRequest(entry))
        return ListSet(*set);
    if (const auto code = ParseICSDNum(entry))
        return FindICSDEntry(*code) && AppendCard(CurrentCard);
    if (const auto number = ParseGCSDNum(entry))
        return FindGCSDEntry(*number) && AppendCard(CurrentCard);
    // Text that begins with a digit or a sign sorting before 'A' is taken as a card number; what
    // remains is a name.
    if (entry[0] < 'A')
        return AddCardByNumber(entry);
    // Must come before the search, so that the search runs with the database of the name index as
    // the current one.
    SelectNameSubfile();
    return FindMineralName(entry);
}

std::optional<int> ParseSetRequest(const QString& text)
{
    constexpr int LastSet = 99;
    // Fractions are cut off, so 12.7 asks for set 12; 0 and 100 are no set requests.
    const int set = ClampToInt(std::floor(Val(SetNumberPart(text))));
    return set >= 1 && set <= LastSet ? std::optional(set) : std::nullopt;
}

bool ListSet(int set)
{
    // A user file may hold copies of cards of any set, whatever the set of its own.
    const RefDBRec& database = RefDB[RefDbOptions.CurrentRefDB];
    if (database.Kind != DbKind::UserFile && (set < 1 || set > database.Set)) {
        ShowStatus(Status::Logged, Str::InvalidSet);
        return false;
    }
    ShowBusy(Status::Plain, Str::AccessingDatabase);
    return ListCardsOfSet(set);
}

bool AddCardByNumber(const QString& number, const QString& name)
{
    const std::optional<CardId> id = ParsePDFNum(number);
    if (!id)
        return false;
    CardEntry card{.Id = *id};
    // Has to precede ReadCard, which reads from the database that the entry points to.
    PreferCurrentDatabase(card);
    return ReadCard(card) && AppendCard(std::move(card), name);
}

// The card is taken by value, so a caller can pass CurrentCard itself although it is assigned
// here. A duplicate leaves CurrentCard as it was.
bool AppendCard(CardEntry card, const QString& name)
{
    if (IsListed(PhaseIdList, card)) {
        ShowStatus(Status::Logged, ResTextSub(Str::AlreadyOnList, CardPDFNum(card)));
        return false;
    }
    // Set before both copies are made, so CurrentCard and the list show the same name.
    if (!name.isEmpty())
        card.Name = name;
    CurrentCard = card;
    return AppendToPhaseList({&card, 1}) > 0;
}

void SelectSubfile(int db)
{
    // Has is asked before the element is used. An empty database is never selected.
    if (db == RefDbOptions.CurrentRefDB || !RefDB.Has(db) || RefDB[db].Count == 0)
        return;
    RefDbOptions.CurrentRefDB = db;
    ResetScoreSort();
}

void SelectNameSubfile()
{
    if (const auto db = NameIndexDB())
        SelectSubfile(*db);
}

void ResetScoreSort()
{
    FomColumnOn = false;
    // The sign of HitSortColumn is disregarded, so a sort by Fom in either sign falls back to
    // Name.
    if (std::abs(HitSortColumn) == SortBy::Fom)
        HitSortColumn = SortBy::Name;
    Notify(Changed::Hits);
}

} // namespace kelo
