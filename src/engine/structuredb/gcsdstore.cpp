#include "engine/structuredb/gcsdstore.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commonstrings.h"
#include "engine/core/datetext.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/status.h"
#include "engine/services/files/outputfiles.h"
#include "engine/structuredb/gcsdduplicates.h"
#include "engine/structuredb/gcsdfiles.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdlock.h"
#include "engine/structuredb/gcsdseal.h"
#include "engine/structuredb/strings.h"
#include "engine/structuredb/structfilecheck.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/cellmass.h"
#include "engine/structures/files/csdentrypoints.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "platform/codec.h"
#include "platform/dates.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <limits>
#include <ranges>
#include <sys/stat.h>
#include <vector>

namespace kelo {
namespace {

/// Another copy of the program has changed the records since a list of them was read.
[[noreturn]] void ThrowChanged(const QString& gcsdPath)
{
    throw Error(ErrorNumber::PermissionDenied,
                ResTextSub(Str::GcsdChangedMeanwhile, FilePart(GcsdPartPath(gcsdPath, GcsdPart::Directory))));
}

/// Refuses the records unless each is in the directory and, where the list's numbers are given, holds the number
/// listed for it.
void CheckListed(const QString& gcsdPath, const std::vector<GcsdEntry>& entries, const std::vector<int>& records,
                 const std::vector<int>& listedNumbers)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        const bool inDirectory = records[i] >= 1 && records[i] <= CountOf(entries);
        if (!listedNumbers.empty() && (listedNumbers.size() != records.size() || !inDirectory ||
                                       entries[std::size_t(records[i] - 1)].Number != listedNumbers[i]))
            ThrowChanged(gcsdPath);
        if (!inDirectory)
            ThrowInvalidGcsd(gcsdPath);
    }
}

GcsdCounts CountsOrThrow(const QString& gcsdPath)
{
    if (const auto counts = ReadGcsdCounts(gcsdPath))
        return *counts;
    ThrowInvalidGcsd(gcsdPath);
}

/// The label of a structure file: what comes before its first "_", in one case.
QString LabelOf(const QString& name)
{
    const qsizetype cut = name.indexOf(u'_');
    return cut > 0 ? name.left(cut).toCaseFolded() : QString();
}

/// When a folder was last changed, to the nanosecond; nothing when it cannot be read.
std::optional<std::pair<qint64, qint64>> ChangeTimeOf(const QString& folder)
{
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return std::nullopt;
    return std::pair{qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec)};
}

/// The structure files of the folder that a structure is last added to, by label, so that adding to a folder of ten
/// thousand does not look through all of them each time. The folder is looked through again whenever its change time
/// is not the one that this program's last add left; another program's file put there within the same tick of the
/// file system's clock is seen only at the next look.
struct LabelledFiles {
    QString Folder;
    std::optional<std::pair<qint64, qint64>> Changed;
    QHash<QString, QStringList> Names;

    void Read(const QString& folder)
    {
        Folder = folder;
        Changed = ChangeTimeOf(folder);
        Names.clear();
        DIR* dir = ::opendir(QFile::encodeName(folder).constData());
        if (!dir)
            return;
        while (const dirent* entry = ::readdir(dir))
            if (const QString name = QFile::decodeName(entry->d_name); !LabelOf(name).isEmpty())
                Names[LabelOf(name)] << name;
        ::closedir(dir);
    }

    /// The files whose names begin with the label and "_", in any case. `mayRelyOnKnown` for a number that no
    /// other running copy can have given a file since this one last looked: a new one, higher than any other's.
    QStringList Of(const QString& folder, const QString& label, bool mayRelyOnKnown)
    {
        if (!mayRelyOnKnown || folder != Folder || !Changed || ChangeTimeOf(folder) != Changed)
            Read(folder);
        QStringList names;
        for (const QString& name : Names.value(label.toCaseFolded()))
            if (QFileInfo(folder + name).isFile())
                names << name;
        names.sort(Qt::CaseInsensitive);
        return names;
    }

    /// After an add of this program's own changed the folder.
    void Replaced(const QString& folder, const QString& label, const QString& name)
    {
        if (folder != Folder)
            return;
        Names[label.toCaseFolded()] = QStringList{name};
        Changed = ChangeTimeOf(folder);
    }
};

