/*
 * Builds RefDB, the table of card databases, and keeps their opened index files beside it, so that
 * the rest of the program can name a database by its place in the table. LoadPDFIndex drives this:
 * it scans the shipped references and the index folder, carries the user's choices over from the
 * old table and then sends a notice of the change. Places may shift at such a reload, so what must
 * outlast it goes by file name. Work on a set in the index folder takes that set's lock, in
 * opening, committing and deleting alike. The remaining functions look databases up by name or
 * kind, or tell the user why none can be used.
 */
#include "engine/refdb/databases.h"

#include "engine/core/changes.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/model/globals.h"
#include "engine/refdb/index/indexwriter.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/refdb/strings.h"
#include "engine/services/files/fileactions.h"
#include "engine/structures/icsd/icsdlog.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/registry.h"
#include "platform/safesave.h"
#include "platform/setlock.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <algorithm>

namespace kelo {
namespace {

/// The files of every database of RefDB that has cards, by its Name.
QHash<QString, std::shared_ptr<const CardIndex>> openIndexes;
const WorkData resetIndexes{openIndexes};

// A bare name belongs to the index folder; one with a folder part is already a full path without
// its extension, as for the shipped references.
QString BasePathOf(const QString& name)
{
    return FolderPart(name).isEmpty() ? IndexFolder() + name : name;
}

// The place of the first match in table order, so place 0, the standard user file, wins over later
// ones.
std::optional<int> FirstDB(auto&& wanted)
{
    const auto found = std::ranges::find_if(RefDB, wanted);
    return found == RefDB.end() ? std::nullopt : std::optional(int(found - RefDB.begin()));
}

bool HasKindAmong(std::initializer_list<int> kinds)
{
    return std::ranges::any_of(kinds, [](int kind) { return FindDBOfKind(kind).has_value(); });
}

/// The lock of the files of a database of the index folder; none for one elsewhere, which no running copy writes.
std::optional<SetLock> LockOfSet(const QString& name)
{
    if (!FolderPart(name).isEmpty())
        return std::nullopt;
    return std::optional<SetLock>(std::in_place, IndexSetLockPath(name));
}

/// Nothing for files of another version, which can still be imported, and for an empty or overfull database. The
/// user learns of a file of another version, which is not left out without a word.
std::optional<RefDBRec> OpenDatabase(const QString& name)
{
    const QString directory = BasePathOf(name) + ".xid";
    if (SafeFileLen(directory) >= IndexTag.size() && !FileStartsWith(directory, IndexTag)) {
        constexpr QByteArrayView Kelo5Tag = "R5";
        MsgNote(FileStartsWith(directory, Kelo5Tag) ? ResTextSub(Str::EarlierUserfile, FilePart(directory))
                                                    : InvalidFileText(directory));
        return {};
    }
    try {
        const auto lock = LockOfSet(name);
        // Another running copy that held the lock may have deleted or renamed the set meanwhile.
        if (!FileExists(directory))
            return {};
        auto index = std::make_shared<const CardIndex>(BasePathOf(name));
        const XidHeader header = index->Header();
        // Returns before the index is stored, so openIndexes gains no entry for a refused set.
        // ListLimit binds user files alone.
        if (header.Count == 0 || (header.Kind == DbKind::UserFile && header.Count > ListLimit))
            return {};
        openIndexes[name] = std::move(index);
        return RefDBRec{name, header.Kind, header.Set, header.Count, header.Complete};
    } catch (const Error& error) {
        ShowMsg(GetResText(Str::UnableToLoadIndex) + FilePart(name) + '\n' + error.Description());
        return {};
    }
}

List<RefDBRec> ScanDatabases()
{
    QStringList names{ShippedFile("references/" + StarterName)};
    for (const QString& file : ListFiles(IndexFolder(), "*.xid"))
        names << BaseName(file);

    // Place 0 is kept for the standard user file even when that is absent, as a row without cards;
    // the others follow from place 1 in the order of the scan, the shipped one first.
    List<RefDBRec> table{RefDBRec{.Name = Str::UserfileName}};
    for (const QString& name : names) {
        if (const auto database = FileExists(BasePathOf(name) + ".xid") ? OpenDatabase(name) : std::nullopt)
            (SameText(name, Str::UserfileName) ? table[0] : table.emplace_back()) = *database;
    }
    return table;
}

/// Each line of the order file holds a database's name, a tab and its place.
void ReadSubfileOrder()
{
    // The place in the table is the default order, which stays for a database that the order file
    // doesn't name.
    for (int db = 0; db <= RefDBCount(); ++db)
        RefDB[db].Order = db;
    const QString path = ProgFileName("sso");
    for (const QString& line : FileExists(path) ? ReadLines(path) : QStringList())
        if (const auto db = FindDB(FilePart(line.section(u'\t', 0, 0))))
            RefDB[*db].Order = ClampToInt(Val(line.section(u'\t', 1)));
}

const QString SearchedSection = QStringLiteral("User");
const QString SearchedKey = QStringLiteral("SMDB");

void RestoreSearchedDatabases()
{
    for (const QString& name : RegRead(SearchedSection, SearchedKey).split(u'\t', Qt::SkipEmptyParts))
        if (const auto db = FindDB(name))
            RefDB[*db].Search = true;
}

/// Carries what the user has chosen in the `old` table over to RefDB.
void KeepChoices(const List<RefDBRec>& old)
{
    // Matched by file name without folder, for the places in the two tables may differ. A database
    // that is new to the table matches nothing here.
    for (const RefDBRec& database : old)
        if (const auto db = FindDB(FilePart(database.Name)))
            RefDB[*db].Search = database.Search;

    // Before the first load the numbers come from the settings, and are meant for the new table.
    const bool firstLoad = old.Count() == 1 && old[0].Count == 0;
    // Before the first load the table is a single row without cards, so there are no earlier
    // search marks to carry over and the saved names supply them.
    if (firstLoad)
        RestoreSearchedDatabases();
    // Turns an old place into a name and that into the new place: with "abc" at 3 before and at 2
    // now, a 3 becomes 2. It becomes 0 when the database is gone.
    for (int* db : {&RefDbOptions.CurrentRefDB, &RefDbOptions.SMMainDb, &CurrentUserDB})
        if (!firstLoad && old.Has(*db))
            *db = FindDB(FilePart(old[*db].Name)).value_or(0);

    // ValidateDbIndex lets a negative number pass, so it is raised to 0 first; SMMainDb below may
    // stay negative.
    RefDbOptions.CurrentRefDB = ValidateDbIndex(std::max(RefDbOptions.CurrentRefDB, 0));
    RefDbOptions.SMMainDb = ValidateDbIndex(RefDbOptions.SMMainDb);
    if (!RefDB.Has(CurrentUserDB) || !IsLocalPDF(CurrentUserDB))
        CurrentUserDB = 0;
}

} // namespace

// Ends in a slash in either case, since callers append file names directly.
QString IndexFolder()
{
    return RefDbPaths.IndexFolder.isEmpty() ? DataFolder + "pdf/" : AddSlash(ForwardSlashes(RefDbPaths.IndexFolder));
}

QString IndexSetLockPath(const QString& name)
{
    return IndexFolder() + name + ".xid";
}

void CommitDatabases(FileSwap& swap, QStringList names)
{
    // Always in one order, so that two copies never each hold a lock that the other waits for.
    names.sort(Qt::CaseInsensitive);
    // The locks live until the function returns, and so are still held while the swap commits.
    std::vector<std::unique_ptr<SetLock>> locks;
    for (const QString& name : names)
        locks.push_back(std::make_unique<SetLock>(IndexSetLockPath(name)));
    swap.Commit();
}

// Unlike IsLocalPDF, this also accepts a user file that lies in a folder of its own, as long as
// that isn't the shipped one.
bool IsUserReferenceFile(const RefDBRec& database)
{
    return database.Kind == DbKind::UserFile && !database.Name.startsWith(ShippedFolder());
}

void RememberSearchedDatabases()
{
    QStringList names;
    // The main database is saved with the searched ones even when its own mark is off, so it comes
    // back marked at the next first load.
    for (int db = 0; db <= RefDBCount(); ++db)
        if (RefDB[db].Search || db == RefDbOptions.SMMainDb)
            names << DBName(db);
    RegWrite(SearchedSection, SearchedKey, names.join(u'\t'));
}

// The order matters: saves are finished before the scan reads the folder, and the new table must
// be in RefDB before KeepChoices and ReadSubfileOrder look names up in it. The notice goes out
// last, when places, marks and order agree.
void LoadPDFIndex()
{
    openIndexes.clear();
    FinishSavesIn(IndexFolder(), IndexFileMasks);
    const List<RefDBRec> old = std::exchange(RefDB, ScanDatabases());
    KeepChoices(old);
    ReadSubfileOrder();
    Notify(Changed::Databases);
}

std::shared_ptr<const CardIndex> OpenIndex(int db)
{
    // Opens the files at first need. If that throws, the entry stays null and the next call tries
    // again. A caller's shared pointer keeps its index alive after a reload clears the table of
    // open ones.
    auto& index = openIndexes[RefDB[db].Name];
    if (!index)
        index = std::make_shared<const CardIndex>(DBBasePath(db));
    return index;
}

// Compares with the file part of the table's names, so a caller holding a name with a folder must
// pass it through FilePart first.
std::optional<int> FindDB(const QString& name)
{
    return FirstDB([&](const RefDBRec& database) { return SameText(FilePart(database.Name), name); });
}

std::optional<int> FindDBOfKind(int kind)
{
    return FirstDB([&](const RefDBRec& database) { return database.Kind == kind && database.Count > 0; });
}

QString DBName(int db)
{
    return FilePart(RefDB[db].Name);
}

QString DBBasePath(int db)
{
    return BasePathOf(RefDB[db].Name);
}

QString DBFileName(int db, const QString& extension)
{
    return DBBasePath(db) + '.' + extension;
}

bool IsLocalPDF(int db)
{
    return RefDB[db].Kind == DbKind::UserFile && FolderPart(RefDB[db].Name).isEmpty();
}

bool IsLinkedDB(int db)
{
    return IsLinkedKind(RefDB[db].Kind);
}

bool PDFReady()
{
    return !IndexingBusy && std::ranges::any_of(RefDB, &RefDBRec::Count);
}

bool CheckPDFIndex()
{
    // Asked first, because PDFReady is also false during indexing and would then be reported as an
    // absent index.
    if (WarnCDIndexing())
        return false;
    if (!PDFReady())
        IndexFileError(IndexFault::Absent);
    // Asked afresh, as IndexFileError may have opened the indexer in between.
    return PDFReady();
}

bool WarnCDIndexing()
{
    if (IndexingBusy)
        ShowMsg(Str::DeniedDuringIndexing, Msg::Information);
    return IndexingBusy;
}

void IndexFileError(IndexFault fault, const QString& path)
{
    const QString text = fault == IndexFault::Absent ? GetResText(Str::NoIndex)
                                                     : ResTextSub(fault == IndexFault::Obsolete ? Str::ObsoleteIndexFile
                                                                                                : Str::MissingIndexFile,
                                                                  FilePart(path));
    // The offer to create the index is left out for the user file, during a search that has an
    // owner, and when nobody is there to answer.
    if (path.contains(GetResText(Str::UserfileName)) || SearchContext != CardListOwner::None || !IsInteractive())
        ShowMsg(text);
    else if (AskYesNo(text + '\n' + GetResText(Str::CreateIndexNow)) == Answer::Yes)
        Command::ShowIndexer();
}

int ValidateDbIndex(int db)
{
    // Negative numbers are returned as they are, and so is the place of a database that has cards.
    if (db < 0 || (RefDB.Has(db) && RefDB[db].Count > 0))
        return db;
    if (db > RefDBCount() && RefDBCount() > 0)
        return 1;
    // The most general subfile; user files come last.
    const auto rank = [](const RefDBRec& database) {
        // False sorts before true: databases with cards come first, among them those that aren't
        // user files, then the lowest Kind. A user file with cards thus still beats an empty
        // database of another kind.
        return std::tuple(database.Count == 0, database.Kind == DbKind::UserFile, database.Kind);
    };
    return int(std::ranges::min_element(RefDB, {}, rank) - RefDB.begin());
}

int LinkedDbLevel()
{
    using namespace DbKind;
    if (HasKindAmong({OwnPatterns, OwnMinerals, OwnPatterns2, OwnMinerals2}))
        return 2;
    return HasKindAmong({IcsdPatterns, IcsdMinerals, RdbIcsdPatterns, RdbIcsdMinerals}) ? 1 : 0;
}

// Stops at the first file that can't be deleted and leaves the rest; this relies on IndexFilesOf
// listing the directory first.
bool KillIndexFiles(const QString& basePath)
{
    // The directory goes first, so that what a failure leaves behind is no database any more.
    return std::ranges::all_of(IndexFilesOf(basePath),
                               [](const QString& path) { return KillFile(path, Recycle::IfWanted); });
}

bool KillDBIndex(int db)
{
    bool deleted = false;
    try {
        // Held just for the deletion: it ends with the try block, before LoadPDFIndex locks the
        // sets again to open them.
        const auto lock = LockOfSet(RefDB[db].Name);
        deleted = KillIndexFiles(DBBasePath(db));
    } catch (const Error& error) {
        ShowMsg(error.Description());
    }
    // Reloads after a failure too, so that the table shows what is left on disk. Afterwards `db`
    // may stand for another database.
    LoadPDFIndex();
    return deleted;
}

std::vector<int> IcsdPatternDatabases()
{
    std::vector<int> found;
    // The set found by this name comes first whatever its Kind; the loop then adds the others in
    // table order and skips it if its Kind matches as well.
    if (const std::optional<int> own = FindDB(IcsdAllName({})); own && RefDB[*own].Count > 0)
        found.push_back(*own);
    for (int db = 0; db < int(RefDB.size()); ++db) {
        const int kind = RefDB[db].Kind;
        if (RefDB[db].Count > 0 &&
            (kind == DbKind::IcsdPatterns || kind == DbKind::IcsdMinerals || kind == DbKind::RdbIcsdPatterns ||
             kind == DbKind::RdbIcsdMinerals) &&
            std::ranges::find(found, db) == found.end())
            found.push_back(db);
    }
    return found;
}

} // namespace kelo
