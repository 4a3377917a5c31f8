// One writer at a time for a structure database, in this and in every other running copy of the program.
#pragma once

#include <QString>

#include <atomic>
#include <memory>

namespace kelo {

/// Holds the lock beside a database's directory part for as long as it lives. A copy of the program that wants it
/// while another holds it waits a little, then is refused with an Error that names the holder. The same program may
/// take it again while it holds it. Taking it first completes what a killed save left of the database's folder.
class GcsdLock {
public:
    static constexpr int Patience = 5000; // ms: several adds of another copy

    /// How often the lock files that the program holds are marked as in use, in ms. A copy on another computer, which
    /// cannot ask the system whether the holder runs, takes a lock for left over only when it has itself seen it go
    /// unmarked for longer than this, and the lock is an hour old.
    static inline std::atomic<int> RenewEvery{10 * 60 * 1000};

    explicit GcsdLock(const QString& gcsdPath, int patience = Patience);
    GcsdLock(const GcsdLock&) = delete;
    GcsdLock& operator=(const GcsdLock&) = delete;
    ~GcsdLock();

    /// The lock, or nothing when another running copy holds it after `patience` ms.
    static std::unique_ptr<GcsdLock> TryTake(const QString& gcsdPath, int patience);

    /// The lock for reading the database: nothing where its folder takes no lock file, as on a disk that cannot be
    /// written, where no copy changes it. Throws Error when another running copy holds it after waiting.
    static std::unique_ptr<GcsdLock> ForReading(const QString& gcsdPath);

    /// The lock file of a database, one for every spelling of its name.
    static QString PathOf(const QString& gcsdPath);

private:
    struct Held {};
    GcsdLock(const QString& key, const QString& identity, Held);
    QString m_key;
    QString m_identity; ///< the lock file as the system knows it, whatever the spelling of its path
};

/// Completes the saves of the databases of a folder that a killed program left unfinished, each while it holds the
/// database's lock. A journal is obeyed only when it names the parts of databases there, with the structure files
/// of their own folders: any other is left as it is and logged with its path, and the user's space groups, which are
/// saved there too.
void FinishGcsdSavesIn(const QString& folder);

} // namespace kelo
