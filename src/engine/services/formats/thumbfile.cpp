/*
 * Draws counts as a one-bit bitmap and appends a trailer with the peaks, then reads either part
 * back. The trailer is "@", the peak-to-noise ratio, the angle and percent pairs, their number,
 * the format code and "rz". As the pairs vary in number, the reader starts at the closing tag and
 * works towards the front.
 */
#include "engine/services/formats/thumbfile.h"

#include "platform/codec.h"

#include <QImage>

namespace kelo {
namespace {

// Bitmap rows are padded to whole 32-bit words: 132 pixels take 5 words, which is 20 bytes.
constexpr int RowBytes = (ThumbWidth + 31) / 32 * 4;
constexpr int PixelBytes = RowBytes * ThumbHeight;
constexpr int InfoHeaderBytes = 40;
constexpr int PixelOffset = 14 + InfoHeaderBytes + 8; // after the file header, that one and two colours
constexpr int PairBytes = 4;

/// Rows from the bottom up, as a bitmap file has them. Each column spans the counts of its points and of
/// the next column's first, so that the curve is unbroken and no narrow peak is lost.
QByteArray CurvePixels(std::span<const int> counts)
{
    QByteArray pixels(PixelBytes, '\0');
    if (counts.empty())
        return pixels;
    // The highest count lands on row 65 and zero on row 1, so the outermost rows stay empty. The 1
    // prevents a division by zero when all counts are 0.
    const double rowsPerCount = (ThumbHeight - 3.0) / std::max(1, std::ranges::max(counts));
    const auto rowOf = [&](int count) { return 1 + ToInt(std::max(0, count) * rowsPerCount); };
    // With 1321 points column 0 spans points 0 to 10 and column 1 points 10 to 20. For x =
    // ThumbWidth this is the last point, which closes the last column.
    const auto firstPoint = [&](int x) { return static_cast<std::size_t>(x) * (counts.size() - 1) / ThumbWidth; };

    for (int x = 0; x < ThumbWidth; ++x) {
        const auto [low, high] =
            std::ranges::minmax(counts.subspan(firstPoint(x), firstPoint(x + 1) - firstPoint(x) + 1));
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1 of the row. A set bit
        // picks the second palette colour, black.
        for (int row = rowOf(low); row <= rowOf(high); ++row)
            pixels[row * RowBytes + x / 8] |= static_cast<char>(0x80 >> x % 8);
    }
    return pixels;
}

void WriteBitmap(Codec& out, const QByteArray& pixels)
{
    // The file size given here ends with the pixels and does not count the trailer.
    const std::array fileHeader{PixelOffset + PixelBytes, 0, PixelOffset};
    const std::array size{InfoHeaderBytes, ThumbWidth, ThumbHeight};
    const std::array planesAndBits{1, 1};
    const std::array encoding{0, PixelBytes, 0, 0, 2, 2};
    const std::array palette{Colors::White, Colors::Black};
    out.Tag("BM").Write<std::int32_t>(fileHeader).Write<std::int32_t>(size).Write<std::int16_t>(planesAndBits);
    out.Write<std::int32_t>(encoding).Write<std::uint32_t>(palette).WriteRaw(pixels);
}

void XferPairs(Codec& c, std::vector<PeakPair>& pairs, qint64 count)
{
    c.Items(pairs, count, [&](PeakPair& pair) { c.I16(pair.Angle, pair.Pct); });
}

} // namespace

std::vector<PeakPair> ThumbPeaks(std::span<const PeakRec> peaks)
{
    // Starting at 1 keeps the division below valid when no peak has a positive height.
    int strongest = 1;
    for (const PeakRec& peak : peaks)
        strongest = std::max(strongest, peak.NetHeight());

    std::vector<PeakPair> pairs;
    for (const PeakRec& peak : peaks)
        if (const int percent = ToInt(100.0 * peak.NetHeight() / strongest); percent > 0)
            pairs.push_back({ClampToInt(peak.TwoTheta * 100.0, INT16_MIN, INT16_MAX), percent});
    // The weakest goes first, and of equally weak ones the earlier; erasing in place keeps the
    // rest in order.
    while (pairs.size() > MaxThumbPeaks)
        pairs.erase(std::ranges::min_element(pairs, {}, &PeakPair::Pct));
    return pairs;
}

QByteArray EncodeThumbnail(std::span<const int> counts, const ThumbTrailer& trailer)
{
    Codec out;
    WriteBitmap(out, CurvePixels(counts));
    // XferPairs also reads, so it needs a list that it may change; hence the copy.
    std::vector<PeakPair> pairs = trailer.Peaks;
    XferPairs(out.Tag("@").Write<float>(trailer.PeakToNoise), pairs, CountOf(pairs));
    return out.Write<std::int16_t>(CountOf(pairs)).Write<std::int16_t>(trailer.FormatCode).Tag("rz").Bytes();
}

QImage DecodeThumbImage(const QByteArray& bytes)
{
    return bytes.size() < MinThumbBytes ? QImage() : QImage::fromData(bytes, "BMP");
}

std::optional<ThumbTrailer> DecodeThumbTrailer(const QByteArray& bytes)
{
    const QByteArray tag = bytes.right(2).toLower();
    if (bytes.size() < MinThumbBytes || (tag != "rz" && tag != "sw"))
        return std::nullopt;

    // Read from the end: older files have no format code behind the count.
    Codec in(bytes);
    qsizetype position = bytes.size() - tag.size();
    const auto previousWord = [&] { return in.Seek(position -= 2).Read<std::int16_t>(); };
    const auto isCount = [](int word) { return word >= 1 && word <= MaxThumbPeaks; };
    ThumbTrailer trailer;
    int count = previousWord();
    // A word outside 1 to 99 cannot be the count, so it is taken as the format code and the count
    // is looked for one word earlier. An unknown code leaves FormatCode at All.
    if (!isCount(count)) {
        if (FileTypeIndex(static_cast<PatternFormat>(count)) != 0)
            trailer.FormatCode = static_cast<PatternFormat>(count);
        count = previousWord();
    }
    if (!isCount(count))
        return std::nullopt;

    // For 3 pairs this is 12 bytes before the count, and "@" with its float takes the 5 bytes
    // before that. Even 99 pairs reach back only 407 bytes from the end, well within
    // MinThumbBytes.
    const qsizetype pairsStart = position - count * PairBytes;
    if (in.Seek(pairsStart - 5).TakeTag("@"))
        in.F32(trailer.PeakToNoise);
    XferPairs(in.Seek(pairsStart), trailer.Peaks, count);
    std::erase_if(trailer.Peaks, [](const PeakPair& pair) { return pair.Pct == 0; });
    return trailer;
}

} // namespace kelo
