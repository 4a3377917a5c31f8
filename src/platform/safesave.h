// Writing files so that a failure, which throws Error, leaves the old contents.
#pragma once

#include "platform/heldfolders.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kelo {

/// The name of a saved file where one of the same name in other letters is there already: that one's, or as given by a
/// caller that has made sure there is none (which spares a look through a large folder).
enum class Spelling { AsOnDisk, AsGiven };

/// Writes beside the file, then replaces it. A link is followed to a plain file; anything else that is not a plain
/// file is refused.
void SaveBytes(const QString& path, QByteArrayView bytes, Spelling spelling = Spelling::AsOnDisk);

/// Whether a link is followed to the file that it names.
enum class Links { Follow, Refuse };

/// Adds to the end of a file, which is created when missing. With Links::Refuse only a regular file takes the bytes,
/// never one that a link names.
void AppendBytes(const QString& path, QByteArrayView bytes, Links links = Links::Follow);

/// Holds a file of a save in progress, so that no other running copy takes it for a leftover of a killed one.
class FileLock {
public:
    explicit FileLock(const QString& path);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    int m_handle;
};

/// Whether a plain file at `path` holds exactly `bytes`, so that saving them there would change nothing.
bool HoldsBytes(const QString& path, QByteArrayView bytes);

/// As SaveBytes, but a file that holds these bytes already is left as it is.
void UpdateBytes(const QString& path, QByteArrayView bytes);

/// Replaces files that belong together, such as an index and its keys: all of them or none.
///
///     FileSwap swap;
///     swap.Add(indexPath, index);
///     swap.Add(keysPath, keys);
///     swap.Commit();
///
/// The files lie in the folder of the first one and in the folders directly within it. Without Commit nothing changes.
/// A journal in that folder names every file that the swap stages, from the first on, so that FinishFileSwaps removes
/// them when the program was killed before Commit, and completes the swap when it was killed while Commit ran.
///
/// The swap holds its folders from the first file on: where another program renames one meanwhile, every step goes on
/// in the folder held, wherever it went, and Commit refuses, changing nothing, when another folder, or none, has taken
/// the name of one held.
class FileSwap {
public:
    FileSwap() = default;
    /// A swap whose files lie in these folders as they are now, the folder of its first file first, held before the
    /// caller reads what it saves from there: a folder put in the place of one of them before Commit is refused,
    /// whatever the caller read. A folder that is not there yet is held once a file of the swap lies in it.
    explicit FileSwap(const QStringList& folders);
    FileSwap(const FileSwap&) = delete;
    FileSwap& operator=(const FileSwap&) = delete;
    ~FileSwap();

    /// With Links::Refuse a link in the place of `path` is replaced itself, and what it names is left as it is.
    void Add(const QString& path, QByteArrayView bytes, Spelling spelling = Spelling::AsOnDisk,
             Links links = Links::Follow);

    /// For a file too large to build in memory: the name of an empty file to fill in place of `path`.
    QString Stage(const QString& path, Spelling spelling = Spelling::AsOnDisk);

    /// The new set's `path` holds what `source` holds now: a second name of that file where the file system allows,
    /// else a copy. With Remove of the source, a file is moved, or several are swapped, together with the set.
    void AddCopyOf(const QString& path, const QString& source, Spelling spelling = Spelling::AsOnDisk,
                   Links links = Links::Follow);

    /// The new set has no such file: a link of that name goes itself, never the file that it names.
    void Remove(const QString& path);

    /// The folder `from`, directly within the folder of the swap's first file, takes the name `to` beside it when
    /// Commit puts the files in place, and goes back with them when they go back. `to` must not be there.
    void MoveFolder(const QString& from, const QString& to);

    /// Writes the bytes over a file's own at `at`, which may be its end, when Commit puts the rest in place: for a
    /// part that only grows or changes in a few places, too large to copy for each change. Old and new bytes are kept
    /// in the journal, so that a kill leaves the file as it was or as it is to be.
    void Patch(const QString& path, qint64 at, const QByteArray& bytes);

