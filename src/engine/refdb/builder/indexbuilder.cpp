/*
 * Builds the program's index files from a powder or crystal data file or a relational database.
 * BuildIndex checks the source, opens a CardSupply, tests the disk space and lets WriteSubfiles
 * read the cards one at a time; each accepted card is encoded once and offered to a writer per
 * subfile, which keeps those that belong to it. The new files are gathered in one FileSwap, which
 * is committed only if the run reached its end with at least one card. After the commit the source
 * path is remembered and the index loaded again.
 */
#include "engine/refdb/builder/indexbuilder.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/refdb/builder/literatureindex.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/index/mineralindex.h"
#include "engine/refdb/sources/datafile.h"
#include "engine/refdb/sources/relational.h"
#include "engine/refdb/strings.h"
#include "platform/dates.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QScopeGuard>

namespace kelo {
namespace {

constexpr qint64 BytesPerCard = 1500; // in two subfiles, on average

// Adds the subfile's offset to the first kind of its source, so the kinds in DbKind must follow
// the order of Subfile: the subfile right after Inorganics gets CrystalInorganics + 1.
int KindOf(IndexSource source, Subfile subfile)
{
    switch (source) {
    case IndexSource::CrystalData:
        return DbKind::CrystalInorganics + int(subfile) - int(Subfile::Inorganics);
    case IndexSource::Relational:
        return DbKind::RdbAll + int(subfile);
    default:
        return int(subfile);
    }
}

/// The mineral groups of a class file, numbered from 1 in the order of their names.
class MineralGroups {
public:
    // Each record holds a code in its first 3 characters and a name from the 7th on. An incomplete
    // record at the end is ignored, so 70 characters give two groups; a missing file gives none.
    explicit MineralGroups(const QString& path)
    {
        constexpr int RecordBytes = 32;
        const QString text = FileExists(path) ? FromAnsi(ReadBytes(path)) : QString();
        for (qsizetype at = 0; at + RecordBytes <= text.size(); at += RecordBytes)
            m_groups.push_back({text.mid(at, 3), PlainText(text.mid(at + 6, RecordBytes - 6))});
        // The position after this sort becomes the group's number, which NumberOf and GroupFile
        // both rely on, so the order must not change later.
        std::ranges::stable_sort(m_groups, {}, [](const Group& group) { return group.Name.toUpper(); });
    }

    /// 0 for none.
    int NumberOf(const QString& code) const
    {
        const auto found = std::ranges::find(m_groups, code, &Group::Code);
        return found == m_groups.end() ? 0 : int(found - m_groups.begin()) + 1;
    }

    // Writes the groups in the order of their numbers below one title line, so group 1 stands on
    // the second line.
    QByteArray GroupFile() const
    {
        QStringList lines{GetResText(Str::KeloPrefix) + GetResText(Str::MineralGroups)};
        for (const Group& group : m_groups)
            lines << group.Code + ' ' + group.Name;
        return EncodeText(JoinLines(lines));
    }

private:
    struct Group {
        QString Code;
        QString Name;
    };
    std::vector<Group> m_groups;
};

/// One subfile. It gets files only if it gets cards.
class SubfileWriter {
public:
    // Refuses a name that already belongs to a user file in the list of databases, so that the
    // build does not replace it. As WriteSubfiles makes all writers before reading cards, the
    // error ends the run early.
    SubfileWriter(FileSwap& swap, IndexSource source, Subfile subfile)
        : m_swap(swap), m_subfile(subfile), m_kind(KindOf(source, subfile)),
          m_basePath(IndexFolder() + SubfileDBName(source, subfile))
    {
        if (const auto db = FindDB(FilePart(m_basePath)); db && RefDB[*db].Kind == DbKind::UserFile)
            throw Error(ErrorNumber::BadFileName, GetResText(Str::FilenameRefused) + ' ' + DBName(*db));
    }

    // The index writer is made on the first card that fits, which is how an empty subfile stays
    // without files. Subfile::None takes every card.
    void Offer(const ReferencePattern& pattern, const StoredCard& stored)
    {
        if (m_subfile != Subfile::None && !pattern.Summary.InSubfile(m_subfile))
            return;
        if (!m_index)
            m_index = std::make_unique<IndexWriter>(m_swap, m_basePath, m_kind);
        m_index->Add(stored);
        if (HasMineralNames())
            m_minerals.Add(pattern);
    }

