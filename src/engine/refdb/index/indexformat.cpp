#include "engine/refdb/index/indexformat.h"

#include "platform/encoding.h"

#include <QStringList>

#include <bit>
#include <cstring>

namespace kelo {
namespace {

constexpr char TextSeparator = 1;
constexpr int TextTrailerBytes = 5; // a NUL and the serial number
constexpr int LongestText = 8000;   // so that three of them fit a 16-bit length

// A Miller index takes one byte: 0 to 200 as they are, -54 to -1 as 201 to 254.
constexpr int LargestIndex = 200;
constexpr int SmallestIndex = -54;
constexpr int NoIndices = 255;

int HklToByte(int index)
{
    return index < 0 ? index + NoIndices : index;
}

/// A line with an index that a byte cannot hold is stored without indices, rather than with other ones.
bool StoresIndices(const Miller& hkl)
{
    const auto fits = [](int index) { return index >= SmallestIndex && index <= LargestIndex; };
    return hkl != Miller{} && fits(hkl.H) && fits(hkl.K) && fits(hkl.L);
}

int HklFromByte(int byte)
{
    return byte > LargestIndex ? byte - NoIndices : byte;
}

QByteArray TextField(const QString& text)
{
    return ToAnsi(text.left(LongestText)).replace(TextSeparator, ' ');
}

QByteArray EncodeTexts(const ReferencePattern& pattern, int serial)
{
    const QByteArray texts = TextField(pattern.Formula) + TextSeparator + TextField(pattern.Name.trimmed()) +
                             TextSeparator + TextField(pattern.Note);
    Codec out;
    out.Write<std::int16_t>(texts.size() + TextTrailerBytes).WriteRaw(texts).Pad(1).Write<std::int32_t>(serial);
    return out.Write<std::int16_t>(pattern.MineralGroup).Bytes();
}

QByteArray EncodeLines(std::span<const LineRec> lines)
{
    Codec out;
    out.Write<std::int16_t>(LargestIntensity(lines)).Write<std::int16_t>(lines.size());
    for (const LineRec& line : lines) {
        out.Write<float>(line.D).Write<std::int16_t>(line.Intensity);
        if (!StoresIndices(line.Hkl()))
            out.Write<std::uint8_t>(NoIndices);
        else
            for (const int index : {line.H, line.K, line.L})
                out.Write<std::uint8_t>(HklToByte(index));
    }
    return out.Bytes();
}

} // namespace

void Xfer(Codec& c, XidHeader& header)
{
    c.Tag(IndexTag).I16(header.Kind, header.Set, header.Complete).I32(header.Count);
}

void Xfer(Codec& c, XidRec& record)
{
    c.I32(record.Key, record.SidPos, record.RidPos, record.Flags);
}

void Xfer(Codec& c, LineIndexRec& record)
{
    c.I16(record.Count, record.Flags, record.Code, record.Intensity);
}

StoredCard EncodeCard(const ReferencePattern& pattern, int serial)
{
    const auto lines = std::span(pattern.Lines).first(std::min<std::size_t>(pattern.Lines.size(), MaxCardLines));
    return {pattern.Id,
            {QByteArray(), EncodeTexts(pattern, serial), EncodeLines(lines), Encode(LineIndexOf(lines)),
             Encode(pattern.Chemistry), Encode(pattern.Summary)}};
}

void GetCardTexts(Codec& in, ReferencePattern& pattern)
{
    const int length = in.Read<std::int16_t>();
    if (length < TextTrailerBytes)
        ThrowBadData();
    const QStringList texts = FromAnsi(in.ReadRaw(length - TextTrailerBytes)).split(QChar(TextSeparator));
    pattern.Formula = texts.value(0).trimmed();
    pattern.Name = texts.value(1).trimmed();
    pattern.Note = texts.value(2);
    in.Pad(TextTrailerBytes).I16(pattern.MineralGroup);
}

std::vector<LineRec> GetLineRecs(Codec& in, int count)
{
    std::vector<LineRec> lines(std::abs(count));
    // Every search reads every line of a database: while the record still holds a whole line with indices, each is
    // taken from the bytes in place, as the reader below would take it; the reader takes what is left, and says where
    // a record ends early.
    static_assert(std::endian::native == std::endian::little);
    constexpr std::ptrdiff_t LongestLine = 9; // spacing, intensity, three indices
    const char* const begin = in.Bytes().constData();
    const char* const end = begin + in.Bytes().size();
    const char* at = begin + in.Position();
    auto line = lines.begin();
    for (; line != lines.end() && end - at >= LongestLine && !in.BigEndian(); ++line) {
        std::int16_t intensity = 0;
        std::memcpy(&line->D, at, sizeof line->D);
        std::memcpy(&intensity, at + 4, sizeof intensity);
        line->Intensity = intensity;
        if (const int h = static_cast<std::uint8_t>(at[6]); h != NoIndices) {
            line->H = HklFromByte(h);
            line->K = HklFromByte(static_cast<std::uint8_t>(at[7]));
            line->L = HklFromByte(static_cast<std::uint8_t>(at[8]));
            at += LongestLine;
        } else {
            at += 7;
        }
    }
    in.Seek(at - begin);
    for (; line != lines.end(); ++line) {
        in.F32(line->D).I16(line->Intensity);
        GetMillerBytes(in, *line);
    }
    return lines;
}

void GetMillerBytes(Codec& in, LineRec& line)
{
    if (const int h = in.Read<std::uint8_t>(); h != NoIndices) {
        line.H = HklFromByte(h);
        line.K = HklFromByte(in.Read<std::uint8_t>());
        line.L = HklFromByte(in.Read<std::uint8_t>());
    }
}

} // namespace kelo
