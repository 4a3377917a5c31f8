/*
 * Reads and writes the list of known ICSD files as lines of text, and exports single entries under
 * names made from their collection code. The exported files double as a store: a later request for
 * the same code finds the exchange file by its name and reads nothing from the ICSD.
 */
#include "engine/structures/database/icsdlocation.h"

#include "engine/core/settings/databasepaths.h"
#include "engine/structures/files/cifwriter.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/icsd/icsdentry.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QRegularExpression>

namespace kelo {

namespace {

QString ListFile()
{
    return CsdFile("icsd.fiz");
}

/// The path of a list entry, without a text in angle brackets after it.
QString WithoutAngleTail(const QString& entry)
{
    // The blank before the bracket is required: "a.dat <x>" becomes "a.dat", while "a<x>" stays
    // whole.
    static const QRegularExpression tail(R"(\s+<[^>]*>\s*$)");
    QString path = entry;
    path.remove(tail);
    return path.trimmed();
}

} // namespace

QStringList IcsdCandidates(const QString& current)
{
    QStringList candidates;
    // An unreadable list leaves the current path.
    for (const QString& line : ReadLinesIfAny(ListFile()))
        if (const QString path = line.trimmed();
            !path.isEmpty() && SafeFileLen(path) >= SmallestIcsdFile && !candidates.contains(path))
            candidates << path;
    // The current path skips the size test, so it is offered even when its file is small or
    // missing.
    if (!current.isEmpty() && !candidates.contains(current))
        candidates << current;
    return candidates;
}

void SaveIcsdList(const QStringList& entries)
{
    QStringList lines;
    for (const QString& entry : entries)
        lines << WithoutAngleTail(entry);
    SaveLines(ListFile(), lines);
}

QString IcsdExportPath(int code, const QString& extension)
{
    return CsdFile("FIZ" + QString::number(code) + "." + extension);
}

QString ExportIcsdEntry(const QString& icsdPath, int code, const StructRec& options)
{
    const QString csf = IcsdExportPath(code, "csf");
    // An existing export is returned whatever `options` holds; they count only when the entry is
    // read anew.
    if (FileExists(csf))
        return csf;
    const std::optional<IcsdEntry> entry = ReadIcsdEntry(icsdPath, code, -1, options);
    if (!entry)
        return {};
    WriteCsf(csf, entry->Read.Value);
    if (const QString cif = IcsdExportPath(code, "cif"); !FileExists(cif))
        WriteCif(cif, entry->Read.Value);
    return csf;
}

} // namespace kelo
