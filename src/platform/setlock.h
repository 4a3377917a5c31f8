// One writer at a time for files that are read, changed and written back whole, in this and every other running copy.
#pragma once

#include <QString>

namespace kelo {

/// Holds the system's lock on a hidden file beside `path` for as long as it lives, so that no other running copy
/// writes the file, or the set that it begins, between this copy's reading and its writing. The lock ends with the
/// process that holds it, however that ends. Copies that wait take it before one that comes later, so that a copy
/// that saves again and again keeps no other waiting. The same program may take it again while it holds it. Where the
/// folder takes no lock file, as one that cannot be written, no lock is held: no save can change the file there either;
/// nor where its file system keeps no locks, on which the program works as it would alone.
class SetLock {
public:
    static constexpr int Patience = 5000; // ms: several saves of another copy

    /// Throws Error when another running copy still holds the lock after `patience` ms.
    explicit SetLock(const QString& path, int patience = Patience);
    SetLock(const SetLock&) = delete;
    SetLock& operator=(const SetLock&) = delete;
    ~SetLock();

    /// The lock file of `path`.
    static QString PathOf(const QString& path);

private:
    QString m_lockFile;
    bool m_taken = false; ///< false where no lock file can be made
};

} // namespace kelo
