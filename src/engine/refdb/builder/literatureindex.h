#pragma once

// The index of literature references. After the tag, the number of references and a table of the places where its
// blocks of about a megabyte begin, each reference is: authors, NUL, kind, year, journal, set and number.

#include "engine/refdb/sources/sourcecard.h"
#include "platform/codec.h"

#include <QHash>

#include <functional>

namespace kelo {

class Progress;

/// The path of the index for a relational source or a data file; the latter's name tells the edition's year.
QString LiteratureIndexPath(const QString& source, bool crystalData);

struct IndexedReference {
    QByteArrayView Authors; ///< Valid while the reference is being visited.
    int Kind = 0;
    int Year = 0;
    int Journal = 0;
    int Set = 0;
    int Number = 0;
};

/// Shows `visit` one reference after the other, for as long as it answers true and `progress` is not stopped. A last
/// one that is cut short is left out. Throws Error.
void ReadLiteratureIndex(const QString& path, Progress& progress,
                         const std::function<bool(const IndexedReference&)>& visit);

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
