// Finishing the saves that a kill or a fault left behind: a save's journal is read, what it names is judged, and the
// save goes forward or back, as the journal says.

#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/swapsteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace kelo {

using namespace swapsteps;

namespace {

/// Removes the staged and backup files that no journal of the folder names (`named`), that no running save holds and
/// that are older than this run. A second name of a file that still has its first is left: a running save may hold it
/// without a lock (AddCopyOf), and removing it would free no room; a journal names every such name that a save makes.
/// Journals are never removed here: one that was not obeyed stays as it is.
void RemoveLeftovers(const QDir& dir, const QSet<QString>& named)
{
    for (const QFileInfo& file :
         dir.entryInfoList({QString(OwnPrefix) + '*'}, QDir::Files | QDir::Hidden | QDir::System))
        if (IsStagingName(file.fileName()) && !named.contains(file.fileName()) &&
            file.lastModified().toUTC() < programStart && IsOwnFile(file.filePath()) && !IsLocked(file.filePath()) &&
            !HasOtherNames(file.filePath())) {
            Step();
            QFile::remove(file.filePath());
        }
}

/// A journal as it was read: which way, and what it names.
struct JournalText {
    QByteArray Way;
    std::vector<FileSwap::Entry> Entries;
    std::vector<FileSwap::Patched> Patches;
    std::vector<FileSwap::MovedFolder> Folders;
    bool Sound = true;   // every line is one of the program's
    bool Sealed = false; // by the program's key
};

JournalText ReadJournal(const QString& path)
{
    JournalText journal;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {.Sound = false};
    const QByteArray bytes = file.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    journal.Way = lines.value(0);
    // A journal that puts files in place or back holds the seal of the program's key on all that comes before.
    if (journal.Way != Staging) {
        const qsizetype sealAt = bytes.lastIndexOf("\nS ", bytes.size() - 2);
        journal.Sealed = sealAt > 0 && bytes.endsWith('\n') &&
                         bytes.sliced(sealAt + 3, bytes.size() - sealAt - 4) ==
                             JournalSeal(path, QByteArrayView(bytes).first(sealAt + 1));
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const QList<QByteArray> fields = line.split(' ');
        bool numbers = true;
        if (fields.size() == 2 && fields[0] == "S" && journal.Way != Staging) {
            numbers = i >= lines.size() - 2;
        } else if (fields.size() == 4 && fields[0] == "F") {
            journal.Entries.push_back({FieldText(fields[1]), FieldText(fields[2]), FieldText(fields[3])});
        } else if (fields.size() == 6 && fields[0] == "P") {
            bool at = false;
            bool size = false;
            journal.Patches.push_back({FieldText(fields[1]), fields[2].toLongLong(&at), fields[3].toLongLong(&size),
                                       QByteArray::fromBase64(fields[4]), QByteArray::fromBase64(fields[5])});
            numbers = at && size && journal.Patches.back().At >= 0 && journal.Patches.back().OldSize >= 0;
        } else if (fields.size() == 3 && fields[0] == "D") {
            journal.Folders.push_back({FieldText(fields[1]), FieldText(fields[2])});
        } else if (!line.isEmpty()) {
            // A last line that a kill cut short names no file that the save made after it.
            numbers = i == lines.size() - 1 && journal.Way == Staging;
        }
        journal.Sound = journal.Sound && numbers;
    }
    journal.Sound = journal.Sound &&
                    (journal.Way == Staging || ((journal.Way == Forward || journal.Way == Backward) && journal.Sealed));
    return journal;
}

/// Whether a journal names only files of its own folder and of the folders directly within it: the targets there,
/// and the program's own files beside them, which this user made.
bool NamesOnlyItsFolder(const QString& journal, const JournalText& text)
{
    const QString folder = FolderPart(journal);
    const auto ownOrNone = [](const QString& name, const QString& target) {
        return name.isEmpty() || (IsStagingName(name) && !StepsThroughDots(name) &&
                                  FolderOf(name) == FolderOf(target) && (!StatusOf(name) || IsOwnFile(name)));
    };
    return std::ranges::all_of(text.Entries,
                               [&](const FileSwap::Entry& entry) {
                                   return InOrJustWithin(folder, entry.Target) &&
                                          ownOrNone(entry.Staged, entry.Target) &&
                                          ownOrNone(entry.Backup, entry.Target);
                               }) &&
           std::ranges::all_of(text.Patches,
                               [&](const FileSwap::Patched& patch) {
                                   return InOrJustWithin(folder, patch.Target) &&
                                          (!StatusOf(patch.Target) || IsOwnFile(patch.Target));
                               }) &&
           std::ranges::all_of(text.Folders, [&](const FileSwap::MovedFolder& moved) {
               return IsJustWithin(folder, moved.From) && IsJustWithin(folder, moved.To);
           });
}

QStringList TargetsOf(const JournalText& text)
{
    QStringList targets;
    for (const FileSwap::Entry& entry : text.Entries)
        targets << entry.Target;
    for (const FileSwap::Patched& patch : text.Patches)
        targets << patch.Target;
    for (const FileSwap::MovedFolder& folder : text.Folders)
        targets << AddSlash(folder.From) << AddSlash(folder.To);
    return targets;
}

/// Whether a journal that the program began is empty, or cut short before its first line ends: a save killed as it
/// began, which staged nothing yet.
bool BegunOnly(const QString& journal)
{
    // A save that has just made its journal may not hold it yet; removed, that journal is made again when the save
    // commits, and staged files of a save killed before go as leftovers.
    const QFileInfo info(journal);
    if (info.size() > qint64(strlen(Staging)))
        return false;
    try {
        return QByteArray(Staging).startsWith(ReadBytesAt(journal, 0, info.size()));
    } catch (const Error&) {
        return false;
    }
}

/// False when the journal is not the program's own: it is then left as it is, and nothing else is touched.
bool FinishSwap(const QString& journal, const JournalJudge& judge)
{
    if (!IsOwnFile(journal) || !IsSealedTag(QStringView(FilePart(journal)).mid(qsizetype(strlen(JournalPrefix)))))
        return false;
    if (BegunOnly(journal)) {
        Step();
        QFile::remove(journal);
        return true;
    }
    const JournalText text = ReadJournal(journal);
    if (!text.Sound || !NamesOnlyItsFolder(journal, text))
        return false;
    const JournalJudgement judgement = judge(TargetsOf(text));
    if (judgement.Verdict != JournalVerdict::Obey)
        return judgement.Verdict == JournalVerdict::Busy;
    // The set's lock may have waited for the save that held it, which then finished and removed its journal.
    if (!Exists(journal) || IsLocked(journal))
        return true;
    if (text.Way == Forward && RedoPatches(text.Patches) && PlaceTheRest(text.Entries) &&
        MoveTheFolders(text.Folders)) {
        for (const FileSwap::Entry& entry : text.Entries)
            Discard(entry.Backup);
    } else if (text.Way != Staging) {
        MoveTheFoldersBack(text.Folders);
        FinishBackward(text.Entries);
        UndoPatches(text.Patches);
    } else {
        for (const FileSwap::Entry& entry : text.Entries)
            if (!IsLocked(entry.Staged))
                Discard(entry.Staged);
    }
    // What was put back or in place lasts a power cut before the journal that would do it again goes.
    QSet<QString> folders{FolderOf(journal)};
    for (const FileSwap::Entry& entry : text.Entries)
        folders << FolderOf(entry.Target);
    for (const QString& folder : folders)
        SyncFolderOf(folder + u'/');
    Step();
    QFile::remove(journal);
    return true;
}

} // namespace

