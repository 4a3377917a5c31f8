#pragma once

#include "engine/refdb/index/indexformat.h"
#include "platform/safesave.h"

#include <QFile>

namespace kelo {

/// Writes the files of one database under temporary names. They replace the old ones when `swap` is committed,
/// which must come after Finish. All failures throw Error.
///
/// Except for a user file, the cards must be added in rising order of their numbers.
class IndexWriter {
public:
    /// `basePath` has no extension.
    IndexWriter(FileSwap& swap, const QString& basePath, int kind);

    void Add(const ReferencePattern& pattern) { Add(EncodeCard(pattern, Count() + 1)); }
    void Add(const StoredCard& card);
    int Count() const { return m_header.Count; }

    /// Gives the database one of its CompanionExtensions. Those that it is not given are removed.
    void AddCompanion(const QString& extension, QByteArrayView bytes);

    void Finish();

private:
    void Append(IndexPart part, const QByteArray& bytes);
    void WriteHeaders();
    void NoteSet(int set);

    FileSwap& m_swap;
    QString m_basePath;
    XidHeader m_header;
    bool m_hasUserSet = false;
    std::array<QFile, IndexPartCount> m_files;
    QStringList m_companions;
};

/// Has `swap` remove every file of the database.
void RemoveIndexFiles(FileSwap& swap, const QString& basePath);

/// The paths of the files that the database has.
QStringList IndexFilesOf(const QString& basePath);

} // namespace kelo
