/*
 * Finds cards by name, set, chemistry, cell, strongest lines or mineral name and appends them to
 * the phase list. Searches of a whole index hand a test to Scan, while mineral searches pick
 * entries of the .mid file and turn them into record numbers with RecordsOf. Both ways meet in
 * AddOrReport and AddIndexRecords, which applies the phase mask, so a record that passed its
 * search can still be dropped there. RefDbOptions holds the state they share: the current
 * database, the mask and the source of mineral names.
 */
#include "engine/refdb/indexscans.h"

#include "engine/core/changes.h"
#include "engine/core/progress.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/core/status.h"
#include "engine/refdb/cardtests.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/mineralindex.h"
#include "engine/refdb/phaselists.h"
#include "engine/refdb/strings.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/text.h"

namespace kelo {
namespace {

// Deletion is tested first, so a deleted card of a calculated set counts as deleted only. The mask
// binds linked databases alone, and a mask of 0 lets every card through.
bool PassesPhaseMask(int db, const CardId& id)
{
    const int phase = id.IsDeleted()       ? RdbPhase::Deleted
                      : InCalcSets(id.Set) ? RdbPhase::Calculated
                                           : RdbPhase::Ordinary;
    return !IsLinkedDB(db) || RefDbOptions.RdbPhaseMask == 0 || (RefDbOptions.RdbPhaseMask & phase) != 0;
}

// The message also appears when there were hits but the mask or the list's present contents left
// nothing to add.
bool AddOrReport(int db, std::span<const int> records)
{
    const bool grew = AddIndexRecords(db, records);
    if (!grew)
        ShowStatus(Status::Logged, ResTextSub(Str::NoNewHits, DBName(db)));
    return grew;
}

/// Lists the cards of the current database for which `wanted(index, record)` holds.
bool Scan(auto&& wanted)
{
    if (!CheckPDFIndex())
        return false;
    // The validated number is stored back, so later searches start from the same database.
    const int db = RefDbOptions.CurrentRefDB = ValidateDbIndex(RefDbOptions.CurrentRefDB);
    const auto index = OpenIndex(db);
    std::vector<int> records;
    Progress progress(ResTextSub(Str::SearchingIndex, DBName(db)));
    for (int record = 0; record < index->Count() && progress.Update(record, index->Count()); ++record)
        if (wanted(*index, record))
            records.push_back(record);
    // The gauge must end here, as AddIndexRecords starts one of its own. After a stop, the records
    // found so far are still listed.
    progress.End();
    return AddOrReport(db, records);
}

std::vector<int> RecordsOf(int db, const std::vector<MineralRec>& minerals, auto&& wanted)
{
    const auto index = OpenIndex(db);
    // The index is searched by set, number and flag together; the flag follows from the kind of
    // database, not from the mineral's own Id. Minerals without a record are passed over.
    const int flags = NotCrystalData(RefDB[db].Kind) ? 0 : int(CardId::CrystalData);
    std::vector<int> records;
    for (const MineralRec& mineral : minerals)
        if (wanted(mineral))
            if (const auto record = index->Find({mineral.Id.Set, mineral.Id.Number, flags}))
                records.push_back(*record);
    return records;
}

std::optional<int> RequireNameIndex()
{
    const auto db = WarnCDIndexing() ? std::nullopt : NameIndexDB();
    // While an index is being built it is not reported as missing.
    if (!db && !IndexingBusy)
        ShowStatus(Status::Logged, Str::MissingMineralIndex);
    return db;
}

bool HasMineralNames(int db)
{
    return RefDB.Has(db) && RefDB[db].Count > 0 && FileExists(DBFileName(db, "mid"));
}

/// The kinds of database that can serve a source, the best first.
std::vector<int> KindsOf(NameSource source)
{
    using namespace DbKind;
    // The order matters, since NameIndexDB takes the first kind that has mineral names.
    switch (source) {
    case NameSource::PdfIcsd:
        return {RdbIcsdMinerals, IcsdMinerals};
    case NameSource::OwnIcsd:
        return {OwnMinerals, OwnMinerals2};
    case NameSource::CrystalData:
        return {CrystalMinerals};
    default:
        return {RdbMinerals, Minerals, IcsdMinerals};
    }
}

} // namespace

bool AddIndexRecords(int db, std::span<const int> records)
{
    if (records.empty())
        return false;
    const auto index = OpenIndex(db);
    constexpr int Enough = 2 * MaxListedCards + 1; // to overflow the list even if all its cards are among them
    std::vector<CardEntry> cards;
    Progress progress(GetResText(Str::LoadingPdfData) + AddParen(ResTextNum(Str::HitCount, CountOf(records))));
    // Cards that the mask rejects do not count towards Enough.
    for (int i = 0; i < CountOf(records) && CountOf(cards) < Enough && progress.Update(i, CountOf(records)); ++i)
        if (PassesPhaseMask(db, index->Id(records[i])))
            cards.push_back(index->Entry(records[i]));
    progress.End();
    return AppendToPhaseList(cards) > 0;
}

bool ListAllCards()
{
    return Scan([](const CardIndex&, int) { return true; });
}

bool ListCardsOfSet(int set)
{
    return Scan([set](const CardIndex& index, int record) { return index.Id(record).Set == set; });
}

bool FindByName(const QString& text)
{
    // NameKey serves only to strip a closing "*" or "..." here; its Prefix is ignored and the text
    // may stand anywhere. The length is checked after stripping, so "a*" is refused.
    const QString name = NameKey(text).Key;
    if (name.size() < 2)
        return false;
    const QString formula = QString(name).remove(u' ');
    return Scan([&](const CardIndex& index, int record) {
        // The formula comes first and the name second. A record without a name gives an empty one
        // through value(1), while the first part exists even for an empty text.
        QStringList texts = FromAnsi(index.RawTexts(record)).split(u'\1');
        return texts.value(1).contains(name, Qt::CaseInsensitive) ||
               texts[0].remove(u' ').contains(formula, Qt::CaseInsensitive);
    });
}

bool ChemistryTestOK(ChemistryTest test, const CardChemistry& card, const std::function<QString()>& formula)
{
    return test == ChemistryTest::Elements ? ChemFilterOK(card, formula)
           : test == ChemistryTest::Color  ? ColorFilterOK(card)
                                           : CodeFilterOK(card);
}

bool SearchByCell(ChemistryTest test)
{
    if (test == ChemistryTest::Elements && !CheckChemFilter(IfBlank::Report))
        return false;
    return Scan([test](const CardIndex& index, int record) {
        return ChemistryTestOK(test, index.Chemistry(record), [&] { return index.Formula(record); });
    });
}

bool SearchByTop3(SummaryTest test)
{
    const auto windows = TopLinesOn ? PrepareTopLines() : std::array<CodeWindow, 3>();
    const auto summaryOK = test == SummaryTest::UnitCell ? RangeFilterOK : MaskFilterOK;
    return Scan([&](const CardIndex& index, int record) {
        // The line windows are tested first, so a summary is fetched only for records that pass
        // them.
        return Top3L16(index.LineIndex()[record], windows) && summaryOK(index.Summary(record));
    });
}

// The key keeps the typed case: every comparison ignores case letter by letter, where upper-casing the whole text
// would spell a "ß" as "SS" and never meet the name that holds it.
NameKey::NameKey(const QString& text) : Key(text.trimmed())
{
    // The endings are tried in this order, so "quartz...*" loses both.
    for (const QStringView ending : {QStringView(u"*"), QStringView(u"...")}) {
        if (Key.endsWith(ending)) {
            Key.chop(ending.size());
            // A single letter left over still has to begin the name: "q*" keeps Prefix, while
            // "quartz*" matches any part.
            Prefix = Key.size() <= 1;
        }
    }
}

bool NameKey::Matches(const QString& name) const
{
    return Prefix ? name.startsWith(Key, Qt::CaseInsensitive) : name.contains(Key, Qt::CaseInsensitive);
}

std::optional<int> NameIndexDB()
{
    const int current = RefDbOptions.CurrentRefDB;
    if (RefDbOptions.NameMode == NameSource::Pdf && HasMineralNames(current) && IsLinkedDB(current))
        return current;
    // The chosen source comes first, then Pdf as the fallback. Only when neither has names does
    // the loop below take whatever database does, by lowest number.
    for (const NameSource source : {RefDbOptions.NameMode, NameSource::Pdf})
        for (const int kind : KindsOf(source))
            if (const auto db = FindDBOfKind(kind); db && HasMineralNames(*db))
                return db;
    for (int db = 0; db <= RefDBCount(); ++db)
        if (HasMineralNames(db))
            return db;
    return {};
}

std::vector<int> MineralRecords(int db, const QString& name)
{
    NameKey key(name);
    key.Key.truncate(MineralRec::NameLength);
    const QString sound = SoundexCode(name);
    // From strict to loose. The first test needs Prefix, so "quartz*" goes straight to the match
    // of any part.
    const std::function<bool(const MineralRec&)> tests[]{
        [&](const MineralRec& mineral) { return key.Prefix && SameText(ShortPhaseName(mineral.Name), key.Key); },
        [&](const MineralRec& mineral) { return key.Matches(mineral.Name); },
        [&](const MineralRec& mineral) { return mineral.Soundex == sound; }};

    // An empty key, as from "*" alone, sets no condition on names, so no minerals are read for it.
    const auto minerals = key.Key.isEmpty() ? std::vector<MineralRec>() : ReadMineralIndex(DBFileName(db, "mid"));
    // The first test that yields records ends the search, and results of two tests are never
    // mixed. A test whose minerals all lack a record counts as failed.
    for (const auto& test : tests)
        if (auto records = RecordsOf(db, minerals, test); !records.empty())
            return records;
    return {};
}

bool FindMineralName(const QString& name)
{
    const auto db = RequireNameIndex();
    return db && AddOrReport(*db, MineralRecords(*db, name));
}

bool FindMineralGroup(int group)
{
    const auto db = RequireNameIndex();
    // Groups count from 1; a group of 0 would gather the minerals that belong to none.
    const auto isMember = [group](const MineralRec& mineral) { return mineral.Group == group; };
    return db && AddOrReport(*db, RecordsOf(*db, ReadMineralIndex(DBFileName(*db, "mid")), isMember));
}

bool HasNameSource(NameSource source)
{
    // Pdf counts as present without a look at the databases, which guarantees that the loop in
    // CycleNameMode ends.
    return source == NameSource::Pdf ||
           std::ranges::any_of(KindsOf(source), [](int kind) { return FindDBOfKind(kind).has_value(); });
}

void CycleNameMode()
{
    NameSource& mode = RefDbOptions.NameMode;
    // Wraps to Pdf after CrystalData. With no other source installed, the steps run round to Pdf
    // again.
    do
        mode = mode >= NameSource::CrystalData ? NameSource::Pdf : NameSource(int(mode) + 1);
    while (!HasNameSource(mode));
    ShowStatus(Status::Plain, NameModeText());
    Notify(Changed::Settings);
}

QString NameModeText()
{
    // Indexed by the value of NameSource, so the order must follow that enum; a value outside the
    // list shows the first name.
    const QStringList names{"ICDD-PDF", "ICDD-ICSD", "KELO-ICSD", "NIST-CDF"};
    return ResTextSub(Str::RecallMineralsFrom, names.value(int(RefDbOptions.NameMode), names[0]));
}

} // namespace kelo