    /// Puts every file in place, or leaves every one as it was and throws Error with the system's reason and the
    /// name of the file that could not be written.
    void Commit();

    struct Entry {
        QString Target;
        QString Staged;      // empty when the target is only removed
        QString Backup;      // where the old file waits during Commit; empty when there is none
        bool Linked = false; // whether Backup is a second name of the old file, which then stays in its place
        bool Placed = false;
    };

    struct MovedFolder {
        QString From;
        QString To;
        bool Moved = false;
    };

    struct Patched {
        QString Target;
        qint64 At = 0;
        qint64 OldSize = 0; // of the file before the first of its patches
        QByteArray Bytes;
        QByteArray Old; // what the bytes cover of the file as it was
    };

private:
    void Enter(const Entry& entry);
    void Journal(const QString& target, const QString& staged);
    /// A name of the program's own beside the target, entered and journalled before anything takes it.
    QString EnterStaged(const QString& target);
    /// An empty staged file for the target, open to no one yet.
    QString StageEmpty(const QString& path, Spelling spelling, Links links = Links::Follow);
    /// Keeps a staged file from being taken for a leftover of a killed save while this one runs.
    void Lock(const QString& staged);
    void Place(Entry& entry);
    void RollBack();
    /// Holds the folder of a file of the swap, and that of the first file before it.
    void HoldFolderOf(const QString& path);
    /// The name that reaches a file of the swap in its folder as held.
    QString At(const QString& path) const;
    /// Throws Error where another folder, or none, has taken the name of one that the swap holds.
    void RefuseMovedFolder() const;

    std::vector<Entry> m_entries;
    std::vector<Patched> m_patches;
    std::vector<MovedFolder> m_folders;
    std::vector<std::unique_ptr<FileLock>> m_locks; // of the staged files
    QStringList m_filledElsewhere;                  // staged files that the caller writes, not yet on the disk
    QString m_first;                                // the first file of the swap, in whose folder the journal lies
    HeldFolders m_held;                             // the folders of the swap's files
    QString m_journal;
    std::unique_ptr<FileLock> m_journalLock;
    std::unique_ptr<QFile> m_journalFile; // open while files are staged
};

/// What a folder's finisher makes of a journal, from the files that it names.
enum class JournalVerdict {
    Obey,   ///< a save of a set of the program's own that a kill stopped
    Busy,   ///< such a save, whose set another running copy holds now: left for later
    Refuse, ///< not the program's own: left as it is, and reported
};
struct JournalJudgement {
    JournalVerdict Verdict = JournalVerdict::Refuse;
    std::shared_ptr<void> Hold; ///< kept while the journal is obeyed, such as the lock of its set
};
/// Judges a journal by the files that it replaces, removes or patches, and the folders that it moves, which are named
/// with a slash at their end.
using JournalJudge = std::function<JournalJudgement(const QStringList& targets)>;

/// The judge of a folder whose saved sets are the files there, or in the folders directly within it, that match one of
/// the masks.
JournalJudge FilesMatching(const QStringList& masks);

/// Completes what a killed program left of the swaps in this folder: each set of files is then all old or all new.
/// A journal is obeyed only when it is the program's own: a regular file of this user, that no running save holds,
/// that names files of this folder and those directly within it, the staging names of the program's own beside them,
/// and files that the judge takes for a set of the program's own. Any other is left as it is, and the answer lists
/// it. Then removes the program's own files that a killed save left, when they are older than this run and no running
/// save holds them.
[[nodiscard]] QStringList FinishFileSwaps(const QString& folder, const JournalJudge& judge);

/// Called before each call to the file system by which a swap changes a file, and before each write of a store that
/// changes its files in place in an order that keeps them readable, so that a test can stop the program there.
inline void (*SwapStepWatcher)() = nullptr;

} // namespace kelo
