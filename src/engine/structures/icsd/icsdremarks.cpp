/*
 * Turns the short codes of database entries into readable text by searching two side files.
 * Remarks are found by a key in a text file and journal titles through a pointer in a binary one;
 * both files are read afresh at each lookup. A failed search is no error: remarks fall back to the
 * code or text given, and a title is simply absent. The remaining functions only format or clean
 * text.
 */
#include "engine/structures/icsd/icsdremarks.h"

#include "engine/model/refdatabases.h"
#include "platform/codec.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"

namespace kelo {

namespace {

// Both limits are exclusive: a remark of exactly 1 or 100 leaves the structure ambient.
constexpr double AmbientPressure = 1;
constexpr double AmbientTemperature = 100;

// Empty where the folder is not set or the file is missing, so that a search in it finds nothing.
QString RemarksText()
{
    const QString path = AddSlash(RefDbPaths.CsdFolder) + "icsd.rem";
    return RefDbPaths.CsdFolder.isEmpty() || !FileExists(path) ? QString() : FromAnsi(ReadBytes(path));
}

/// The remark after `key`, whose length the character three places before the key's carriage return gives.
std::optional<QString> FindRemark(const QString& key)
{
    const QString remarks = RemarksText();
    const qsizetype p = remarks.indexOf(key);
    // Covers both a key that is not found (-1) and one too near the start to have a length before
    // it.
    if (p < 3)
        return std::nullopt;
    const int length = remarks[p - 3].unicode();
    if (length <= 0)
        return std::nullopt;
    // The length includes the key: with "\r   12 ", 7 characters, a length of 30 leaves 23 for the
    // remark.
    QString piece = length > key.size() ? remarks.mid(p + key.size(), length - key.size()).trimmed() : QString();
    // Joins the lines of the remark and reduces runs of blanks to one: "a \r b" becomes "a b".
    QString compact;
    for (const QChar c : piece) {
        if (c == u'\r')
            continue;
        if (c == u' ' && compact.endsWith(u' '))
            continue;
        compact += c;
    }
    return compact;
}

} // namespace

QString RemarkText(int code)
{
    // The closing blank keeps 12 from matching 120, and the carriage return ties the number to the
    // start of a line.
    return FindRemark(QStringLiteral("\r   ") + QString::number(code) + u' ')
        .value_or(QStringLiteral("Code=") + QString::number(code));
}

QString RemarkByText(const QString& text, StructRec& header)
{
    const QString start = text.left(4).toLower();
    // Starts at the blank after the three-letter word, so "TEM 293" gives 293. The flag is only
    // set here, so a later remark does not clear it.
    const double value = Val(QStringView(text).mid(3));
    if ((start == u"pre " && value > AmbientPressure) || (start == u"tem " && value > AmbientTemperature))
        header.NonAmbient = true;
    return FindRemark(QStringLiteral("\r ") + text + u' ').value_or(text);
}

// Follows a pointer: a CODEN found at byte 500 has a 4-byte number at 491, and if that is 2000,
// the title's length is at 2003 and its text from 2004.
std::optional<QString> LookupCodenFile(const QString& icsdPath, const QString& coden)
{
    const QString path = AddSlash(FolderPart(icsdPath)) + "coden.rez";
    if (coden.isEmpty() || !FileExists(path))
        return std::nullopt;
    try {
        const QByteArray bytes = ReadBytes(path);
        Codec in(bytes);
        in.Seek(8);
        // The file counts from 1; starting there keeps the search out of the bytes before the
        // table.
        const qint64 start = in.Read<qint32>() - 1;
        const qsizetype p = bytes.indexOf(ToAnsi(coden), std::max<qint64>(start, 0));
        if (p < 9)
            return std::nullopt;
        in.Seek(p - 9);
        const qint64 q = in.Read<qint32>();
        in.Seek(q + 3);
        const int length = in.Read<quint8>();
        return FromAnsi(in.ReadRaw(length));
    } catch (const Error&) {
        // A damaged pointer or length that leads past the end counts as a title not found.
        return std::nullopt;
    }
}

QString ReferenceNumbers(int yearOffset, int volume, int firstPage, int lastPage, int& entryYear)
{
    // Both are years since 1900, and the latest wins: offsets 85 and then 79 leave 85.
    entryYear = std::max(entryYear, yearOffset);
    return QStringLiteral("v") + QString::number(volume) + QStringLiteral(" (") + QString::number(yearOffset + 1900) +
           QStringLiteral(") ") + QString::number(firstPage) + u'-' + QString::number(lastPage);
}

QString StripFormatCodes(QString text)
{
    // Searches from the start after each removal, so a code that a removal joins together goes
    // too: "$$//" becomes "$/" and then empty.
    for (;;) {
        qsizetype at = text.indexOf(u"$/");
        if (at < 0)
            at = text.indexOf(u"$%");
        if (at < 0)
            at = text.indexOf(u"$(");
        if (at < 0)
            return text;
        text.remove(at, 2);
    }
}

} // namespace kelo
