// The files of a database of the user's own structures as a whole: its parts, header and notice, making, renaming and
// deleting it, the names of its structure files, and its log.
#pragma once

#include "engine/structures/database/gcsd.h"

#include <QDateTime>
#include <QStringList>

#include <array>
#include <optional>

namespace kelo {

inline constexpr std::array GcsdAllParts{GcsdPart::Directory, GcsdPart::Atoms, GcsdPart::Texts, GcsdPart::Keys};

/// The path of one part of the database.
QString GcsdPartPath(const QString& gcsdPath, GcsdPart part);
/// The paths of the four parts, in the order of `GcsdAllParts`.
std::array<QString, 4> GcsdPartPaths(const QString& gcsdPath);
/// The database that a name in other letters names, where its own letters name none: the directory part as it is
/// spelled on the disk, so that the database is changed, locked and logged as the one that it is, and no parts of the
/// name as given are made beside its own. A name that is there, or that names no database, is as given.
QString GcsdAsOnDisk(const QString& gcsdPath);
/// Refuses a change of a database whose part is a link, where the change would write through it into the file that it
/// names: another database's part, or a file of no database. Throws Error.
void RefuseLinkedParts(const QString& gcsdPath);
/// Throws the Error that says the directory part is no database's.
[[noreturn]] void ThrowInvalidGcsd(const QString& gcsdPath);

struct GcsdCounts {
    int RecordCount = 0;
    int LastNumber = 0; // the highest number given so far
};

/// Nothing when the directory part is no database's.
std::optional<GcsdCounts> ReadGcsdCounts(const QString& gcsdPath);

/// The notice of a database's header; empty when it has none or cannot be read.
QString ReadGcsdNotice(const QString& gcsdPath);
/// Writes the notice, trimmed and cut after 400 characters, into the header. Throws Error.
void SaveGcsdNotice(const QString& gcsdPath, const QString& notice);

/// Makes an empty database whose first structure takes `firstNumber`. Throws Error.
void CreateGcsd(const QString& gcsdPath, int firstNumber);

/// Gives the four parts the base name of `newPath`, and the log and the structure folder too unless one of the new
/// name is there, all together: a fault leaves them all under their old names. Throws Error, before anything moves when
/// a part of the new name exists.
void RenameGcsd(const QString& gcsdPath, const QString& newPath);

/// Deletes the four parts, the log and the structure folder, all with `toTrash` into the desktop's trash where it has
/// one, else for good. Returns where they are in the trash. Throws Error.
QStringList DeleteGcsd(const QString& gcsdPath, bool toTrash = false);

/// The databases of the structure-database folder, by full path and name.
QStringList GcsdFilesOfFolder();
/// Whether the databases that the installation's owner made in the program's folder for every user are offered: with
/// settings of each user's own, to every user but the owner.
bool SharedGcsdOffered();
/// Whether the database lies in the program's folder of databases for every user, and is offered there: no user but
/// the owner may change it.
bool IsSharedGcsd(const QString& gcsdPath);
/// Whether the database must not be changed: a built-in one, or one of the program's folder for every user.
bool IsReadOnlyGcsd(const QString& gcsdPath);
/// The databases of the program's folder for every user that hold structures, by full path and name; none where they
/// are not offered.
QStringList SharedGcsdFiles();
/// The GCSD path that names the database: its name alone in the structure-database folder, else its full path.
QString GcsdPathOf(const QString& file);

/// The databases of the structure-database folder but `gcsdPath`, by full path and name, that hold structures, and
/// after them those of the program's folder for every user: where a structure recalled by its number from outside the
/// database window is looked for when the current database lacks it.
QStringList OtherGcsdFiles(const QString& gcsdPath);

/// Whether a set was built from the ICSD, as its path says by holding "icsd" in any case.
bool IsIcsdPath(const QString& gcsdPath);
/// "FIZ" and the number in a set built from the ICSD; else "GCS" and the number.
QString CSDNumberLabel(const QString& gcsdPath, int number);
/// The folder of a database's structure files: its path without the extension, as a folder.
QString CSDStructFolder(const QString& gcsdPath);
/// "GCS1234_NaCl - Na Cl.csf": the label, the short name and the formula.
QString CSDStructFileName(const QString& label, const QString& phaseId, const QString& formula);
/// The name of a structure file under another label: GCS12_x.csf becomes GCS5_x.csf, cut as a new one would be where
/// a longer label makes it pass what a file system takes.
QString CSDRelabelledFileName(const QString& fileName, const QString& oldLabel, const QString& label);

/// "12/29/26 10:07 - text", or with the year first where the system puts it first.
QString GcsdLogLine(const QDateTime& when, const QString& text);
/// Appends "date - text" to the database's log, which must be a regular file and no link; a fault goes to the error
/// routine, and the event is lost. A database of the program's folder for every user keeps its log as it is.
void LogGcsdEvent(const QString& gcsdPath, const QString& text);
/// Shows the text on the status line and logs it with "!!! " in front: a structure that was not added, or what was
/// done to the database as a whole.
void AnnounceGcsdEvent(const QString& gcsdPath, const QString& text);

} // namespace kelo
