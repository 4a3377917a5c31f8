// Where the system keeps the program's files and the user's. Folders end in "/".
#pragma once

#include <QString>

namespace kelo {

/// The name of the program's folder in the user's profile.
inline const QString AppDataName = QStringLiteral("QLV Kelo 6");

/// That folder, under the generic data location (XDG_DATA_HOME). It may not exist yet.
QString ProfileFolder();

/// The running program and its folder.
QString ProgramFile();
QString ProgramFolder();

/// The file of the loaded shared library whose name begins with `name`; that name when there is none.
QString LoadedLibraryFile(const QString& name);

/// The read-only files that come with the program: ShippedFile("icons/open.svg").
QString ShippedFolder();
inline QString ShippedFile(const QString& relativePath)
{
    return ShippedFolder() + relativePath;
}

/// The program's private temporary folder, which only its user may enter and which goes with all its files when
/// the program ends.
QString TempFolder();

/// A folder that the system keeps in memory, in which this user may make folders of their own: the runtime folder
/// (XDG_RUNTIME_DIR), else /dev/shm; empty when it offers neither. Making and removing a folder there costs next to
/// nothing, where on a disk it takes as long as a short run's work.
QString MemoryFolder();

/// A name that no other call and no other running copy gets. It lies in a private folder, which goes
/// with all its files when the program ends.
QString TempFileName(const QString& ext = "tmp");

/// Empty when the system gives none.
QString LoginName();

} // namespace kelo
