// Writing files so that a failure, which throws Error, leaves the old contents.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kelo {

/// The name of a saved file where one of the same name in other letters is there already: that one's, or as given by a
/// caller that has made sure there is none (which spares a look through a large folder).
enum class Spelling { AsOnDisk, AsGiven };

/// Writes beside the file, then replaces it. A link is followed to a plain file; anything else that is not a plain
/// file is refused.
void SaveBytes(const QString& path, QByteArrayView bytes, Spelling spelling = Spelling::AsOnDisk);

/// Adds to the end of a file, which is created when missing.
void AppendBytes(const QString& path, QByteArrayView bytes);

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

/// Replaces files that belong together, such as an index and its keys: all of them or none.
///
///     FileSwap swap;
///     swap.Add(indexPath, index);
///     swap.Add(keysPath, keys);
///     swap.Commit();
///
/// The files lie in the folder of the first one and in the folders directly within it. Without Commit nothing changes.
/// While Commit runs, a journal in that folder lists the swap, so that FinishFileSwaps can complete it when the
/// program was killed half-way.
class FileSwap {
public:
    FileSwap() = default;
    FileSwap(const FileSwap&) = delete;
    FileSwap& operator=(const FileSwap&) = delete;
    ~FileSwap();

    void Add(const QString& path, QByteArrayView bytes);

    /// For a file too large to build in memory: the name of an empty file to fill in place of `path`.
    QString Stage(const QString& path);

    /// The new set's `path` holds what `source` holds now: a second name of that file where the file system allows,
    /// else a copy. With Remove of the source, a file is moved, or several are swapped, together with the set.
    void AddCopyOf(const QString& path, const QString& source, Spelling spelling = Spelling::AsOnDisk);

    /// The new set has no such file.
    void Remove(const QString& path);

    void Commit();

    struct Entry {
        QString Target;
        QString Staged;      // empty when the target is only removed
        QString Backup;      // where the old file waits during Commit; empty when there is none
        bool Linked = false; // whether Backup is a second name of the old file, which then stays in its place
        bool Placed = false;
    };

private:
    void Enter(const Entry& entry);
    /// Keeps a staged file from being taken for a leftover of a killed save while this one runs.
    void Lock(const QString& staged);
    static void Place(Entry& entry);
    void RollBack();

    std::vector<Entry> m_entries;
    std::vector<std::unique_ptr<FileLock>> m_locks; // of the staged files
    QString m_journal;
};

/// Completes what a killed program left of the swaps in this folder: each set of files is then all old or all new.
/// A journal that names a file of another folder, but one directly within this, is removed undone; the answer lists
/// such journals. Then removes the program's own files that a killed save left, when they are older than this run
/// and no running save holds them.
[[nodiscard]] QStringList FinishFileSwaps(const QString& folder);

/// Called before each step of a swap that changes a file, and before each write of a store that changes its files in
/// place in an order that keeps them readable, so that a test can stop the program there.
inline void (*SwapStepWatcher)() = nullptr;

} // namespace kelo