LabelledFiles& KnownStructFiles()
{
    static LabelledFiles known;
    return known;
}

/// Makes every line end of the texts a line feed, which the structure file writes as a break of its text's lines, as a
/// multi-line note has it; puts "?" in the place of each other control character but the tab, which would end a line
/// of that file or the text that the part keeps, and of each in an atom's label, which the file's atom line holds, and
/// returns their codes ("U+0000"), blank-separated, to be told.
QString MarkControlCharacters(GcsdTexts& texts, Structure& structure)
{
    QStringList codes;
    const auto mark = [&codes](QString& text, bool lineFeeds) {
        for (QChar& c : text)
            if (c.category() == QChar::Other_Control && c != u'\t' && !(lineFeeds && c == u'\n')) {
                if (const QString code = QString("U+%1").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper();
                    !codes.contains(code))
                    codes << code;
                c = u'?';
            }
    };
    for (QString* text : {&texts.PhaseId, &texts.Formula, &texts.Source, &texts.Note}) {
        text->replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        mark(*text, true);
    }
    for (AtomRec& atom : structure.Atoms)
        mark(atom.Label, false);
    return codes.join(u' ');
}

/// Stages the structure file of a number in the swap, in place of every file of its label.
QString StageStructFile(FileSwap& swap, const QString& gcsdPath, int number, Structure structure,
                        const GcsdTexts& texts, bool newNumber)
{
    const QString folder = CSDStructFolder(gcsdPath);
    MakeFolder(folder);
    const QString label = CSDNumberLabel(gcsdPath, number);
    // One look through the folder finds the files of the label, and the spelling of one of the same name.
    const QStringList old = KnownStructFiles().Of(folder, label, newNumber);
    QString target = folder + CSDStructFileName(label, texts.PhaseId, texts.Formula);
    for (const QString& name : old)
        if (name.compare(FilePart(target), Qt::CaseInsensitive) == 0)
            target = folder + name;
    structure.Name = texts.PhaseId;
    structure.Formula = texts.Formula;
    structure.Reference = texts.Source;
    structure.Notes = texts.Note;
    structure.Header.GcsNumber = number;
    // A link in the place of a structure file goes as the file would: what it names is no file of the database.
    swap.Add(target, EncodeText(JoinLines(CsfLines(structure))), Spelling::AsGiven, Links::Refuse);
    for (const QString& name : old)
        if (folder + name != target)
            swap.Remove(folder + name);
    return target;
}

/// The record's entry and its blocks, from an open set.
struct StoredRecord {
    GcsdEntry Entry;
    GcsdRecord Record;
};

std::vector<StoredRecord> ReadAll(const QString& gcsdPath)
{
    std::vector<StoredRecord> all;
    for (const GcsdEntry& entry : ReadGcsdDirectory(gcsdPath))
        all.push_back({entry, ReadStoredStructure(gcsdPath, entry)});
    return all;
}

/// Writes the entries in place of their records, all together or none: a program killed at any step leaves every
/// record as it was or every one changed.
void RewriteEntries(FileSwap& swap, const QString& gcsdPath, const std::vector<std::pair<int, GcsdEntry>>& changed)
{
    for (const auto& [record, entry] : changed) {
        Codec c;
        GcsdEntry copy = entry;
        c.Put(copy);
        swap.Patch(GcsdPartPath(gcsdPath, GcsdPart::Directory), GcsdHeaderSize + qint64(record - 1) * GcsdEntrySize,
                   c.Bytes());
    }
    swap.Commit();
}

/// The structure files of a database, from one look through its folder, so that renumbering or compacting thousands
/// of structures does not search the folder for each.
class StructFolder {
public:
    explicit StructFolder(const QString& gcsdPath) : m_path(gcsdPath), m_folder(CSDStructFolder(gcsdPath))
    {
        for (const QString& name : ListFiles(m_folder, "*")) {
            m_names.insert(name.toCaseFolded(), name);
            const qsizetype cut = name.indexOf(u'_');
            if (const QString key = Key(name.left(cut), FileExt(name)); cut > 0 && !m_firsts.contains(key))
                m_firsts.insert(key, name); // the first of its label, as listed
        }
    }

    /// The structure file of a number: the first file whose name begins with its label and "_".
    QString FileOf(int number) const
    {
        const QString name = m_firsts.value(Key(CSDNumberLabel(m_path, number), "csf"));
        return name.isEmpty() ? QString() : m_folder + name;
    }

