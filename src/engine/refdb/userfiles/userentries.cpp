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
#include "platform/files.h"
#include "platform/setlock.h"
#include "platform/text.h"

#include <QSet>

namespace kelo {
namespace {

constexpr int AddEntryHelp = 121;

/// The file whose lock a user file's writer holds: the first of the set.
QString UserfileLockPath(const QString& name)
{
    return IndexFolder() + name + ".xid";
}

/// Goes by the files and not by the table, which leaves out a damaged file: that must not pass for an empty one.
std::vector<StoredCard> StoredCardsOf(int db)
{
    std::vector<StoredCard> cards;
    if (FileExists(DBFileName(db, "xid"))) {
        const CardIndex index(DBBasePath(db));
        for (int record = 0; record < index.Count(); ++record)
            cards.push_back(index.Stored(record));
    }
    return cards;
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

bool AppendCards(int db, const std::function<void(std::vector<StoredCard>&)>& append)
{
    if (WarnCDIndexing() || !IsLocalPDF(db))
        return false;
    try {
        // Another copy's cards, added between this one's reading and writing, would be lost.
        const SetLock lock(UserfileLockPath(DBName(db)));
        std::vector<StoredCard> cards = StoredCardsOf(db);
        const std::size_t firstNew = cards.size();
        append(cards);
        if (const QString objection = Objection(db, cards, firstNew); !objection.isEmpty()) {
            ShowMsg(objection, Msg::Information);
            return false;
        }
        WriteUserfile(DBName(db), cards);
        return true;
    } catch (const Error& error) {
        FileErrMsg(Str::UnableToSave, error, Msg::Information);
        return false;
    }
}

int FirstFreeSet()
{
    for (int set = 0; set < StarterSet; ++set)
        if (InUserSets(set) && !IsSetTaken(set))
            return set;
    return 0;
}

} // namespace

bool IsSetTaken(int set)
{
    return std::ranges::any_of(
        RefDB, [set](const RefDBRec& db) { return db.Kind == DbKind::UserFile && db.Count > 0 && db.Set == set; });
}

void WriteUserfile(const QString& name, std::span<const StoredCard> cards)
{
    const BusyCursor busy;
    MakeFolder(IndexFolder());
    const SetLock lock(UserfileLockPath(name));
    FileSwap swap;
    IndexWriter writer(swap, IndexFolder() + name, DbKind::UserFile);
    for (const StoredCard& card : cards)
        writer.Add(card);
    writer.Finish();
    swap.Commit();
    LoadPDFIndex();
}

CardId NextFreeId(int db)
{
    if (RefDB[db].Count == 0)
        return {FirstFreeSet(), 1};

    // Copies of starter cards do not make their set the file's own.
    CardId id{RefDB[db].Set == StarterSet ? 0 : RefDB[db].Set, 1};
    const auto index = OpenIndex(db);
    for (int record = 0; record < index->Count(); ++record)
        if (const CardId used = index->Id(record); used.Set == id.Set)
            id.Number = std::max(id.Number, used.Number + 1);
    if (id.Number > ListLimit) {
        id.Number = 1;
        while (id.Number < ListLimit && index->Find(id))
            ++id.Number;
    }
    return id;
}

bool WriteUserIndex(int db, std::span<const ReferencePattern> patterns)
{
    return AppendCards(db, [&](std::vector<StoredCard>& cards) {
        for (const ReferencePattern& pattern : patterns)
            cards.push_back(EncodeCard(pattern, CountOf(cards) + 1));
    });
}

bool CheckIndexable(const ReferencePattern& pattern)
{
    const bool indexable = LineIndexOf(pattern.Lines).Count > 0;
    if (!indexable)
        ShowMsg(Str::NoLowAngleLine, Msg::Information, AddEntryHelp);
    return indexable;
}

bool AutoAdd(int db, ReferencePattern pattern)
{
    if (!CheckIndexable(pattern))
        return false;
    if (pattern.Id.Number == 0)
        pattern.Id = NextFreeId(db);
    pattern.Summary.Volume = VolumeOf(pattern.Summary);
    StoreChemistry(pattern);
    if (!WriteUserIndex(db, {&pattern, 1}))
        return false;
    ReportAdded(db, pattern.Id);
    return true;
}

bool AddDIFile(int db, const QString& path)
{
    const auto list = ReadDIFile(path);
    return list && AutoAdd(db, {.Name = list->Name,
                                .Formula = InBrackets(list->FileName),
                                .Summary = {.RIR = list->RIR},
                                .Lines = list->Lines});
}

bool AddCardToUserFile(int db, const CardEntry& card)
{
    const auto place = card.Id.IsCrystalData() ? std::nullopt : LocateCard(card.Id, card.Db);
    if (!place) {
        ShowMsg(ResTextSub(card.Id.IsCrystalData() ? Str::NoLines : Str::NotInIndex, CardPDFNum(card)),
                Msg::Information);
        return false;
    }
    if (!AppendCards(db, [&](std::vector<StoredCard>& cards) { cards.push_back(place->Index->Stored(place->Record)); }))
        return false;
    ReportAdded(db, card.Id);
    return true;
}

void ReportAdded(int db, const CardId& id)
{
    ShowStatus(Status::Logged, ResTextSub(Str::AddedTo, FormatPDFNum(id), DBDescription(DbDetail::Plain, db)));
}

} // namespace kelo
