// Between text and stored bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace kelo {

/// Windows-1252, the character set of fixed fields. What it lacks is written as "?".
QString FromAnsi(QByteArrayView bytes);
QByteArray ToAnsi(QStringView text);

/// The contents of a text file: by its byte-order mark, else UTF-8, else line by line Windows-1252.
QString DecodeText(QByteArrayView bytes);

/// Windows-1252, which older programs expect, unless that would lose a character: then UTF-8.
QByteArray EncodeText(QStringView text);

/// Whether the bytes begin with the byte-order mark of UTF-16.
inline bool IsUtf16(QByteArrayView bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

} // namespace kelo
