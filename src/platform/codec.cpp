/*
 * Reads or writes binary records through one set of calls: each field function either fills its
 * argument from the bytes or stores it, as m_reading says, so one sequence of calls describes a
 * record in both directions. All of them work at one shared position, which reads and writes move
 * on. Reading goes through Take, which checks the bounds, and writing through WriteRaw.
 */
#include "platform/codec.h"

#include "platform/dates.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/strings.h"

#include <bit>
#include <cstring>

namespace kelo {

void ThrowBadData()
{
    throw Error(ErrorNumber::BadFileFormat, Str::ErrorBadFileFormat);
}

Codec& Codec::Seek(qint64 position)
{
    // The end itself is allowed: writing there appends.
    if (position < 0 || position > m_bytes.size())
        ThrowBadData();
    m_position = position;
    return *this;
}

Codec& Codec::Text(QString& text, int width)
{
    // The field always takes exactly `width` bytes: with a width of 8, 3 bytes gain 5 blanks and
    // 10 bytes lose their last 2.
    if (!m_reading)
        return WriteRaw(ToAnsi(text).leftJustified(width, ' ', true));
    text = ReadText(width);
    return *this;
}

Codec& Codec::Text16(QString& text)
{
    QByteArray bytes = EncodeText(text);
    qsizetype length = bytes.size();
    // I16 is complete before the argument of Raw is evaluated, so when reading, Raw gets the
    // length just read and not that of the old text.
    I16(length).Raw(bytes, length);
    if (m_reading)
        text = DecodeText(bytes);
    return *this;
}

Codec& Codec::Utf8(QString& text)
{
    QByteArray bytes = text.toUtf8();
    qsizetype length = bytes.size();
    I32(length).Raw(bytes, length);
    if (m_reading)
        text = QString::fromUtf8(bytes);
    return *this;
}

Codec& Codec::Date(QDateTime& when)
{
    double days = DateToSerial(when);
    F64(days);
    if (m_reading)
        when = DateFromSerial(days);
    return *this;
}

Codec& Codec::Raw(QByteArray& bytes, qsizetype count)
{
    if (!m_reading)
        return WriteRaw(bytes.leftJustified(count, '\0', true));
    bytes = ReadRaw(count);
    return *this;
}

Codec& Codec::Pad(qsizetype count)
{
    // Writing pads the empty array to `count` zero bytes; reading steps over as many, whatever
    // they hold.
    QByteArray unused;
    return Raw(unused, count);
}

Codec& Codec::Tag(QByteArrayView tag)
{
    if (!m_reading)
        return WriteRaw(tag);
    if (!TakeTag(tag))
        ThrowBadData();
    return *this;
}

bool Codec::TakeTag(QByteArrayView tag)
{
    // The position moves only on a match, so a caller can try one tag after another.
    const bool found = QByteArrayView(m_bytes).sliced(m_position).startsWith(tag);
    if (found)
        m_position += tag.size();
    return found;
}

void Codec::CheckCount(qint64 count, qint64 itemBytes) const
{
    // Dividing avoids a product that could overflow: with 100 bytes left and items of 8, at most
    // 12 pass. When reading, `itemBytes` must not be 0.
    if (count < 0 || (m_reading && count > Remaining() / itemBytes))
        ThrowBadData();
}

QString Codec::ReadText(int width)
{
    QByteArrayView field = Take(width);
    // The cut at the zero byte comes first, so that blanks in front of it are trimmed too.
    if (const qsizetype nul = field.indexOf('\0'); nul >= 0)
        field.truncate(nul);
    while (field.endsWith(' '))
        field.chop(1);
    return FromAnsi(field);
}

QByteArray Codec::ReadRaw(qsizetype count)
{
    return Take(count).toByteArray();
}

Codec& Codec::WriteRaw(QByteArrayView bytes)
{
    const char* const own = m_bytes.constData();
    if (!AtEnd()) {
        // Overwrites in place and grows past the end: 4 bytes written at 8 of 10 replace 2 and
        // leave 12.
        m_bytes.replace(m_position, std::min(bytes.size(), Remaining()), bytes);
    } else if (bytes.data() >= own && bytes.data() < own + m_bytes.size()) {
        // The resize below may move the storage and leave such a view dangling.
        m_bytes.append(bytes); // a part of these very bytes
    } else if (!bytes.isEmpty()) {
        // The fields of a record come a few bytes at a time: each is copied straight to the end.
        const qsizetype end = m_bytes.size();
        m_bytes.resize(end + bytes.size());
        std::memcpy(m_bytes.data() + end, bytes.data(), static_cast<std::size_t>(bytes.size()));
    }
    m_position += bytes.size();
    return *this;
}

void Codec::Flag(bool& flag)
{
    int stored = flag ? 1 : 0;
    I16(stored);
    if (m_reading)
        flag = stored != 0;
}

void Codec::Number(char* bytes, qsizetype size)
{
    if (m_reading)
        std::memcpy(bytes, Take(size).data(), static_cast<std::size_t>(size));
    // Swaps in the caller's own buffer, which after writing holds the byte order of the file.
    if (m_bigEndian != (std::endian::native == std::endian::big))
        std::reverse(bytes, bytes + size);
    if (!m_reading)
        WriteRaw({bytes, size});
}

QByteArrayView Codec::Take(qsizetype count)
{
    if (count < 0)
        ThrowBadData();
    if (count > Remaining())
        throw Error(ErrorNumber::PastEndOfFile, Str::ErrorPastEnd);
    // The view points into m_bytes and holds only until they change.
    return QByteArrayView(m_bytes).sliced(std::exchange(m_position, m_position + count), count);
}

} // namespace kelo
