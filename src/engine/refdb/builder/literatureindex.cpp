/*
 * Keeps the literature references of a reference database in one flat binary file, and reads them
 * back. The writer is fed card by card; it appends each reference to a growing buffer and notes
 * where blocks begin, and only at the end are the count and the block table put in front. The
 * reader skips that head by its fixed length and goes through the records in order, without using
 * the table. Both sides share the record layout and the rule that a number outside the 16-bit
 * range is 0.
 */
#include "engine/refdb/builder/literatureindex.h"

#include "engine/core/progress.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/sources/datafile.h"
#include "engine/refdb/sources/relational.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QtEndian>

namespace kelo {
namespace {

constexpr std::size_t TableEntries = 31;
// Must equal the length of what Bytes() puts before the records, plus one, since the reader starts
// at this place without looking at the head.
constexpr int FirstRecordPlace = 131; // counted from 1
constexpr int BlockBytes = 0xFFFFF;

// Numbers are kept as signed 16-bit integers. Anything outside 1 to 32767 becomes 0 for "unknown",
// so 40000 is stored as 0 and does not wrap round to a negative number.
int OrZero(int value)
{
    return value > 0 && value <= std::numeric_limits<std::int16_t>::max() ? value : 0;
}

} // namespace

QString LiteratureIndexPath(const QString& source, bool crystalData)
{
    if (IsRDBName(source))
        return IndexFolder() + CheckFileName(source) + ".ref";
    const QDateTime date = FileDateTime(source);
    // A file dated 1997 gives "n47" for powder data and "n97" for crystal data.
    const QString year =
        date.isValid() ? QString::asprintf("%02d", date.date().year() - (crystalData ? 1900 : 1950)) : "##";
    return IndexFolder() + IndexBaseName(crystalData ? DataFileKind::Crystal : DataFileKind::Powder, 'n' + year);
}

void ReadLiteratureIndex(const QString& path, Progress& progress,
                         const std::function<bool(const IndexedReference&)>& visit)
{
    constexpr int FieldBytes = 10; // from the NUL on
    const qint64 length = SafeFileLen(path);
    QByteArray pending;
    // `read` is an offset from 0, hence the 1 taken off the place.
    for (qint64 read = FirstRecordPlace - 1; read < length && progress.Update(read, length); read += BlockBytes) {
        pending += ReadBytesAt(path, read, BlockBytes);
        // Fetched anew for each block, because appending may have moved the buffer.
        const char* bytes = pending.constData();
        qsizetype start = 0;
        // A record counts as whole only when its NUL and the nine bytes after it have been read.
        // With the NUL at `end`, the kind is at end + 1, the year at end + 2 and the number at end
        // + 8.
        for (qsizetype end; (end = pending.indexOf('\0', start)) >= 0 && end + FieldBytes <= pending.size();) {
            const auto field = [=](int n) { return OrZero(qFromLittleEndian<qint16>(bytes + end + 2 * n)); };
            if (!visit({{bytes + start, end - start}, bytes[end + 1], field(1), field(2), field(3), field(4)}))
                return;
            start = end + FieldBytes;
        }
        // What is left is the beginning of a record that goes on in the next block.
        pending.remove(0, start);
    }
}

LiteratureIndexWriter::LiteratureIndexWriter(const QStringList& codens)
{
    // Counting down lets the first of several equal codens win, since a later insert replaces an
    // earlier one. Journals are numbered from 1.
    for (int journal = CountOf(codens); journal >= 1; --journal)
        m_journals.insert(codens[journal - 1], journal);
    // A reference without a coden must get 0, not the number of a blank entry in the list.
    m_journals.remove(QString());
}

void LiteratureIndexWriter::Add(const SourceCard& card)
{
    for (const LitRef& reference : card.References) {
        const int place = Narrow<int>(FirstRecordPlace + m_records.Position());
        // The first block is not listed. The first entry is the place of the first record to begin
        // beyond 1048575, and later ones follow at least that far apart.
        const int blockStart = m_blockPlaces.empty() ? 0 : m_blockPlaces.back();
        // The table's last entry stays 0, so that the last block runs to the end of the file.
        if (place > blockStart + BlockBytes && m_blockPlaces.size() + 1 < TableEntries)
            m_blockPlaces.push_back(place);

        // A NUL ends the authors, so one inside their text would shift everything the reader takes
        // after it.
        m_records.WriteRaw(ToAnsi(reference.Authors).replace('\0', ' ')).Pad(1).Write<std::uint8_t>(reference.Kind);
        for (const int field :
             {reference.Year, m_journals.value(reference.Coden), card.Pattern.Id.Set, card.Pattern.Id.Number})
            m_records.Write<std::int16_t>(OrZero(field));
        ++m_count;
    }
}

QByteArray LiteratureIndexWriter::Bytes() const
{
    std::vector<int> table = m_blockPlaces;
    table.resize(TableEntries);
    return Codec().Tag(IndexTag).Write<std::int32_t>(m_count).I32(table).Bytes() + m_records.Bytes();
}

} // namespace kelo