    /// A name of the folder as the folder spells it, when it holds one in other letters.
    QString Spelled(const QString& path) const
    {
        const QString name = m_names.value(FilePart(path).toCaseFolded());
        return name.isEmpty() ? path : m_folder + name;
    }

private:
    static QString Key(const QString& label, const QString& extension)
    {
        return (label + u'.' + extension).toCaseFolded();
    }

    QString m_path;
    QString m_folder;
    QHash<QString, QString> m_names;  // by their case-folded form
    QHash<QString, QString> m_firsts; // by label and extension
};

/// A structure file that takes another name: that of its new number, or of its retirement.
struct StructFileMove {
    QString From;
    QString To;
};

/// Puts the moves of structure files into the swap of the parts, so that a program killed at any step leaves the old
/// records with their old files or the new ones with theirs. Every new name takes its file as it was before the swap,
/// so that a file that moves to a number never meets the file that leaves it; an old name that no file takes goes.
void MoveStructFiles(FileSwap& swap, const StructFolder& folder, const std::vector<StructFileMove>& moves)
{
    QSet<QString> taken;
    for (const auto& [from, to] : moves) {
        const QString target = folder.Spelled(to);
        swap.AddCopyOf(target, from, Spelling::AsGiven, Links::Refuse);
        taken << target;
    }
    for (const StructFileMove& move : moves)
        if (!taken.contains(move.From)) {
            swap.Remove(move.From);
            taken << move.From;
        }
}

/// Writes the records into staged parts of `target`, which the caller's swap then puts in place.
void WriteStaged(FileSwap& swap, const QString& target, const std::vector<const StoredRecord*>& records, int lastNumber,
                 GcsdSource source)
{
    std::array<QString, 4> staged;
    const std::array<QString, 4> targets = GcsdPartPaths(target);
    for (std::size_t i = 0; i < targets.size(); ++i)
        staged[i] = swap.Stage(targets[i]);
    GcsdWriter writer(staged, source, targets);
    for (const StoredRecord* stored : records)
        writer.AppendEntry(stored->Entry, stored->Record);
    writer.SetLastNumber(lastNumber);
    writer.Close();
}

} // namespace

std::optional<QString> GcsdDamageText(const QString& gcsdPath, const std::vector<GcsdEntry>& entries)
{
    constexpr int MostNamed = 10;
    std::vector<int> damaged = DamagedGcsdRecords(gcsdPath, entries);
    if (damaged.empty())
        return std::nullopt;
    // An entry that an earlier build stored with figures within 1e-18 of 0 is sound where its record reads with them.
    const std::vector<int> older = DamagedGcsdRecords(gcsdPath, entries, true);
    std::erase_if(damaged, [&](int record) {
        if (std::ranges::binary_search(older, record))
            return false;
        try {
            ReadStoredStructure(gcsdPath, entries[std::size_t(record - 1)]);
            return true;
        } catch (const Error&) {
            return false;
        }
    });
    if (damaged.empty())
        return std::nullopt;
    QStringList labels;
    for (const int record : damaged | std::views::take(MostNamed))
        labels << CSDNumberLabel(gcsdPath, entries[std::size_t(record - 1)].Number);
    if (damaged.size() > MostNamed)
        labels << "...";
    return ResTextSub(Str::GcsdRecordsDamaged, FilePart(GcsdPartPath(gcsdPath, GcsdPart::Directory)),
                      QString::number(damaged.size()), labels.join(", "));
}

QString AddedStructureLabel(const StructRec& header, const QString& file)
{
    if (header.GcsNumber != 0)
        return {};
    if (header.IcsdCode != 0)
        return "FIZ#" + QString::number(header.IcsdCode);
    return FilePart(file);
}

