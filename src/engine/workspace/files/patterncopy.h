// Copying the files of the current pattern to another folder, and deleting files on either side.
#pragma once

#include <QString>

#include <vector>

namespace kelo {

/// Where a file of the current pattern was found. The values are those the list stores.
enum class FileOrigin { PatternFolder = 0, WorkFolder = 1, UserFolder = 2 };

struct CopySource {
    FileOrigin Origin = FileOrigin::PatternFolder;
    QString Name;
    qint64 Size = 0; // bytes

    QString Folder() const;
    QString Path() const { return Folder() + Name; }
};

/// The files that share the current pattern's base name, in its own folder, the work folder and the user folder,
/// each folder once and none that is the destination.
std::vector<CopySource> ListCopySources(const QString& destination);

/// The files of a folder, without folders and hidden files; empty when it cannot be read.
std::vector<QString> ListFolderFiles(const QString& folder);

/// The sum of the files' sizes in KB, each rounded up.
qint64 TotalKB(const std::vector<CopySource>& sources, const std::vector<bool>& checked);

/// Copies one file into the destination, asking before it replaces a file there, which goes to the recycle bin when the
/// preferences say so. A destination that is the very file under another name (a link, a mount) is refused. Logs each
/// copy. Returns whether the file was copied.
bool CopyToFolder(const CopySource& source, const QString& destination);

/// Deletes a listed file after asking, to the trash if the preferences say so. The loaded pattern's own file, under
/// whatever name, is refused with a message.
bool DeleteListedFile(const QString& path);

} // namespace kelo
