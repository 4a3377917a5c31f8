// Where the ICSD lies: the list of known ICSD files kept in "icsd.fiz", and single entries exported as structure
// files.
#pragma once

#include "engine/model/structure.h"

#include <QString>
#include <QStringList>

namespace kelo {

/// Files of fewer bytes than this are no ICSD.
constexpr qint64 SmallestIcsdFile = 1048576;

/// The files of "icsd.fiz" in the structure-database folder that are large enough, then `current`.
QStringList IcsdCandidates(const QString& current);

/// Writes the list, each entry without a tail " <...>". Throws Error.
void SaveIcsdList(const QStringList& entries);

/// "FIZ12345.csf" in the structure-database folder.
QString IcsdExportPath(int code, const QString& extension);

/// Writes the entry as a structure exchange file and, unless there is one, as a CIF, unless the exchange file exists
/// already; returns the exchange file's path, or empty when the entry cannot be read. Throws Error.
QString ExportIcsdEntry(const QString& icsdPath, int code, const StructRec& options);

} // namespace kelo