GcsdAddResult AddCSDPhase(const QString& named, const Structure& given, GcsdTexts texts, std::optional<int> replace,
                          const QString& label, std::optional<int> listedNumber, int categories)
{
    const QString gcsdPath = GcsdAsOnDisk(named);
    texts.Formula = PlainText(texts.Formula);
    Structure marked = given;
    const QString controls = MarkControlCharacters(texts, marked);
    const Structure& structure = marked;
    if (texts.PhaseId.trimmed().isEmpty())
        texts.PhaseId = texts.Formula;
    if (texts.PhaseId.trimmed().isEmpty())
        return {GcsdAddOutcome::NoPhaseId};
    // A record that would read back as damage could not be opened, and a compaction would leave it out.
    if (const std::optional<UnkeptFigure> unkept = FigureNotKept(structure)) {
        const QString value = QString::number(unkept->Value);
        const QString where = unkept->Atom > 0 ? structure.Atoms[unkept->Atom].Label.trimmed() : texts.PhaseId;
        const QString told = ResTextSub(unkept->Charge ? Str::ChargeNotKept : Str::FigureNotKept, where, value);
        AnnounceGcsdEvent(gcsdPath, told);
        return {GcsdAddOutcome::Unkept, 0, 0, told};
    }
    // Every step works in the folders of the database as they are now, where another program may put others.
    FileSwap swap({FolderPart(GcsdPartPath(gcsdPath, GcsdPart::Directory)), CSDStructFolder(gcsdPath)});
    const GcsdLock lock(gcsdPath);
    RefuseLinkedParts(gcsdPath);
    const GcsdCounts counts = CountsOrThrow(gcsdPath);
    // A part that another program removed from a database of records is not made again, empty, by an add that is then
    // refused as damage; a database of none gets its missing parts with their headers.
    if (counts.RecordCount > 0)
        for (const QString& part : GcsdPartPaths(gcsdPath))
            if (!QFileInfo::exists(part))
                ThrowFileNotFound(part);
    if (!replace && counts.RecordCount >= MostUserRecords)
        return {GcsdAddOutcome::Full};
    // Parts that no one has touched since this program found them sound, or left them so, need no check of every
    // record: what the add reads checks itself.
    const std::optional<GcsdPartsState> before = GcsdPartsNow(gcsdPath);
    const bool sealed = GcsdSealHolds(gcsdPath, before);
    std::vector<GcsdEntry> entries;
    if (replace || !sealed)
        entries = ReadGcsdDirectory(gcsdPath);
    if (replace)
        CheckListed(gcsdPath, entries, {*replace}, listedNumber ? std::vector{*listedNumber} : std::vector<int>{});

    // A structure is compared with the others, never with the record that it replaces.
    if (const auto same = FindDuplicateCSD(gcsdPath, structure, texts, replace)) {
        AnnounceGcsdEvent(gcsdPath, GetResText(Str::StructureAlreadyInDatabase) + SpInBrackets(texts.PhaseId) +
                                        InBrackets(texts.Formula));
        return {GcsdAddOutcome::Duplicate, *same};
    }
    if (!label.isEmpty() && !texts.Note.contains(label))
        texts.Note += SpInBrackets(label);

    // The record, its blocks and its structure file are saved together, or nothing is.
    GcsdWriter writer(gcsdPath, swap, sealed);
    // A damaged database takes no more: what is added would be read with the damage, or lost when it is compacted.
    if (!sealed)
        if (const auto damage = GcsdDamageText(gcsdPath, entries))
            throw Error(ErrorNumber::BadFileFormat, *damage);
    GcsdAddResult result;
    if (replace) {
        result = {GcsdAddOutcome::Replaced, *replace, entries[std::size_t(*replace - 1)].Number};
        writer.ReplaceEntry(*replace, structure, texts);
    } else {
        result.Record = writer.Append(structure, texts, 0, -1, categories);
        result.Number = writer.LastNumber();
    }
    writer.Close();
    const QString structFile = StageStructFile(swap, gcsdPath, result.Number, structure, texts, !replace);
    // Parts that another program changed while this add ran are not sealed with it, and those of a seal are checked
    // now, as those of none were at the start.
    const auto now = GcsdPartsNow(gcsdPath);
    const bool untouched = before && now && now->SameParts(*before);
    if (sealed && !untouched)
        if (const auto damage = GcsdDamageText(gcsdPath, ReadGcsdDirectory(gcsdPath)))
            throw Error(ErrorNumber::BadFileFormat, *damage);
    BreakGcsdSeal(gcsdPath);
    swap.Commit();
    if (untouched) {
        GcsdPartsState left = *before;
        for (std::size_t i = 0; i < left.Parts.size(); ++i)
            left.Parts[i].Size = writer.Sizes()[i];
        SealWrittenGcsd(gcsdPath, left);
    }
    KnownStructFiles().Replaced(CSDStructFolder(gcsdPath), CSDNumberLabel(gcsdPath, result.Number),
                                FilePart(structFile));

    QString event = GetResText(replace ? Str::Update : Str::Add).remove(u'&') +
                    SpInBrackets(CSDNumberLabel(gcsdPath, result.Number)) + " " + texts.PhaseId;
    if (texts.Formula != texts.PhaseId)
        event += SpInBrackets(texts.Formula);
    if (!label.isEmpty())
        event += InBrackets(label);
    LogGcsdEvent(gcsdPath, event);
    ShowOutputFile(structFile);
    // The atom part keeps a B without its sign, where a negative one would read back as a B not given: a refinement
    // that let a B go below 0 is told that its record holds the positive value.
    if (const QString negative = NegativeBLabels(structure); !negative.isEmpty())
        AnnounceGcsdEvent(gcsdPath, ResTextSub(Str::NegativeBStored, negative));
    // The texts and the atom labels are kept in single bytes, and what these lack reads back as "?", where the
    // structure file keeps it: a recall of the name as it was typed would not find the record. The labels are those
    // that the atom records keep, which may end as the whole label ends.
    const QHash<QString, QString> stored = FourCharacterLabels(structure);
    QString labels;
    for (const AtomRec& atom : structure.Atoms.Items())
        labels += stored.value(atom.Label.trimmed());
    if (const QString unheld =
            (CharactersNotHeld({texts.PhaseId, texts.Formula, texts.Source, texts.Note, labels}) + u' ' + controls)
                .trimmed();
        !unheld.isEmpty())
        AnnounceGcsdEvent(gcsdPath, ResTextSub(replace ? Str::ReplacedWithMarks : Str::AddedWithMarks,
                                               CSDNumberLabel(gcsdPath, result.Number),
                                               FilePart(GcsdPartPath(gcsdPath, GcsdPart::Directory)), unheld));
    return result;
}

