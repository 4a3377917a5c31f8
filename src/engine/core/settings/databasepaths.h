// Where the reference databases and their index files lie.
#pragma once

#include <QString>

namespace kelo {

/// Gives RefDbPaths its built-in values. It is part of LoadDefaults, and needs the user's folders.
void DatabasePaths();

/// A file in the folder of the index files.
QString PdfFile(const QString& name);
/// A file in the folder of the program's own structure databases.
QString CsdFile(const QString& name);

/// Whether a source of cards is a relational database, not a file.
inline bool IsRDBName(const QString& source)
{
    return source.startsWith(u"RDB-");
}

} // namespace kelo
