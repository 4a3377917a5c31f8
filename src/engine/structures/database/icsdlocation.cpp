#include "engine/structures/database/icsdlocation.h"

#include "engine/core/settings/databasepaths.h"
#include "engine/structures/files/cifwriter.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/icsd/icsdentry.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QRegularExpression>

#include <cmath>

namespace kelo {

namespace {

QString ListFile()
{
    return CsdFile("icsd.fiz");
}

/// The path of a list entry, without a text in angle brackets after it.
QString WithoutAngleTail(const QString& entry)
{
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

int IcsdCodeFromName(const QString& fileName)
{
    const QString name = StripExt(FilePart(fileName)).toLower();
    if (!name.startsWith("fiz") && !name.startsWith("icsd"))
        return 0;
    static const QRegularExpression number(R"((\d[\d ]*(\.\d*)?([eE][+-]?\d+)?))");
    const auto match = number.match(name);
    if (!match.hasMatch())
        return 0;
    QString digits = match.captured(1);
    digits.remove(' ');
    const double value = digits.toDouble();
    return value >= 1 && value < 2147483647 ? int(std::nearbyint(value)) : 0;
}

QString IcsdExportPath(int code, const QString& extension)
{
    return CsdFile("FIZ" + QString::number(code) + "." + extension);
}

QString ExportIcsdEntry(const QString& icsdPath, int code, const StructRec& options)
{
    const QString csf = IcsdExportPath(code, "csf");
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