void SetGcsdCategories(const QString& given, const std::vector<int>& records, int mask,
                       const std::vector<int>& listedNumbers)
{
    const QString gcsdPath = GcsdAsOnDisk(given);
    // Every step works in the folders of the database as they are now, where another program may put others.
    FileSwap swap({FolderPart(GcsdPartPath(gcsdPath, GcsdPart::Directory)), CSDStructFolder(gcsdPath)});
    const GcsdLock lock(gcsdPath);
    RefuseLinkedParts(gcsdPath);
    std::vector<GcsdEntry> entries = ReadGcsdDirectory(gcsdPath);
    CheckListed(gcsdPath, entries, records, listedNumbers);
    std::vector<std::pair<int, GcsdEntry>> changed;
    for (const int record : records) {
        GcsdEntry entry = entries[std::size_t(record - 1)];
        entry.Categories = mask;
        changed.emplace_back(record, entry);
    }
    RewriteEntries(swap, gcsdPath, changed);
}

void MarkGcsdDeleted(const QString& given, int record, bool deleted, std::optional<int> listedNumber)
{
    const QString gcsdPath = GcsdAsOnDisk(given);
    // Every step works in the folders of the database as they are now, where another program may put others.
    FileSwap swap({FolderPart(GcsdPartPath(gcsdPath, GcsdPart::Directory)), CSDStructFolder(gcsdPath)});
    const GcsdLock lock(gcsdPath);
    RefuseLinkedParts(gcsdPath);
    std::vector<GcsdEntry> entries = ReadGcsdDirectory(gcsdPath);
    CheckListed(gcsdPath, entries, {record}, listedNumber ? std::vector{*listedNumber} : std::vector<int>{});
    GcsdEntry& entry = entries[std::size_t(record - 1)];
    entry.Deleted = deleted;
    RewriteEntries(swap, gcsdPath, {{record, entry}});
    LogGcsdEvent(gcsdPath, "!!! " + InBracketsSp(CSDNumberLabel(gcsdPath, entry.Number)) +
                               GetResText(deleted ? Str::Deleted : Str::Undeleted));
}

