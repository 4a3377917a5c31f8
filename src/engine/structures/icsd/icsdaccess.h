// The ICSD in its two forms: a database reached through SQL, or one binary entry file with its index files.
#pragma once

#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace kelo {

/// The database form: an Access database (".mde", ".mdb") through ODBC, or an SQLite copy (".sqlite").
bool IsIcsdDatabase(const QString& icsdPath);

/// Where an entry is: the IDNUM of its rows in the database form, the byte offset of its record in the file form.
/// `entry` 0 or more names the entry directly; below 0 it is looked up by its collection code. A code below 1 only
/// checks that the ICSD is there. None, with the reason on the status line, when it cannot be found.
std::optional<qint64> OpenIcsdIndex(const QString& icsdPath, int code, int entry);

/// The first of the file form's index files, "index.col" and "index.rel", that lies neither beside the entry file nor
/// in its subfolder "index"; empty when both are there.
QString MissingIcsdIndexFile(const QString& icsdPath);

/// The file form's index of collection codes, "index.col".
QString IcsdCodeIndexPath(const QString& icsdPath);

/// Opens the database unless it is open; the password is asked from the user each time it is opened, and kept
/// nowhere. Throws Error when it cannot be opened.
void OpenIcsdDatabase(const QString& icsdPath);

/// Closes the database, unless a long operation with a progress gauge runs, which reads entry after entry.
void CloseIcsd();

/// The rows of `table` whose `keyColumn` equals `key`, in their order; the columns in the table's order. The names
/// are the program's own; the key goes to the query as a bound value. Throws Error.
std::vector<QSqlRecord> IcsdRows(const QString& table, const QString& keyColumn, const QVariant& key);

/// The remarks section of the ICSD help text, which the file form needs, cut out once into the structure-database
/// folder.
void ExtractIcsdRemarks(const QString& icsdPath);

} // namespace kelo
