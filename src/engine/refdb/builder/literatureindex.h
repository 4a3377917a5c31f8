#pragma once

// The index of literature references. After the tag, the number of references and a table of the places where its
// blocks of about a megabyte begin, each reference is: authors, NUL, kind, year, journal, set and number.

#include "engine/refdb/sources/sourcecard.h"
#include "platform/codec.h"

#include <QHash>

namespace kelo {

/// The path of the index for a relational source or a data file; the latter's name tells the edition's year.
QString LiteratureIndexPath(const QString& source, bool crystalData);

class LiteratureIndexWriter {
public:
    explicit LiteratureIndexWriter(const QStringList& codens);

    void Add(const SourceCard& card);
    QByteArray Bytes() const;

private:
    QHash<QString, int> m_journals;
    Codec m_records;
    std::vector<int> m_blockPlaces;
    int m_count = 0;
};

} // namespace kelo
