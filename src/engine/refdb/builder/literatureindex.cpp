#include "engine/refdb/builder/literatureindex.h"

#include "engine/refdb/databases.h"
#include "engine/refdb/sources/datafile.h"
#include "engine/refdb/sources/relational.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kelo {
namespace {

constexpr std::size_t TableEntries = 31;
constexpr int FirstRecordPlace = 131; // counted from 1
constexpr int BlockBytes = 0xFFFFF;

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
    const QString year =
        date.isValid() ? QString::asprintf("%02d", date.date().year() - (crystalData ? 1900 : 1950)) : "##";
    return IndexFolder() + IndexBaseName(crystalData ? DataFileKind::Crystal : DataFileKind::Powder, 'n' + year);
}

LiteratureIndexWriter::LiteratureIndexWriter(const QStringList& codens)
{
    for (int journal = CountOf(codens); journal >= 1; --journal)
        m_journals.insert(codens[journal - 1], journal);
    m_journals.remove(QString());
}

void LiteratureIndexWriter::Add(const SourceCard& card)
{
    for (const LitRef& reference : card.References) {
        const int place = Narrow<int>(FirstRecordPlace + m_records.Position());
        const int blockStart = m_blockPlaces.empty() ? 0 : m_blockPlaces.back();
        // The table's last entry stays 0, so that the last block runs to the end of the file.
        if (place > blockStart + BlockBytes && m_blockPlaces.size() + 1 < TableEntries)
            m_blockPlaces.push_back(place);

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
