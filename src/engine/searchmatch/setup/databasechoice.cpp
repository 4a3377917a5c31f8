/*
 * Holds the rows from which the user picks what a search goes through, and carries that choice
 * between RefDbOptions, the flags in RefDB and the display. Groups of subfiles come first, with a
 * negative Db, then single databases; a highlighted group and ticked databases exclude each other.
 * Rows count from 1, while RefDB counts from 0. StoreDbFlags writes the ticks back and then lets
 * SettleSearchFlags remove what another database already covers.
 */
#include "engine/searchmatch/setup/databasechoice.h"

#include "engine/core/folders.h"
#include "engine/model/cards.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/databasetexts.h"
#include "engine/searchmatch/setup/strings.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"

#include <algorithm>

namespace kelo {
namespace {

using namespace DbKind;

constexpr int Inorganics = int(Subfile::Inorganics);
constexpr int Organics = int(Subfile::Organics);
constexpr int UserList = 99;

bool IsOneOf(int kind, std::initializer_list<int> kinds)
{
    return std::ranges::count(kinds, kind) > 0;
}

bool IsIcddCalculated(int kind)
{
    return IsOneOf(kind, {IcsdPatterns, IcsdMinerals, RdbIcsdPatterns, RdbIcsdMinerals});
}

bool IsCalculated(int kind)
{
    return IsIcddCalculated(kind) || IsKind25To28(kind);
}

bool IsCalculatedMinerals(int kind)
{
    return IsOneOf(kind, {IcsdMinerals, RdbIcsdMinerals, OwnMinerals, OwnMinerals2});
}

/// Whether a database of the kind `whole` holds the cards of one of the kind `part`.
bool Covers(int whole, int part)
{
    if (IsOneOf(whole, {IcsdPatterns, RdbIcsdPatterns}))
        return IsOneOf(part, {IcsdMinerals, RdbIcsdMinerals});
    if (IsOneOf(whole, {OwnPatterns, OwnPatterns2}))
        return IsOneOf(part, {OwnMinerals, OwnMinerals2});
    // Inorganics is among its own exceptions: if it covered itself, DropCoveredFlags would clear
    // the very flag it is working from.
    return whole == Inorganics && !IsCalculated(part) &&
           !IsOneOf(part, {UserFile, Inorganics, Organics, AllPdf, UserList});
}

std::vector<int> OfferedGroups()
{
    const auto installed = [](auto isOfKind) { return std::ranges::any_of(RefDB, isOfKind, &RefDBRec::Kind); };
    std::vector<int> groups;
    // User files alone offer no group at all.
    if (!installed([](int kind) { return kind != UserFile && NotCrystalData(kind); }))
        return groups;
    groups.push_back(MainDb::AllSubfiles);
    if (installed(IsCalculated))
        groups.push_back(MainDb::Inorganics);
    if (installed(IsCalculatedMinerals))
        groups.push_back(MainDb::Minerals);
    return groups;
}

// Clears the flag of each database whose cards a searched one holds too. If that was the main
// database, the covering one takes its place, the highest-numbered where several do. With
// IcsdMinerals as main and IcsdPatterns flagged, IcsdPatterns becomes main.
void DropCoveredFlags()
{
    for (int whole = RefDBCount(); whole >= 0; --whole) {
        for (int part = 0; RefDB[whole].Search && part <= RefDBCount(); ++part) {
            if (!Covers(RefDB[whole].Kind, RefDB[part].Kind))
                continue;
            RefDB[part].Search = false;
            if (part == RefDbOptions.SMMainDb)
                RefDbOptions.SMMainDb = whole;
        }
    }
}

} // namespace

// The main database is flagged only while coverage is worked out, so that it can cover others or
// be covered. Afterwards SMMainDb alone marks it.
void SettleSearchFlags()
{
    const int main = RefDbOptions.SMMainDb;
    if (!RefDB.Has(main))
        return;
    RefDB[main].Search = true;
    DropCoveredFlags();
    // Read again, not taken from `main`, because DropCoveredFlags may have chosen another.
    RefDB[RefDbOptions.SMMainDb].Search = false;
}

DatabaseChoice::DatabaseChoice()
{
    RefDbOptions.SMMainDb = ValidateDbIndex(RefDbOptions.SMMainDb);
    for (const int group : OfferedGroups())
        m_entries.Add({group});

    // The last listed database that is no user file, or else the first row.
    int fallback = 1;
    for (const DbChoice& choice : FillDBList(DbOffer::WithLines)) {
        if (choice.Db < 0)
            continue;
        m_entries.Add({choice.Db});
        if (RefDB[choice.Db].Kind != UserFile)
            fallback = m_entries.Count();
    }
    // Ticks come before the highlight, since highlighting a group has to clear them.
    TickSearched();
    if (const int main = EntryOf(RefDbOptions.SMMainDb); !m_entries.Empty())
        Highlight(main > 0 ? main : fallback);
    // The database that a search takes when none is chosen is shown as the one searched.
    if (ChoosesNothing())
        m_entries[m_highlighted].Ticked = true;
}

// The main database is tested separately because SettleSearchFlags leaves its Search flag off.
void DatabaseChoice::TickSearched()
{
    for (SMDbChoice& entry : m_entries)
        entry.Ticked = entry.Db >= 0 && (RefDB[entry.Db].Search || entry.Db == RefDbOptions.SMMainDb);
}

// A highlighted group is a choice in itself, so missing ticks count only when a database is
// highlighted.
bool DatabaseChoice::ChoosesNothing() const
{
    return HighlightedDb() >= 0 && std::ranges::none_of(m_entries, &SMDbChoice::Ticked);
}

QString DatabaseChoice::Text(int entry) const
{
    switch (const int db = m_entries[entry].Db) {
    case MainDb::AllSubfiles:
        return Str::GroupAllSubfiles;
    case MainDb::Inorganics:
        return Str::GroupInorganics;
    case MainDb::Minerals:
        return Str::GroupMinerals;
    default:
        return DbListText(db);
    }
}

// The first remark that applies wins: an incomplete calculated database is shown as incomplete,
// not as calculated.
QString DatabaseChoice::Note() const
{
    if (HighlightedDb() < 0)
        return {};
    const RefDBRec& database = RefDB[HighlightedDb()];
    if (IsUserReferenceFile(database))
        return Str::UserfileMark;
    if (!database.Complete)
        return Str::IncompleteMark;
    if (IsIcddCalculated(database.Kind))
        return Str::NoteIcddCalc;
    return IsKind25To28(database.Kind) ? Str::NoteKeloCalc : QString();
}

QString DatabaseChoice::DescriptionFile() const
{
    return HighlightedDb() < 0 ? QString() : FindFile(DBFileName(HighlightedDb(), "xrd"));
}

void DatabaseChoice::Highlight(int entry)
{
    m_highlighted = entry;
    if (HighlightedDb() < 0)
        ClearTicks();
}

void DatabaseChoice::ClearTicks()
{
    for (SMDbChoice& entry : m_entries)
        entry.Ticked = false;
}

void DatabaseChoice::Move(int entry, int target)
{
    const SMDbChoice moved = m_entries[entry];
    if (entry == target || moved.Db < 0 || m_entries[target].Db < 0)
        return;
    // Each row keeps its key: the moved database takes that of the row it lands on, and those between take
    // their neighbours'. Databases that the list does not show keep theirs.
    std::vector<int> keys;
    // Collected in row order before the rows change, so that the keys stay with the positions.
    for (const SMDbChoice& choice : m_entries) {
        if (choice.Db >= 0)
            keys.push_back(RefDB[choice.Db].Order);
    }
    m_entries.Remove(entry);
    m_entries.Insert(target, moved);
    m_highlighted = target;

    // With keys 10, 20, 30 for A, B, C, moving A to the third row gives B 10, C 20 and A 30.
    auto key = keys.begin();
    for (const SMDbChoice& choice : m_entries) {
        if (choice.Db >= 0)
            RefDB[choice.Db].Order = *key++;
    }
}

// A main database that the list lacks leaves the highlight where it was.
void DatabaseChoice::ShowPreset()
{
    TickSearched();
    if (const int main = EntryOf(RefDbOptions.SMMainDb))
        Highlight(main);
}

void DatabaseChoice::StoreMainDb() const
{
    // An empty list would report AllSubfiles and overwrite the stored setting.
    if (!m_entries.Empty())
        RefDbOptions.SMMainDb = HighlightedDb();
}

// A highlighted group is stored as main and the flags in RefDB stay untouched. With databases 2
// and 7 ticked in that order and 4 highlighted but unticked, 2 becomes main; with no ticks, 4
// stays main.
void DatabaseChoice::StoreDbFlags() const
{
    StoreMainDb();
    if (HighlightedDb() < 0)
        return;
    // The ticks say what is searched: a highlighted database that is not ticked gives way to the first that is.
    if (!m_entries[m_highlighted].Ticked) {
        const auto ticked = std::ranges::find_if(m_entries, [](const SMDbChoice& e) { return e.Db >= 0 && e.Ticked; });
        if (ticked != m_entries.end())
            RefDbOptions.SMMainDb = ticked->Db;
    }
    for (const auto& [db, ticked] : m_entries) {
        if (db >= 0)
            RefDB[db].Search = ticked;
    }
    // Needs the new flags and the new main database, and may change both, so it runs before the
    // choice is remembered.
    SettleSearchFlags();
    RememberSearchedDatabases();
}

void DatabaseChoice::SaveSubfileOrder() const
{
    QStringList lines;
    for (const SMDbChoice& entry : m_entries) {
        if (entry.Db >= 0)
            lines << DBName(entry.Db) + u'\t' + PrintNum(RefDB[entry.Db].Order);
    }
    SaveLines(ProgFileName("sso"), lines);
}

// Returns the row number from 1, or 0 when the list lacks it, which callers test as false.
int DatabaseChoice::EntryOf(int db) const
{
    const auto found = std::ranges::find(m_entries, db, &SMDbChoice::Db);
    return found == m_entries.end() ? 0 : int(found - m_entries.begin()) + 1;
}

// An empty list answers as a group does, so callers that turn back below 0 never index a missing
// row.
int DatabaseChoice::HighlightedDb() const
{
    return m_entries.Empty() ? MainDb::AllSubfiles : m_entries[m_highlighted].Db;
}

} // namespace kelo