    void Finish(const QByteArray& dataPathLine, const MineralGroups& groups)
    {
        // Without any card, the index files of this name are removed through the same swap, so
        // that those of an earlier build do not stay behind.
        if (!m_index) {
            RemoveIndexFiles(m_swap, m_basePath);
            return;
        }
        m_index->AddCompanion("fid", dataPathLine);
        m_minerals.WriteTo(*m_index);
        if (HasMineralNames())
            m_index->AddCompanion("grp", groups.GroupFile());
        m_index->Finish();
    }

private:
    bool HasMineralNames() const { return m_subfile == Subfile::Minerals || m_subfile == Subfile::None; }

    // Held by reference, so the swap must outlive the writers; BuildIndex owns it for the whole
    // run.
    FileSwap& m_swap;
    Subfile m_subfile;
    int m_kind;
    QString m_basePath;
    std::unique_ptr<IndexWriter> m_index;
    MineralIndexWriter m_minerals;
};

// Keeps the card beside its encoded form: the subfiles and the mineral names need both, and the
// literature index needs the source card.
struct IndexedCard {
    SourceCard Card;
    StoredCard Stored;
};

/// Nothing for a card that is rejected.
std::optional<IndexedCard> Prepare(CardSupply& supply, int number, IndexSource source, const MineralGroups& groups)
{
    try {
        SourceCard card = supply.Read(number);
        ReferencePattern& pattern = card.Pattern;
        // Rejects a card with neither name nor formula, a powder card without lines and a crystal
        // card without a first cell edge.
        if ((pattern.Name.isEmpty() && pattern.Formula.isEmpty()) ||
            (source == IndexSource::PdfDataFile && pattern.Lines.empty()) ||
            (source == IndexSource::CrystalData && pattern.Summary.Edge[0] <= 0))
            return {};
        // Shifted by one to tell three cases apart: 0 means no mineral class, 1 a class that is
        // not among the groups, and 4 the third group.
        if (!card.MineralClass.isEmpty())
            pattern.MineralGroup = groups.NumberOf(card.MineralClass) + 1;
        std::ranges::stable_sort(pattern.Lines, std::greater(), &LineRec::D);
        DeriveCardData(pattern);
        // Must come before the card is moved below, since the pattern is a reference into it.
        StoredCard stored = EncodeCard(pattern, number + 1);
        return IndexedCard{std::move(card), std::move(stored)};
    } catch (const Error& error) {
        // An overflow costs only this card, which is counted as rejected; other errors go on to
        // the caller and end the build.
        if (error.Number() != ErrorNumber::Overflow)
            throw;
        return {};
    }
}

QByteArray DataPathLine(const IndexJob& job)
{
    // A relational source is stamped with the time of the build, a data file with its own date.
    const QDateTime date =
        job.Source == IndexSource::Relational ? QDateTime::currentDateTime() : FileDateTime(job.Path);
    return EncodeText(FormatDate(date, "mm/dd/yy") + '\t' + job.Path + CrLf);
}

/// Null when the user stops it.
std::unique_ptr<CardSupply> OpenSupply(const IndexJob& job, FileSwap& swap)
{
    Progress progress(ResTextSub(Str::Scanning, FilePart(job.Path)));
    std::unique_ptr<CardSupply> supply;
    if (job.Source == IndexSource::Relational) {
        supply = std::make_unique<RelationalCards>(progress);
    } else {
        const auto kind = job.Source == IndexSource::CrystalData ? DataFileKind::Crystal : DataFileKind::Powder;
        auto file = std::make_unique<DataFile>(job.Path, kind, progress);
        // The directory is taken here because the pointer is about to be moved into the base type
        // and is null afterwards.
        swap.Add(IndexFolder() + IndexBaseName(kind, "idx"), file->Directory());
        supply = std::move(file);
    }
    return progress.End() ? nullptr : std::move(supply);
}

IndexOutcome WriteSubfiles(const IndexJob& job, CardSupply& supply, FileSwap& swap)
{
    const MineralGroups groups(ReferenceDataFile(MineralClassFileName, job.Path));
    LiteratureIndexWriter literature(supply.Codens());
    std::vector<SubfileWriter> subfiles;
    for (const Subfile subfile : job.Subfiles)
        subfiles.emplace_back(swap, job.Source, subfile);

    // Cards that the supply could not number never reach the loop, so the count of rejected cards
    // starts with them.
    IndexOutcome outcome{.Rejected = supply.Unnumbered};
    Progress progress(ResTextSub(Str::Indexing, FilePart(job.Path)));
    for (int number = 0; number < supply.Count(); ++number) {
        // When the user stops, Done is still false, and BuildIndex then commits nothing.
        if (!progress.Update(number, supply.Count()))
            return outcome;
        const auto card = Prepare(supply, number, job.Source, groups);
        ++(card ? outcome.Cards : outcome.Rejected);
        if (!card)
            continue;
        for (SubfileWriter& subfile : subfiles)
            subfile.Offer(card->Card.Pattern, card->Stored);
        // Added once per accepted card, whether or not one of the chosen subfiles took it.
        literature.Add(card->Card);
    }
    progress.End();
    if (outcome.Cards == 0) {
        ShowMsg(ResTextSub(Str::NoCardsInSource, FilePart(job.Path)));
        return outcome;
    }
    for (SubfileWriter& subfile : subfiles)
        subfile.Finish(DataPathLine(job), groups);
    swap.Add(LiteratureIndexPath(job.Path, job.Source == IndexSource::CrystalData), literature.Bytes());
    outcome.Done = true;
    return outcome;
}

bool CanRead(const IndexJob& job)
{
    // Opens the database as well as testing it: OpenSupply later makes RelationalCards without
    // giving it a path.
    if (job.Source == IndexSource::Relational)
        return OpenRDB(job.Path);
    if (!FileExists(job.Path))
        ShowMsg(ResTextSub(Str::MissingFile, job.Path));
    return FileExists(job.Path);
}

void SetIndexingBusy(bool busy)
{
    IndexingBusy = busy;
    Notify(Changed::Activity);
}

} // namespace

std::vector<Subfile> SubfilesOf(IndexSource source)
{
    // Walks a range of enumerators, so the result depends on the order of Subfile. Only the
    // relational source starts at None, which stands for a subfile of all cards.
    const int first = int(source == IndexSource::Relational ? Subfile::None : Subfile::Inorganics);
    const int last = int(source == IndexSource::PdfDataFile ? Subfile::Zeolites : Subfile::Metallics);
    std::vector<Subfile> subfiles;
    for (int subfile = first; subfile <= last; ++subfile)
        subfiles.push_back(Subfile(subfile));
    return subfiles;
}

QString SubfileDBName(IndexSource source, Subfile subfile)
{
    // Indexed by the source's value, so the order must match that of IndexSource.
    const QStringList prefixes{"PDF-", "CDF-", "RDB-"};
    return prefixes[int(source)] + (subfile == Subfile::None ? "All" : SubfileName(subfile));
}

IndexOutcome BuildIndex(const IndexJob& job)
{
    if (WarnCDIndexing() || !CanRead(job))
        return {};
    SetIndexingBusy(true);
    // Clears the busy state on each way out from here, early returns and exceptions included.
    const auto release = qScopeGuard([] { SetIndexingBusy(false); });

    MakeFolder(IndexFolder());
    FileSwap swap;
    const auto supply = OpenSupply(job, swap);
    if (!supply)
        return {};
    // Compares bytes with bytes, before any card is written: 100000 cards ask for 150 million
    // bytes.
    if (DiskFreeKB(IndexFolder()) * 1024 < supply->Count() * BytesPerCard) {
        ShowMsg(Str::NoDiskSpace);
        return {};
    }
    const IndexOutcome outcome = WriteSubfiles(job, *supply, swap);
    if (outcome.Done) {
        QStringList names;
        for (const Subfile subfile : job.Subfiles)
            names << SubfileDBName(job.Source, subfile);
        // Comes before the reload below, which is meant to find the new files in place. The names
        // include subfiles that got no cards.
        CommitDatabases(swap, names);
        (job.Source == IndexSource::CrystalData ? RefDbPaths.CrystalFile : RefDbPaths.PdfSource) = job.Path;
        LoadPDFIndex();
    }
    return outcome;
}

} // namespace kelo
