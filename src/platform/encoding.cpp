/*
 * Converts between QString and stored bytes, choosing among Windows-1252, UTF-8 and UTF-16 by
 * examining the data. DecodeText tries the strictest evidence first and falls back to
 * Windows-1252, which accepts any byte. EncodeText relies on DecodeText to prove that what it
 * writes will read back the same.
 */
#include "platform/encoding.h"

#include <QStringDecoder>

#include <algorithm>

namespace kelo {
namespace {

/// Bytes 0x80 to 0x9F; all others are as in Latin-1.
constexpr int FirstSpecial = 0x80;
// A character's index plus 0x80 is its byte, so the order matters. The five codes without a
// character stand for themselves, which lets those bytes survive a round trip.
constexpr QStringView Specials = u"€\x81‚ƒ„…†‡ˆ‰Š‹Œ\x8DŽ\x8F\x90‘’“”•–—˜™š›œ\x9DžŸ";
static_assert(Specials.size() == 32);

bool IsSpecial(int code)
{
    return code >= FirstSpecial && code < FirstSpecial + Specials.size();
}

char AnsiByte(QChar c)
{
    if (c.unicode() <= 0xFF && !IsSpecial(c.unicode()))
        return c.toLatin1();
    const qsizetype special = Specials.indexOf(c);
    return special < 0 ? '?' : static_cast<char>(FirstSpecial + special);
}

} // namespace

QString FromAnsi(QByteArrayView bytes)
{
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text)
        if (IsSpecial(c.unicode()))
            c = Specials[c.unicode() - FirstSpecial];
    return text;
}

QByteArray ToAnsi(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    std::ranges::transform(text, bytes.begin(), AnsiByte);
    return bytes;
}

QString CharactersNotHeld(std::initializer_list<QString> texts)
{
    QString unheld;
    for (const QString& text : texts) {
        for (const char32_t code : text.toUcs4()) {
            const QString character = QString::fromUcs4(&code, 1);
            // The round trip is the test, so a real "?" is not reported. Whole code points are
            // compared to keep surrogate pairs together.
            if (!unheld.contains(character) && FromAnsi(ToAnsi(character)) != character)
                unheld += character;
        }
    }
    return unheld;
}

Utf16Order UnmarkedUtf16(QByteArrayView bytes)
{
    // Characters: enough of them that no binary layout passes by chance.
    constexpr qsizetype Checked = 64;
    constexpr qsizetype Fewest = 4;
    const qsizetype count = std::min(bytes.size() / 2, Checked);
    if (count < Fewest)
        return Utf16Order::None;
    // Latin-1's printable characters too, as the degree sign of a heading "2Theta (°)".
    const auto plain = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= ' ' && u < 127) || u >= 0xA0 || c == '\t' || c == '\r' || c == '\n';
    };
    for (const Utf16Order order : {Utf16Order::LittleEndian, Utf16Order::BigEndian}) {
        const qsizetype low = order == Utf16Order::LittleEndian ? 0 : 1;
        bool all = true;
        for (qsizetype i = 0; i < count && all; ++i)
            all = plain(bytes[2 * i + low]) && bytes[2 * i + 1 - low] == 0;
        if (all)
            return order;
    }
    return Utf16Order::None;
}

QString DecodeText(QByteArrayView bytes)
{
    if (const auto marked = QStringConverter::encodingForData(bytes))
        return QStringDecoder(*marked).decode(bytes);
    // Must precede the UTF-8 test: ASCII text in UTF-16 is also valid UTF-8, with a NUL beside
    // each letter.
    if (const Utf16Order order = UnmarkedUtf16(bytes); order != Utf16Order::None)
        return QStringDecoder(order == Utf16Order::LittleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE)
            .decode(bytes);
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);

    // A file that has been appended to can hold lines of both kinds.
    QString text;
    while (!bytes.isEmpty()) {
        const qsizetype lineFeed = bytes.indexOf('\n');
        // The line keeps its line feed, so every pass consumes at least one byte.
        const QByteArrayView line = lineFeed < 0 ? bytes : bytes.first(lineFeed + 1);
        text += line.isValidUtf8() ? QString::fromUtf8(line) : FromAnsi(line);
        bytes = bytes.sliced(line.size());
    }
    return text;
}

QByteArray EncodeText(QStringView text)
{
    const QByteArray ansi = ToAnsi(text);
    // Also catches text whose Windows-1252 bytes happen to form UTF-8: "Ã©" would be stored as C3
    // A9 and read back as "é".
    return DecodeText(ansi) == text ? ansi : text.toUtf8();
}

bool HoldsUtf8(QByteArrayView bytes)
{
    return bytes.isValidUtf8() &&
           std::ranges::any_of(bytes, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

qsizetype BytesBefore(QByteArrayView line, QStringView text, qsizetype count)
{
    const QStringView before = text.left(count);
    if (!HoldsUtf8(line))
        return before.size();
    constexpr QByteArrayView ByteOrderMark = "\xEF\xBB\xBF";
    // For "é=1" and a count of 2 this gives 3 bytes, or 6 after a byte-order mark.
    return (line.startsWith(ByteOrderMark) ? ByteOrderMark.size() : 0) + before.toUtf8().size();
}

} // namespace kelo
