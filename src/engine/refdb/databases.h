#pragma once

// The table of installed reference databases. A `db` is a number of RefDB, and holds only until the table is loaded
// again; what must last longer keeps the database's name.

#include "engine/model/refdatabases.h"
#include "engine/refdb/index/cardindex.h"

#include <QStringList>

#include <memory>

namespace kelo {

class FileSwap;

/// The files that the program saves together in the index folder: the index files of a database, its companions, the
/// directories of the data files and the literature indexes.
inline const QStringList IndexFileMasks{"*.xid", "*.sid", "*.rid", "*.lid", "*.cid", "*.zid", "*.mid",
                                        "*.who", "*.grp", "*.fid", "*.xrd", "*.idx", "*.ref", "*.n??"};

/// The folder of the index files and user files.
QString IndexFolder();

/// The file whose lock, for a database of the index folder, a running copy holds while it puts the database's set of
/// files in place, and while it maps them: else it could map some of the old set and some of the new. Whoever holds
/// it must not load the table.
QString IndexSetLockPath(const QString& name);

/// Commits a swap that puts the files of the databases of these names in place, holding the lock of each of their sets.
void CommitDatabases(FileSwap& swap, QStringList names);

/// Builds the table anew: the default user file, the starter database, then the index folder's databases by name.
/// The current databases, search flags and list order stay with their databases. Damaged ones are reported.
void LoadPDFIndex();

/// Whether the database is one of the user's reference files; the shipped database has their layout and kind, but is
/// not the user's to add to, and is not marked as a user file.
bool IsUserReferenceFile(const RefDBRec& database);

/// Keeps the names of the databases that searches cover, the main one and those with the search flag, for the next
/// session, which takes them as its search flags when it first loads the table.
void RememberSearchedDatabases();

/// The mapped files of a database that has cards. They stay valid, and the same, for as long as they are held.
std::shared_ptr<const CardIndex> OpenIndex(int db);

/// The database with this base name, whatever its case; or the first of this kind.
std::optional<int> FindDB(const QString& name);
std::optional<int> FindDBOfKind(int kind);

/// Without folder and extension.
QString DBName(int db);
/// The path of the database's files without their extension, and of one of them.
QString DBBasePath(int db);
QString DBFileName(int db, const QString& extension);

/// A user file that can be changed: it lies in the index folder.
bool IsLocalPDF(int db);
/// Indexes a relational database.
bool IsLinkedDB(int db);

/// Whether cards can be read: some database has any, and the index builder is not running.
bool PDFReady();
/// The same, but tells the user why not, and offers the index builder.
bool CheckPDFIndex();
/// Whether the index builder is running; if so, says that access is denied.
bool WarnCDIndexing();

enum class IndexFault { Obsolete, Missing, Absent };
/// Reports a fault of an index file and, where that would help, offers the index builder.
void IndexFileError(IndexFault fault, const QString& path = {});

/// `db` if it is a database with cards or a MainDb; else the best substitute.
int ValidateDbIndex(int db);

/// 2 when the program's own calculated patterns are installed, else 1 for others, else 0.
int LinkedDbLevel();

/// The databases with cards calculated from the ICSD: the program's own first, then those of the kinds that the
/// reference files give such patterns.
std::vector<int> IcsdPatternDatabases();

/// Deletes all files of a database and loads the table again. A failure is reported.
bool KillDBIndex(int db);
/// Deletes the files of the database at `basePath`, while the caller holds the lock of its set; false when one stays,
/// which the status line says.
bool KillIndexFiles(const QString& basePath);

} // namespace kelo
