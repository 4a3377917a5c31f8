#include "platform/textfile.h"

#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/safesave.h"

#include <QStringConverter>

#include <algorithm>
#include <optional>

namespace kelo {

QStringList SplitLines(QStringView text)
{
    constexpr QChar EndOfFileMark(0x1A);
    while (text.endsWith(EndOfFileMark))
        text.chop(1);

    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines << text.sliced(start, i - start).toString();
        if (text.sliced(i).startsWith(CrLf))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.sliced(start).toString();
    return lines;
}

QString JoinLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += (line.contains(u'\r') || line.contains(u'\n') ? SplitLines(line).join(CrLf) : line) + CrLf;
    return text;
}

QString ReadText(const QString& path)
{
    return DecodeText(ReadBytes(path));
}

QStringList ReadLines(const QString& path)
{
    return SplitLines(ReadText(path));
}

QStringList ReadLinesIfAny(const QString& path)
{
    if (!FileExists(path))
        return {};
    try {
        return ReadLines(path);
    } catch (const Error&) {
        return {};
    }
}

void SaveLines(const QString& path, const QStringList& lines)
{
    SaveBytes(path, EncodeText(JoinLines(lines)));
}

void UpdateLines(const QString& path, const QStringList& lines)
{
    UpdateBytes(path, EncodeText(JoinLines(lines)));
}

void AppendLines(const QString& path, const QStringList& lines)
{
    // A file that an editor saved as UTF-16, or as UTF-8 with a byte-order mark, is read whole in that encoding, and
    // lines added in another would be unreadable in it.
    constexpr qint64 Probe = 128;
    const qint64 size = SafeFileLen(path);
    const QByteArray start = size > 0 ? ReadBytesAt(path, 0, std::min(size, Probe)) : QByteArray();
    std::optional<QStringConverter::Encoding> own = QStringConverter::encodingForData(start);
    if (const Utf16Order order = UnmarkedUtf16(start); !own && order != Utf16Order::None)
        own = order == Utf16Order::LittleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    if (own == QStringConverter::Utf16)
        own = start.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    const bool wide = own == QStringConverter::Utf16LE || own == QStringConverter::Utf16BE;

    // A file last written by an editor may end without a line end, and the first line added would join its last.
    const qint64 unit = wide ? 2 : 1;
    const QByteArray lastBytes = size >= unit ? ReadBytesAt(path, size - unit, unit) : QByteArray();
    const QString last = wide ? QStringDecoder(*own).decode(lastBytes) : QString::fromLatin1(lastBytes);
    const bool unended = !last.isEmpty() && last != u"\n" && last != u"\r";
    const QString text = (unended ? CrLf : QString()) + JoinLines(lines);
    AppendBytes(path, own ? QByteArray(QStringEncoder(*own).encode(text)) : EncodeText(text));
}

} // namespace kelo
