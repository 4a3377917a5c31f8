/*
 * Gives read access to one database by mapping its six files into memory and decoding records when
 * they are asked for. The constructor maps the files, reads the card count from the .xid header
 * and checks the lengths, and the later accessors rely on those checks. Records of fixed length
 * are found by multiplication. Those in .sid and .rid are found through the card's directory entry
 * in .xid, and end where the next card's begin.
 */
#include "engine/refdb/index/cardindex.h"

#include "engine/model/elements.h"
#include "engine/model/refdatabases.h"
#include "platform/fileerror.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <bit>
#include <ranges>

namespace kelo {
namespace {

// Zero marks .sid and .rid, whose records vary in length, so RecPos and Fixed do not serve for
// them.
constexpr std::array<int, IndexPartCount> RecordBytes{XidBytes, 0, 0, LineIndexBytes, ChemistryBytes, SummaryBytes};

// Record 2 of .lid begins at 6 + 2 * 132 = 270, and record 2 of .xid at 12 + 2 * 16 = 44. With the
// card count as `record` the result is the length that the file needs.
qint64 RecPos(IndexPart part, int record)
{
    return (part == Xid ? XidHeaderBytes : HeaderBytes) + qint64(record) * RecordBytes[part];
}

// The bytes are not copied, so the mapping must outlive the codec.
Codec Reader(QByteArrayView bytes)
{
    return Codec(QByteArray::fromRawData(bytes.data(), bytes.size()));
}

template <class T>
T Decoded(QByteArrayView bytes)
{
    T record;
    Reader(bytes).Get(record);
    return record;
}

/// The lines of a .rid record, which begins with their largest intensity and their count.
std::vector<LineRec> GetLineRecord(Codec& in)
{
    const int count = in.Pad(2).Read<std::int16_t>();
    return GetLineRecs(in, count);
}

} // namespace

// The order matters: the header needs the mapped .xid file, and Directory needs the count that
// CheckLengths has held against the files.
CardIndex::CardIndex(const QString& basePath) : m_name(FilePart(basePath))
{
    for (const IndexPart part : {Xid, Sid, Rid, Lid, Cid, Zid})
        Map(part, basePath);
    m_header = Decoded<XidHeader>(m_bytes[Xid]);
    CheckLengths();
    // Going from the last record to the first lets an earlier record overwrite a later one, so
    // that for a key that occurs twice Find gives the first.
    if (m_header.Kind == DbKind::UserFile)
        for (int record = Count() - 1; record >= 0; --record)
            m_recordOfKey.insert(Directory(record).Key, record);
}

void CardIndex::Map(IndexPart part, const QString& basePath)
{
    const QString wanted = basePath + '.' + IndexExtensions[part];
    const QString path = FindFile(wanted);
    if (path.isEmpty())
        ThrowFileNotFound(wanted);
    QFile& file = m_files[part];
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        ThrowFileError(file, path);
    // This comes before the mapping, since an empty file cannot be mapped.
    if (file.size() < HeaderBytes)
        ThrowBadData();
    const uchar* bytes = file.map(0, file.size());
    if (!bytes)
        ThrowFileError(file, path);
    m_bytes[part] = QByteArrayView(bytes, file.size());
    file.close(); // the mapping outlives it
    Reader(m_bytes[part]).Tag(IndexTag);
}

void CardIndex::CheckLengths() const
{
    // A user file is always written whole, so its records end with its files: where they go on, its count has lost
    // some of them, and a save would lose them for good.
    const bool whole = m_header.Kind == DbKind::UserFile;
    // Other databases may have bytes after their last record; only too few are an error there.
    for (const IndexPart part : {Xid, Lid, Cid, Zid})
        if (Count() < 0 || m_bytes[part].size() < RecPos(part, Count()) ||
            (whole && m_bytes[part].size() > RecPos(part, Count())))
            ThrowBadData();
    // The records of varying length follow one another in the order of the cards: a directory that points back, or
    // twice at one place, would give a card the texts or the lines of another.
    XidRec previous;
    // As `previous` begins with zeros, the first card's places must be above 0 too.
    for (int record = 0; record < Count(); ++record) {
        const XidRec entry = Directory(record);
        if (entry.SidPos <= previous.SidPos || entry.RidPos <= previous.RidPos)
            ThrowBadData();
        previous = entry;
    }
    // Reading the last card to its end shows that neither file is cut short within it.
    if (Count() > 0)
        Stored(Count() - 1); // its .sid and .rid records are the last in their files
}

std::optional<int> CardIndex::Find(const CardId& id) const
{
    // A database holds either crystal data or none, so a number of the other sort is turned away
    // before its key is compared.
    if (id.IsCrystalData() == NotCrystalData(m_header.Kind))
        return {};
    if (m_header.Kind == DbKind::UserFile) {
        const auto found = m_recordOfKey.constFind(id.Key());
        return found == m_recordOfKey.cend() ? std::nullopt : std::optional(*found);
    }
    // The binary search relies on keys in rising order, which IndexWriter asks for in all but user
    // files. It decodes just the directory entries it probes.
    const auto records = std::views::iota(0, Count());
    const auto keyOf = [this](int record) { return Directory(record).Key; };
    const auto found = std::ranges::lower_bound(records, id.Key(), {}, keyOf);
    return found != records.end() && keyOf(*found) == id.Key() ? std::optional(*found) : std::nullopt;
}

std::span<const LineIndexRec> CardIndex::LineIndex() const
{
    // The one record that is used without being decoded: every search reads all of them.
    static_assert(std::endian::native == std::endian::little);
    // The mapping starts on a page boundary, so the records are aligned if the 6 bytes of header
    // keep the alignment.
    static_assert(sizeof(LineIndexRec) == LineIndexBytes && HeaderBytes % alignof(LineIndexRec) == 0);
    return {reinterpret_cast<const LineIndexRec*>(m_bytes[Lid].data() + HeaderBytes), std::size_t(Count())};
}

CardId CardIndex::Id(int record) const
{
    const XidRec entry = Directory(record);
    return CardId::FromKey(entry.Key, entry.Flags);
}

CardChemistry CardIndex::Chemistry(int record) const
{
    // An element number outside the table counts as damage; 0 is let through.
    auto chemistry = Decoded<CardChemistry>(Fixed(Cid, record));
    if (!std::ranges::all_of(chemistry.Elements, [](int z) { return z >= 0 && z <= ElementEntries; }))
        ThrowBadData();
    return chemistry;
}

CardSummary CardIndex::Summary(int record) const
{
    return Decoded<CardSummary>(Fixed(Zid, record));
}

std::vector<LineRec> CardIndex::Lines(int record) const
{
    Codec in = Reader(Varying(Rid, record));
    std::vector<LineRec> lines = GetLineRecord(in);
    // Lines without a usable spacing go before the cut, so they take no place from good ones. The
    // test is written as a negation so that NaN fails it as well.
    std::erase_if(lines, [](const LineRec& line) { return !(line.D > 0 && std::isfinite(line.D)); });
    lines.resize(std::min<std::size_t>(lines.size(), MaxCardLines));
    return lines;
}

QByteArrayView CardIndex::RawTexts(int record) const
{
    const QByteArrayView bytes = Varying(Sid, record);
    Codec in = Reader(bytes);
    // The stored length also counts the trailer of 5 bytes, a NUL and the serial number, so the
    // view takes them in. It points into the mapping and is valid no longer than this index.
    const int length = in.Read<std::int16_t>();
    in.CheckCount(length, 1);
    return bytes.sliced(in.Position(), length);
}

QString CardIndex::Formula(int record) const
{
    ReferencePattern texts;
    Codec sid = Reader(Varying(Sid, record));
    GetCardTexts(sid, texts);
    return texts.Formula;
}

CardEntry CardIndex::Entry(int record) const
{
    ReferencePattern texts;
    Codec sid = Reader(Varying(Sid, record));
    GetCardTexts(sid, texts);

    CardEntry entry{.Id = Id(record),
                    .Db = m_name,
                    .Name = texts.Name,
                    .Formula = texts.Formula,
                    .MineralGroup = texts.MineralGroup,
                    .Summary = Summary(record),
                    .Chemistry = Chemistry(record)};
    // Only the first four bytes of the .rid record are read, which spares decoding the lines.
    Reader(Varying(Rid, record)).I16(entry.MaxIntensity, entry.LineCount);
    entry.MaxIntensity = std::max(entry.MaxIntensity, 100);
    // The sign is dropped, as in GetLineRecs. Lines that Lines() leaves out for their spacing are
    // still counted here.
    entry.LineCount = std::min(std::abs(entry.LineCount), MaxCardLines);
    return entry;
}

ReferencePattern CardIndex::Pattern(int record) const
{
    ReferencePattern pattern{
        .Id = Id(record), .Summary = Summary(record), .Chemistry = Chemistry(record), .Lines = Lines(record)};
    Codec sid = Reader(Varying(Sid, record));
    GetCardTexts(sid, pattern);
    return pattern;
}

// The Xid record stays empty, because the places in it hold for this database only;
// IndexWriter::Add makes a new one.
StoredCard CardIndex::Stored(int record) const
{
    StoredCard card{.Id = Id(record)};
    for (const IndexPart part : {Lid, Cid, Zid})
        card.Records[part] = Fixed(part, record).toByteArray();

    // A record of varying length ends where reading it ends.
    Codec sid = Reader(Varying(Sid, record));
    ReferencePattern texts;
    GetCardTexts(sid, texts);
    // Varying may bring along bytes after the record, so the copy is cut at the place the codec
    // reached.
    card.Records[Sid] = Varying(Sid, record).first(sid.Position()).toByteArray();
    Codec rid = Reader(Varying(Rid, record));
    GetLineRecord(rid);
    card.Records[Rid] = Varying(Rid, record).first(rid.Position()).toByteArray();
    return card;
}

XidRec CardIndex::Directory(int record) const
{
    return Decoded<XidRec>(Fixed(Xid, record));
}

QByteArrayView CardIndex::Fixed(IndexPart part, int record) const
{
    CheckIndex(record, 0, Count() - 1);
    return m_bytes[part].sliced(RecPos(part, record), RecordBytes[part]);
}

QByteArrayView CardIndex::Varying(IndexPart part, int record) const
{
    const auto start = [&](int card) {
        const XidRec entry = Directory(card);
        // Places count from 1, so the first record, right after the 6 bytes of header, has place 7
        // and offset 6.
        return qint64(part == Sid ? entry.SidPos : entry.RidPos) - 1;
    };
    const qint64 first = start(record);
    // The last card has no successor and reaches to the end of the file.
    const qint64 end = record + 1 < Count() ? start(record + 1) : m_bytes[part].size();
    if (first < HeaderBytes || first > end || end > m_bytes[part].size())
        ThrowBadData();
    return m_bytes[part].sliced(first, end - first);
}

} // namespace kelo
