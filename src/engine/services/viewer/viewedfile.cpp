/*
 * Holds what the viewed files have in common: paging, the position note and the search for bytes.
 * Paging works through ShowFrom, NextStart and StartBefore, which subclasses can shape to their
 * own kind of part. FindBytes reads the file in windows and leaves it to the caller to bring the
 * hit into view.
 */
#include "engine/services/viewer/viewedfile.h"

#include "engine/core/keystate.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/numbertext.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr qint64 SearchWindow = 1 << 20; // bytes

/// The bytes that a file may hold for a text, each as one character.
QStringList SpellingsOf(const QString& text)
{
    // Latin-1 maps each byte to one character, so an index in the window is also a byte offset.
    QStringList spellings{QString::fromLatin1(text.toUtf8()), QString::fromLatin1(EncodeText(text))};
    spellings.removeDuplicates();
    return spellings;
}

} // namespace

// Shows nothing yet: a subclass calls ShowFrom in its own constructor, since its override cannot
// be reached from here.
ViewedFile::ViewedFile(const QString& path) : m_path(path), m_length(SafeFileLen(path)) {}

void ViewedFile::PageDown()
{
    // The last part is pulled back to end with the file, so it may repeat bytes already seen.
    if (HasMore())
        ShowFrom(std::min(NextStart(), StartBefore(m_length)));
}

void ViewedFile::PageUp()
{
    if (m_start > 0)
        ShowFrom(StartBefore(m_start));
}

void ViewedFile::JumpToOtherEnd()
{
    ShowFrom(m_start > 0 ? 0 : StartBefore(m_length));
}

QString ViewedFile::PositionNote() const
{
    if (!BigFile())
        return {};
    if (m_start == 0)
        return "<BOF>";
    if (!HasMore())
        return "<EOF>";
    // More bytes follow here, so m_length is above 0 and the division is valid.
    return QString("@%1 = %2 / %3")
        .arg(Format(double(m_start) / double(m_length), "#0.0#%"), NumText(m_start), NumText(m_length));
}

QByteArray ViewedFile::Read(qint64 offset, qint64 count) const
{
    return ReadBytesAt(m_path, offset, count);
}

std::optional<ViewedFile::ByteHit> ViewedFile::FindBytes(const QString& what, Qt::CaseSensitivity sensitivity,
                                                         qint64 from, qint64 endsAfter) const
{
    const QStringList spellings = SpellingsOf(what);
    const qint64 overlap = spellings.first().size();
    EscFlush();
    for (qint64 start = from; start < m_length && !EscPressed(); start += SearchWindow) {
        // Reads on past the window by the length of the UTF-8 spelling, so that a match across the
        // border is found.
        const QString window = QString::fromLatin1(Read(start, SearchWindow + overlap));
        std::optional<ByteHit> first;
        for (const QString& spelling : spellings) {
            // The least index at which a match ends after `endsAfter`: for 100, a start of 0 and 5
            // bytes it is 96, and the match then ends at 101.
            const qint64 earliest = std::max<qint64>(0, endsAfter - start - spelling.size() + 1);
            const qsizetype at = window.indexOf(spelling, earliest, sensitivity);
            // The match nearest the start wins; at the same offset the UTF-8 spelling, tried
            // first, stays.
            if (at >= 0 && (!first || start + at < first->Offset))
                first = {start + at, spelling.size()};
        }
        if (first)
            return first;
    }
    return std::nullopt;
}

} // namespace kelo