void RenumberGcsd(const QString& given, const std::vector<int>& records, int first,
                  const std::vector<int>& listedNumbers)
{
    const QString gcsdPath = GcsdAsOnDisk(given);
    // Every step works in the folders of the database as they are now, where another program may put others.
    FileSwap swap({FolderPart(GcsdPartPath(gcsdPath, GcsdPart::Directory)), CSDStructFolder(gcsdPath)});
    const GcsdLock lock(gcsdPath);
    RefuseLinkedParts(gcsdPath);
    const std::vector<StoredRecord> all = ReadAll(gcsdPath);
    std::vector<GcsdEntry> entries;
    for (const StoredRecord& stored : all)
        entries.push_back(stored.Entry);
    CheckListed(gcsdPath, entries, records, listedNumbers);
    // A list of every record, read before another copy added one, leaves the new one out.
    if (records.size() != all.size()) {
        if (!listedNumbers.empty())
            ThrowChanged(gcsdPath);
        ThrowInvalidGcsd(gcsdPath);
    }
    // The numbers are Longs, and the last leaves one to follow for the next add; none is below 1.
    if (first < 1 || qint64(first) + qint64(records.size()) > std::numeric_limits<std::int32_t>::max())
        throw Error(ErrorNumber::Overflow, ResTextSub(Str::NumbersPassLargest, QString::number(first),
                                                      FilePart(CSDPartPath(gcsdPath, int(GcsdPart::Directory)))));
    std::vector<StoredRecord*> order;
    std::vector<StoredRecord> renumbered = all;
    for (const int record : records)
        order.push_back(&renumbered[std::size_t(record - 1)]);
    // Numbers by list order; the records keep their places, so the other windows find them where they were.
    const StructFolder files(gcsdPath);
    std::vector<StructFileMove> moves;
    for (std::size_t i = 0; i < order.size(); ++i) {
        StoredRecord* stored = order[i];
        const int number = first + int(i);
        if (number == stored->Entry.Number)
            continue;
        if (const QString file = files.FileOf(stored->Entry.Number); !file.isEmpty())
            moves.push_back(
                {file, CSDStructFolder(gcsdPath) + CSDRelabelledFileName(FilePart(file),
                                                                         CSDNumberLabel(gcsdPath, stored->Entry.Number),
                                                                         CSDNumberLabel(gcsdPath, number))});
        stored->Entry.Number = number;
    }
    std::vector<const StoredRecord*> inPlace;
    for (const StoredRecord& stored : renumbered)
        inPlace.push_back(&stored);
    WriteStaged(swap, gcsdPath, inPlace, first + int(order.size()) - 1, GcsdSource::User);
    MoveStructFiles(swap, files, moves);
    swap.Commit();
    AnnounceGcsdEvent(gcsdPath, ResTextSub(Str::RenumberedFrom, QString::number(first)));
}

bool GcsdDiskTooFull(const QString& gcsdPath, int factor)
{
    constexpr qint64 spareKB = 100;
    qint64 sizeKB = 0;
    for (const QString& part : GcsdPartPaths(gcsdPath))
        sizeKB += SafeFileLen(part) / 1024;
    if (DiskFreeKB(FolderPart(gcsdPath)) >= factor * sizeKB + spareKB)
        return false;
    ShowMsg(GetResText(Str::InsufficientDiskSpace), Msg::Exclamation);
    return true;
}

