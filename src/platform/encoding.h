// Between text and stored bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace kelo {

/// Windows-1252, the character set of fixed fields. What it lacks is written as "?".
QString FromAnsi(QByteArrayView bytes);
QByteArray ToAnsi(QStringView text);

/// The contents of a text file: by its byte-order mark, else as UTF-16 without one (UnmarkedUtf16), else UTF-8, else
/// line by line Windows-1252.
QString DecodeText(QByteArrayView bytes);

/// Windows-1252, which older programs expect, unless that would lose a character: then UTF-8.
QByteArray EncodeText(QStringView text);

/// Text in UTF-16 without a byte-order mark, as some programs write it: the characters of its start are all printable
/// ones of Latin-1 or line ends, each with a zero byte beside it, after it (little-endian) or before it (big-endian).
enum class Utf16Order { None, LittleEndian, BigEndian };
Utf16Order UnmarkedUtf16(QByteArrayView bytes);

/// Whether the bytes are UTF-16 text: they begin with its byte-order mark, or are UnmarkedUtf16.
inline bool IsUtf16(QByteArrayView bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || UnmarkedUtf16(bytes) != Utf16Order::None;
}

} // namespace kelo
