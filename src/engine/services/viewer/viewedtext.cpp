/*
 * Shows a text file block by block and turns edited text back into bytes. ShowFrom sets m_block,
 * m_start, m_end and m_text together, and the other methods rely on the four agreeing. The text on
 * show has bare line feeds; m_block keeps the raw bytes, from which BytesToSave takes the encoding
 * and the line ends.
 */
#include "engine/services/viewer/viewedtext.h"

#include "engine/services/viewer/strings.h"
#include "platform/encoding.h"
#include "platform/textfile.h"

#include <QStringConverter>
#include <QStringEncoder>

#include <algorithm>

namespace kelo {
namespace {

constexpr qint64 LongestWholeLine = 512; // bytes; a longer line may be cut between two blocks
constexpr qint64 LeadBeforeHit = 255;

/// The one that the text has most of; CR LF if it has none.
QString LineEndOf(const QString& text)
{
    // A pair also counts as a feed and as a return, so it is taken off both: 3 pairs and 2 lone
    // feeds make 5 feeds, less 3 leaves 2, and CR LF wins.
    const qsizetype pairs = text.count(CrLf);
    const qsizetype feeds = text.count('\n') - pairs;
    const qsizetype returns = text.count('\r') - pairs;
    if (pairs >= std::max(feeds, returns))
        return CrLf;
    return feeds >= returns ? "\n" : "\r";
}

QByteArray EncodeLike(const QByteArray& original, const QString& text)
{
    // A byte order mark settles the encoding and is written again. Without one, plain ASCII would
    // pass as valid UTF-8 too, so UTF-8 needs a byte beyond ASCII as well.
    if (const auto marked = QStringConverter::encodingForData(original))
        return QStringEncoder(*marked, QStringConverter::Flag::WriteBom).encode(text);
    const bool beyondAscii = std::ranges::any_of(original, [](char byte) { return (byte & 0x80) != 0; });
    return beyondAscii && original.isValidUtf8() ? text.toUtf8() : EncodeText(text);
}

} // namespace

ViewedText::ViewedText(const QString& path) : ViewedFile(path)
{
    ShowFrom(0);
}

std::optional<TextHit> ViewedText::Find(const QString& what, Qt::CaseSensitivity sensitivity, const QString& shown,
                                        qsizetype from)
{
    if (const qsizetype at = shown.indexOf(what, from, sensitivity); at >= 0)
        return TextHit{at, what.size()};
    const auto hit = HasMore() ? FindBytes(what, sensitivity, m_start, m_end) : std::nullopt;
    if (!hit)
        return std::nullopt;

    const qint64 lead = std::min(LeadBeforeHit, hit->Offset);
    // ShowFrom moves m_start, so the place of the hit is measured afterwards, as the length of the
    // new block's text before it.
    ShowFrom(LineStartAfter(hit->Offset - lead, lead));
    return TextHit{WithLineFeeds(DecodeText(m_block.left(hit->Offset - m_start))).size(), what.size()};
}

QByteArray ViewedText::BytesToSave(const QString& shown) const
{
    return EncodeLike(m_block, QString(shown).replace('\n', LineEndOf(DecodeText(m_block))));
}

QString ViewedText::ExtentNote() const
{
    return BigFile() ? GetResText(Str::PartialFile) : QString();
}

bool ViewedText::HasAbnormalLineBreaks() const
{
    const qsizetype at = m_block.indexOf("\r\n", 1);
    if (at < 0)
        return false;
    const QByteArray after = m_block.mid(at + 2, 2);
    return m_block[at - 1] == '\r' || after.startsWith('\n') || (after.startsWith('\r') && after != "\r\n");
}

int ViewedText::LinesBefore() const
{
    return int(WithLineFeeds(QString::fromLatin1(Read(0, m_start))).count('\n'));
}

void ViewedText::ShowFrom(qint64 start)
{
    m_block = Read(start, BlockSize);
    m_start = start;
    m_end = start + m_block.size();
    m_text = WithLineFeeds(DecodeText(m_block));
}

qint64 ViewedText::NextStart() const
{
    // The bytes after the last line feed. With that at index 32099 of 32200 bytes, the 100 left
    // over start the next block; more than 512 stay here, and the line is cut.
    const qint64 cutLine = m_block.size() - 1 - m_block.lastIndexOf('\n');
    return cutLine <= LongestWholeLine ? m_end - cutLine : m_end;
}

qint64 ViewedText::StartBefore(qint64 end) const
{
    return end > BlockSize ? LineStartAfter(end - BlockSize, LongestWholeLine) : 0;
}

qint64 ViewedText::LineStartAfter(qint64 offset, qint64 reach) const
{
    // Without a line feed indexOf gives -1, which the + 1 cancels.
    return offset + Read(offset, reach).indexOf('\n') + 1;
}

QString WithLineFeeds(QString text)
{
    return text.replace(CrLf, "\n").replace('\r', '\n');
}

QString ErrorLogSummary(const QString& log)
{
    constexpr int LongestSummary = 300;
    constexpr int TagLength = 3;
    QStringList lines = log.split('\n');
    lines.removeLast(); // It has no end.
    QString summary;
    for (const QString& line : std::as_const(lines)) {
        // Three characters before the equals sign are kept: "10:15 E12=4" gives "_E12=4".
        if (const qsizetype equals = line.indexOf('='); equals >= 0)
            summary += '_' + line.mid(std::max<qsizetype>(0, equals - TagLength)) + CrLf;
    }
    return (summary.isEmpty() ? QString(log).replace('\n', CrLf) : summary).right(LongestSummary);
}

} // namespace kelo
