/*
 * Keeps a list of cards in memory apart from the index files it was taken from, and carries each
 * user action through to one or both. Erasing, clearing and adding cards by number or from hits
 * change the list alone and set m_changed; editing an entry, adding pattern files and importing
 * write files at once. LoadUserfile is where the two ways meet: it resets name, list, file keys
 * and change flag together, so a successful write ends with it. Between calls the userfile is
 * known by m_name and not by its number, because the table may be rebuilt.
 */
#include "engine/refdb/userfiles/userfilelist.h"

#include "engine/core/activitylog.h"
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commonstrings.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/prompts.h"
#include "engine/core/status.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/index/indexwriter.h"
#include "engine/refdb/strings.h"
#include "engine/refdb/userfiles/olduserfiles.h"
#include "engine/refdb/userfiles/userentries.h"
#include "engine/services/files/fileactions.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/setlock.h"
#include "platform/text.h"

#include <QSet>

namespace kelo {
namespace {

constexpr int LongestName = 32;
constexpr int NameHelp = 113;
constexpr int CardNumberHelp = 1000;

/// Also refuses the name of files that the table has left out, as they would be overwritten.
bool IsFreeName(const QString& name)
{
    return CheckFileName(name) == name && !name.startsWith(u'.') && !SameText(name, "usertemp") && !FindDB(name) &&
           IndexFilesOf(IndexFolder() + name).isEmpty();
}

// Fetches the stored form from the index where the card lies at this moment, so a list entry is
// enough to write the card elsewhere. A card that can no longer be located throws, which makes
// Write give up instead of saving a shorter list.
StoredCard StoredCardOf(const CardEntry& card)
{
    const auto place = LocateCard(card.Id, card.Db);
    if (!place)
        throw Error(ErrorNumber::FileNotFound, ResTextSub(Str::NotInIndex, CardPDFNum(card)));
    return place->Index->Stored(place->Record);
}

} // namespace

void UserfileList::LoadUserfile(int db)
{
    CurrentUserDB = db;
    m_name = DBName(db);
    m_entries.Clear();
    m_fileKeys.clear();
    m_changed = false;
    // An empty database has nothing to read, so the list stays cleared and unchanged.
    if (RefDB[db].Count == 0)
        return;
    Guarded("luf", [&] {
        const Progress progress(ResTextSub(Str::LoadingUserfile, m_name));
        const auto index = OpenIndex(db);
        NumberedList<CardEntry> entries; // a list that lacks cards would lose them at the next save
        for (int record = 0; record < index->Count(); ++record) {
            entries.Add(index->Entry(record));
            UpdateProgress(double(record) / index->Count());
        }
        // Reached only after each record was read: an error before this point leaves both the list
        // and the file keys empty.
        m_entries = std::move(entries);
        for (const CardEntry& card : m_entries)
            m_fileKeys.insert(card.Id.Key());
    });
    SortBy(m_sortKey);
}

int UserfileList::Db() const
{
    // Looked up by name on each call. 0, the default userfile, stands in when the table does not
    // hold the name.
    return FindDB(m_name).value_or(0);
}

int UserfileList::FindInList(const CardId& id) const
{
    const auto found = std::ranges::find(m_entries, id, &CardEntry::Id);
    // Entries count from 1, which leaves 0 free for "none": a card at distance 2 from the
    // beginning is entry 3.
    return found == m_entries.end() ? 0 : int(found - m_entries.begin()) + 1;
}

// Keeps the key, so that later loads and additions sort the same way. Entry numbers taken before
// the call may point to other cards afterwards. A new order does not count as a change to be
// saved.
void UserfileList::SortBy(int key)
{
    m_sortKey = key;
    SortHitList(m_entries, key, TieMode::Number);
}

void UserfileList::AddHits()
{
    // Holds the cards of the list and those added below, so a card that occurs twice among the
    // hits is added once.
    QSet<int> keys;
    for (const CardEntry& card : m_entries)
        keys.insert(card.Id.Key());
    bool full = false;
    QStringList others;
    for (const CardEntry& card : PhaseIdList) {
        if (card.Mark && !card.Id.IsCrystalData() && !keys.contains(card.Id.Key())) {
            // Tested only for a card that is marked and new, so the message appears only if such a
            // card was turned away. With room for two, two new cards pass silently and a third
            // sets the flag.
            full = full || !HasRoom();
            if (full)
                continue;
            if (const QString note = NoteIfAnotherCard(card); !note.isEmpty()) {
                others << note;
                continue;
            }
            keys.insert(card.Id.Key());
            Append(card);
        }
    }
    SortBy(m_sortKey);
    if (!others.isEmpty())
        ShowStatus(Status::Logged, others.join(' '));
    if (full)
        ShowMsg(ResTextNum(Str::HitListFull, ListLimit), Msg::Information);
}

int UserfileList::AddCardByNumber(const QString& text)
{
    const auto id = TryPDFNum(text);
    CardEntry card{.Id = id.value_or(CardId())};
    // This test has to come first: `id` may be empty, and the branches below dereference it.
    if (!id || id->IsCrystalData()) {
        ShowMsg(Str::InvalidCardNumber, Msg::Exclamation, CardNumberHelp);
    } else if (FindInList(*id) != 0) {
        ShowMsg(ResTextSub(Str::AlreadyOnList, CardPDFNum(card)), Msg::Information);
    } else if (!HasRoom()) {
        ShowMsg(ResTextNum(Str::HitListFull, ListLimit), Msg::Information);
    } else if (!ReadCard(card, IfAbsent::Silent)) {
        ShowMsg(ResTextSub(Str::NotInIndex, CardPDFNum(card)), Msg::Information);
    } else {
        Append(card);
        SortBy(m_sortKey);
        ReportAdded(Db(), *id);
        // Looked up again, since sorting may have moved the card away from the end.
        return FindInList(*id);
    }
    return 0;
}

void UserfileList::Erase(std::span<const int> entries)
{
    // Marking first and removing in one pass keeps the given numbers valid. Removing one at a time
    // would shift them: without entry 2, the former entry 3 becomes entry 2.
    for (const int entry : entries)
        m_entries[entry].Mark = true;
    m_entries.RemoveIf([](const CardEntry& card) { return card.Mark; });
    m_changed = true;
}

void UserfileList::Clear()
{
    m_entries.Clear();
    m_changed = true;
}

void UserfileList::AddDIFiles(const QStringList& paths)
{
    // The load at the end replaces the list, so pending changes are saved or given up here. Saving
    // may also switch to another name, which is why Db() is read only afterwards.
    if (!AskSaveChanges())
        return;
    for (const QString& path : paths) {
        if (FileExt(path) != "dsp")
            continue;
        if (RefDB[Db()].Count >= ListLimit) {
            ShowMsg(ResTextNum(Str::HitListFull, ListLimit), Msg::Information);
            break;
        }
        ShowStatus(Status::Plain, ResTextSub(Str::Reading, FilePart(path)));
        AddDIFile(Db(), path);
    }
    ClearStatus();
    LoadUserfile(Db());
}

void UserfileList::EditEntry(int entry)
{
    CurrentUserDB = Db();
    // Nothing happens when the card's pattern cannot be read. The result of Replace tells
    // EditUserEntry whether the edited pattern was written.
    if (const auto pattern = ReadPattern(m_entries[entry]))
        Command::EditUserEntry(*pattern, [&](const ReferencePattern& edited) { return Replace(entry, edited); });
}

bool UserfileList::Replace(int entry, ReferencePattern pattern)
{
    if (!CheckIndexable(pattern))
        return false;
    // An entry may keep its own number: for entry 4 a find at 4 is accepted, but a find at 7 is a
    // duplicate.
    if (const int other = FindInList(pattern.Id); other != 0 && other != entry) {
        ShowMsg(ResTextSub(Str::AlreadyOnList, FormatPDFNum(pattern.Id)), Msg::Information);
        return false;
    }
    pattern.Summary.Volume = VolumeOf(pattern.Summary);
    StoreChemistry(pattern);
    return Write(m_name, entry, &pattern);
}

bool UserfileList::SaveUserfile(Target target)
{
    // An emptied list deletes the file, but not the cards that another running copy has added since it was loaded.
    if (m_entries.Empty())
        return Write(m_name);
    const auto name = target == Target::Same ? m_name : AskUserfileName();
    return name && Write(*name);
}

bool UserfileList::AskSaveChanges()
{
    // An empty list over an empty database needs no question, as there are neither cards to write
    // nor files to delete.
    if (!m_changed || (m_entries.Empty() && RefDB[Db()].Count == 0))
        return true;
    const ResText question = m_entries.Empty() ? Str::DeleteUserfileAsk : Str::SaveListTo;
    const Answer answer = AskYesNo(ResTextSub(question, m_name), Msg::YesNoCancel | Msg::Question);
    return answer == Answer::No || (answer == Answer::Yes && SaveUserfile(Target::Ask));
}

void UserfileList::Rename()
{
    const auto name = AskSaveChanges() ? AskUserfileName() : std::nullopt;
    if (!name || *name == m_name)
        return;
    // AskSaveChanges may have saved under another name and switched m_name, so the old name is
    // taken only now. The settings below are copied before LoadPDFIndex rebuilds the table, after
    // which the old numbers no longer apply.
    const QString oldName = m_name;
    const bool wasDefault = Db() == 0;
    const RefDBRec old = RefDB[Db()];
    const bool wasMain = RefDbOptions.SMMainDb == Db();
    try {
        const SetLock oldSet(IndexSetLockPath(oldName));
        FileSwap swap;
        // Moved, not copied: a rename takes no room on the disk.
        for (const QString& path : IndexFilesOf(IndexFolder() + oldName))
            swap.AddCopyOf(IndexFolder() + *name + '.' + FileExt(path), path);
        RemoveIndexFiles(swap, IndexFolder() + oldName);
        swap.Commit();
    } catch (const Error&) {
        ShowMsg(Str::InvalidFilenameSpec, Msg::Information);
        return;
    }
    LoadPDFIndex();
    const int renamed = FindDB(*name).value_or(0);
    RefDB[renamed].Search = old.Search;
    if (wasMain)
        RefDbOptions.SMMainDb = renamed;
    // When the default userfile was renamed, its number 0 remains the one to go on with, not the
    // new name.
    LoadUserfile(wasDefault ? 0 : renamed);
    WriteLog(Str::Rename, SpInBrackets(oldName) + " -> " + InBrackets(*name));
}

void UserfileList::Delete()
{
    const int db = Db();
    if (!ConfirmDelete(DBDescription(DbDetail::Plain, db)) || !KillDBIndex(db))
        return;
    // The userfile that takes its place in the table, if any, is the one shown next.
    LoadUserfile(db <= RefDBCount() && IsLocalPDF(db) ? db : 0);
}

bool UserfileList::Import(const QString& path, int version)
{
    OldUserfile old;
    try {
        old = ReadOldUserfile(path, version);
    } catch (const Error&) {
        // A file that cannot be read is treated like one without cards, and the test below reports
        // both.
        old = {};
    }
    if (old.Patterns.empty()) {
        InvalidFileMessage(path);
        return false;
    }
    constexpr int defaultUserfile = 0;
    if (!WriteUserIndex(defaultUserfile, old.Patterns))
        return false;
    LoadUserfile(defaultUserfile);
    // The cards that were read are kept, and the user learns of the others.
    if (old.LeftOut > 0)
        MsgNote(ResTextSub(Str::OldEntriesLeftOut, QString::number(old.LeftOut),
                           QString::number(old.LeftOut + std::ssize(old.Patterns)), FilePart(path)));
    // The total counts all three groups: with 47 cards read, 3 left out and 10 beyond the parts,
    // the note says 10 of 60.
    if (old.BeyondParts > 0)
        MsgNote(ResTextSub(Str::OldEntriesBeyondParts, QString::number(old.BeyondParts),
                           QString::number(old.BeyondParts + old.LeftOut + std::ssize(old.Patterns)), FilePart(path)));
    return true;
}

std::optional<QString> UserfileList::AskUserfileName() const
{
    while (const auto name = InputText(Str::EnterNewFilename, m_name, LongestName, NameHelp)) {
        const QString& typed = *name; // NOLINT(bugprone-unchecked-optional-access): the condition tests it
        // Tested before IsFreeName, which refuses a name that is in the table. Returning m_name in
        // its present spelling lets Rename see that nothing changes.
        if (SameText(typed, m_name))
            return m_name;
        if (IsFreeName(typed))
            return name;
        ShowMsg(Str::FilenameRefused, Msg::Information);
    }
    return {};
}

bool UserfileList::Write(const QString& name, int replaced, const ReferencePattern* replacement)
{
    bool written = false;
    try {
        const Progress progress(ResTextSub(Str::Writing, name));
        // All cards are gathered before anything is written, so one that cannot be fetched or
        // encoded leaves the files untouched.
        std::vector<StoredCard> cards;
        for (int entry = 1; entry <= m_entries.Count(); ++entry) {
            // `replaced` is 0 by default, which matches no entry, so a null `replacement` is not
            // dereferenced.
            cards.push_back(entry == replaced ? EncodeCard(*replacement, entry) : StoredCardOf(m_entries[entry]));
            UpdateProgress(double(entry) / m_entries.Count());
        }
        written = WriteUserfileList(name, std::move(cards), m_fileKeys);
    } catch (const Error& error) {
        FileErrMsg(Str::UnableToSave, error, Msg::Information);
        return false;
    }
    // `name` may refer to m_name itself, which this call overwrites, so it must not be used
    // afterwards. If an emptied list has deleted its file, the name is not found and the default
    // userfile is loaded.
    LoadUserfile(FindDB(name).value_or(0));
    return written;
}

void UserfileList::Append(CardEntry card)
{
    // Hits arrive marked, and a mark left on would make the next Erase remove the card.
    card.Mark = false;
    m_entries.Add(std::move(card));
    m_changed = true;
}

} // namespace kelo
