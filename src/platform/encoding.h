// Between text and stored bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>

namespace kelo {

/// Windows-1252, the character set of fixed fields. What it lacks is written as "?".
QString FromAnsi(QByteArrayView bytes);
QByteArray ToAnsi(QStringView text);
/// The characters of the texts that Windows-1252 lacks, each once in the order met; empty when it holds them all.
QString CharactersNotHeld(std::initializer_list<QString> texts);

/// The contents of a text file: by its byte-order mark, else as UTF-16 without one (UnmarkedUtf16), else UTF-8, else
/// line by line Windows-1252.
QString DecodeText(QByteArrayView bytes);

/// Windows-1252, which older programs expect, unless that would lose a character: then UTF-8.
QByteArray EncodeText(QStringView text);

/// Whether text stored in these bytes, a line of a file, is UTF-8 rather than Windows-1252: it is valid as UTF-8 and
/// holds a character beyond ASCII, or a byte-order mark.
bool HoldsUtf8(QByteArrayView bytes);

/// The bytes that the first `count` characters of `text`, decoded from the stored `line`, take there: more than
/// `count` in UTF-8 (HoldsUtf8), and a byte-order mark besides where the line begins with one.
qsizetype BytesBefore(QByteArrayView line, QStringView text, qsizetype count);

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
