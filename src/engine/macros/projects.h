#pragma once

// Project IDs. Each project has a folder of its own in DataFolder, with its settings, presets, macros and work files.
// The general project is DataFolder itself, and its ID is the login name.

#include <QStringList>

#include <vector>

namespace kelo {

struct ProjectEntry {
    QString Id;
    QString Name; ///< As it is listed.
    QString Folder;

    QString SettingsFile() const;
    bool InUse() const;
    bool CanRemove() const;
};

/// Those whose settings have been saved; the general one first.
std::vector<ProjectEntry> ListProjects();

/// Whether a project could be made under that ID. Says so when not.
bool IDIsNew(const QString& id);

/// Asks for an ID, makes its folder and starts afresh in it. Returns whether it did.
bool AddProject();

/// Leaves the work behind, and takes the folders and settings of another project. Returns whether it did.
bool EnterProject(const QString& id);

/// Whether the file is one of the program's own, which go with a project unless the user says otherwise.
bool BelongsToProject(const QString& fileName);

/// Deletes the files, and the folder too if nothing is left in it. Throws Error.
void RemoveProjectFiles(const QString& folder, const QStringList& fileNames);

} // namespace kelo
