#include "engine/refdb/userfiles/userentries.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/index/indexwriter.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/strings.h"
#include "engine/services/files/resultfiles.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/setlock.h"
#include "platform/text.h"

#include <QSet>

namespace kelo {
namespace {

constexpr int AddEntryHelp = 121;

/// The cards of a user file, and the set that its header names as its own.
struct UserfileCards {
    std::vector<StoredCard> Cards;
    int Set = 0;
};

/// Goes by the files and not by the table, which leaves out a damaged file: that must not pass for an empty one.
UserfileCards StoredCardsAt(const QString& basePath)
{
    UserfileCards file;
    if (FileExists(basePath + ".xid")) {
        const CardIndex index(basePath);
        file.Set = index.Header().Set;
        for (int record = 0; record < index.Count(); ++record)
            file.Cards.push_back(index.Stored(record));
    }
    return file;
}

int FirstFreeSet()
{
    for (int set = 0; set < StarterSet; ++set)
        if (InUserSets(set) && !IsSetTaken(set))
            return set;
    return 0;
}

/// The number that a new card gets in a file whose own set is `set` and whose cards have the numbers `used`.
CardId NextFreeIn(int set, std::span<const CardId> used)
{
    if (used.empty())
        return {FirstFreeSet(), 1};
    // Copies of starter cards do not make their set the file's own.
    CardId id{set == StarterSet ? 0 : set, 1};
    for (const CardId& card : used)
        if (card.Set == id.Set)
            id.Number = std::max(id.Number, card.Number + 1);
    if (id.Number > ListLimit) {
        QSet<int> keys;
        for (const CardId& card : used)
            keys.insert(card.Key());
        id.Number = 1;
        while (id.Number < ListLimit && keys.contains(id.Key()))
            ++id.Number;
    }
    return id;
}

/// Why the file cannot take `cards` as its contents; empty when it can.
QString Objection(int db, std::span<const StoredCard> cards, std::size_t firstNew)
{
    if (cards.size() > ListLimit)
        return ResTextNum(Str::HitListFull, ListLimit);
    QSet<int> keys;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i >= firstNew && keys.contains(cards[i].Id.Key()))
            return ResTextSub(Str::AlreadyIn, FormatPDFNum(cards[i].Id), DBName(db));
        keys.insert(cards[i].Id.Key());
    }
    return {};
}

/// Puts the cards in the place of the user file's. The table is not loaded again: that takes the lock of every set in
/// turn, and two copies that each held one lock while they waited for the other's would wait in vain.
void StoreUserfile(const QString& name, std::span<const StoredCard> cards, const Companions& companions = {})
{
    MakeFolder(IndexFolder());
    const SetLock lock(IndexSetLockPath(name));
    FileSwap swap;
    IndexWriter writer(swap, IndexFolder() + name, DbKind::UserFile);
    for (const StoredCard& card : cards)
        writer.Add(card);
    for (const auto& [extension, bytes] : companions)
        writer.AddCompanion(extension, bytes);
    writer.Finish();
    swap.Commit();
}

/// The companions of a user file that stay true of it when its cards are written anew: what its patterns were
/// calculated with and where they came from and, when cards are only added, the names of its minerals.
Companions KeptCompanions(const QString& name, bool onlyAdded)
{
    QStringList extensions{"xrd", "fid"};
    if (onlyAdded)
        extensions << "mid"
                   << "who";
    Companions kept;
    for (const QString& extension : extensions)
        if (const QString path = FindFile(IndexFolder() + name + '.' + extension); !path.isEmpty())
            kept.emplace_back(extension, ReadBytes(path));
    return kept;
}

/// `append` adds to the cards of the file and is given its own set. It runs while this copy alone may write the file.
bool AppendCards(int db, const std::function<void(std::vector<StoredCard>&, int set)>& append)
{
    if (WarnCDIndexing() || !IsLocalPDF(db))
        return false;
    try {
        const BusyCursor busy;
        QString objection;
        {
            // Another copy's cards, added between this one's reading and writing, would be lost.
            const SetLock lock(IndexSetLockPath(DBName(db)));
            auto [cards, set] = StoredCardsAt(DBBasePath(db));
            const std::size_t firstNew = cards.size();
            append(cards, set);
            objection = Objection(db, cards, firstNew);
            if (objection.isEmpty())
                StoreUserfile(DBName(db), cards, KeptCompanions(DBName(db), true));
        }
        // Not while the lock is held: other copies wait for it to read the file, and the message may stay up long.
        if (!objection.isEmpty()) {
            ShowMsg(objection, Msg::Information);
            return false;
        }
        LoadPDFIndex();
        return true;
    } catch (const Error& error) {
        FileErrMsg(Str::UnableToSave, error, Msg::Information);
        return false;
    }
}

