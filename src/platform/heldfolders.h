// Folders held by a handle while files in them are saved together, so that every step of the save reaches the folder
// that it began in.
#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>
#include <vector>

namespace kelo {

/// Holds folders open. Another program may rename a folder while its files are saved and put another folder in its
/// place: the names reached through the handles stay those of the folder held, wherever it went, so that a save
/// finishes or is undone there, and the folder now at the name is told apart.
class HeldFolders {
public:
    HeldFolders() = default;
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;
    ~HeldFolders();

    /// Holds the folder, named as a clean absolute path; where it cannot be held, it is reached and synced by its name.
    /// Held folders are asked for in order: a folder directly within one held already is held through that one's
    /// handle.
    void Hold(const QString& folder);

    /// Whether the folder is held.
    bool Holds(const QString& folder) const;

    /// The name that reaches `path`, a file or folder directly within a held folder, through the handle of that folder;
    /// `path` itself where none of its folder is held.
    QString Through(const QString& path) const;

    /// A held folder that another folder has replaced at its name, or that has gone from it.
    std::optional<QString> Moved() const;

    /// Writes the names of every held folder to the disk, so that what was renamed, made or removed there lasts a
    /// power cut.
    void Sync() const;

private:
    struct Held {
        QString Folder;
        int Handle = -1;
        bool Readable = false; // opened for reading, which its sync needs
        dev_t Device = 0;
        ino_t Inode = 0;
    };
    const Held* Of(const QString& folder) const;
    std::vector<Held> m_held;
    std::vector<QString> m_named; // asked for, not held
};

/// Writes the names of the folder of `path` to the disk: a rename, made or removed file there then lasts a power cut.
void SyncFolderOf(const QString& path);

/// Called with each folder whose names are written to the disk, so that a test can see when that is.
inline void (*FolderSyncWatcher)(const QString& folder) = nullptr;

} // namespace kelo
