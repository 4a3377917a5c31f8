/*
 * Shows part of a binary file as a hex dump or as wrapped text. ShowFrom sets m_start and has one
 * of the two builders make m_text and m_end from it. A small file is served from m_bytes, a big
 * one is read from disk part by part. Going from text back to bytes takes arithmetic on the fixed
 * row length in the hex view, and m_positions in the wrapped one.
 */
#include "engine/services/viewer/viewedbytes.h"

#include "engine/core/progress.h"
#include "engine/services/viewer/strings.h"
#include "platform/files.h"
#include "platform/numbertext.h"

#include <QtEndian>

#include <algorithm>

namespace kelo {
namespace {

constexpr qint64 LongestInMemory = 10 << 20; // bytes
constexpr qint64 DumpBytes = 6144;
constexpr int BytesPerRow = 16;
constexpr int HexColumns = 3 * BytesPerRow;
constexpr qint64 LongestBlock = 20000;
constexpr qsizetype LongestWrappedText = 32000; // characters
constexpr int LinesBeforeHit = 100;

QChar Printable(char byte)
{
    // Bytes from 0x80 up become dots whether char is signed or not, as they fall outside the range
    // either way.
    return byte >= ' ' && byte <= '~' ? QChar(byte) : QChar('.');
}

bool IsLineEnd(char byte)
{
    return byte == '\r' || byte == '\n';
}

/// Whether the data begin with a line of their own that fits the width, and so need no wrapping.
bool HasOwnLines(const QByteArray& bytes, int width)
{
    constexpr int ShortestLine = 33, Probed = 132;
    // For a width of 80 this looks for a line end at the offsets 33 to 81. Below a width of 32 the
    // probe is empty, and the text is always wrapped.
    const QByteArray probe = bytes.left(std::min(Probed, width + 1) + 1).mid(ShortestLine);
    return std::ranges::any_of(probe, IsLineEnd);
}

template <class Number>
QString NumberAt(const QByteArray& bytes)
{
    // Reads sizeof(Number) bytes, so the array must hold at least that many.
    return NumText(qFromLittleEndian<Number>(bytes.constData()));
}

} // namespace

ViewedBytes::ViewedBytes(const QString& path, int wrapWidth)
    : ViewedFile(path), m_big(m_length > LongestInMemory), m_wrapWidth(wrapWidth)
{
    if (!m_big) {
        m_bytes = ReadBytes(path);
        // Taken from the bytes that were read, so that length and content agree even if the file
        // has just changed.
        m_length = m_bytes.size();
    }
    ShowFrom(0);
}

void ViewedBytes::SetView(ByteView view, int wrapWidth)
{
    m_view = view;
    m_wrapWidth = wrapWidth;
    ShowFrom(m_start);
}

std::optional<TextHit> ViewedBytes::Find(const QString& what, Qt::CaseSensitivity sensitivity, const QString&,
                                         qsizetype from)
{
    if (m_view == ByteView::Hex) {
        // Hex rows have no m_positions, so the view is changed first, and the search then starts
        // at the top of the block.
        SetView(ByteView::Wrapped, m_wrapWidth);
        from = 0;
    }
    // The number of shown bytes that stand before the position `from` in the text.
    const qint64 skipped = std::ranges::lower_bound(m_positions, from) - m_positions.begin();
    const auto hit = FindBytes(what, sensitivity, m_start + skipped);
    if (!hit)
        return std::nullopt;

    const qint64 end = hit->Offset + hit->Length;
    if (end > m_end) {
        // Leaves up to 100 lines above the hit, but at most half a block, so that the hit falls
        // inside the new part. With a width of 80, a hit at 100000 gives 92001, rounded down to
        // 92000, a multiple of the width.
        const qint64 lead = std::min<qint64>(LinesBeforeHit * m_wrapWidth, BlockSize() / 2);
        const qint64 start = std::max<qint64>(0, hit->Offset + 1 - lead);
        ShowFrom(std::min(start - start % m_wrapWidth, StartBefore(m_length)));
    }
    const qsizetype first = m_positions.at(std::size_t(hit->Offset - m_start));
    // A hit that runs on past the shown part is marked up to the last shown byte.
    const qsizetype last = m_positions.at(std::size_t(std::min(end, m_end) - 1 - m_start));
    return TextHit{first, last + 1 - first};
}

QString ViewedBytes::ExtentNote() const
{
    return m_length > DumpBytes ? Str::PartialFile : Str::CompleteFile;
}

int ViewedBytes::ReplaceAll(const QByteArray& bytes, const QByteArray& replacement)
{
    Progress progress(WorkingText(EscHint::Shown));
    QByteArray result;
    qsizetype done = 0;
    int count = 0;
    for (qsizetype at = m_bytes.indexOf(bytes); at >= 0 && progress.Update(at, m_length);
         at = m_bytes.indexOf(bytes, done), ++count) {
        // Copies the stretch before the match and then the replacement. The search goes on behind
        // the match in the old bytes, so replaced text is not searched again: "AAAA" with "AA"
        // replaced by "A" gives "AA".
        result.append(QByteArrayView(m_bytes).sliced(done, at - done)).append(replacement);
        done = at + bytes.size();
    }
    // The rest is added unchanged, also after ESC, so nothing is lost.
    m_bytes = result + m_bytes.sliced(done);
    m_length = m_bytes.size();
    // The file may have become shorter than the old start.
    ShowFrom(std::min(m_start, StartBefore(m_length)));
    return count;
}

QString ViewedBytes::ByteInfo(qsizetype position) const
{
    // Address, blank, hex column, characters and line break; this must match what BuildHexView
    // writes. With 4 address digits a row has 70 characters, and position 78 is hex column 3 of
    // the second row, that is byte 17, given as @18.
    const int rowLength = AddrDigits() + HexColumns + 1 + BytesPerRow + 1;
    const qsizetype column = position % rowLength - AddrDigits() - 1; // 0 is the first hex digit.
    const qsizetype inRow = column < HexColumns ? column / 3 : column - HexColumns;
    const qint64 address = m_start + position / rowLength * BytesPerRow + inRow;
    // Column 47 is the blank between the hex digits and the characters; a place in the row of 16
    // or more is the line break.
    if (m_view != ByteView::Hex || column < 0 || column == HexColumns - 1 || inRow >= BytesPerRow || address >= m_end)
        return {};

    // Padded to 8 bytes, so that the widest number can be read at the end of the file.
    const QByteArray bytes = Read(address, sizeof(double)).leftJustified(sizeof(double), 0);
    return QString("@%1> C=%2, I=%3, L=%4, S=%5, D=%6")
        .arg(NumText(address + 1), NumberAt<quint8>(bytes), NumberAt<qint16>(bytes), NumberAt<qint32>(bytes),
             NumberAt<float>(bytes), NumberAt<double>(bytes));
}

void ViewedBytes::ShowFrom(qint64 start)
{
    m_start = start;
    if (m_view == ByteView::Hex)
        BuildHexView();
    else
        BuildWrapView();
}

qint64 ViewedBytes::StartBefore(qint64 end) const
{
    return std::max<qint64>(0, end - (m_view == ByteView::Hex ? DumpBytes : BlockSize()));
}

QByteArray ViewedBytes::Read(qint64 offset, qint64 count) const
{
    return m_big ? ViewedFile::Read(offset, count) : m_bytes.mid(offset, count);
}

qint64 ViewedBytes::BlockSize() const
{
    // A whole number of lines: a width of 512 gives 19968. The width must not be 0.
    return LongestBlock / m_wrapWidth * m_wrapWidth;
}

int ViewedBytes::AddrDigits() const
{
    const int needed = int(xHex(std::max<qint64>(m_end - 1, 0), 4).size());
    // At least 4 digits and an even number of them: a last address of 12345 in hex takes 6.
    return needed + needed % 2;
}

void ViewedBytes::BuildHexView()
{
    const QByteArray bytes = Read(m_start, DumpBytes);
    // Set before the rows are made, because AddrDigits depends on m_end.
    m_end = m_start + bytes.size();
    m_text.clear();
    for (qsizetype first = 0; first < bytes.size(); first += BytesPerRow) {
        const QByteArray row = bytes.mid(first, BytesPerRow);
        // Padding keeps the characters of a short last row in their column.
        m_text += xHex(m_start + first, AddrDigits()) + ' ' + row.toHex(' ').toUpper().leftJustified(HexColumns);
        std::ranges::transform(row, std::back_inserter(m_text), Printable);
        if (row.size() == BytesPerRow)
            m_text += '\n';
    }
}

void ViewedBytes::BuildWrapView()
{
    // For a small file this reads beyond the text limit, so that the loop can finish the line it
    // is in.
    const QByteArray bytes = Read(m_start, m_big ? BlockSize() : LongestWrappedText + WidestWrap + 1);
    const int width = HasOwnLines(bytes, m_wrapWidth) ? WidestWrap + 1 : m_wrapWidth;
    m_text.clear();
    m_positions.clear();
    int column = 0;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        // A whole block is always shown, so that paging back leaves no gap.
        if (column == 0 && at >= BlockSize() && m_text.size() > LongestWrappedText)
            break;
        // Every byte gets an entry, line ends too, so that an index here is an offset from m_start
        // and the size gives m_end.
        m_positions.push_back(m_text.size());
        // The second half of a CR LF pair makes no further line break.
        if (bytes[at] == '\n' && at > 0 && bytes[at - 1] == '\r')
            continue;
        if (!IsLineEnd(bytes[at]))
            m_text += Printable(bytes[at]);
        if (IsLineEnd(bytes[at]) || ++column == width) {
            m_text += '\n';
            column = 0;
        }
    }
    m_end = m_start + std::ssize(m_positions);
}

QString xHex(qint64 value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, '0');
}

} // namespace kelo
