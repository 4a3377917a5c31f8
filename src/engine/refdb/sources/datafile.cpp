/*
 * Finds the cards of a data file in one pass and later reads single cards by their position. A
 * DataFile gathers the extents, sorted by key, and Directory gives them as the contents of the
 * index file. ReadCardRecord searches that file on disk for one card, reads its bytes from the
 * data file and checks them against the index before it splits them into records. Every position
 * rests on the stride that RecordStride takes from the first record.
 */
#include "engine/refdb/sources/datafile.h"

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/sources/cardrecords.h"
#include "engine/refdb/strings.h"
#include "platform/encoding.h"
#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFileInfo>

#include <ranges>

namespace kelo {

static void Xfer(Codec& c, CardExtent& card)
{
    c.I32(card.Key, card.Length).I64(card.Offset);
}

namespace {

// The size of what Xfer writes: 4 bytes each for key and length, 8 for the offset. FindExtent
// steps through the index by it, so the two must change together.
constexpr int ExtentBytes = 16;
constexpr int LongestCard = 1 << 20; // bytes
constexpr int LongestPathLine = 8192;

/// The records may follow one another directly, or each end a line.
int RecordStride(QByteArrayView head)
{
    // Records that follow directly give 80, those that end in LF 81 and in CR LF 82. Only the
    // first record is looked at, so the others must end as it does.
    int stride = RecordLength;
    while (stride < head.size() && stride < RecordLength + 2 && (head[stride] == '\r' || head[stride] == '\n'))
        ++stride;
    return stride;
}

QStringList SplitRecords(const QByteArray& bytes)
{
    const QString text = FromAnsi(bytes);
    QStringList records;
    // The last record may lack its line end, but a rest shorter than 80 characters is dropped.
    for (qsizetype at = 0, stride = RecordStride(bytes); at + RecordLength <= text.size(); at += stride)
        records << text.mid(at, RecordLength);
    return records;
}

DataFileKind KindOf(const CardId& id)
{
    return id.IsCrystalData() ? DataFileKind::Crystal : DataFileKind::Powder;
}

QString DirectoryPath(DataFileKind kind)
{
    return IndexFolder() + IndexBaseName(kind, "idx");
}

QByteArray PathLineOf(DataFileKind kind)
{
    const QByteArray head =
        FileExists(DirectoryPath(kind)) ? ReadBytes(DirectoryPath(kind), LongestPathLine) : QByteArray();
    // The line break is kept, so that the size of this line is where the tag begins. Without a
    // break indexOf gives -1 and the line is empty.
    return head.left(head.indexOf('\n') + 1);
}

/// The file that was indexed or, if that has been moved, the one that the settings name.
QString DataPath(DataFileKind kind)
{
    const QString indexed = DecodeText(PathLineOf(kind)).trimmed();
    return FileExists(indexed)             ? indexed
           : kind == DataFileKind::Crystal ? RefDbPaths.CrystalFile
                                           : RefDbPaths.PdfSource;
}

/// Whether the bytes hold every record that the index counted for the card, and only the card's own: a data file cut
/// short or changed since it was indexed must not pass for a card with fewer records, or with those of another.
bool IsWholeCard(const QByteArray& bytes, const CardId& id, int indexedLength)
{
    const int stride = RecordStride(bytes);
    qsizetype records = 0;
    for (qsizetype at = 0; at + RecordLength <= bytes.size(); at += stride, ++records)
        if (KeyOfRecord(QByteArrayView(bytes).sliced(at, RecordLength)) != id.Key())
            return false;
    // The index counts a line end for every record, even where the file ends without one: three
    // records of stride 82 are listed with 246 bytes, and the 244 that can be read still give
    // three. Empty bytes are refused by the first test.
    return records > 0 && records == indexedLength / stride;
}

std::optional<CardExtent> FindExtent(const CardId& id)
{
    const QString path = DirectoryPath(KindOf(id));
    const qint64 start = PathLineOf(KindOf(id)).size();
    Codec header(ReadBytesAt(path, start, HeaderBytes));
    // A negative count would not make a valid range, so it is taken as no cards.
    const auto cards = std::views::iota(0, std::max(header.Tag(IndexTag).Read<std::int32_t>(), 0));
    const auto extentOf = [&](int card) {
        return Decode<CardExtent>(ReadBytesAt(path, start + HeaderBytes + qint64(card) * ExtentBytes, ExtentBytes));
    };
    // Only the entries that the binary search touches are read, about 17 for 100000 cards. It
    // needs the order by key that the constructor of DataFile makes, and it may end at the next
    // higher key, so the caller has to compare.
    const auto found = std::ranges::lower_bound(cards, id.Key(), {}, [&](int card) { return extentOf(card).Key; });
    return found == cards.end() ? std::nullopt : std::optional(extentOf(*found));
}

} // namespace

QString IndexBaseName(DataFileKind kind, const QString& suffix)
{
    return (kind == DataFileKind::Crystal ? "crystal" : ProgBaseName) + '.' + suffix;
}

DataFile::DataFile(const QString& path, DataFileKind kind, Progress& progress) : m_file(path), m_kind(kind)
{
    if (!m_file.open(QIODevice::ReadOnly))
        ThrowFileError(m_file, path);
    FindCards(progress);
    // The stable sort keeps runs of the same key in file order, so that unique leaves the first of
    // them.
    std::ranges::stable_sort(m_cards, {}, &CardExtent::Key);
    const int found = Count();
    const auto repeated = std::ranges::unique(m_cards, {}, &CardExtent::Key);
    m_cards.erase(repeated.begin(), repeated.end());
    std::erase_if(m_cards, [](const CardExtent& card) { return card.Key == 0 || card.Length > LongestCard; });
    // Counts the runs that were dropped: repeated ones, those without a valid number and those too
    // long.
    Unnumbered = found - Count();
}

void DataFile::FindCards(Progress& progress)
{
    constexpr int RecordsPerBlock = 1 << 14;
    // Peeking leaves the position at the start, where the first block has to begin.
    const int stride = RecordStride(m_file.peek(RecordLength + 2));
    while (!m_file.atEnd() && progress.Update(m_file.pos(), m_file.size())) {
        const qint64 start = m_file.pos();
        // A block is a whole number of strides, so that each one begins at a record.
        const QByteArray block = m_file.read(qint64(stride) * RecordsPerBlock);
        if (block.isEmpty())
            ThrowFileError(m_file, m_file.fileName());
        for (qsizetype at = 0; at + RecordLength <= block.size(); at += stride) {
            const int key = KeyOfRecord(QByteArrayView(block).sliced(at, RecordLength));
            // Neighbouring records of the same key form one run, also across the border of two
            // blocks.
            if (m_cards.empty() || m_cards.back().Key != key)
                m_cards.push_back({.Key = key, .Offset = start + at});
            // The length is capped before the stride is added, so it cannot overflow, yet ends
            // above LongestCard for a run that is too long, by which the constructor drops it.
            m_cards.back().Length = std::min(m_cards.back().Length, LongestCard) + stride;
        }
    }
}

int DataFile::Count() const
{
    return CountOf(m_cards);
}

SourceCard DataFile::Read(int card)
{
    const CardExtent& extent = m_cards.at(card);
    const QByteArray bytes = m_file.seek(extent.Offset) ? m_file.read(extent.Length) : QByteArray();
    if (bytes.isEmpty())
        ThrowFileError(m_file, m_file.fileName());
    const int flags = m_kind == DataFileKind::Crystal ? int(CardId::CrystalData) : 0;
    return ParseCardRecords(SplitRecords(bytes), CardId::FromKey(extent.Key, flags));
}

QStringList ReadJournalRecords(const QString& dataFile)
{
    constexpr int ShortestRecord = 8; // the last one may end after the first letter of its name
    const QString path = ReferenceDataFile(CodenFileName, dataFile);
    // The 72 blanks fill up a last record of 8 or more characters to 80; one of 7 comes to 79 and
    // is dropped, and after a complete record they are too few to make another.
    return FileExists(path) ? SplitRecords(ReadBytes(path).append(RecordLength - ShortestRecord, ' ')) : QStringList();
}

QStringList DataFile::Codens() const
{
    constexpr int CodenLength = 6;
    QStringList codens = ReadJournalRecords(m_file.fileName());
    for (QString& coden : codens)
        coden = coden.left(CodenLength).trimmed();
    return codens;
}

QByteArray DataFile::Directory() const
{
    Codec out;
    out.WriteRaw(EncodeText(QFileInfo(m_file).absoluteFilePath() + CrLf)).Tag(IndexTag).Write<std::int32_t>(Count());
    return out.Put(m_cards).Bytes();
}

std::optional<QStringList> ReadCardRecord(const CardId& id)
{
    const QString path = DataPath(KindOf(id));
    if (!HasDataFile(id)) {
        ShowMsg(ResTextSub(Str::FileAccessError, path));
        return {};
    }
    const auto extent = FindExtent(id);
    // FindExtent may give another card's entry, and the limits on the length keep a damaged entry
    // from asking for a huge read.
    const bool listed = extent && extent->Key == id.Key() && extent->Length > 0 && extent->Length <= LongestCard;
    const QByteArray bytes = listed ? ReadBytesAt(path, extent->Offset, extent->Length) : QByteArray();
    // A card that is not listed arrives here with no bytes, and is reported in the same way as one
    // whose records do not match.
    if (!IsWholeCard(bytes, id, listed ? extent->Length : 0)) {
        ShowMsg(Str::IndexCorruption);
        return {};
    }
    return SplitRecords(bytes);
}

bool HasDataFile(const CardId& id)
{
    return FileExists(DirectoryPath(KindOf(id))) && FileExists(DataPath(KindOf(id)));
}

QString ReferenceDataFile(const QString& name, const QString& dataFile)
{
    const QString beside = FindFile(FolderPart(dataFile.isEmpty() ? DataPath(DataFileKind::Powder) : dataFile) + name);
    // When the file is in neither place this gives the path in the index folder, so callers must
    // still test whether it exists.
    return FileExists(IndexFolder() + name) || beside.isEmpty() ? IndexFolder() + name : beside;
}

} // namespace kelo