int CompactGcsd(const QString& given)
{
    const QString gcsdPath = GcsdAsOnDisk(given);
    // Every step works in the folders of the database as they are now, where another program may put others.
    FileSwap swap({FolderPart(GcsdPartPath(gcsdPath, GcsdPart::Directory)), CSDStructFolder(gcsdPath)});
    const GcsdLock lock(gcsdPath);
    RefuseLinkedParts(gcsdPath);
    const GcsdCounts counts = CountsOrThrow(gcsdPath);
    // Every record that can be read is kept, so that a damaged database can be saved; one that cannot is left out,
    // with its structure file where it is. A record marked deleted goes whether its blocks can be read or not.
    std::vector<StoredRecord> all;
    std::vector<int> places; // of the records read, from 1
    int place = 0;
    int unreadable = 0;
    for (const GcsdEntry& entry : ReadGcsdDirectory(gcsdPath))
        try {
            ++place;
            all.push_back({entry, entry.Deleted ? GcsdRecord{} : ReadStoredStructure(gcsdPath, entry)});
            places.push_back(place);
        } catch (const Error&) {
            ++unreadable;
        }
    std::vector<const StoredRecord*> kept;
    std::vector<int> keptPlaces;
    int highest = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        highest = std::max(highest, all[i].Entry.Number);
        if (!all[i].Entry.Deleted) {
            kept.push_back(&all[i]);
            keptPlaces.push_back(places[i]);
        }
    }
    // The structure files of the dropped records are retired with the swap.
    const StructFolder files(gcsdPath);
    std::vector<StructFileMove> retired;
    for (const StoredRecord& stored : all)
        if (stored.Entry.Deleted)
            if (const QString file = files.FileOf(stored.Entry.Number); !file.isEmpty())
                retired.push_back({file, SetFileExt(file, "del")});
    // The numbers that were given stay given, so that no later structure takes the number of one removed.
    WriteStaged(swap, gcsdPath, kept, std::max(highest, counts.LastNumber), GcsdSourceOf(gcsdPath));
    MoveStructFiles(swap, files, retired);
    swap.Commit();
    // The structure shown, read from a record kept, is that record's at its new place.
    if (ListedOrigin& origin = ShownStructureOrigin; SamePath(origin.Database, gcsdPath)) {
        const auto at = std::ranges::find(keptPlaces, origin.RecNo);
        origin.RecNo = at == keptPlaces.end() ? 0 : int(at - keptPlaces.begin()) + 1;
    }
    AnnounceGcsdEvent(gcsdPath, GetResText(Str::DatabaseCompacted));
    if (unreadable > 0) {
        const QString left = ResTextSub(Str::UnreadableLeftOut, QString::number(unreadable),
                                        FilePart(GcsdPartPath(gcsdPath, GcsdPart::Directory)));
        LogGcsdEvent(gcsdPath, "!!! " + left);
        ShowMsg(left, Msg::Exclamation);
    }
    return CountOf(kept);
}

namespace {

void MergeInto(const QString& first, const QString& second, const QString& target)
{
    const GcsdLock targetLock(target);
    // The two are only read: one of a folder that takes no lock file, as the program's folder for every user may be,
    // is merged too.
    const auto firstLock = GcsdLock::ForReading(first);
    const auto secondLock = GcsdLock::ForReading(second);
    GcsdCounts a = CountsOrThrow(first);
    GcsdCounts b = CountsOrThrow(second);
    if (a.RecordCount + b.RecordCount > MostUserRecords)
        throw Error(ErrorNumber::InvalidArgument, GetResText(Str::TooManyEntries));
    QString appended = first;
    QString copied = second;
    if (b.LastNumber > a.LastNumber) {
        std::swap(a, b);
        std::swap(appended, copied);
    }
    for (const QString& part : GcsdPartPaths(target))
        if (QFileInfo::exists(part))
            throw Error(ErrorNumber::BadFileName, ResTextSub(Str::GcsdExists, FilePart(part)));

    const std::vector<StoredRecord> base = ReadAll(copied);
    std::vector<StoredRecord> added;
    int last = b.LastNumber;
    for (const StoredRecord& stored : ReadAll(appended)) {
        if (stored.Entry.Deleted)
            continue;
        // Each number goes on from the last one given, so that no two records share one.
        StoredRecord next = stored;
        next.Entry.Number = std::max(last + 1, stored.Entry.Number);
        last = next.Entry.Number;
        added.push_back(next);
    }
    std::vector<const StoredRecord*> records;
    for (const StoredRecord& stored : base)
        records.push_back(&stored);
    for (const StoredRecord& stored : added)
        records.push_back(&stored);
    FileSwap swap;
    WriteStaged(swap, target, records, std::max(last, b.LastNumber), GcsdSource::User);
    // The new database goes on with the log of the one that it starts as a copy of: a copy of its own, never a second
    // name of that file, which the events of the one would then reach in the other's log too.
    if (const QFileInfo log(GcsdPartPath(copied, GcsdPart::Log)); log.isFile() && !log.isSymLink())
        swap.Add(GcsdPartPath(target, GcsdPart::Log), ReadBytes(log.filePath()), Spelling::AsGiven);
    swap.Commit();
}

} // namespace

void MergeGcsd(const QString& first, const QString& second, const QString& target)
{
    try {
        MergeInto(first, second, target);
    } catch (const Error& error) {
        throw Error(error.Number(), ResTextSub(Str::UnableToMerge, error.Description()));
    }
}

} // namespace kelo
