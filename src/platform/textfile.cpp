#include "platform/textfile.h"

#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/safesave.h"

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
    // A file last written by an editor may end without a line end, and the first line added would join its last.
    const qint64 size = SafeFileLen(path);
    const QByteArray last = size > 0 ? ReadBytesAt(path, size - 1, 1) : QByteArray();
    const bool unended = !last.isEmpty() && last != "\n" && last != "\r";
    AppendBytes(path, EncodeText((unended ? CrLf : QString()) + JoinLines(lines)));
}

} // namespace kelo
