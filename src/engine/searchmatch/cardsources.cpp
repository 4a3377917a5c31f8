/*
 * Offers the cards of a search by index: compact keys for screening, and the full card when Read
 * asks for it. DatabaseCards lays the records of several databases end to end in one range of
 * indices, while ListedCardSource works on its own copy of a list. Keys and traits of a database
 * are computed once per open index and shared by later searches, whereas the rules are applied
 * anew for each search. A barred card keeps its index and has a null key pointer, so indices
 * always lead back to the right record.
 */
#include "engine/searchmatch/cardsources.h"

#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/searchmatch/strings.h"
#include "numlib/parallel.h"
#include "numlib/searchmatch/reflections.h"

#include <algorithm>
#include <map>

namespace kelo {
namespace {

constexpr std::size_t CardsPerBatch = 1024;

std::vector<Sm::CardLine> KernelLines(std::span<const LineRec> lines)
{
    std::vector<Sm::CardLine> converted;
    converted.reserve(lines.size());
    for (const LineRec& line : lines) {
        converted.push_back({line.D,
                             static_cast<float>(line.Intensity),
                             {static_cast<std::int16_t>(line.H), static_cast<std::int16_t>(line.K),
                              static_cast<std::int16_t>(line.L)}});
    }
    return converted;
}

// Both the screening keys and the full card are built here, so screening and the later match see
// the same lines and cell.
Sm::Card CardOf(std::span<const LineRec> lines, const CardSummary& summary)
{
    const CardSummary cell = WithAllConstants(summary);
    return {KernelLines(lines),
            {cell.Edge[0], cell.Edge[1], cell.Edge[2], cell.Angle[0], cell.Angle[1], cell.Angle[2]}};
}

/// The database that holds all cards of this kind and more; DbKind::UserFile when there is none.
int WholeOf(int kind)
{
    // The bounds are exclusive, which keeps AllPdf from being taken for a part of itself.
    if (kind > DbKind::UserFile && kind < DbKind::AllPdf)
        return DbKind::AllPdf;
    if (kind > DbKind::RdbAll && kind < DbKind::RdbIcsdPatterns)
        return DbKind::RdbAll;
    const bool isMinerals = kind == DbKind::IcsdMinerals || kind == DbKind::OwnMinerals ||
                            kind == DbKind::OwnMinerals2 || kind == DbKind::RdbIcsdMinerals;
    // The subtraction relies on DbKind numbering each of these mineral kinds directly after the
    // database that contains it; renumbering them would break it.
    return isMinerals ? kind - 1 : DbKind::UserFile;
}

bool IsInGroup(int kind, int group)
{
    const auto isOneOf = [kind](std::initializer_list<int> kinds) { return std::ranges::count(kinds, kind) > 0; };
    switch (group) {
    case MainDb::Inorganics:
        return isOneOf({static_cast<int>(Subfile::Inorganics), DbKind::RdbInorganics, DbKind::IcsdPatterns,
                        DbKind::OwnPatterns, DbKind::OwnPatterns2, DbKind::RdbIcsdPatterns});
    case MainDb::Minerals:
        return isOneOf({DbKind::Minerals, DbKind::RdbMinerals, DbKind::IcsdMinerals, DbKind::OwnMinerals,
                        DbKind::OwnMinerals2, DbKind::RdbIcsdMinerals});
    default:
        // Takes a database only if no larger one containing it is present, so that its cards are
        // not searched twice.
        return WholeOf(kind) == DbKind::UserFile || !FindDBOfKind(WholeOf(kind));
    }
}

} // namespace

// The lines come from Lines, not from the entry, and the rules are asked only for the standing;
// they do not bar a card here.
Sm::Card SearchCards::Read(std::size_t index) const
{
    const CardEntry entry = Entry(index);
    Sm::Card card = CardOf(Lines(index), entry.Summary);
    card.Standing = m_rules.StandingOf(entry);
    return card;
}

CardEntry SearchCards::EntryOf(const Sm::Hit& hit) const
{
    CardEntry entry = Entry(hit.Card);
    entry.Lines.clear();
    // An entry from a list may carry the ticks and mark it had there; a new hit starts without
    // them.
    entry.Checked = entry.CheckedByUser = entry.Mark = false;
    TakeMatch(entry, hit);
    return entry;
}

QString WhyNoCardSearched(const SearchCards& cards, std::size_t offered)
{
    if (offered == 0)
        return Str::NoCardToSearch;
    // Stops at the first card with keys, so the whole range is walked only when every card is
    // barred.
    for (std::size_t card = 0; card < cards.Count(); ++card) {
        if (cards.Keys(card))
            return {};
    }
    return ResTextNum(Str::FiltersAdmitNoCard, static_cast<double>(offered));
}

void TakeMatch(CardEntry& card, const Sm::Hit& hit)
{
    card.Fom = hit.Fom;
    card.Group = hit.Group;
    card.Shift2T = static_cast<float>(hit.Offset);
    card.DRatio = static_cast<float>(hit.Ratio);
    card.IScale = static_cast<float>(hit.Scale);
}

std::vector<int> SearchedDatabases(int mainDb)
{
    std::vector<int> databases;
    for (int db = 0; db < RefDB.Count(); ++db) {
        const RefDBRec& record = RefDB[db];
        // A negative number names a group and ignores the Search flags; otherwise the main
        // database joins all those flagged.
        const bool isChosen = mainDb < 0 ? IsInGroup(record.Kind, mainDb) : db == mainDb || record.Search;
        if (isChosen && record.Count > 0 && NotCrystalData(record.Kind))
            databases.push_back(db);
    }
    return databases;
}

// Element i of both vectors belongs to record i. DatabaseCards keeps pointers into Keys, so the
// vector must not change once the digest is handed out.
struct DatabaseCards::Digest {
    std::vector<Sm::CardKeys> Keys;
    std::vector<CardTraits> Traits;
};

std::shared_ptr<const DatabaseCards::Digest> DatabaseCards::DigestOf(const std::shared_ptr<const CardIndex>& index,
                                                                     const Sm::Progress& progress)
{
    // An index never changes, so its digest holds for as long as it lives.
    static std::map<std::weak_ptr<const CardIndex>, std::shared_ptr<const Digest>, std::owner_less<>> digests;
    // Weak keys let an index be freed while its digest is still in the map; such entries are
    // dropped here. A source still using a digest holds it through its Part.
    std::erase_if(digests, [](const auto& entry) { return entry.first.expired(); });
    if (const auto known = digests.find(index); known != digests.end())
        return known->second;

    const auto count = static_cast<std::size_t>(index->Count());
    // Both vectors have their full size beforehand, so parallel batches write to separate elements
    // and never cause a reallocation.
    auto digest = std::make_shared<Digest>(Digest{std::vector<Sm::CardKeys>(count), std::vector<CardTraits>(count)});
    const auto read = [&](Batch batch) {
        for (std::size_t i = batch.First; i < batch.End; ++i) {
            const int record = static_cast<int>(i);
            const CardSummary summary = index->Summary(record);
            digest->Keys[i] = Sm::ScreeningKeys(CardOf(index->Lines(record), summary));
            digest->Traits[i] = CardTraits::Of(index->Id(record), summary);
        }
    };
    // A stopped run leaves the digest half filled, so it is discarded and not cached.
    if (!InParallel(count, CardsPerBatch, 0, read, progress))
        return nullptr;
    return digests[index] = std::move(digest);
}

std::unique_ptr<DatabaseCards> DatabaseCards::Open(std::span<const int> databases, CardRules rules,
                                                   const Sm::Progress& progress)
{
    auto cards = std::make_unique<DatabaseCards>(std::move(rules));
    // Ends at the first database whose loading is stopped; the cards gathered so far are then
    // dropped.
    const bool complete = std::ranges::all_of(databases, [&](int db) { return cards->Add(db, progress); });
    return complete ? std::move(cards) : nullptr;
}

bool DatabaseCards::Add(int db, const Sm::Progress& progress)
{
    const std::shared_ptr<const CardIndex> index = OpenIndex(db);
    const std::shared_ptr<const Digest> digest = DigestOf(index, progress);
    if (!digest)
        return false;

    // The index of this database's first card: after one of 100 records, record 5 of the next is
    // card 105.
    const std::size_t first = m_keys.size();
    m_parts.push_back({index, digest, first});
    // New elements start as null, so only admitted cards need to be written.
    m_keys.resize(first + digest->Keys.size());
    const auto admit = [&](Batch batch) {
        for (std::size_t i = batch.First; i < batch.End; ++i) {
            if (Rules().Admits(digest->Traits[i], *index, static_cast<int>(i)))
                m_keys[first + i] = &digest->Keys[i];
        }
    };
    // Admission costs less per card than digesting, hence the larger batches. Progress is reported
    // as a constant 0, which still lets the caller stop the run.
    return InParallel(digest->Keys.size(), 8 * CardsPerBatch, 0, admit, [&](double) { return progress(0); });
}

std::pair<const CardIndex&, int> DatabaseCards::Locate(std::size_t index) const
{
    // Finds the last part that starts at or before the index. With parts starting at 0 and 100,
    // card 99 is record 99 of the first and card 100 is record 0 of the second. Of parts with
    // equal starts, the last is taken, which passes over empty databases. The index must be below
    // Count().
    const Part& part = *std::prev(std::ranges::upper_bound(m_parts, index, {}, &Part::First));
    return {*part.Index, static_cast<int>(index - part.First)};
}

CardEntry DatabaseCards::Entry(std::size_t index) const
{
    const auto [database, record] = Locate(index);
    return database.Entry(record);
}

std::vector<LineRec> DatabaseCards::Lines(std::size_t index) const
{
    const auto [database, record] = Locate(index);
    return database.Lines(record);
}

ListedCardSource::ListedCardSource(std::span<const CardEntry> cards, CardRules rules)
    : SearchCards(std::move(rules)), m_cards(cards.begin(), cards.end())
{
    for (CardEntry& card : m_cards) {
        // Lines are read only for entries that came without them, and stay in this copy of the
        // list.
        if (card.Lines.empty())
            card.Lines = ReadCardLines(card);
        // Every listed card gets keys, in list order. Keys hands out pointers into this vector,
        // which does not grow after construction.
        m_keys.push_back(Sm::ScreeningKeys(CardOf(card.Lines, card.Summary)));
    }
}

} // namespace kelo