/// Appends the patterns; one without a number takes the next free one of the file as this copy finds it under the
/// lock, since another copy may have added cards since this one loaded the table. `ids` takes the numbers written.
bool AppendPatterns(int db, std::span<const ReferencePattern> patterns, std::vector<CardId>& ids)
{
    return AppendCards(db, [&](std::vector<StoredCard>& cards, int set) {
        ids.clear();
        for (ReferencePattern pattern : patterns) {
            if (pattern.Id.Number == 0) {
                std::vector<CardId> used;
                for (const StoredCard& card : cards)
                    used.push_back(card.Id);
                pattern.Id = NextFreeIn(set, used);
            }
            ids.push_back(pattern.Id);
            cards.push_back(EncodeCard(pattern, CountOf(cards) + 1));
        }
    });
}

/// The number that the pattern was written under; none when it was refused, which the user has been told.
std::optional<CardId> AddMadePattern(int db, ReferencePattern pattern)
{
    if (!CheckIndexable(pattern))
        return std::nullopt;
    pattern.Summary.Volume = VolumeOf(pattern.Summary);
    StoreChemistry(pattern);
    std::vector<CardId> ids;
    if (!AppendPatterns(db, {&pattern, 1}, ids))
        return std::nullopt;
    if (const QString unheld = CharactersNotHeld(pattern); !unheld.isEmpty())
        ShowStatus(Status::Logged, ResTextSub(Str::CharactersStoredAsMarks, FormatPDFNum(ids.front()),
                                              DBDescription(DbDetail::Plain, db), unheld));
    return ids.front();
}

} // namespace

bool IsSetTaken(int set)
{
    return std::ranges::any_of(
        RefDB, [set](const RefDBRec& db) { return db.Kind == DbKind::UserFile && db.Count > 0 && db.Set == set; });
}

void WriteUserfile(const QString& name, std::span<const StoredCard> cards, const Companions& companions)
{
    const BusyCursor busy;
    StoreUserfile(name, cards, companions);
    LoadPDFIndex();
}

bool WriteUserfileList(const QString& name, std::vector<StoredCard> cards, const QSet<int>& known)
{
    const BusyCursor busy;
    bool written = true;
    {
        const SetLock lock(IndexSetLockPath(name));
        QSet<int> listed;
        for (const StoredCard& card : cards)
            listed.insert(card.Id.Key());
        for (StoredCard& card : StoredCardsAt(IndexFolder() + name).Cards)
            if (!known.contains(card.Id.Key()) && !listed.contains(card.Id.Key()) && CountOf(cards) < ListLimit)
                cards.push_back(std::move(card));
        if (cards.empty())
            written = KillIndexFiles(IndexFolder() + name);
        else
            StoreUserfile(name, cards, KeptCompanions(name, false));
    }
    LoadPDFIndex();
    return written;
}

CardId NextFreeId(int db)
{
    std::vector<CardId> used;
    if (RefDB[db].Count > 0) {
        const auto index = OpenIndex(db);
        for (int record = 0; record < index->Count(); ++record)
            used.push_back(index->Id(record));
    }
    return NextFreeIn(RefDB[db].Set, used);
}

bool WriteUserIndex(int db, std::span<const ReferencePattern> patterns)
{
    std::vector<CardId> ids;
    return AppendPatterns(db, patterns, ids);
}

bool CheckIndexable(const ReferencePattern& pattern)
{
    const bool indexable = LineIndexOf(pattern.Lines).Count > 0;
    if (!indexable)
        ShowMsg(Str::NoLowAngleLine, Msg::Information, AddEntryHelp);
    return indexable;
}

QString CharactersNotHeld(const ReferencePattern& pattern)
{
    return CharactersNotHeld({pattern.Name, pattern.Formula, pattern.Note});
}

bool AutoAdd(int db, ReferencePattern pattern, AddedReport report)
{
    const auto id = AddMadePattern(db, std::move(pattern));
    if (id && report == AddedReport::Status)
        ReportAdded(db, *id);
    return id.has_value();
}

bool AddDIFile(int db, const QString& path)
{
    const auto list = ReadDIFile(path);
    return list && AddMadePattern(db, {.Name = list->Name,
                                       .Formula = InBrackets(list->FileName),
                                       .Summary = {.RIR = list->RIR},
                                       .Lines = list->Lines});
}

bool AddCardToUserFile(int db, const CardEntry& card)
{
    if (const QString note = NoteIfAnotherCard(card); !note.isEmpty()) {
        ShowMsg(note, Msg::Information);
        return false;
    }
    const auto place = card.Id.IsCrystalData() ? std::nullopt : LocateCard(card.Id, card.Db);
    if (!place) {
        ShowMsg(ResTextSub(card.Id.IsCrystalData() ? Str::NoLines : Str::NotInIndex, CardPDFNum(card)),
                Msg::Information);
        return false;
    }
    if (!AppendCards(
            db, [&](std::vector<StoredCard>& cards, int) { cards.push_back(place->Index->Stored(place->Record)); }))
        return false;
    ReportAdded(db, card.Id);
    return true;
}

void ReportAdded(int db, const CardId& id)
{
    ShowStatus(Status::Logged, ResTextSub(Str::AddedTo, FormatPDFNum(id), DBDescription(DbDetail::Plain, db)));
}

} // namespace kelo