JournalJudge FilesMatching(const QStringList& masks)
{
    return [mask = masks.join(u';')](const QStringList& targets) {
        const bool own = std::ranges::all_of(targets, [&](const QString& target) { return MatchesMask(target, mask); });
        return JournalJudgement{own ? JournalVerdict::Obey : JournalVerdict::Refuse, {}};
    };
}

QStringList FinishFileSwaps(const QString& folder, const JournalJudge& judge)
{
    QStringList refused;
    if (folder.isEmpty())
        return refused;
    const QDir dir(folder);
    const QStringList journals = {QString(JournalPrefix) + '*'};
    for (const QString& name : dir.entryList(journals, QDir::Files | QDir::Hidden | QDir::System))
        if (const QString journal = dir.filePath(name); !IsLocked(journal) && !FinishSwap(journal, judge))
            refused << journal;
    // The files of a save that runs on, or of one that was left, stay with its journal: a running save of another
    // computer may hold them with no lock that this one sees, and a backup under a second name holds none.
    QSet<QString> named;
    for (const QString& name : dir.entryList(journals, QDir::Files | QDir::Hidden | QDir::System))
        for (const FileSwap::Entry& entry : ReadJournal(dir.filePath(name)).Entries)
            for (const QString& file : {entry.Staged, entry.Backup})
                if (!file.isEmpty() && FolderOf(file) == QDir::cleanPath(dir.absolutePath()))
                    named << FilePart(file);
    RemoveLeftovers(dir, named);
    return refused;
}

} // namespace kelo
