#pragma once

#include "engine/refdb/index/indexformat.h"

#include <QFile>
#include <QHash>

#include <optional>

namespace kelo {

/// The six files of one database, mapped into memory. Records are numbered from 0.
///
/// Nothing in it changes, so any number of threads may read it at once. Databases are only ever replaced as a whole,
/// and whoever holds on to an index goes on seeing the old files. A damaged record throws Error.
class CardIndex {
public:
    /// `basePath` has no extension. Throws Error when a file is missing, foreign or cut short.
    explicit CardIndex(const QString& basePath);

    const QString& Name() const { return m_name; }
    const XidHeader& Header() const { return m_header; }
    int Count() const { return m_header.Count; }

    /// The record of the card with this number.
    std::optional<int> Find(const CardId& id) const;

    /// The strongest lines of all cards, where they lie in the file.
    std::span<const LineIndexRec> LineIndex() const;

    CardId Id(int record) const;
    CardChemistry Chemistry(int record) const;
    CardSummary Summary(int record) const;
    /// At most MaxCardLines, with spacing, intensity and indices only.
    std::vector<LineRec> Lines(int record) const;
    /// Formula, name and note as stored, with a byte 1 between them.
    QByteArrayView RawTexts(int record) const;
    QString Formula(int record) const;

    /// All that lists show, which is all but the lines.
    CardEntry Entry(int record) const;
    ReferencePattern Pattern(int record) const;
    StoredCard Stored(int record) const;

private:
    void Map(IndexPart part, const QString& basePath);
    void CheckLengths() const;
    XidRec Directory(int record) const;
    QByteArrayView Fixed(IndexPart part, int record) const;
    /// The card's .sid or .rid record and whatever follows it up to the next card's, so that a record that claims more
    /// bytes than it has is damaged, and never takes those of the next card.
    QByteArrayView Varying(IndexPart part, int record) const;

    QString m_name;
    XidHeader m_header;
    std::array<QFile, IndexPartCount> m_files;
    std::array<QByteArrayView, IndexPartCount> m_bytes;
    QHash<int, int> m_recordOfKey; // for user files, which are not sorted
};

} // namespace kelo
