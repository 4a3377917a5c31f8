/*
 * Turns lists of reference cards into the blocks of a hit file and back. The same transfer
 * routines serve both directions: the codec's mode decides whether a field is written from the
 * card or filled into it, so the order of the calls is the layout. Encoding writes one tagged
 * block; decoding takes blocks until the bytes end and merges them into one list without repeats.
 * Databases are stored as positions in RefDB, so that table must be filled before either direction
 * runs.
 */
#include "engine/services/formats/hitfile.h"

#include "engine/model/cardcodec.h"
#include "engine/model/refdatabases.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <set>
#include <tuple>

namespace kelo {
namespace {

// The order must follow the HitBlock enumerators, since EncodeHitBlock uses the enumerator's value
// as the index.
constexpr std::array BlockTags{"R5BL", "R5CL", "R5AL"}; // by HitBlock
constexpr int NameWidth = 64;
constexpr int AnyDatabase = -1;

// The comparison is on the file part of the database's path, which is also what a read puts into
// `Db`. A name that matches no entry gives -1.
int DatabaseNumber(const QString& name)
{
    const auto found =
        std::ranges::find_if(RefDB, [&](const RefDBRec& db) { return SameText(FilePart(db.Name), name); });
    return found == RefDB.end() ? AnyDatabase : static_cast<int>(found - RefDB.begin());
}

void XferBlock(Codec& c, NumberedList<CardEntry>& cards)
{
    c.Counted<std::int16_t>(cards, [&](CardEntry& card) {
        // A hit file stores no lines, so each record is written with 0 here, and the value read is
        // dropped.
        int linesBefore = 0;
        XferHitRecord(c, card, linesBefore);
    });
}

} // namespace

void XferHitRecord(Codec& c, CardEntry& card, int& linesBefore)
{
    // On writing this number is what gets stored; on reading it is only a start value, which the
    // I16 below replaces before the name is looked up.
    int database = DatabaseNumber(card.Db);
    c.Pad(12); // positions in the index files, which the next rebuild of the index would make wrong
    c.I32(card.ListColor, card.Id.Flags).Pad(4);
    c.I16(database).Pad(2).I16(card.HitFrequency, card.Id.Set, card.Id.Number, card.Fom, card.Group);
    c.Bits16(card.Checked, card.CheckedByUser).I16(card.LineCount, linesBefore, card.HklShown, card.MineralGroup);
    c.I16(card.MaxIntensity, card.CrystalSize).F32(card.Shift2T, card.IScale, card.DRatio).Pad(4);
    c.Record(card.Chemistry, card.Summary).Text(card.Name, NameWidth).Text(card.Formula, NameWidth);
    if (c.Reading())
        card.Db = RefDB.Has(database) ? FilePart(RefDB[database].Name) : QString();
}

QByteArray EncodeHitBlock(HitBlock block, const NumberedList<CardEntry>& cards)
{
    Codec out;
    // The transfer takes its cards by non-const reference even when it writes, so it works on a
    // copy.
    NumberedList<CardEntry> written = cards;
    XferBlock(out.Tag(BlockTags.at(static_cast<std::size_t>(block))), written);
    return out.Bytes();
}

NumberedList<CardEntry> DecodeHitFile(const QByteArray& bytes)
{
    NumberedList<CardEntry> cards;
    // The blocks may list a card more than once; user files numbered alike hold cards of their own under one number.
    std::set<std::tuple<int, bool, QString>> listed;
    Codec in(bytes);
    do {
        // The search ends at the first tag that fits, leaving the codec at the block's count.
        // Empty input has no tag and therefore throws, as the loop tests for the end only after a
        // block.
        if (std::ranges::none_of(BlockTags, [&](const char* tag) { return in.TakeTag(tag); }))
            ThrowBadData();
        NumberedList<CardEntry> block;
        XferBlock(in, block);
        // The database name counts only for cards of user sets and is compared in lower case; for
        // other cards the key and the crystal-data mark decide. The first occurrence is kept, so
        // earlier blocks win and the order of the file stays.
        for (const CardEntry& card : block)
            if (listed.emplace(card.Id.Key(), card.Id.IsCrystalData(), InUserSets(card.Id.Set) ? card.Db.toLower() : "")
                    .second)
                cards.Add(card);
    } while (!in.AtEnd());
    return cards;
}

} // namespace kelo
