/*
 * Reads the counts in a structure database's header, and the editorial text of one structure from
 * its exchange file. The two functions are independent and share no state. Both turn a read error
 * into an invalid or empty result, so the caller tests the result.
 */
#include "engine/structures/files/csdentrypoints.h"

#include "engine/model/refdatabases.h"
#include "engine/services/files/reportlines.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/strings.h"
#include "platform/codec.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QDir>

namespace kelo {

CsdCount CsdCountText(const QString& file)
{
    CsdCount result;
    QString path = file.isEmpty() ? RefDbPaths.GcsdFile : file;
    if (FolderPart(path).isEmpty())
        path = AddSlash(RefDbPaths.CsdFolder) + path;
    try {
        // Twelve bytes hold the four-byte tag and two 32-bit counts, which must be read in this
        // order.
        Codec header(ReadBytesAt(path, 0, 12));
        if (header.ReadRaw(4) != "gcsd")
            return result;
        result.Count = header.Read<qint32>();
        result.SecondCount = header.Read<qint32>();
        // Set last, so a header that breaks off stays invalid even when the first count was read.
        result.Valid = result.Count >= 0 && result.SecondCount >= 0;
    } catch (const Error&) {
        return result;
    }
    if (result.Valid && !file.isEmpty())
        result.Description = FilePart(path) + u' ' +
                             InAngles(ResTextSub(Str::StructuresCount, QString::number(result.Count)) +
                                      QStringLiteral(" @") + FileDateText(path));
    return result;
}

std::optional<QString> EditorialFromCsf(const QString& folder, const QString& stem)
{
    // Sorted by name, so the choice among several matches does not depend on the folder's own
    // order.
    const QStringList files = QDir(folder).entryList({stem + "_*.csf"}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return std::nullopt;
    try {
        // A file larger than any that the program writes is none of its structure files, and is not read whole.
        const QByteArray bytes = ReadBytes(AddSlash(folder) + files.front(), LargestCsfFile + 1);
        if (bytes.size() > LargestCsfFile)
            return std::nullopt;
        const QStringList lines = SplitLines(DecodeText(bytes));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines[i].startsWith(QString(Str::EditTag)))
                continue;
            QString text = lines[i].mid(6).trimmed();
            // Continuation lines begin with a blank: "EDIT: a" followed by "  b" gives "a b".
            while (++i < lines.size() && lines[i].startsWith(u' '))
                text += u' ' + lines[i].trimmed();
            return text;
        }
    } catch (const Error&) {
        // An unreadable file gives no editorial text.
    }
    return std::nullopt;
}

} // namespace kelo
